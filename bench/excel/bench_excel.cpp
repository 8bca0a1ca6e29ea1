// Time to export a 100,000 x 30 table (numbers, dates, texts) with each writer, against
// openpyxl's write-only mode writing the same table in the same run. Each case runs in a
// child process of its own so that its peak memory can be told apart.

#include "platform/excel/Excel.h"
#include "platform/excel/WriterOptions.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <sys/resource.h>

#include <cstdio>
#include <vector>

namespace {

// Without --case, main acts as the parent: for each case it starts its own executable again, waits
// for it, and turns the one key=value line printed on stdout into figures for the report. With
// --case the same program is the child: it fills a BenchSource, hands it to one writer and prints
// that line. The Python reference goes through the same runChild and report path, so its script
// has to print the same keys.
constexpr int kCols = 30;

// A high-water mark that never falls, in kilobytes on Linux, so a difference of two readings shows
// only growth beyond the earlier peak.
long peakKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Columnar data built before timing: 10 number, 10 date and 10 text columns.
class BenchSource : public excel::SheetSource {
public:
    explicit BenchSource(int rows)
        : rows_(rows)
        , numbers_(10)
        , dates_(10)
        , texts_(10) {
        for (int k = 0; k < 2000; ++k)
            pool_
                << QStringLiteral("Produto %1 – açúcar cristal, pão de ló ç %2").arg(k).arg(k % 97);
        const QDateTime base(QDate(2020, 1, 1), QTime(0, 0));
        for (int c = 0; c < kCols; ++c) {
            for (int r = 0; r < rows; ++r) {
                // The three number kinds repeat by c % 3. Row 2 gives 14 in column 0, 2.037 in
                // column 1 and -24693.356 in column 2.
                if (c < 10) {
                    numbers_[c].push_back(c % 3 == 0 ? double(r * 7 + c)
                                          : c % 3 == 1
                                              ? ((qint64(r) * 1000 + c * 37) % 1000003) / 1000.0
                                              : -(r * 12345.678 + c));
                } else if (c < 20) {
                    // Days stay within 2000 of the base: row 1, column 10 gives 23, that is 24
                    // January 2020.
                    QDateTime day = base.addDays((qint64(r) * 13 + c) % 2000);
                    // Odd columns also carry a time of day; row 1, column 11 adds 218 seconds,
                    // 00:03:38.
                    if (c % 2)
                        day = day.addSecs((qint64(r) * 97 + c * 11) % 86400);
                    dates_[c - 10].push_back(day);
                } else if (c < 27) {
                    // These seven columns repeat pool texts. As 31 and 2000 share no factor, a
                    // column runs through the whole pool before a text comes back.
                    texts_[c - 20].push_back(pool_[(r * 31 + c * 7) % 2000]);
                } else {
                    // The last three columns hold row and column in the text, so no two of these
                    // cells are equal.
                    texts_[c - 20].push_back(
                        QStringLiteral("Lote %1-%2 câmara %3").arg(r).arg(c).arg(r % 50));
                }
            }
        }
    }
    int columnCount() const override { return kCols; }
    excel::ColumnSpec column(int c) const override {
        // Indexed by c % 3 like the values in the constructor; change both together.
        static const char* formats[] = {",0", ",0.000", ""};
        return {QStringLiteral("Coluna %1").arg(c + 1),
                c < 10 ? QString::fromLatin1(formats[c % 3]) : QString(), 0};
    }
    int rowCount() const override { return rows_; }
    // The column bands must match those the constructor fills. Storage is by column, so the column
    // index comes first.
    excel::Cell cell(int row, int col) const override {
        if (col < 10)
            return excel::Cell::fromNumber(numbers_[col][row]);
        if (col < 20)
            return excel::Cell::fromDateTime(dates_[col - 10][row]);
        return excel::Cell::fromText(texts_[col - 20][row]);
    }

private:
    int rows_;
    QStringList pool_;
    std::vector<std::vector<double>> numbers_;
    std::vector<std::vector<QDateTime>> dates_;
    std::vector<std::vector<QString>> texts_;
};

// Child: writes one case and prints its figures.
int runCase(const QString& name, const QString& path, int rows) {
    const BenchSource source(rows);
    // Read after the source is built, so that the table's own memory is not charged to the writer.
    const long baseline = peakKb();
    QElapsedTimer timer;
    timer.start();
    // The braced flag is true for the case main labels constant memory. A name that matches
    // neither test selects the .xls writer.
    if (name == QLatin1String("xlsx"))
        excel::detail::writeXlsx(path, source, QStringLiteral("Sheet1"), {true});
    else if (name == QLatin1String("xlsx-in-memory"))
        excel::detail::writeXlsx(path, source, QStringLiteral("Sheet1"), {false});
    else
        excel::writeXls(path, source);
    const double seconds = timer.nsecsElapsed() / 1e9;
    // parseFigures splits on spaces and '=', and report looks these keys up by name, so both
    // depend on this format.
    std::printf("seconds=%f baseline_kb=%ld peak_kb=%ld bytes=%lld\n", seconds, baseline, peakKb(),
                QFileInfo(path).size());
    return 0;
}

// "seconds=1.5 bytes=200" becomes two entries. A piece with no '=' or with nothing before it is
// skipped, and a value that is not a number becomes 0.
QMap<QString, double> parseFigures(const QByteArray& line) {
    QMap<QString, double> figures;
    for (const QByteArray& pair : line.trimmed().split(' ')) {
        const int eq = pair.indexOf('=');
        if (eq > 0)
            figures.insert(QString::fromLatin1(pair.left(eq)), pair.mid(eq + 1).toDouble());
    }
    return figures;
}

QMap<QString, double> runChild(const QString& program, const QStringList& args) {
    QProcess child;
    // Errors of the child reach the terminal, while its stdout stays captured for the figures.
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(program, args);
    // -1 waits without a time limit. A program that cannot be started also ends up here, and the
    // whole run stops.
    if (!child.waitForFinished(-1) || child.exitCode() != 0) {
        std::fprintf(stderr, "%s failed\n", qPrintable(program));
        std::exit(1);
    }
    return parseFigures(child.readAllStandardOutput());
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    int rows = 100000;
    // Index 0 is the program itself and -1 means not found, hence i > 0. Rows are read before
    // --case because the child needs them too.
    if (const int i = args.indexOf(QStringLiteral("--rows")); i > 0 && i + 1 < args.size())
        rows = args[i + 1].toInt();
    if (const int i = args.indexOf(QStringLiteral("--case")); i > 0 && i + 2 < args.size())
        return runCase(args[i + 1], args[i + 2], rows);

    // Holds the exported files of all the runs and is removed with them when main returns.
    QTemporaryDir dir;
    QTextStream out(stdout);
    out << "Export of " << rows << " rows x " << kCols
        << " columns (10 numbers, 10 dates, 10 texts)\n";
    struct Case {
        QString name, file, label;
    };
    const QList<Case> cases = {
        {"xlsx", "ours.xlsx", "ours .xlsx (constant memory)"},
        {"xlsx-in-memory", "ours-mem.xlsx", "ours .xlsx (whole sheet in memory)"},
        {"xls", "ours.xls", "ours .xls"},
    };
    QMap<QString, double> seconds;
    // Time is scaled to 1,000 rows: 2 s for 100,000 rows is 20.0 ms. A key missing from the
    // figures reads as 0.
    const auto report = [&](const QString& label, const QMap<QString, double>& f) {
        out << QStringLiteral("%1: %2 s, %3 ms per 1,000 rows, extra memory %4 MB, file %5 MB\n")
                   .arg(label, -38)
                   .arg(f["seconds"], 0, 'f', 2)
                   .arg(f["seconds"] * 1000 / (rows / 1000.0), 0, 'f', 1)
                   .arg((f["peak_kb"] - f["baseline_kb"]) / 1024, 0, 'f', 0)
                   .arg(f["bytes"] / 1e6, 0, 'f', 1);
        // Shows each result before the next, possibly long, run begins.
        out.flush();
    };
    for (const Case& c : cases) {
        const QMap<QString, double> f =
            runChild(app.applicationFilePath(),
                     {"--rows", QString::number(rows), "--case", c.name, dir.filePath(c.file)});
        seconds[c.name] = f["seconds"];
        report(c.label, f);
    }
    // REFERENCE_SCRIPT must expand to a string literal. The script takes the output path and the
    // row count by position.
    const QMap<QString, double> ref = runChild(
        QStringLiteral("/usr/bin/python3"),
        {QStringLiteral(REFERENCE_SCRIPT), dir.filePath("openpyxl.xlsx"), QString::number(rows)});
    report(QStringLiteral("openpyxl write-only .xlsx (reference)"), ref);
    // The keys are the case names above. A ratio below 1 means that ours .xlsx took less time.
    out << QStringLiteral("ratio ours .xlsx / ours .xls: %1\n")
               .arg(seconds["xlsx"] / seconds["xls"], 0, 'f', 2);
    out << QStringLiteral("ratio ours .xlsx / openpyxl: %1 (in-memory mode: %2)\n")
               .arg(seconds["xlsx"] / ref["seconds"], 0, 'f', 3)
               .arg(seconds["xlsx-in-memory"] / ref["seconds"], 0, 'f', 3);
    return 0;
}
