#pragma once

#include <QString>

#include <functional>

namespace excel {
class SheetSource;
}

namespace excel::detail {

// A file written under a temporary name in the target's folder and moved over the target
// only when complete, so a failed write never leaves a partial file nor harms an old one.
class StagedFile {
public:
    // Throws WriteError when the folder cannot take the file.
    explicit StagedFile(const QString& target);
    ~StagedFile();
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    const QString& tempPath() const { return tempPath_; }
    const QString& target() const { return target_; }

    // Flushes the temporary file to disk; from any one thread.
    void flush() const;
    // Renames the temporary file over the target.
    void replaceTarget();

    [[noreturn]] void fail(const QString& reason) const;

private:
    QString target_;
    QString tempPath_;
    bool committed_ = false;
};

// Finishes a staged workbook: `close` (the writer's last output into the temporary file)
// and the flush to disk run on a worker thread while this one calls source.finishing()
// meanwhile; then source.replacing() has the last word before the file replaces the
// target. An exception from either side ends it once the worker is done; the file is
// then abandoned.
void finishFile(StagedFile& file, const SheetSource& source, const std::function<void()>& close);

} // namespace excel::detail
