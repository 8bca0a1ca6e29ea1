/*
 * Fixes how the grid's numbers, dates and captions are shown. The format tests turn values into
 * text with DisplayFormat patterns under the Brazilian default locale that initTestCase sets
 * before any of them runs. The translator tests write small ini files into a temporary folder,
 * load an entry and check its lookups; activate() then makes that entry answer for ui::gridText
 * and for grids already built, with the Portuguese defaults filling whatever it leaves out.
 */
#include "platform/ui/DataGrid.h"
#include "platform/ui/DisplayFormat.h"
#include "platform/ui/Translator.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>
#include <QtTest>

using ui::DisplayFormat;

namespace {

// A missing action gives a marker with its id, so the comparison fails with a readable text
// instead of a null pointer being read.
QString actionText(ui::DataGrid& grid, const char* id) {
    QAction* a = grid.headerMenu(0)->findChild<QAction*>(QString::fromLatin1(id));
    return a ? a->text() : QString("<missing %1>").arg(id);
}

} // namespace

class TestGridTexts : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

    // The bytes go out unchanged, so a test chooses its own encoding. The file closes when f goes
    // out of scope, which flushes it before the caller loads the path.
    QString writeFile(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(path));
        f.write(bytes);
        return path;
    }

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }

    void numberFormats_data() {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("shown");
        // The leading comma asks for digit grouping and the point places the decimals; the signs
        // shown come from the locale, so 1234.5 becomes 1.234,500.
        QTest::newRow("weight") << ",0.000" << 1234.5 << "1.234,500";
        QTest::newRow("weight, millions") << ",0.000" << 1234567.891 << "1.234.567,891";
        QTest::newRow("weight, zero") << ",0.000" << 0.0 << "0,000";
        QTest::newRow("count") << ",0" << 1234567.0 << "1.234.567";
        QTest::newRow("count, small") << ",0" << 12.0 << "12";
        QTest::newRow("total label") << "Total:,0" << 1.0 << "Total:1";
        QTest::newRow("total label, thousands") << "Total:,0" << 12345.0 << "Total:12.345";
        QTest::newRow("quantity total") << "###,###,##0.00" << 1234.5 << "1.234,50";
        QTest::newRow("quantity total, zero") << "###,###,##0.00" << 0.0 << "0,00";
        QTest::newRow("weight total") << "###,###,##0.000" << 12.5 << "12,500";
        QTest::newRow("detail weight") << "##,###,##0.000" << 1000000.0 << "1.000.000,000";
        QTest::newRow("halves away from zero") << ",0" << 2.5 << "3";
        QTest::newRow("negative thousands") << ",0.00" << -1.005e3 << "-1.005,00";
        // At three decimals -0.0004 becomes zero, and the sign goes with it.
        QTest::newRow("rounds to zero, no minus") << ",0.000" << -0.0004 << "0,000";
        QTest::newRow("negative") << ",0.000" << -1234.5 << "-1.234,500";
        // Semicolons part the formats for positive, negative and zero values. The negative part
        // brings its own marks, so -5 is written as 5,00 inside the brackets without a minus.
        QTest::newRow("negative section") << "0.00;(0.00)" << -5.0 << "(5,00)";
        QTest::newRow("zero section") << "0.00;-0.00;'nada'" << 0.0 << "nada";
        // A # place drops a trailing zero: 1.5 gives 1,5, and 2.0 loses the decimal sign too.
        QTest::newRow("optional digits") << "0.##" << 1.5 << "1,5";
        QTest::newRow("optional digits, whole") << "0.##" << 2.0 << "2";
        QTest::newRow("no integer digit") << "#.00" << 0.25 << ",25";
        QTest::newRow("quoted prefix") << "'R$ ',0.00" << 10.0 << "R$ 10,00";
        QTest::newRow("suffix") << ",0.0 kg" << 1500.0 << "1.500,0 kg";
        QTest::newRow("no format") << "" << 12.5 << "12,5";
        // The value lies above 2^53 but is even, so a double still holds it exactly and all its
        // digits can be compared.
        QTest::newRow("large") << ",0" << 9.87654321e15 << "9.876.543.210.000.000";
    }
    void numberFormats() {
        QFETCH(QString, pattern);
        QFETCH(double, value);
        QFETCH(QString, shown);
        QCOMPARE(DisplayFormat(pattern).number(value), shown);
    }

    void numberFormatsFollowTheLocale() {
        QCOMPARE(ui::formatNumber(1234.5, ",0.000", QLocale::c()), QString("1,234.500"));
        QCOMPARE(ui::formatNumber(1234.5, "Total:,0", QLocale(QLocale::English)),
                 QString("Total:1,235"));
    }

    void valueFormats() {
        const QDateTime dt(QDate(2026, 3, 5), QTime(14, 7, 9));
        QCOMPARE(DisplayFormat("dd/mm/yyyy hh:nn").value(db::Variant(dt)),
                 QString("05/03/2026 14:07"));
        // After hh, mm means minutes, the same as nn; standing after dd it is the month.
        QCOMPARE(DisplayFormat("dd/mm/yyyy hh:mm:ss").value(db::Variant(dt)),
                 QString("05/03/2026 14:07:09"));
        // The quotes keep the d of 'de' from being read as a day.
        QCOMPARE(DisplayFormat("d 'de' mmmm").value(db::Variant(dt)), QString("5 de março"));
        QCOMPARE(DisplayFormat().value(db::Variant(dt)), QString("05/03/2026 14:07:09"));
        QCOMPARE(DisplayFormat(",0.000").value(db::Variant("texto")), QString("texto"));
        QCOMPARE(DisplayFormat(",0.000").value(db::Variant::null()), QString());
        QCOMPARE(DisplayFormat(",0").value(db::Variant(1234)), QString("1.234"));
    }

    void translatorFileWithOneEntry() {
        // The file mixes letter case, spaces around the equals sign and quotes; the quotes keep
        // the outer blanks of the value.
        const QString path = writeFile("one.ini", "; grid texts\n"
                                                  "[English]\n"
                                                  "SortAscending=Sort ascending\n"
                                                  "groupbybox = \"  Drag a title here  \"\n");
        ui::Translator t;
        QVERIFY(t.load(path, 1)); // entry 1 asked, the file has one: the last
        QCOMPARE(t.entries(), QStringList{"English"});
        QCOMPARE(t.entryIndex(), 0);
        QCOMPARE(t.text("SORTASCENDING"), QString("Sort ascending"));
        QCOMPARE(t.text("GroupByBox"), QString("  Drag a title here  "));
        QVERIFY(t.text("SortDescending").isNull());

        ui::DataGrid grid;
        grid.setColumns({ui::GridColumn("A", "A")});
        QCOMPARE(actionText(grid, "SortAscending"), QString("Classificar em ordem crescente"));
        t.activate();
        // No event loop runs between these statements, so posted events are delivered by hand
        // before the widgets are read.
        QCoreApplication::sendPostedEvents();
        QCOMPARE(actionText(grid, "SortAscending"), QString("Sort ascending"));
        // Texts the entry leaves out stay in Portuguese.
        QCOMPARE(actionText(grid, "SortDescending"), QString("Classificar em ordem decrescente"));
        // Widgets already shown take the new texts.
        auto* hint = grid.groupPanel()->findChild<QLabel*>();
        QCOMPARE(hint->text(), QString("  Drag a title here  "));
        t.deactivate();
        QCoreApplication::sendPostedEvents();
        QCOMPARE(actionText(grid, "SortAscending"), QString("Classificar em ordem crescente"));
        QCOMPARE(hint->text(), ui::gridText(ui::texts::GroupByBox));
    }

    void translatorFileWithSeveralEntries() {
        const QString path = writeFile("several.ini", "[Português]\n"
                                                      "ExpandAll=Expandir todos\n"
                                                      "# comment\n"
                                                      "[Español]\n"
                                                      "ExpandAll=Expandir todo\n"
                                                      "HideColumn=Ocultar columna\n"
                                                      "[English]\n"
                                                      "ExpandAll=Expand all\n");
        ui::Translator t;
        QVERIFY(t.load(path, 1));
        QCOMPARE(t.entries(), (QStringList{"Português", "Español", "English"}));
        QCOMPARE(t.entryName(), QString("Español"));
        t.activate();
        QCOMPARE(ui::gridText(ui::texts::ExpandAll), QString("Expandir todo"));
        QCOMPARE(ui::gridText(ui::texts::HideColumn), QString("Ocultar columna"));
        // An active translator switches at the load, with no second activate(). This entry has no
        // HideColumn, so the Portuguese default returns instead of the Spanish text staying.
        QVERIFY(t.load(path, 0));
        QCOMPARE(ui::gridText(ui::texts::ExpandAll), QString("Expandir todos"));
        QCOMPARE(ui::gridText(ui::texts::HideColumn), QString("Ocultar esta coluna"));
        // An index of 7 lies past the three entries, so the last one is taken.
        QVERIFY(t.load(path, 7));
        QCOMPARE(ui::gridText(ui::texts::ExpandAll), QString("Expand all"));
    }

    void translatorReadsWindowsText() {
        // "Ação" in Windows-1252: a file that is no valid UTF-8.
        const QString path = writeFile("ansi.ini", QByteArray("[Pt]\nFilter=A\xe7\xe3o\n"));
        ui::Translator t;
        QVERIFY(t.load(path, 1));
        // E7 would open a three-byte UTF-8 sequence that E3 cannot continue, so the bytes are read
        // one by one as ç and ã.
        QCOMPARE(t.text("Filter"), QString("Ação"));
    }

    void translatorWithoutAUsableFileChangesNothing() {
        ui::Translator t;
        QVERIFY(!t.load(dir.filePath("missing.ini"), 1));
        // A key before the first section header belongs to no entry, so this file counts as having
        // none.
        QVERIFY(!t.load(writeFile("empty.ini", "; nothing\nKey=value outside any entry\n"), 1));
        QCOMPARE(t.entryIndex(), -1);
        t.activate();
        QCOMPARE(ui::gridText(ui::texts::Filter), QString("Filtrar..."));
    }

    void everyTextHasAnIdAndAPortugueseDefault() {
        QSet<QString> ids;
        for (const ui::texts::Text* text : ui::texts::all()) {
            QVERIFY(!QString::fromLatin1(text->id).isEmpty());
            QVERIFY(!QString::fromUtf8(text->portuguese).isEmpty());
            // Ids are compared in lower case because lookups ignore case; two ids that differ only
            // in case would shrink the set.
            ids.insert(QString::fromLatin1(text->id).toLower());
        }
        QCOMPARE(ids.size(), int(ui::texts::all().size()));
    }
};

QTEST_MAIN(TestGridTexts)
#include "tst_gridtexts.moc"
