#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>
#include <sys/types.h>
#include <vector>

namespace bench {

// What `make bench` hands every program: the database to connect to (fatal
// when unset), and CQ_BENCH_ROUNDS, or `fallback` when it is unset.
QString conninfo();
int rounds(int fallback = 5);

// Repeated measurements of one figure: the median is what counts, the spread
// tells how much a loaded machine moved it.
class Samples {
public:
    void add(double v) { values_.push_back(v); }
    bool empty() const { return values_.empty(); }
    int count() const { return int(values_.size()); }
    double median() const;
    double min() const;
    double max() const;
    // "123.4 ms (min 110.2, max 140.0, n 5; load 3.52)": the machine's load
    // when the figure is printed stands beside every absolute figure.
    QString text(const QString& unit = QStringLiteral("ms"), int decimals = 1) const;

private:
    std::vector<double> values_;
};

// The machine's load average over the last minute, five and fifteen minutes
// ("load 3.52 4.10 4.87"); an absolute time means little without it.
QString loadAverage();
// The last minute's load alone ("3.52").
QString loadNow();

// Runs ours and the reference one after the other, `times` rounds each, after
// one warm-up round of both that is not counted.
void alternate(int times, const std::function<void(bool counted)>& ours,
               const std::function<void(bool counted)>& reference);

// CPU time (user + system) of this process, in ms.
double processCpuMs();
// CPU time of another process of this machine (0 when it cannot be read).
double processCpuMs(qint64 pid);

// One psql session kept open for the whole run, so that its timings are warm
// like ours: psql's own \timing of each statement, its output discarded.
class PsqlSession {
public:
    explicit PsqlSession(const QString& conninfo, const QStringList& setUp = {});
    ~PsqlSession();
    PsqlSession(const PsqlSession&) = delete;
    PsqlSession& operator=(const PsqlSession&) = delete;

    struct Run {
        double wallMs = 0; // psql's \timing
        double cpuMs = 0;  // psql's own CPU time while it ran
    };
    // One statement or backslash command, ended as psql wants it (";" or a newline).
    Run run(const QString& command);
    // The output of one statement (EXPLAIN), one line per element.
    QStringList lines(const QString& command);
    qint64 pid() const { return process_.processId(); }

private:
    QStringList exchange(const QString& command);
    QProcess process_;
};

// A process that keeps one core busy while it lives: on a two-core machine the
// client can then no longer hide its CPU time behind the server's.
class CpuBurner {
public:
    CpuBurner();
    ~CpuBurner();
    CpuBurner(const CpuBurner&) = delete;
    CpuBurner& operator=(const CpuBurner&) = delete;

private:
    pid_t pid_ = -1;
};

// One line of the summary table that `make bench` prints at the end (see
// bench/README.md). With a reference the goal applies to ours / reference,
// without one to ours itself; an empty goal only informs. An absolute figure
// (no reference) gets the load average in front of its note.
void summary(const QString& figure, double ours, double reference, const QString& unit,
             const QString& goal, const QString& note = {});
constexpr double kNoReference = -1;

} // namespace bench
