/*
 * Runs the grid export from end to end: a query on a test database fills a grid, a simulated user
 * answers the windows, and a Python script reads the finished workbook back for comparison. init
 * gives every test a new folder and sample grid, so the folder's listing reveals leftover files. A
 * test sets the answers on a User, calls exportWith and then looks at what the User saw, the
 * errors collected by the handler and the files on disk. The answers must be set beforehand,
 * because the export blocks in its own windows until it ends.
 */
#include "common/Espera.h"
#include "common/Rotinas.h"
#include "host/ModuleApplication.h"
#include "host/U_Datamodule_Library.h"
#include "module/ModuleEntry.h"
#include "platform/db/Query.h"
#include "platform/ui/DataGrid.h"
#include "tests/support/ModuleSession.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QtTest>

#include <utility>

using namespace testing;

namespace {

// The texts are compared in full, so a change of wording in the export has to be repeated here.
const QString kRefused = QStringLiteral("Extensão de arquivo não suportada!");
const QString kReplace = QStringLiteral("Arquivo já existe. Deseja substituí-lo?");
const QString kDone = QStringLiteral("Exportação do grid concluída.");
// More rows than the small grid of openGrid can show, so an export limited to the screen would be
// noticed. A full workbook has kRows + 1 = 31 rows with the header.
constexpr int kRows = 30;

// Prints the first sheet of a workbook as JSON: its format (told by the file's own
// signature, not its name) and every row as [type, value] cells. Times are rounded
// to the second, as a spreadsheet date is a float of days.
const char* const kReader = R"PY(
import datetime, json, sys
path = sys.argv[1]
def second(v):
    return (v + datetime.timedelta(microseconds=500000)).replace(microsecond=0).isoformat()
with open(path, 'rb') as f:
    magic = f.read(4)
rows = []
if magic[:2] == b'PK':
    import openpyxl
    fmt = 'xlsx'
    for row in openpyxl.load_workbook(path).worksheets[0].iter_rows():
        cells = []
        for c in row:
            v = c.value
            if v is None: cells.append(['empty', None])
            elif isinstance(v, datetime.datetime): cells.append(['date', second(v)])
            elif isinstance(v, bool): cells.append(['other', str(v)])
            elif isinstance(v, (int, float)): cells.append(['number', v])
            elif isinstance(v, str): cells.append(['text', v])
            else: cells.append(['other', str(v)])
        rows.append(cells)
elif magic == b'\xd0\xcf\x11\xe0':
    import xlrd
    fmt = 'xls'
    book = xlrd.open_workbook(path)
    sheet = book.sheet_by_index(0)
    for r in range(sheet.nrows):
        cells = []
        for c in range(sheet.ncols):
            cell = sheet.cell(r, c)
            if cell.ctype in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK): cells.append(['empty', None])
            elif cell.ctype == xlrd.XL_CELL_DATE:
                cells.append(['date', second(xlrd.xldate.xldate_as_datetime(cell.value, book.datemode))])
            elif cell.ctype == xlrd.XL_CELL_NUMBER: cells.append(['number', cell.value])
            elif cell.ctype == xlrd.XL_CELL_TEXT: cells.append(['text', cell.value])
            else: cells.append(['other', str(cell.value)])
        rows.append(cells)
else:
    fmt = 'unknown'
print(json.dumps({'format': fmt, 'rows': rows}))
)PY";

// What the Python script printed: row 0 is the header, and a cell is a pair of type and value. For
// the sample, cellType(1, 0) is "number" and cell(1, 0) is 1.
struct Workbook {
    QString format;
    QJsonArray rows;
    QString cellType(int r, int c) const { return rows[r].toArray()[c].toArray()[0].toString(); }
    QJsonValue cell(int r, int c) const { return rows[r].toArray()[c].toArray()[1]; }
};

// Reads a workbook with a separate program, so the export is not judged by its own code. On a
// failure it only logs the script's error output; the empty format and rows it then returns make
// the caller's comparisons fail.
Workbook readWorkbook(const QString& path) {
    QProcess python;
    // With -c the script sees the path as sys.argv[1], because argv[0] is "-c" itself.
    python.start("/usr/bin/python3", {"-c", kReader, path});
    if (!python.waitForFinished(60000) || python.exitCode() != 0)
        qWarning("%s", python.readAllStandardError().constData());
    const QJsonObject o = QJsonDocument::fromJson(python.readAllStandardOutput()).object();
    return {o["format"].toString(), o["rows"].toArray()};
}

// Gives an empty array for a file that cannot be opened, which no longer equals the non-empty
// contents the tests compare with.
QByteArray contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    // QVERIFY returns from this helper alone; the failure is recorded, but the calling test goes
    // on.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Plays the user through one export: names the file in the save dialog (or
// cancels it) and answers every message box, recording what was shown.
class User : public QObject {
public:
    QString fileName;                                      // typed in the dialog; empty cancels
    QMessageBox::StandardButton replace = QMessageBox::No; // to "Arquivo já existe..."

    int dialogs = 0;
    QString dialogTitle;
    QStringList nameFilters;
    QString selectedFilter;
    bool saving = false;
    QString chosen; // the name the dialog gave back on accepting
    QStringList messages;
    QList<QMessageBox::StandardButtons> buttons;
    bool stuck = false; // a window that did not close when answered

    // The timer is the user's only chance to act: the export occupies the thread, yet its modal
    // windows run event loops in which poll gets called.
    User() {
        timer_.setInterval(20);
        connect(&timer_, &QTimer::timeout, this, &User::poll);
    }

    // Polling lasts exactly as long as the action. exportWith passes a guarded action, so an
    // export error goes to the handler and the timer is still stopped.
    void run(const std::function<void()>& action) {
        timer_.start();
        action();
        timer_.stop();
    }

private:
    void poll() {
        QWidget* w = QApplication::activeModalWidget();
        if (!w)
            return;
        // This window has already been answered and is given time to close. After 10 seconds it is
        // closed by force and stuck is set, which exportWith reports as a failure.
        if (w == current_) {
            if (since_.elapsed() > 10000) { // refused to close: do not hang the test
                stuck = true;
                w->close();
            }
            return;
        }
        // Remembers the window and restarts the clock, so a window gets one answer and its own 10
        // seconds.
        current_ = w;
        since_.start();
        if (auto* dialog = qobject_cast<QFileDialog*>(w))
            answer(dialog);
        else if (auto* box = qobject_cast<QMessageBox*>(w))
            answer(box);
        else
            w->close();
    }

    // Notes how the dialog was set up before answering, since it is gone once the export returns.
    void answer(QFileDialog* dialog) {
        ++dialogs;
        dialogTitle = dialog->windowTitle();
        nameFilters = dialog->nameFilters();
        selectedFilter = dialog->selectedNameFilter();
        saving = dialog->acceptMode() == QFileDialog::AcceptSave;
        // Connected before the dialog is accepted, so the name is caught as the export gets it,
        // including a suffix that the dialog adds.
        connect(dialog, &QFileDialog::fileSelected, this, [this](const QString& f) { chosen = f; });
        if (fileName.isEmpty()) {
            // Queued, so the dialog closes from its own event loop after poll has returned.
            QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
            return;
        }
        // Typed into the name box, as a user does (selectFile() leaves a focused box alone).
        auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
        // The name box is found by the object name it has in Qt's own dialog; a native dialog of
        // the platform would not offer it.
        QVERIFY(edit);
        edit->setText(fileName);
        QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
    }

    void answer(QMessageBox* box) {
        messages << box->text();
        buttons << box->standardButtons();
        // A box with a Yes button is taken for the replace question and gets the test's answer;
        // other boxes get Ok. A box lacking the chosen button is closed.
        const bool question = box->standardButtons() & QMessageBox::Yes;
        if (QAbstractButton* b = box->button(question ? replace : QMessageBox::Ok))
            b->click();
        else
            box->close();
    }

    QTimer timer_;
    // A QPointer turns null when its window is deleted, so a new window at the same address is not
    // mistaken for one already answered.
    QPointer<QWidget> current_;
    QElapsedTimer since_;
};

} // namespace

class TestExportacao : public QObject {
    Q_OBJECT

    QTemporaryDir siteDir;
    std::unique_ptr<TestDatabase> t;
    std::unique_ptr<db::Database> host;
    std::unique_ptr<QTemporaryDir> dir; // fresh per test: its listing shows leftovers
    std::unique_ptr<db::Query> query;
    std::unique_ptr<ui::DataGrid> grid;
    QStringList errors;
    QList<bool> modalAtError; // whether a window was still open when the error arrived

    // Follows the order of setColumns below. Oculta is not exported, so columns after it move one
    // to the left in the workbook: Peso is 2 in the grid and 1 in the file.
    enum Column { Codigo, Oculta, Peso, DataHora, Descricao, Lote, Grupo };

    // Numbers, decimals (negative too), date-times across a leap day, accented text
    // with a null on odd rows, digits as text, and a column the user hid.
    void openGrid(const QString& sql) {
        query = std::make_unique<db::Query>(Data_Base());
        query->setSqlText(sql);
        query->open();
        grid = std::make_unique<ui::DataGrid>();
        grid->setObjectName("Grid_Exportacao");
        grid->setColumns({
            ui::GridColumn("CODIGO", "Código", 60),
            ui::GridColumn("OCULTA", "Oculta"),
            ui::GridColumn("PESO", "Peso").withFormat(",0.000"),
            ui::GridColumn("DATA_HORA", "Data e hora", 120).withFormat("dd/mm/yyyy hh:nn:ss"),
            ui::GridColumn("DESCRICAO", "Descrição", 160),
            ui::GridColumn("LOTE", "Lote"),
            ui::GridColumn("GRUPO", "Grupo"),
        });
        // The grid keeps a plain pointer while the test owns the query; cleanup therefore destroys
        // the grid first.
        grid->setQuery(query.get());
        grid->setColumnVisible(Oculta, false);
        grid->resize(400, 120); // most rows off screen
        grid->show();
    }

    // Row 1 holds weight -8.876, 2024-02-29 23:59:59, a null description, lot "00001" and group 1.
    // Row 2 moves on to 1 March with -7.751 and a description; weights turn positive at row 9 with
    // 0.124. The hidden column carries the text "não exportar" so that a leak would be easy to
    // spot.
    void openSampleGrid() {
        openGrid(QStringLiteral(
                     "SELECT g AS codigo, 'não exportar ' || g AS oculta,"
                     " CAST(g * 1.125 - 10.001 AS numeric(12,3)) AS peso,"
                     " CAST(timestamp '2024-02-28 23:59:59' + g * interval '1 day' AS timestamp(0))"
                     " AS data_hora,"
                     " CASE WHEN g % 2 = 0 THEN 'Inspeção nº ' || g || ' – ação' END AS descricao,"
                     " lpad(CAST(g AS text), 5, '0') AS lote, g % 3 AS grupo"
                     " FROM generate_series(1, %1) g ORDER BY g")
                     .arg(kRows));
    }

    // Calls the export inside guarded, so its exceptions reach the handler set in initTestCase and
    // end up in errors.
    void exportWith(User& user) {
        user.run([&] { guarded([&] { ExportaGridExcel(*grid); }); });
        QVERIFY2(!user.stuck, "a window did not close when answered");
    }

    // Hidden files are included, because a temporary file left by the export may be one.
    QStringList listing() const {
        return QDir(dir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    // Captions in the grid's column order without the hidden one, which is what the header row
    // must hold.
    QStringList visibleCaptions() const {
        QStringList captions;
        for (int c : grid->visibleColumns())
            captions << grid->column(c).caption;
        return captions;
    }

    // The sample's codes as the workbook holds them, in its row order.
    QList<int> codes(const Workbook& book) {
        QList<int> result;
        // Starts at 1 to skip the header.
        for (int r = 1; r < book.rows.size(); ++r)
            result << book.cell(r, 0).toInt();
        return result;
    }

private slots:
    void initTestCase() {
        // Fixes the locale so that results do not depend on the machine running the tests.
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        writeSiteSettings(siteDir);
        t = std::make_unique<TestDatabase>();
        host = hostSession(*t, 1);
        modulo::startup();
        // The module's database takes over the host session's connection, and openGrid runs its
        // queries on it. It comes after startup and before the first init, which already opens a
        // query.
        Data_Base().adopt(host->handle());
        // Errors are recorded, never shown in a box that would wait for a click.
        ModuleApplication::instance()->setExceptionHandler([this](const std::exception& e) {
            errors << QString::fromUtf8(e.what());
            // Records at the moment of the error whether a modal window was up; after the export
            // returns, this could no longer be told.
            modalAtError << (QApplication::activeModalWidget() != nullptr);
        });
    }

    void init() {
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
        errors.clear();
        modalAtError.clear();
        // Every test starts with the sample grid; the one that needs other data calls openGrid
        // again.
        openSampleGrid();
    }

    void cleanup() {
        // The grid goes before the query it points to. Removing the folder last deletes the
        // exported files.
        grid.reset();
        query.reset();
        dir.reset();
    }

    void cleanupTestCase() { modulo::shutdown(); }

    // A User without a file name rejects the dialog. This also checks the dialog itself: title,
    // save mode, both filters and .xlsx as the preset one. Cancelling is no error, so there is no
    // message, no recorded error and no file.
    void saveDialogCancelled() {
        User user; // cancels
        exportWith(user);
        QCOMPARE(user.dialogs, 1);
        QCOMPARE(user.dialogTitle, QString("Exportar dados do grid"));
        QVERIFY(user.saving);
        QCOMPARE(user.nameFilters, QStringList({"Excel XLSX (*.xlsx)", "Excel XLS (*.xls)"}));
        QCOMPARE(user.selectedFilter, QString("Excel XLSX (*.xlsx)"));
        QVERIFY(user.messages.isEmpty());
        QVERIFY(errors.isEmpty());
        QVERIFY(listing().isEmpty());
    }

    // The extension decides the format whatever its case, and just the part after the last dot
    // counts: "dados.csv.Xls" must give an .xls.
    void writesTheFormatOfTheExtension_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("format");
        QTest::newRow("xlsx lower") << "dados.xlsx"
                                    << "xlsx";
        QTest::newRow("xlsx mixed") << "dados.XlSx"
                                    << "xlsx";
        QTest::newRow("xls upper") << "DADOS.XLS"
                                   << "xls";
        QTest::newRow("xls mixed") << "dados.xLs"
                                   << "xls";
        QTest::newRow("only the last dot") << "dados.csv.Xls"
                                           << "xls";
    }

    // Compares the entire workbook with values worked out from the row number g by the same
    // formulas as the sample's SQL.
    void writesTheFormatOfTheExtension() {
        QFETCH(QString, name);
        QFETCH(QString, format);
        const QString path = dir->filePath(name);
        User user;
        user.fileName = path;
        exportWith(user);
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join('\n')));
        QCOMPARE(user.chosen, path);
        QCOMPARE(user.messages, QStringList{kDone});
        QCOMPARE(user.buttons.value(0), QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(listing(), QStringList{name}); // nothing else left in the folder

        const Workbook book = readWorkbook(path);
        // The script tells the format from the file's first bytes, so an .xlsx saved under an .xls
        // name would fail here.
        QCOMPARE(book.format, format);
        QCOMPARE(book.rows.size(), kRows + 1); // header and every row, on screen or not
        const QStringList captions = visibleCaptions();
        QCOMPARE(captions,
                 QStringList({"Código", "Peso", "Data e hora", "Descrição", "Lote", "Grupo"}));
        QCOMPARE(book.rows[0].toArray().size(), captions.size()); // the hidden column left out
        for (int c = 0; c < captions.size(); ++c) {
            QCOMPARE(book.cellType(0, c), QString("text"));
            QCOMPARE(book.cell(0, c).toString(), captions[c]);
        }
        // The date of row 0 of the series, which is not exported; row g lies g days later, so g =
        // 1 falls on 29 February 2024.
        const QDateTime first(QDate(2024, 2, 28), QTime(23, 59, 59));
        for (int g = 1; g <= kRows; ++g) {
            QCOMPARE(book.rows[g].toArray().size(), captions.size());
            QCOMPARE(book.cellType(g, 0), QString("number"));
            QCOMPARE(book.cell(g, 0).toDouble(), double(g));
            QCOMPARE(book.cellType(g, 1), QString("number"));
            // Compared with a tolerance, since the expected value is computed in binary floating
            // point and may differ in the last digits. On failure 17 digits are printed, enough to
            // show the exact double.
            QVERIFY2(qAbs(book.cell(g, 1).toDouble() - (g * 1.125 - 10.001)) < 1e-9,
                     qPrintable(QString::number(book.cell(g, 1).toDouble(), 'g', 17)));
            QCOMPARE(book.cellType(g, 2), QString("date"));
            QCOMPARE(book.cell(g, 2).toString(), first.addDays(g).toString(Qt::ISODate));
            if (g % 2 == 0) {
                QCOMPARE(book.cellType(g, 3), QString("text"));
                QCOMPARE(book.cell(g, 3).toString(), QString("Inspeção nº %1 – ação").arg(g));
            } else {
                // A null must come out as an empty cell, not as a text of length zero.
                QCOMPARE(book.cellType(g, 3), QString("empty"));
            }
            QCOMPARE(book.cellType(g, 4), QString("text")); // digits as text stay text
            // The lot keeps its leading zeros, "00007" for row 7; as a number it would become 7.
            QCOMPARE(book.cell(g, 4).toString(), QString::number(g).rightJustified(5, '0'));
            QCOMPARE(book.cellType(g, 5), QString("number"));
            QCOMPARE(book.cell(g, 5).toDouble(), double(g % 3));
        }
    }

    void refusesOtherExtensionsAfterTheDialog_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("chosen"); // what the dialog gives back
        QTest::newRow("csv") << "dados.csv"
                             << "dados.csv";
        // The dialog adds a suffix to a name without one, so the export is given "dados.Null" and
        // must refuse it like other unknown extensions.
        QTest::newRow("no extension") << "dados"
                                      << "dados.Null";
        QTest::newRow("xlsx then csv") << "dados.xlsx.csv"
                                       << "dados.xlsx.csv";
        // Guards against a comparison that looks just at the beginning of the extension.
        QTest::newRow("longer than xlsx") << "dados.xlsxx"
                                          << "dados.xlsxx";
    }

    void refusesOtherExtensionsAfterTheDialog() {
        QFETCH(QString, name);
        QFETCH(QString, chosen);
        User user;
        user.fileName = dir->filePath(name);
        exportWith(user);
        QCOMPARE(user.dialogs, 1);
        QCOMPARE(user.chosen, dir->filePath(chosen));
        QCOMPARE(errors, QStringList{kRefused});
        // The refusal must come after the save dialog has closed. One entry holding false means
        // one error with no window open.
        QCOMPARE(modalAtError, QList<bool>{false}); // the dialog had closed
        QVERIFY(user.messages.isEmpty());
        QVERIFY(listing().isEmpty());
    }

    void existingFileAsksBeforeReplacing_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("replace");
        QTest::newRow("xlsx kept") << "existente.xlsx" << false;
        QTest::newRow("xls kept") << "existente.XLS" << false;
        QTest::newRow("xlsx replaced") << "existente.xlsx" << true;
        QTest::newRow("xls replaced") << "existente.XLS" << true;
    }

    void existingFileAsksBeforeReplacing() {
        QFETCH(QString, name);
        QFETCH(bool, replace);
        const QString path = dir->filePath(name);
        // Deliberately no workbook, so the old bytes are easily told from an exported file in
        // either outcome.
        const QByteArray before = "conteúdo anterior, não é uma planilha\n";
        writeFile(path, before);
        User user;
        user.fileName = path;
        user.replace = replace ? QMessageBox::Yes : QMessageBox::No;
        exportWith(user);
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join('\n')));
        QCOMPARE(user.messages.value(0), kReplace);
        QCOMPARE(user.buttons.value(0), QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(listing(), QStringList{name});
        // Answering No has to leave the old bytes untouched and end without the completion
        // message.
        if (!replace) {
            QCOMPARE(user.messages.size(), 1); // no completion message
            QCOMPARE(contents(path), before);
            return;
        }
        // The order matters as well: the question comes before the writing, the completion message
        // after it.
        QCOMPARE(user.messages, QStringList({kReplace, kDone}));
        const Workbook book = readWorkbook(path);
        // endsWith is case-sensitive, which fits the two names in use: "existente.XLS" expects xls
        // and "existente.xlsx" expects xlsx.
        QCOMPARE(book.format, name.endsWith("XLS") ? QString("xls") : QString("xlsx"));
        QCOMPARE(book.rows.size(), kRows + 1);
    }

    void collapsedGroupsExportEveryRow_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("xlsx") << "grupos.xlsx";
        QTest::newRow("xls") << "grupos.xls";
    }

    void collapsedGroupsExportEveryRow() {
        QFETCH(QString, name);
        // Groups by two levels and collapses them, so no data row is visible. The export must
        // still write the 30 rows and leave the grid as it was.
        grid->setGroupColumns({Grupo, Lote});
        grid->collapseAll();
        QVERIFY(grid->visibleRows().empty()); // on screen: only the group rows
        const QString path = dir->filePath(name);
        User user;
        user.fileName = path;
        exportWith(user);
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join('\n')));
        QCOMPARE(user.messages, QStringList{kDone});
        const Workbook book = readWorkbook(path);
        QCOMPARE(book.rows.size(), kRows + 1); // rows only, no group lines
        QList<int> exported = codes(book);
        // Grouping changes the row order, so the codes are sorted before being compared with 1 to
        // 30. Doubled and missing rows still show up.
        std::sort(exported.begin(), exported.end());
        QList<int> all;
        for (int g = 1; g <= kRows; ++g)
            all << g;
        QCOMPARE(exported, all);
        QVERIFY(grid->visibleRows().empty()); // the screen stays collapsed
    }

    void aCancelAtTheLastMomentWins_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("xlsx") << "cancelada.xlsx";
        QTest::newRow("xls") << "cancelada.xls";
    }

    // Cancelar pressed once every row is in, while the workbook is closed or just
    // after, wins: no file, no leftover, no completion message.
    void aCancelAtTheLastMomentWins() {
        QFETCH(QString, name);
        const bool xls = name.endsWith(".xls");
        qint64 finishedSize = 0; // .xls: the size of a finished export of the grid
        // An .xls gives no other sign of being complete, so a first export of the same grid
        // supplies the size to wait for. Its file is deleted again to keep the final listing
        // empty.
        if (xls) {
            User first;
            first.fileName = dir->filePath("referencia.xls");
            exportWith(first);
            finishedSize = QFileInfo(first.fileName).size();
            QVERIFY(QFile::remove(first.fileName));
        }
        // The staged file at its end: an .xlsx is written out only when the workbook
        // closes, an .xls is complete at a finished export's size.
        const auto atTheEnd = [&] {
            for (const QFileInfo& f :
                 QDir(dir->path()).entryInfoList({"*.tmp"}, QDir::Files | QDir::Hidden))
                if (xls ? f.size() == finishedSize : f.size() > 0)
                    return true;
            return false;
        };
        // Shows the wait panel without its usual delay, as a short export could end before the
        // cancel button appears. The old value is kept and put back, because the setting is static
        // and shared with the other tests.
        const int delay = std::exchange(TEspera::atrasoMs, 0); // the panel at once
        bool pressed = false;
        // With an interval of 0 the timer fires whenever events are processed, which gives the
        // best chance of catching the short moment at the end.
        QTimer watch; // runs whenever the export looks at its window
        connect(&watch, &QTimer::timeout, [&] {
            auto* cancel = grid->findChild<QPushButton*>("B_CancelarEspera");
            // Presses once, and only when the button exists and is enabled and the temporary file
            // has reached its end. An earlier click would test an ordinary cancel.
            if (pressed || !cancel || !cancel->isEnabled() || !atTheEnd())
                return;
            pressed = true;
            QTest::mouseClick(cancel, Qt::LeftButton);
        });
        watch.start(0);
        User user;
        user.fileName = dir->filePath(name);
        exportWith(user);
        watch.stop();
        TEspera::atrasoMs = delay;
        // Without this check the test could not tell a missed moment from a cancel that was
        // ignored.
        QVERIFY(pressed);
        QCOMPARE(user.messages, QStringList());
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join('\n')));
        QCOMPARE(listing(), QStringList());
    }

    void failedWriteReachesTheHandler_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("longText");       // a cell beyond a spreadsheet's limit
        QTest::addColumn<QByteArray>("existing"); // null: no file there before
        QTest::newRow("folder is a file, xlsx") << "arquivo/dados.xlsx" << false << QByteArray();
        QTest::newRow("folder is a file, xls") << "arquivo/dados.xls" << false << QByteArray();
        QTest::newRow("text too long, xlsx") << "longo.xlsx" << true << QByteArray();
        QTest::newRow("text too long, xls") << "longo.xls" << true << QByteArray();
        QTest::newRow("text too long over a file, xlsx")
            << "longo.xlsx" << true << QByteArray("planilha anterior");
        QTest::newRow("text too long over a file, xls")
            << "longo.xls" << true << QByteArray("planilha anterior");
    }

    void failedWriteReachesTheHandler() {
        QFETCH(QString, name);
        QFETCH(bool, longText);
        QFETCH(QByteArray, existing);
        // A plain file where the first two rows expect a folder, so creating "arquivo/dados.xlsx"
        // must fail. It is written for the other rows too and is therefore part of the listing
        // taken below.
        writeFile(dir->filePath("arquivo"), "um arquivo comum, não uma pasta");
        // 40000 characters exceed the 32767 that an Excel cell can hold. The long text stands in
        // the fifth row, so the failure comes after four rows have been written.
        if (longText) // the last row only, after rows that did fit
            openGrid(QStringLiteral(
                "SELECT g AS codigo, '' AS oculta, 1.5 AS peso, LOCALTIMESTAMP AS data_hora,"
                " CASE WHEN g = 5 THEN repeat('ç', 40000) ELSE 'curto' END AS descricao,"
                " '1' AS lote, 0 AS grupo FROM generate_series(1, 5) g ORDER BY g"));
        const QString path = dir->filePath(name);
        // Tests for null and not for empty: a null array stands for "no file there before", which
        // an existing empty file would not.
        if (!existing.isNull())
            writeFile(path, existing);
        const QStringList before = listing();
        User user;
        user.fileName = path;
        // Agrees to the replacement, so that the rows with an existing file get past the question
        // and fail while writing.
        user.replace = QMessageBox::Yes;
        exportWith(user);
        QCOMPARE(errors.size(), 1);
        QVERIFY(!errors[0].isEmpty());
        QCOMPARE(modalAtError, QList<bool>{false});
        QVERIFY(!user.messages.contains(kDone));
        // The listing must equal the one taken before the export, which catches new files and
        // leftover temporary ones alike.
        QCOMPARE(listing(), before); // no new file, no leftover
        if (!existing.isNull())
            QCOMPARE(contents(path), existing);
        else
            QVERIFY(!QFileInfo::exists(path));
    }
};

// The test class is declared in a .cpp file, so the output of moc is included at the end, after
// the class definition.
QTEST_MAIN(TestExportacao)
#include "tst_exportacao.moc"
