/*
 * Gives the benchmark programs their settings, measurements and output. Settings come from
 * environment variables, and load and the CPU time of other processes are read from /proc. Timed
 * work goes through alternate(), whose callers put the counted rounds into Samples and print or
 * summarise the medians. A PsqlSession talks to one psql child over pipes, one command at a time:
 * each command is followed by an echoed marker, and reading up to that marker keeps replies and
 * commands in step. A CpuBurner is a forked child that lives as long as its object.
 */
#include "bench/kit/BenchKit.h"

#include <QFile>
#include <QRegularExpression>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace bench {

namespace {

// exchange() has psql echo this after each command and reads until it comes back, so no line of
// real output may equal it.
const QString kDone = QStringLiteral("__bench_done__");

std::vector<double> sorted(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v;
}

} // namespace

double Samples::median() const {
    if (values_.empty())
        return 0;
    const std::vector<double> v = sorted(values_);
    const size_t n = v.size();
    // An odd count takes the middle value; an even one averages the two around the middle: 1, 2,
    // 4, 9 gives (2 + 4) / 2 = 3.
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double Samples::min() const {
    return values_.empty() ? 0 : *std::min_element(values_.begin(), values_.end());
}

double Samples::max() const {
    return values_.empty() ? 0 : *std::max_element(values_.begin(), values_.end());
}

QString Samples::text(const QString& unit, int decimals) const {
    return QStringLiteral("%1 %2 (min %3, max %4, n %5; load %6)")
        .arg(median(), 0, 'f', decimals)
        .arg(unit)
        .arg(min(), 0, 'f', decimals)
        .arg(max(), 0, 'f', decimals)
        .arg(count())
        .arg(loadNow());
}

QString loadAverage() {
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("load ?");
    const QList<QByteArray> parts = f.readAll().split(' ');
    if (parts.size() < 3)
        return QStringLiteral("load ?");
    return QStringLiteral("load %1 %2 %3")
        .arg(QString::fromLatin1(parts[0]), QString::fromLatin1(parts[1]),
             QString::fromLatin1(parts[2]));
}

QString loadNow() {
    // The word after the first space: "3.52" from "load 3.52 4.10 4.87", or "?" when the load
    // could not be read.
    return loadAverage().section(QLatin1Char(' '), 1, 1);
}

void alternate(int times, const std::function<void(bool)>& ours,
               const std::function<void(bool)>& reference) {
    // The bound is inclusive, so times = 5 makes six passes: pass 0 is the warm-up, called with
    // false, and passes 1 to 5 are counted.
    for (int i = 0; i <= times; ++i) {
        ours(i > 0);
        reference(i > 0);
    }
}

QString conninfo() {
    const QString text = qEnvironmentVariable("CQ_BENCH_CONNINFO");
    if (text.isEmpty())
        qFatal("CQ_BENCH_CONNINFO is not set (run through make bench)");
    return text;
}

int rounds(int fallback) {
    // An unset or non-numeric variable reads as 0, so it takes the fallback just as zero and
    // negative values do.
    const int n = qEnvironmentVariableIntValue("CQ_BENCH_ROUNDS");
    return n > 0 ? n : fallback;
}

double processCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

double processCpuMs(qint64 pid) {
    // schedstat counts nanoseconds; stat only clock ticks.
    QFile sched(QStringLiteral("/proc/%1/schedstat").arg(pid));
    // The first field is the time spent on the CPU in nanoseconds: 2500000 becomes 2.5 ms.
    if (sched.open(QIODevice::ReadOnly))
        return sched.readAll().split(' ').value(0).toDouble() / 1e6;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = stat.readAll();
    // The process name stands in parentheses and may itself hold spaces or parentheses, so
    // splitting starts after the last ")" and its space. Index 0 is then the state, the third
    // field of the line, which puts user and system time (fields 14 and 15) at 11 and 12.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    return (fields.value(11).toDouble() + fields.value(12).toDouble()) * 1e3 /
           double(sysconf(_SC_CLK_TCK));
}

// ---- PsqlSession -------------------------------------------------------------

PsqlSession::PsqlSession(const QString& conninfo, const QStringList& setUp) {
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Without the user's psqlrc, headers or alignment, the replies hold plain data lines.
    // ON_ERROR_STOP makes psql exit on a failed statement, which exchange() notices as a process
    // that no longer runs.
    process_.start(QStringLiteral("psql"),
                   {"-X", "-q", "-A", "-t", "-v", "ON_ERROR_STOP=1", "-d", conninfo});
    if (!process_.waitForStarted())
        qFatal("psql did not start");
    for (const QString& command : setUp)
        exchange(command + QLatin1Char(';'));
    // This discards query output only: \echo and the timing lines still go to standard output,
    // where exchange() reads them. The set-up commands run before it, and their replies are read
    // and dropped.
    exchange(QStringLiteral("\\o /dev/null"));
    exchange(QStringLiteral("\\timing on"));
}

PsqlSession::~PsqlSession() {
    // End of input makes psql quit by itself; it is killed only if it has not done so within five
    // seconds.
    process_.closeWriteChannel();
    if (!process_.waitForFinished(5000))
        process_.kill();
}

QStringList PsqlSession::exchange(const QString& command) {
    // The command must be complete in itself. An unterminated statement would stay in psql's
    // buffer while the marker is echoed, and the reply would come back without the statement
    // having run.
    process_.write(command.toUtf8() + "\n\\echo " + kDone.toUtf8() + "\n");
    QStringList lines;
    for (;;) {
        while (!process_.canReadLine()) {
            // Checked before each wait of at most a second, so a slow statement may take as long
            // as it needs while a psql that died is still noticed.
            if (process_.state() != QProcess::Running)
                qFatal("psql ended while running: %s", qPrintable(command.left(200)));
            process_.waitForReadyRead(1000);
        }
        const QString line = QString::fromUtf8(process_.readLine()).trimmed();
        if (line == kDone)
            return lines;
        lines << line;
    }
}

// Adds up the "Time:" lines, so a command of several statements yields their total, and one that
// prints none leaves wallMs at 0. The CPU figure is the growth of psql's own counter across the
// exchange; the server's work is not in it.
PsqlSession::Run PsqlSession::run(const QString& command) {
    static const QRegularExpression timing(QStringLiteral("^Time: ([0-9.]+) ms"));
    const double cpu = processCpuMs(pid());
    const QStringList lines = exchange(command);
    Run r;
    r.cpuMs = processCpuMs(pid()) - cpu;
    for (const QString& line : lines)
        if (const auto m = timing.match(line); m.hasMatch())
            r.wallMs += m.captured(1).toDouble();
    return r;
}

QStringList PsqlSession::lines(const QString& command) {
    // Sends output back to the pipe for this one command. The redirect must be restored
    // afterwards, or later run() calls would carry their rows through the pipe and time that too.
    exchange(QStringLiteral("\\o"));
    QStringList output = exchange(command);
    exchange(QStringLiteral("\\o /dev/null"));
    output.removeIf([](const QString& l) { return l.startsWith(QLatin1String("Time: ")); });
    return output;
}

// ---- CpuBurner ---------------------------------------------------------------

CpuBurner::CpuBurner() {
    // Only the parent returns from this constructor; the child stays in the loop until it is
    // killed.
    pid_ = fork();
    if (pid_ == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL); // never outlive a benchmark that failed
        volatile unsigned long spin = 0;
        for (;;)
            spin = spin + 1;
    }
}

CpuBurner::~CpuBurner() {
    // A failed fork leaves -1 here, and kill(-1) would signal every process this user may signal.
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

// ---- summary -----------------------------------------------------------------

void summary(const QString& figure, double ours, double reference, const QString& unit,
             const QString& goal, const QString& note) {
    const QString path = qEnvironmentVariable("CQ_BENCH_SUMMARY");
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::Append | QIODevice::Text))
        qFatal("cannot append to %s", qPrintable(path));
    // Tabs separate the columns of the summary, so one inside a text would shift those after it.
    auto clean = [](QString s) { return s.replace(QLatin1Char('\t'), QLatin1Char(' ')); };
    // A negative reference (kNoReference) leaves its column empty and puts the load before the
    // note: "load 3.52; note", or just "load 3.52" when the note is empty.
    const QStringList fields = {
        clean(figure),
        QString::number(ours, 'f', 3),
        reference < 0 ? QString() : QString::number(reference, 'f', 3),
        clean(unit),
        clean(goal),
        clean(reference < 0 ? QStringLiteral("load %1%2")
                                  .arg(loadNow(), note.isEmpty() ? QString() : "; " + note)
                            : note)};
    file.write(fields.join(QLatin1Char('\t')).toUtf8() + '\n');
}

} // namespace bench
