/*
 * Creates a temporary file beside the target, lets a writer fill it by path, and moves it over the
 * target at the end. The constructor reserves the name, finishFile closes and flushes the output
 * on a worker thread, and replaceTarget does the rename. Until that rename succeeds the destructor
 * deletes the temporary file, so an exception along the way leaves the old target as it was.
 */
#include "StagedFile.h"

#include "Excel.h"

#include <QFileInfo>
#include <QRandomGenerator>

#include <chrono>
#include <future>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace excel::detail {

namespace {

QString systemError(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

constexpr std::chrono::milliseconds kFinishingInterval{50};

} // namespace

StagedFile::StagedFile(const QString& target)
    : target_(target) {
    const QFileInfo info(target);
    if (info.isDir())
        fail(QStringLiteral("já existe uma pasta com esse nome"));
    struct stat existing {};
    // When stat fails, usually because there is no target yet, there is no mode to carry over.
    const bool replacing = ::stat(QFile::encodeName(target).constData(), &existing) == 0;
    for (int attempt = 0;; ++attempt) {
        const QString candidate =
            QStringLiteral("%1/.%2.%3.tmp")
                .arg(info.absolutePath(), info.fileName())
                .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        // 0666 lets the umask decide, as for any new file.
        const int fd = ::open(QFile::encodeName(candidate).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // O_EXCL refuses a name already taken; another random one is tried, up to 100 times.
        if (fd < 0 && errno == EEXIST && attempt < 100)
            continue;
        if (fd < 0)
            fail(systemError(errno));
        tempPath_ = candidate;
        if (replacing)
            ::fchmod(fd, existing.st_mode & 07777);
        ::close(fd);
        return;
    }
}

StagedFile::~StagedFile() {
    if (!committed_ && !tempPath_.isEmpty())
        ::unlink(QFile::encodeName(tempPath_).constData());
}

void StagedFile::flush() const {
    const int fd = ::open(QFile::encodeName(tempPath_).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        fail(systemError(errno));
    const int synced = ::fsync(fd);
    // Saved at once, because close() may overwrite errno.
    const int syncError = errno;
    ::close(fd);
    if (synced != 0)
        fail(systemError(syncError));
}

void StagedFile::replaceTarget() {
    if (std::rename(QFile::encodeName(tempPath_).constData(),
                    QFile::encodeName(target_).constData()) != 0)
        fail(systemError(errno));
    committed_ = true;
}

void StagedFile::fail(const QString& reason) const {
    throw WriteError(
        target_,
        QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2.").arg(target_, reason));
}

void finishFile(StagedFile& file, const SheetSource& source, const std::function<void()>& close) {
    // The future's destructor waits for the worker, also when finishing() throws.
    std::future<void> done = std::async(std::launch::async, [&file, &close] {
        close();
        file.flush();
    });
    // Calls finishing() about every 50 ms, and not at all if the worker is done sooner.
    while (done.wait_for(kFinishingInterval) != std::future_status::ready)
        source.finishing();
    // Rethrows what close or flush threw, so the target is not touched after a failure.
    done.get();
    source.replacing();
    file.replaceTarget();
}

} // namespace excel::detail
