/*
 * Checks the numeric edit box, its data-bound variant and the numedit functions that turn text
 * into numbers and back. Most tests build a Window, which puts a beep-counting Probe of the box
 * beside a plain line edit, then drive it with real key, mouse, clipboard and focus events and
 * compare text, caret, selection and beeps. Caret and selection are written into the strings
 * themselves, so a case reads as before, keys, after. The default locale is shared state: it
 * decides the separators and is put back before every test row. The data-bound tests also share
 * one database, opened on first use, and are skipped when the environment offers none.
 */
#include "common/DBNumEdt.h"
#include "common/NumEdit.h"
#include "host/ModuleApplication.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QtTest>

#include <memory>

namespace {

// The two locales mirror each other: pt_BR writes 1.234,50 and en_US writes 1,234.50. Expectations
// are written for pt_BR and converted with swapSeparators where both are tested.
const QLocale PtBr(QLocale::Portuguese, QLocale::Brazil);
const QLocale EnUs(QLocale::English, QLocale::UnitedStates);

// Counts the beeps instead of sounding them.
template <class Base> class Probe : public Base {
public:
    using Base::Base;
    // Starts at zero with each new Window and is never reset, so a test compares the total since
    // construction.
    int beeps = 0;

protected:
    void Beep() override { ++beeps; }
};

// A window with the control under test and another field to leave to.
template <class Edit> struct Window {
    // Owns both fields as their parent, so the raw pointers below stay valid exactly as long as
    // this struct and must not be deleted.
    QWidget window;
    Probe<Edit>* edit;
    QLineEdit* other;

    Window() {
        auto* layout = new QHBoxLayout(&window);
        edit = new Probe<Edit>(&window);
        edit->setObjectName(QStringLiteral("edit"));
        other = new QLineEdit(&window);
        other->setObjectName(QStringLiteral("other"));
        layout->addWidget(edit);
        layout->addWidget(other);
        window.show();
        // Focus events reach the fields only in an active window, and nearly every test depends on
        // them. A failed activation only warns here, so the focus checks that follow are what
        // fail.
        QApplication::setActiveWindow(&window);
        if (!QTest::qWaitForWindowActive(&window))
            qWarning("window not active");
    }
    // Focus is moved as the Tab key would move it. Entering by mouse takes another path, which
    // clickSelectsAllOnlyWhenEntering covers.
    void enter() { edit->setFocus(Qt::TabFocusReason); }
    void leave() { other->setFocus(Qt::TabFocusReason); }
};

// "12,|34": caret after the comma; "1[23]4": "23" selected.
void setState(QLineEdit& e, const QString& state) {
    // Positions are taken from the marked string, not the cleaned one. That works because nothing
    // is removed before the first marker: in "1[23]4" the bracket at 1 is also the selection
    // start, and the closing one at 4 gives the length 4 - 1 - 1 = 2.
    QString text = state;
    text.remove(QLatin1Char('|')).remove(QLatin1Char('[')).remove(QLatin1Char(']'));
    e.setText(text);
    const int open = int(state.indexOf(QLatin1Char('[')));
    if (open >= 0)
        e.setSelection(open, int(state.indexOf(QLatin1Char(']'))) - open - 1);
    else
        e.setCursorPosition(int(state.indexOf(QLatin1Char('|'))));
}

QString stateOf(const QLineEdit& e) {
    QString t = e.text();
    if (e.hasSelectedText()) {
        const int start = e.selectionStart();
        // The closing bracket goes in first, because inserting the opening one would shift every
        // later position by one.
        t.insert(start + e.selectedText().size(), QLatin1Char(']'));
        t.insert(start, QLatin1Char('['));
    } else {
        t.insert(e.cursorPosition(), QLatin1Char('|'));
    }
    return t;
}

// Types each character; \b is Backspace, \x01 to \x1a are Ctrl+A to Ctrl+Z.
void typeKeys(QWidget* w, const QString& keys) {
    // Keys go one by one through the widget's key handling, so filters, handlers and beeps act as
    // they would for a user.
    for (const QChar c : keys) {
        // Must come before the control range test: \b is code 8, which would otherwise be sent as
        // Ctrl+H.
        if (c == u'\b')
            QTest::keyClick(w, Qt::Key_Backspace);
        else if (c.unicode() < 0x20)
            QTest::keyClick(w, Qt::Key(Qt::Key_A + c.unicode() - 1), Qt::ControlModifier);
        else
            QTest::keyClick(w, char(c.unicode()));
    }
}

// The same case where the full stop is the decimal separator.
QString swapSeparators(QString s) {
    // Each character is looked at once, so a comma turned into a full stop is not turned back:
    // "1.234,50" becomes "1,234.50". Two replace calls in a row would merge both separators into
    // one.
    for (QChar& c : s) {
        if (c == u',')
            c = u'.';
        else if (c == u'.')
            c = u',';
    }
    return s;
}

} // namespace

// Qt Test calls the private slots by itself. A slot with a partner named with _data runs once per
// row that the partner adds, and QFETCH reads that row's columns by name.
class TestNumEdit : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> testDb;
    // Declared after testDb so that it is destroyed first: the connection has to go before the
    // database it logs in to.
    std::unique_ptr<db::Database> database;

    // A query over a fresh database, or a skip when no database runs.
    bool openDatabase() {
        // The connection is kept between tests, so only the first data-bound test pays for
        // creating the database.
        if (database)
            return true;
        // The variable's mere presence decides. False makes the calling test skip instead of fail,
        // and nothing is created, so the next test asks again.
        if (qEnvironmentVariableIsEmpty("CQ_PG_STATE"))
            return false;
        // The test database must exist before its login parameters can be read two lines below.
        testDb = std::make_unique<TestDatabase>();
        database = std::make_unique<db::Database>();
        database->setParams(testDb->loginParams());
        return true;
    }

    // The caller owns the open query and must have had openDatabase return true, since the
    // database pointer is dereferenced. Tests declare the query before the Window, so the bound
    // box is destroyed before its dataset.
    std::unique_ptr<db::Query> openQuery(const QString& sql) {
        auto q = std::make_unique<db::Query>(*database);
        q->setSqlText(sql);
        q->open();
        return q;
    }

private slots:
    // Runs before each test and each data row, so a row that switched to en_US does not affect the
    // next one.
    void init() { QLocale::setDefault(PtBr); }

    void cleanupTestCase() {
        // Done here in the order the members need, while the application object still exists.
        database.reset();
        testDb.reset();
    }

    // ---- number texts ----

    void parsing_data() {
        // parse is lenient and yields a number for any of these texts. A minus counts only as the
        // very first character, so " -5" gives 5 and "1-2" gives 12. Thousands separators are
        // skipped, and after the first decimal separator further ones are dropped while their
        // digits stay: "1,2,3" reads as 1.23.
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("lone minus") << "-" << 0.0;
        QTest::newRow("letters only") << "abc" << 0.0;
        QTest::newRow("minus inside ignored") << "1-2" << 12.0;
        QTest::newRow("leading blank hides the sign") << " -5" << 5.0;
        QTest::newRow("thousands separators") << "-1.234,5" << -1234.5;
        QTest::newRow("second separator dropped") << "1,2,3" << 1.23;
        QTest::newRow("separator first") << ",5" << 0.5;
        QTest::newRow("negative fraction") << "-0,25" << -0.25;
    }

    void parsing() {
        QFETCH(QString, text);
        QFETCH(double, value);
        // The result is narrowed to double because the column holds doubles. Comparison is fuzzy
        // for other values, but an expected 0.0 is met only by an exact zero.
        QCOMPARE(double(numedit::parse(text)), value);
    }

    void formats_data() {
        // Text is used because a double column could not carry 123456789012345678,9 without losing
        // digits before the test began.
        QTest::addColumn<QString>("typed"); // the value, as typed into the box
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("fixed");
        QTest::addColumn<QString>("number");
        // fixed and number must agree on the digits and differ only in grouping.
        QTest::newRow("grouping") << "1234,5" << 2 << "1234,50"
                                  << "1.234,50";
        QTest::newRow("half rounds away from zero") << "0,125" << 2 << "0,13"
                                                    << "0,13";
        QTest::newRow("negative half") << "-0,125" << 2 << "-0,13"
                                       << "-0,13";
        // 2,675 has no exact binary form, so rounding the stored fraction directly could give
        // 2,67. The expected 2,68 demands rounding by the decimal digits.
        QTest::newRow("decimal half of a binary fraction") << "2,675" << 2 << "2,68"
                                                           << "2,68";
        // The carry runs through all the digits and adds one in front, which also makes a
        // thousands separator necessary: 999,995 becomes 1.000,00.
        QTest::newRow("carry into a new digit") << "999,995" << 2 << "1000,00"
                                                << "1.000,00";
        QTest::newRow("integer") << "1234567,891" << 0 << "1234568"
                                 << "1.234.568";
        // A value that rounds to nothing loses its minus, so "-0,00" must not appear.
        QTest::newRow("negative rounding to zero") << "-0,001" << 2 << "0,00"
                                                   << "0,00";
        QTest::newRow("zero") << "" << 0 << "0"
                              << "0";
        QTest::newRow("eighteen significant digits")
            << "123456789012345678,9" << 1 << "123456789012345679,0"
            << "123.456.789.012.345.679,0";
        // Only eighteen digits are significant: 123456789012345678901 rounds after the eighteenth
        // to 123456789012345679, and zeros fill the remaining three places. No exponent is used,
        // unlike in the general format.
        QTest::newRow("beyond eighteen digits stays fixed")
            << "123456789012345678901" << 0 << "123456789012345679000"
            << "123.456.789.012.345.679.000";
    }

    void formats() {
        QFETCH(QString, typed);
        QFETCH(int, decimals);
        QFETCH(QString, fixed);
        QFETCH(QString, number);
        const long double value = numedit::parse(typed);
        // Without a locale argument the functions follow the default, pt_BR here. The en_US calls
        // below pass theirs explicitly, which shows that the argument wins over the default.
        QCOMPARE(numedit::fixed(value, decimals), fixed);
        QCOMPARE(numedit::number(value, decimals), number);
        QCOMPARE(numedit::fixed(value, decimals, EnUs), swapSeparators(fixed));
        QCOMPARE(numedit::number(value, decimals, EnUs), swapSeparators(number));
    }

    void generalFormat_data() {
        // The general format keeps fifteen significant digits and drops trailing zeros, so 12,50
        // becomes 12,5. 0,0001 is still written out, while 0,000015 and a nineteen-digit integer
        // switch to an exponent.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("general");
        QTest::addColumn<double>("value");
        QTest::newRow("integer") << "12"
                                 << "12" << 12.0;
        QTest::newRow("fraction") << "12,50"
                                  << "12,5" << 12.5;
        QTest::newRow("fifteen digits") << "0,1234567890123456"
                                        << "0,123456789012346" << 0.123456789012346;
        QTest::newRow("small") << "0,0001"
                               << "0,0001" << 0.0001;
        QTest::newRow("smaller") << "0,000015"
                                 << "1,5E-5" << 1.5e-5;
        QTest::newRow("large") << "1234567890123456789"
                               << "1,23456789012346E18" << 1.23456789012346e18;
        QTest::newRow("negative") << "-7,25"
                                  << "-7,25" << -7.25;
    }

    void generalFormat() {
        QFETCH(QString, typed);
        QFETCH(QString, general);
        QFETCH(double, value);
        const long double v = numedit::parse(typed);
        QCOMPARE(numedit::general(v), general);
        // generalValue must return the number as rounded by the text, so 0,1234567890123456 comes
        // back as 0.123456789012346.
        QCOMPARE(numedit::generalValue(v), value);
    }

    // ---- key filter ----

    void keyFilter_data() {
        // The filter does more than accept or refuse. A typed separator moves the caret past one
        // that is already there, or inserts one and cuts what exceeds the decimals: with 2
        // decimals, "1|2345" becomes "1,|23". A minus toggles the sign wherever the caret is and
        // leaves the caret at the same digit.
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("beeps");

        struct Case {
            const char* name;
            int decimals;
            // Both states use the notation of setState: a bar for the caret, or brackets round the
            // selection. A partial selection is dropped by a minus, giving "-1|50" from "1[5]0",
            // whereas a fully selected text is replaced.
            const char* before;
            const char* keys;
            const char* after;
            // One beep is expected for each refused key. Keys that merely change nothing, such as
            // a minus on zero, stay silent.
            int beeps;
        };
        // Written with the comma as the decimal separator.
        const Case cases[] = {
            {"decimals 0 refuses comma", 0, "12|", ",", "12|", 1},
            {"decimals 0 refuses full stop", 0, "12|", ".", "12|", 1},
            {"digit inside a full decimal part", 2, "12,|34", "5", "12,5|3", 0},
            {"digit after a full decimal part", 2, "12,34|", "5", "12,34|", 1},
            {"digit before the separator", 2, "1|2,34", "5", "15|2,34", 0},
            {"full stop types the separator", 2, "12|", ".", "12,|", 0},
            {"comma types the separator", 2, "12|", ",", "12,|", 0},
            {"separator present moves the caret", 2, "1|2,34", ",", "12,|34", 0},
            {"full stop with separator present", 2, "1|2,34", ".", "12,|34", 0},
            {"separator cuts surplus digits", 2, "1|2345", ",", "1,|23", 0},
            {"separator with few digits after", 2, "123|4", ",", "123,|4", 0},
            {"separator over the whole text", 2, "[12,34]", ",", ",|", 0},
            {"minus on positive", 0, "15|0", "-", "-15|0", 0},
            {"minus on negative", 0, "-15|0", "-", "15|0", 0},
            {"minus at the front of a negative", 0, "|-150", "-", "|150", 0},
            {"minus on zero", 0, "0|", "-", "0|", 0},
            {"minus over a partial selection", 0, "1[5]0", "-", "-1|50", 0},
            {"minus over the whole text", 0, "[150]", "-", "-|", 0},
            {"minus then digits on empty text", 0, "|", "-5", "-5|", 0},
            {"nothing in front of the sign", 0, "|-150", "5", "|-150", 1},
            {"backspace in front of the sign", 0, "|-150", "\b", "|-150", 1},
            {"letter refused", 2, "1|", "a", "1|", 1},
            {"blank refused", 2, "1|", " ", "1|", 1},
            {"ctrl+a refused", 2, "1|", "\x01", "1|", 1},
            {"backspace in a full decimal part", 2, "12,34|", "\b", "12,3|", 0},
            {"typing a number", 2, "|", "123,45", "123,45|", 0},
            {"third decimal refused", 2, "|", "1,234", "1,23|", 1},
        };
        // Every case runs once per locale, which shows that the filter takes its separator from
        // the locale and not from a fixed character.
        for (const QLocale& locale : {PtBr, EnUs}) {
            const bool swap = locale == EnUs;
            for (const Case& c : cases) {
                // The keys are swapped along with the texts, so in the en_US rows a case named for
                // the full stop types a comma. The names describe the pt_BR form.
                auto text = [swap](const char* s) {
                    return swap ? swapSeparators(QString::fromLatin1(s)) : QString::fromLatin1(s);
                };
                // The locale name is part of the row name because the same case name occurs twice.
                QTest::addRow("%s, %s", qPrintable(locale.name()), c.name)
                    << locale << c.decimals << text(c.before) << text(c.keys) << text(c.after)
                    << c.beeps;
            }
        }
    }

    void keyFilter() {
        QFETCH(QLocale, locale);
        QFETCH(int, decimals);
        QFETCH(QString, before);
        QFETCH(QString, keys);
        QFETCH(QString, after);
        QFETCH(int, beeps);
        // Set before the box is created, so that it lives under one locale from the start.
        QLocale::setDefault(locale);

        Window<TNumEdit> w;
        // Comes before setState because changing the decimals rewrites the text, which would spoil
        // the prepared caret.
        w.edit->setDecimals(decimals);
        w.enter();
        // Comes after entering, because gaining the focus reformats the text and selects all of
        // it.
        setState(*w.edit, before);
        typeKeys(w.edit, keys);
        QCOMPARE(stateOf(*w.edit), after);
        QCOMPARE(w.edit->beeps, beeps);
    }

    void onKeyPressRunsFirst() {
        Window<TNumEdit> w;
        // The handler gets the key by reference and may change it before the filter sees it. Here
        // x turns into the acceptable 7, and q is emptied, which swallows it without a beep. The 1
        // passes untouched, so "xq1" leaves "71".
        w.edit->OnKeyPress = [](QChar& key) {
            if (key == u'x')
                key = u'7';
            if (key == u'q')
                key = QChar();
        };
        w.enter();
        setState(*w.edit, "|");
        typeKeys(w.edit, "xq1");
        QCOMPARE(stateOf(*w.edit), QStringLiteral("71|"));
        QCOMPARE(w.edit->beeps, 0);
    }

    void pasteIgnoresThousandsSeparators_data() {
        QTest::addColumn<QLocale>("locale");
        QTest::newRow("pt_BR") << PtBr;
        QTest::newRow("en_US") << EnUs;
    }

    void pasteIgnoresThousandsSeparators() {
        QFETCH(QLocale, locale);
        QLocale::setDefault(locale);
        const bool comma = locale == PtBr;
        Window<TNumEdit> w;
        w.enter();
        QApplication::clipboard()->setText(comma ? "1.234,50" : "1,234.50");
        w.edit->selectAll();
        QTest::keyClick(w.edit, Qt::Key_V, Qt::ControlModifier);
        // The pasted text stays as it was, grouping included, and only the value read from it
        // ignores the separators.
        QCOMPARE(w.edit->text(), comma ? QStringLiteral("1.234,50") : QStringLiteral("1,234.50"));
        QCOMPARE(double(w.edit->Value()), 1234.5);
        w.leave();
        QCOMPARE(w.edit->DisplayText(),
                 comma ? QStringLiteral("1.234,50") : QStringLiteral("1,234.50"));
        // Takes effect on the displayed text at once, without the focus having to move.
        w.edit->setShowSeparator(false);
        QCOMPARE(w.edit->DisplayText(),
                 comma ? QStringLiteral("1234,50") : QStringLiteral("1234.50"));
        // Only the drawing is formatted.
        QCOMPARE(w.edit->text(), comma ? QStringLiteral("1.234,50") : QStringLiteral("1,234.50"));
    }

    // What is no number the edit can hold never gets in, typed, pasted with
    // Ctrl+V or from the context menu.
    void refusesWhatIsNoNumberItCanHold_data() {
        // The edit is stricter than parse: "1-2" is refused here although parse would read 12 from
        // it. Refusal is all or nothing, so no acceptable part of the text is kept.
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<int>("maxDigits");
        QTest::addColumn<bool>("taken");
        QTest::newRow("a quote") << "1'2" << 0 << 18 << false;
        QTest::newRow("letters") << "abc" << 2 << 18 << false;
        // Joined from pieces because a plain literal would end at the NUL and leave only "12",
        // which would be accepted.
        QTest::newRow("a NUL byte") << QString("12") + QChar(0) + "34" << 0 << 18 << false;
        QTest::newRow("thirty digits") << QString(30, u'9') << 0 << 18 << false;
        QTest::newRow("eighteen digits") << QString(18, u'9') << 0 << 18 << true;
        QTest::newRow("ten digits for nine") << "1234567890" << 0 << 9 << false;
        QTest::newRow("nine digits for nine") << "123456789" << 0 << 9 << true;
        QTest::newRow("a fraction for a code") << "12,5" << 0 << 18 << false;
        QTest::newRow("a fraction") << "12,5" << 2 << 18 << true;
        QTest::newRow("negative") << "-12" << 0 << 18 << true;
        QTest::newRow("a minus inside") << "1-2" << 0 << 18 << false;
    }

    void refusesWhatIsNoNumberItCanHold() {
        QFETCH(QString, pasted);
        QFETCH(int, decimals);
        QFETCH(int, maxDigits);
        QFETCH(bool, taken);
        Window<TNumEdit> w;
        // Wide enough for eighteen digits. The box also refuses text that exceeds its width, which
        // would hide the effect of maxDigits.
        w.edit->setFixedWidth(600);
        w.edit->setDecimals(decimals);
        w.edit->setMaxDigits(maxDigits);
        w.enter();
        QApplication::clipboard()->setText(pasted);
        // The selected 7 is what a taken paste replaces and what a refused one must leave alone.
        w.edit->setText("7");
        w.edit->selectAll();
        QTest::keyClick(w.edit, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(w.edit->text(), taken ? pasted : QString("7"));
        QCOMPARE(w.edit->beeps, taken ? 0 : 1);
        // Put back so that the second paste starts from the same state. Its beeps are not
        // compared, since the counter still holds those of Ctrl+V.
        w.edit->setText("7");
        w.edit->selectAll();
        w.edit->paste(); // the context menu's item
        QCOMPARE(w.edit->text(), taken ? pasted : QString("7"));
    }

    void typingStopsAtMaxDigits() {
        Window<TNumEdit> w;
        w.edit->setDecimals(0);
        w.edit->setMaxDigits(3);
        w.enter();
        setState(*w.edit, "|");
        // The first three digits fill the limit, then 4 and 5 are refused with one beep each.
        typeKeys(w.edit, "12345");
        QCOMPARE(w.edit->text(), QString("123"));
        QCOMPARE(w.edit->beeps, 2);
    }

    void textStopsAtTheBoxWidth() {
        Window<TNumEdit> w;
        w.edit->setFixedWidth(60);
        w.edit->setDecimals(0);
        w.enter();
        setState(*w.edit, "|");
        typeKeys(w.edit, "12345678901234567890");
        // How many digits fit depends on the font, so only the bounds are checked: more than two
        // got in, but not all twenty. The prefix check below shows that the surplus was refused at
        // the end and nothing before it was lost.
        const int typed = int(w.edit->text().size());
        QVERIFY(typed > 2);
        QVERIFY(typed < 20);
        QVERIFY(QString("12345678901234567890").startsWith(w.edit->text()));
    }

    // ---- properties, focus and mouse ----

    void valueAndDecimals() {
        Window<TNumEdit> w;
        QCOMPARE(w.edit->Decimals(), 2);
        QVERIFY(w.edit->ShowSeparator());
        QCOMPARE(w.edit->Alignment(), Qt::AlignRight);
        w.edit->setValue(1234.567L);
        QCOMPARE(w.edit->text(), QStringLiteral("1234,57"));
        // Changing the decimals works from the shown text, not from the value once set. 1234,57
        // rounds to 1235, and going on to 3 decimals gives 1235,000, so the lost fraction does not
        // return.
        w.edit->setDecimals(0);
        QCOMPARE(w.edit->text(), QStringLiteral("1235"));
        w.edit->setDecimals(3);
        QCOMPARE(w.edit->text(), QStringLiteral("1235,000"));
        w.enter();
        // Setting a value while the box has the focus also selects the new text, as entering does.
        w.edit->setValue(-5);
        QCOMPARE(w.edit->text(), QStringLiteral("-5,000"));
        QCOMPARE(w.edit->selectedText(), w.edit->text());
    }

    void enteringRewritesTheTextAndSelectsIt() {
        Window<TNumEdit> w;
        // Showing the window may already have put the focus in the box. Leaving first makes the
        // later enter a real focus change, and the spy is attached only after that.
        w.leave();
        QSignalSpy entered(w.edit, &TCustomNumEdit::OnEnter);
        w.edit->setText(QStringLiteral("1.234,5"));
        w.enter();
        // Entering strips the grouping and pads to the two default decimals: 1.234,5 becomes
        // 1234,50.
        QCOMPARE(w.edit->text(), QStringLiteral("1234,50"));
        QCOMPARE(w.edit->selectedText(), QStringLiteral("1234,50"));
        QCOMPARE(entered.count(), 1);
        // Leaving keeps the text as it is.
        w.leave();
        QCOMPARE(w.edit->text(), QStringLiteral("1234,50"));
    }

    void rangeCheckOnLeaving_data() {
        QTest::addColumn<double>("minimum");
        QTest::addColumn<double>("maximum");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("handler");
        // True when the box is expected to hold on to the focus because its value is out of range.
        QTest::addColumn<bool>("kept");

        QTest::newRow("above the range beeps") << 1.0 << 99.0 << "100" << false << true;
        QTest::newRow("below the range beeps") << 1.0 << 99.0 << "0" << false << true;
        QTest::newRow("above the range, handler") << 1.0 << 99.0 << "100" << true << true;
        QTest::newRow("upper bound included") << 1.0 << 99.0 << "99" << false << false;
        QTest::newRow("lower bound included") << 1.0 << 99.0 << "1" << false << false;
        // Two zero bounds mean that there is no range, so even -5000 may leave.
        QTest::newRow("no range when both bounds are 0") << 0.0 << 0.0 << "-5000" << false << false;
    }

    void rangeCheckOnLeaving() {
        QFETCH(double, minimum);
        QFETCH(double, maximum);
        QFETCH(QString, text);
        QFETCH(bool, handler);
        QFETCH(bool, kept);

        Window<TNumEdit> w;
        w.edit->setDecimals(0);
        w.edit->setMinValue(minimum);
        w.edit->setMaxValue(maximum);
        int outOfRange = 0;
        // With a handler connected the signal takes the place of the beep, so exactly one of the
        // two counters rises for a refused exit.
        if (handler)
            connect(w.edit, &TCustomNumEdit::OnOutOfRange, w.edit, [&] { ++outOfRange; });
        QSignalSpy exited(w.edit, &TCustomNumEdit::OnExit);
        w.enter();
        w.edit->setText(text);
        w.leave();

        // Checked right after setFocus with no event loop in between, so the box must have taken
        // the focus back by the time leave returns.
        QCOMPARE(QApplication::focusWidget(), kept ? static_cast<QWidget*>(w.edit) : w.other);
        // OnExit is announced only when the box is really left, not for an attempt that was turned
        // back.
        QCOMPARE(exited.count(), kept ? 0 : 1);
        QCOMPARE(w.edit->beeps, kept && !handler ? 1 : 0);
        QCOMPARE(outOfRange, kept && handler ? 1 : 0);
        if (kept) {
            // The offending text stays and is selected, so that typing replaces it.
            QCOMPARE(w.edit->selectedText(), text);
            // Putting it right lets the focus go.
            w.edit->setText(QStringLiteral("50"));
            w.leave();
            QCOMPARE(QApplication::focusWidget(), w.other);
            QCOMPARE(exited.count(), 1);
        }
    }

    void clickSelectsAllOnlyWhenEntering() {
        Window<TNumEdit> w;
        w.edit->setText(QStringLiteral("123,45"));
        w.leave();
        // Near the left edge and away from the right-aligned digits, but still inside the box.
        const QPoint inside(5, w.edit->height() / 2);
        QTest::mouseClick(w.edit, Qt::LeftButton, {}, inside);
        QCOMPARE(QApplication::focusWidget(), w.edit);
        QCOMPARE(w.edit->selectedText(), QStringLiteral("123,45"));
        // The box already has the focus, so this click acts as in any line edit and clears the
        // selection.
        QTest::mouseClick(w.edit, Qt::LeftButton, {}, inside);
        QVERIFY(!w.edit->hasSelectedText());
    }

    // ---- drawing without the focus ----

    void drawingWithoutFocus_data() {
        QTest::addColumn<int>("alignment");
        QTest::addColumn<bool>("separator");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("shown");
        QTest::newRow("right, separators") << int(Qt::AlignRight) << true << true << "1.234,50";
        QTest::newRow("right, plain") << int(Qt::AlignRight) << false << true << "1234,50";
        QTest::newRow("left") << int(Qt::AlignLeft) << true << true << "1.234,50";
        QTest::newRow("centre") << int(Qt::AlignHCenter) << true << true << "1.234,50";
        QTest::newRow("disabled") << int(Qt::AlignRight) << true << false << "1.234,50";
    }

    // The box draws the formatted number where and how a line edit holding
    // that text would draw it.
    void drawingWithoutFocus() {
        QFETCH(int, alignment);
        QFETCH(bool, separator);
        QFETCH(bool, enabled);
        QFETCH(QString, shown);

        Window<TNumEdit> w;
        w.edit->setAlignment(Qt::Alignment(alignment));
        w.edit->setShowSeparator(separator);
        w.edit->setEnabled(enabled);
        w.edit->setText(QStringLiteral("1234,5"));
        // The formatted number is drawn only while the box lacks the focus. With it, the raw text
        // and the caret would show.
        w.leave();
        QCOMPARE(w.edit->DisplayText(), shown);

        QLineEdit reference;
        // The reference is shown so that it gets styled and laid out like a visible widget, but it
        // does not appear on screen or disturb the window's focus.
        reference.setAttribute(Qt::WA_DontShowOnScreen);
        reference.setFixedSize(w.edit->size());
        reference.setAlignment(Qt::Alignment(alignment) | Qt::AlignVCenter);
        reference.setEnabled(enabled);
        reference.setText(shown);
        reference.show();
        // Both pictures are brought to one pixel format, so the comparison depends on colours and
        // not on how each grab was stored.
        const auto image = [](QWidget& widget) {
            return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
        };
        QCOMPARE(image(*w.edit), image(reference));
        // Drawing must not write the formatted number back into the text.
        QCOMPARE(w.edit->text(), QStringLiteral("1234,5"));
    }

    // ---- the data-bound box ----

    void dbUnboundShowsNothing() {
        Window<TDBNumEdit> w;
        QVERIFY(w.edit->isReadOnly());
        QCOMPARE(w.edit->text(), QString());
        QCOMPARE(w.edit->DisplayText(), QString());
        // An empty data-bound box is left-aligned. It turns to the right once a field supplies a
        // number, as dbDisplaysTheField shows.
        QCOMPARE(w.edit->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
        QVERIFY(!w.edit->Field());
        // Without a field there is no record to edit, so the box stays read-only and the digits
        // vanish.
        w.enter();
        typeKeys(w.edit, "12");
        QCOMPARE(w.edit->text(), QString());
    }

    void dbDisplaysTheField_data() {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("unfocused");
        QTest::addColumn<QString>("focused");
        QTest::newRow("pt_BR") << PtBr << "12.345"
                               << "12345";
        QTest::newRow("en_US") << EnUs << "12,345"
                               << "12345";
    }

    void dbDisplaysTheField() {
        if (!openDatabase())
            QSKIP("needs the database fixture (run through ctest)");
        QFETCH(QLocale, locale);
        QFETCH(QString, unfocused);
        QFETCH(QString, focused);
        QLocale::setDefault(locale);

        auto q = openQuery("SELECT CAST(NULL AS numeric) AS CODIGO_SETOR, 12345 AS N FROM dual");
        Window<TDBNumEdit> w;
        w.leave();
        w.edit->setDecimals(0);
        w.edit->setDataSource(q.get());
        // Lower case on purpose: the field is found although the query names it in upper case.
        w.edit->setDataField(QStringLiteral("codigo_setor"));
        QCOMPARE(w.edit->text(), QStringLiteral("0")); // a null field shows 0
        QCOMPARE(w.edit->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
        QVERIFY(w.edit->isReadOnly());

        w.edit->setDataField(QStringLiteral("N"));
        // Unlike the plain box, which formats only its drawing, the bound one keeps the grouped
        // number in its text while unfocused and swaps it for the plain digits on entering.
        QCOMPARE(w.edit->text(), unfocused);
        w.enter();
        QCOMPARE(w.edit->text(), focused);
        QCOMPARE(w.edit->selectedText(), focused);
        w.leave();
        QCOMPARE(w.edit->text(), unfocused);
        // The caret returns to the front when the box is left.
        QCOMPARE(w.edit->cursorPosition(), 0);

        // Closing the dataset empties the box.
        q->close();
        QCOMPARE(w.edit->text(), QString());
        QCOMPARE(w.edit->DisplayText(), QString());
        QCOMPARE(w.edit->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    }

    void dbTypingEditsTheRecordAndLeavingWritesIt() {
        if (!openDatabase())
            QSKIP("needs the database fixture (run through ctest)");
        auto q = openQuery("SELECT CAST(NULL AS numeric) AS CODIGO_SETOR, 5 AS N FROM dual");
        Window<TDBNumEdit> w;
        w.edit->setDecimals(0);
        w.edit->setDataSource(q.get());
        w.edit->setDataField(QStringLiteral("CODIGO_SETOR"));
        QSignalSpy exited(w.edit, &TCustomNumEdit::OnExit);
        w.enter();
        QCOMPARE(q->state(), db::Query::State::Browse);
        // Entering selected the 0 shown for the null field, so the first digit replaces it. That
        // key also switches the record from Browse to Edit, which lifts the read-only state.
        typeKeys(w.edit, "1234");
        QCOMPARE(q->state(), db::Query::State::Edit);
        QVERIFY(!w.edit->isReadOnly());
        QCOMPARE(w.edit->text(), QStringLiteral("1234"));
        QVERIFY(q->field("CODIGO_SETOR").isNull()); // not written while typing
        w.leave();
        QCOMPARE(exited.count(), 1);
        // Leaving is what writes the field, and the box then shows the stored number with grouping
        // again.
        QCOMPARE(q->field("CODIGO_SETOR").asFloat(), 1234.0);
        QCOMPARE(w.edit->text(), QStringLiteral("1.234"));
        q->post();
        QCOMPARE(q->field("CODIGO_SETOR").asFloat(), 1234.0);
        // Posting takes the record back to Browse, so the box is read-only until the next editing
        // key.
        QVERIFY(w.edit->isReadOnly());

        // An integer field gets an integer.
        w.edit->setDataField(QStringLiteral("N"));
        w.enter();
        typeKeys(w.edit, "42");
        w.leave();
        // The value has to arrive as an integer variant, not as a floating 42.0, so the kind is
        // checked as well.
        QCOMPARE(q->field("N").value(), db::Variant(42));
        QCOMPARE(q->field("N").value().kind(), db::Variant::Kind::Integer);
    }

    void dbEditingKeysEditTheRecord_data() {
        // Keys that could change the text put the record in edit mode. Copying, moving the caret
        // and a letter the filter refuses must leave it in Browse.
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("edits");
        QTest::newRow("digit") << int(Qt::Key_7) << 0 << true;
        QTest::newRow("separator") << int(Qt::Key_Comma) << 0 << true;
        QTest::newRow("backspace") << int(Qt::Key_Backspace) << 0 << true;
        QTest::newRow("delete") << int(Qt::Key_Delete) << 0 << true;
        QTest::newRow("shift+insert") << int(Qt::Key_Insert) << int(Qt::ShiftModifier) << true;
        QTest::newRow("ctrl+v") << int(Qt::Key_V) << int(Qt::ControlModifier) << true;
        QTest::newRow("ctrl+x") << int(Qt::Key_X) << int(Qt::ControlModifier) << true;
        QTest::newRow("ctrl+c") << int(Qt::Key_C) << int(Qt::ControlModifier) << false;
        QTest::newRow("arrow") << int(Qt::Key_Left) << 0 << false;
        QTest::newRow("letter") << int(Qt::Key_A) << 0 << false;
    }

    void dbEditingKeysEditTheRecord() {
        if (!openDatabase())
            QSKIP("needs the database fixture (run through ctest)");
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, edits);
        auto q = openQuery("SELECT 5 AS N FROM dual");
        Window<TDBNumEdit> w;
        // The default two decimals are kept, because with none the comma would be a refused key.
        w.edit->setDataSource(q.get());
        w.edit->setDataField(QStringLiteral("N"));
        w.enter();
        // Gives Ctrl+V and Shift+Insert a valid number to paste, whatever an earlier test left on
        // the clipboard.
        QApplication::clipboard()->setText(QStringLiteral("3"));
        QTest::keyClick(w.edit, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(q->state(), edits ? db::Query::State::Edit : db::Query::State::Browse);
        QCOMPARE(w.edit->isReadOnly(), !edits);
    }

    void dbEscapeRestoresTheField() {
        if (!openDatabase())
            QSKIP("needs the database fixture (run through ctest)");
        auto q = openQuery("SELECT 5 AS N FROM dual");
        Window<TDBNumEdit> w;
        w.edit->setDecimals(0);
        w.edit->setDataSource(q.get());
        w.edit->setDataField(QStringLiteral("N"));
        w.enter();
        typeKeys(w.edit, "77");
        QCOMPARE(w.edit->text(), QStringLiteral("77"));
        // Escape reloads the field's value, selects it and clears the modified mark, so leaving
        // afterwards has nothing to write. It is not treated as a refused key, hence no beep.
        QTest::keyClick(w.edit, Qt::Key_Escape);
        QCOMPARE(w.edit->text(), QStringLiteral("5"));
        QCOMPARE(w.edit->selectedText(), QStringLiteral("5"));
        QVERIFY(!w.edit->Modified());
        QCOMPARE(w.edit->beeps, 0);
        w.leave();
        QCOMPARE(q->field("N").asInteger(), 5);
    }

    void dbRangeAndReadOnly() {
        if (!openDatabase())
            QSKIP("needs the database fixture (run through ctest)");
        auto q = openQuery("SELECT 5 AS N FROM dual");
        Window<TDBNumEdit> w;
        w.edit->setDecimals(0);
        w.edit->setMinValue(1);
        w.edit->setMaxValue(99);
        w.edit->setDataSource(q.get());
        w.edit->setDataField(QStringLiteral("N"));
        w.enter();
        typeKeys(w.edit, "100");
        // 100 exceeds 99, so the exit is turned back with one beep and the field keeps its 5.
        w.leave();
        QCOMPARE(QApplication::focusWidget(), w.edit);
        QCOMPARE(w.edit->beeps, 1);
        QCOMPARE(q->field("N").asInteger(), 5);
        // An update by other means is abandoned silently.
        QVERIFY_THROWS_EXCEPTION(Abort, w.edit->UpdateRecord());
        QCOMPARE(q->field("N").asInteger(), 5);
        // Cancelling drops the typed 100 and reloads the 5, which is within range, so the next
        // leave succeeds.
        q->cancel();
        QCOMPARE(w.edit->text(), QStringLiteral("5"));
        w.leave();
        QCOMPARE(QApplication::focusWidget(), w.other);

        // The binding's read-only flag keeps the record out of edit mode.
        w.edit->setReadOnly(true);
        w.enter();
        // A digit and a minus are both editing keys, so neither may open the record while the flag
        // is set.
        typeKeys(w.edit, "7-");
        QCOMPARE(w.edit->text(), QStringLiteral("5"));
        QCOMPARE(q->state(), db::Query::State::Browse);
    }

    void dbUnbindsWhenTheDatasetGoes() {
        if (!openDatabase())
            QSKIP("needs the database fixture (run through ctest)");
        auto q = openQuery("SELECT 5 AS N FROM dual");
        Window<TDBNumEdit> w;
        w.edit->setDataSource(q.get());
        w.edit->setDataField(QStringLiteral("N"));
        // Two default decimals apply, so the integer 5 is shown as 5,00.
        QCOMPARE(w.edit->text(), QStringLiteral("5,00"));
        // The dataset is destroyed while the box is still bound to it. The box must let go of it
        // by itself, or its pointer would dangle.
        q.reset();
        QCOMPARE(w.edit->DataSource(), nullptr);
        QCOMPARE(w.edit->text(), QString());
        // Entering, typing and leaving would each consult the dataset if a trace of the binding
        // remained.
        w.enter();
        typeKeys(w.edit, "1");
        w.leave();
        QCOMPARE(w.edit->text(), QString());
    }
};

// Creates the application object the widgets need and runs the slots. The class is defined in a
// source file, so the generated moc code has to be included below it.
QTEST_MAIN(TestNumEdit)
#include "tst_numedit.moc"
