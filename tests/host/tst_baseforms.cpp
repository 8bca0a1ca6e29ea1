/*
 * Checks the base windows of host/C_Form5.h: the toolbar strip, the creation, show and destruction
 * handlers, and the way keys travel. TestWindow derives from TF_Single_Form5 and records what
 * reaches it, in a log, a click counter and Enter counters on its controls. The key tests first
 * make the window active, then send keys to a control and look at the focus, the text and the
 * counters. Closing is followed from Escape or B_Sair through B_SairClick to closeEvent, both for
 * plain windows and for modal runs.
 */
#include "host/C_Form5.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// Counts the Enter keys that reach the control.
template <class Base> class EnterCounter : public Base {
public:
    using Base::Base;
    int enters = 0;

protected:
    // Counts first and then passes the key on, so the control behaves as usual. A count of 0 after
    // an Enter means that the window took the key before the control saw it.
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
            ++enters;
        Base::keyPressEvent(event);
    }
};

// A small derived window with two edits, a memo and a grid, laid out in that order, which is also
// the order Enter moves through them. Its overrides call the base handler and add a trace, so the
// tests see when the base class calls them.
class TestWindow : public TF_Single_Form5 {
public:
    // The log is optional and stays the caller's. It must outlive the window, since FormDestroy
    // still writes to it.
    explicit TestWindow(QStringList* log = nullptr, QWidget* parent = nullptr)
        : TF_Single_Form5(parent)
        , log(log) {
        setWindowTitle(QStringLiteral("Janela de teste"));
        B_Novo = newToolButton(QStringLiteral("B_Novo"), QStringLiteral("&Novo"), QIcon());
        auto* body = new QWidget(this);
        auto* layout = new QVBoxLayout(body);
        edit1 = new EnterCounter<QLineEdit>(body);
        edit1->setObjectName(QStringLiteral("edit1"));
        edit2 = new EnterCounter<QLineEdit>(body);
        edit2->setObjectName(QStringLiteral("edit2"));
        memo = new QPlainTextEdit(body);
        memo->setObjectName(QStringLiteral("memo"));
        grid = new EnterCounter<QTableView>(body);
        grid->setObjectName(QStringLiteral("grid"));
        // Two rows, so that a test in row 1 can tell a move within the row from a jump to another
        // one.
        model.setRowCount(2);
        model.setColumnCount(3);
        grid->setModel(&model);
        for (QWidget* w : {static_cast<QWidget*>(edit1), static_cast<QWidget*>(edit2),
                           static_cast<QWidget*>(memo), static_cast<QWidget*>(grid)})
            layout->addWidget(w);
        formLayout()->addWidget(body);
    }

    // Naming edit1 in the log proves that the derived constructor has finished; a call from the
    // base constructor could not reach this override.
    void FormCreate() override {
        TF_Single_Form5::FormCreate();
        // The derived window's controls already exist here.
        note(QStringLiteral("create ") + edit1->objectName());
    }
    void FormShow() override {
        TF_Single_Form5::FormShow();
        note(QStringLiteral("show"));
    }
    // Reached through the FormPtr or deleteLater. For a window on the stack it is not called.
    void FormDestroy() override {
        TF_Single_Form5::FormDestroy();
        note(QStringLiteral("destroy"));
    }
    // A handler swallows a character by setting it to the null QChar. The base handler is still
    // called with the changed key.
    void FormKeyPress(QObject* sender, QChar& key) override {
        if (key == u'#')
            key = QChar();
        TF_Single_Form5::FormKeyPress(sender, key);
    }
    // Counts before the base handler closes the window, so attempts that closeEvent then vetoes
    // are counted as well.
    void B_SairClick() override {
        ++sairClicks;
        TF_Single_Form5::B_SairClick();
    }

    QStringList* log;
    int sairClicks = 0;
    // While true, closeEvent ignores the request and the window stays open.
    bool vetoClose = false;
    QToolButton* B_Novo;
    EnterCounter<QLineEdit>* edit1;
    EnterCounter<QLineEdit>* edit2;
    QPlainTextEdit* memo;
    EnterCounter<QTableView>* grid;
    // As a member it is destroyed before the base class deletes grid, which is a child widget. The
    // view lets go of a model that is destroyed, so this order does no harm.
    QStandardItemModel model;

protected:
    void closeEvent(QCloseEvent* event) override {
        if (vetoClose) {
            event->ignore();
            return;
        }
        TF_Single_Form5::closeEvent(event);
    }

private:
    void note(const QString& what) {
        if (log)
            *log << what;
    }
};

// Keyboard focus takes effect only in the active window, so the tests that send keys call this
// before they set the focus.
void showActive(QWidget& w) {
    w.show();
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
}

} // namespace

class TestBaseForms : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }

    void globalFormDrawsTheStrip() {
        TF_Global_Form5 form;
        QCOMPARE(form.windowTitle(), QStringLiteral("<Inserir um Título>"));
        QCOMPARE(form.size(), QSize(398, 210));
        QCOMPARE(form.palette().color(QPalette::WindowText), QColor(Qt::white));
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));

        auto* strip = form.findChild<QWidget*>(QStringLiteral("Panel_ToolBar"));
        auto* bevel = form.findChild<QWidget*>(QStringLiteral("Bevel_Panel"));
        auto* spacer = form.findChild<QWidget*>(QStringLiteral("Panel_TopToolBar"));
        auto* bar = form.findChild<QWidget*>(QStringLiteral("ToolBar1"));
        auto* separator = form.findChild<QWidget*>(QStringLiteral("Panel_Separator_1"));
        QVERIFY(strip && bevel && spacer && bar && separator);
        // The heights fit together: the spacer takes 0 to 4, the bar 5 to 34, and the 3 pixel
        // bevel starts at 34 and ends with the strip at 36. It overlaps the bar's last pixel row.
        QCOMPARE(strip->geometry(), QRect(0, 0, 398, 37));
        QCOMPARE(spacer->geometry(), QRect(0, 0, 398, 5));
        QCOMPARE(bar->geometry(), QRect(0, 5, 398, 30));
        QCOMPARE(bevel->geometry(), QRect(0, 34, 398, 3));
        QCOMPARE(separator->size(), QSize(1, 26));
        QCOMPARE(separator->parentWidget(), bar);
        for (QWidget* white : {strip, spacer, bar, separator})
            QCOMPARE(white->palette().color(QPalette::Window), QColor(Qt::white));
        // The rule under the toolbar is drawn on the strip's last pixels.
        const QImage image = strip->grab().toImage();
        // Row 35 lies within the bevel, row 20 in the empty part of the bar.
        QVERIFY(image.pixelColor(10, 35) != QColor(Qt::white));
        QCOMPARE(image.pixelColor(10, 20), QColor(Qt::white));
    }

    void singleFormAddsSairAndItsShortcut() {
        TestWindow w;
        QCOMPARE(w.palette().color(QPalette::WindowText), QColor(Qt::black));
        QVERIFY(!(w.windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(w.windowFlags() & Qt::WindowMinimizeButtonHint);
        // The maximize button is missing, but the size itself is not limited.
        QCOMPARE(w.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));

        auto* sair = w.findChild<QToolButton*>(QStringLiteral("B_Sair"));
        QVERIFY(sair);
        QCOMPARE(sair->text(), QStringLiteral("&Sair"));
        QCOMPARE(sair->toolTip(), QStringLiteral("Fechar a tela"));
        QCOMPARE(sair->size(), QSize(65, 26));
        QCOMPARE(sair->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
        QVERIFY(sair->autoRaise());
        QVERIFY(sair->font().bold());
        QVERIFY(!sair->icon().isNull());
        // The disabled icon must look different from the normal one.
        QVERIFY(sair->icon().pixmap(12, QIcon::Normal).toImage() !=
                sair->icon().pixmap(12, QIcon::Disabled).toImage());

        auto* menu = w.findChild<QMenu*>(QStringLiteral("PopupMenu3"));
        auto* item = w.findChild<QAction*>(QStringLiteral("Sair1"));
        QVERIFY(menu && item);
        QCOMPARE(menu->actions(), QList<QAction*>{item});
        QCOMPARE(item->text(), QStringLiteral("&Sair"));
        QCOMPARE(item->shortcut(), QKeySequence(Qt::Key_Escape));
        QCOMPARE(item->shortcutContext(), Qt::WindowShortcut);
        // The action has to belong to the window as well as to the menu: a popup menu that is not
        // open would not make Escape work by itself.
        QVERIFY(w.actions().contains(item));

        // B_Sair first, then the separator, then the derived window's buttons.
        showActive(w);
        auto* separator = w.findChild<QWidget*>(QStringLiteral("Panel_Separator_1"));
        QVERIFY(sair->x() < separator->x());
        QVERIFY(separator->x() < w.B_Novo->x());
        QCOMPARE(w.B_Novo->size(), QSize(70, 26));
        // Naming B_Sair here moves it behind the derived window's button, the reverse of the
        // default order checked above.
        w.arrangeToolBar({sair});
        // The new positions may need a turn of the event loop, so the check is repeated until it
        // holds or times out.
        QTRY_VERIFY(sair->x() > w.B_Novo->x());
    }

    // FormCreate runs once, FormShow at each show, and FormDestroy when the window goes through
    // its FormPtr or deleteLater.
    void creationShowAndDestructionHandlers() {
        QStringList log;
        {
            FormPtr<TestWindow> w = TF_Single_Form5::create<TestWindow>(&log);
            // create() has already run the creation handler by the time it returns, before
            // anything is shown.
            QCOMPARE(log, QStringList{"create edit1"});
            w->show();
            w->hide();
            w->show();
            QCOMPARE(log, (QStringList{"create edit1", "show", "show"}));
        }
        QCOMPARE(log, (QStringList{"create edit1", "show", "show", "destroy"}));

        // Made without create(): the creation handler runs before the first show.
        log.clear();
        {
            TestWindow w(&log);
            QVERIFY(log.isEmpty());
            w.show();
            QCOMPARE(log, (QStringList{"create edit1", "show"}));
        }
        // The stack window is gone by now without a destroy entry. By the time a base destructor
        // runs, the derived part no longer exists, so the override cannot be reached from there.
        QCOMPARE(log, (QStringList{"create edit1", "show"}));

        // deleteLater runs the destruction handler too.
        log.clear();
        // release() takes the window out of the FormPtr, so deleteLater is the one thing that
        // deletes it.
        TestWindow* later = TF_Single_Form5::create<TestWindow>(&log).release();
        later->deleteLater();
        // The deletion waits for the event loop, which this macro keeps running while it waits.
        QTRY_COMPARE(log, (QStringList{"create edit1", "destroy"}));
    }

    void enterMovesAndGridsAndMemos_data() {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("column"); // grid's current column
        QTest::addColumn<int>("hidden"); // a hidden grid column, or -1
        QTest::addColumn<QString>("expectedFocus");
        QTest::addColumn<int>("expectedColumn");

        QTest::newRow("edit to next edit") << "edit1" << 0 << -1 << "edit2" << 0;
        QTest::newRow("edit to memo") << "edit2" << 0 << -1 << "memo" << 0;
        QTest::newRow("grid first column") << "grid" << 0 << -1 << "grid" << 1;
        // From column 2, the last one, Enter goes back to column 0 of the same row.
        QTest::newRow("grid last column wraps") << "grid" << 2 << -1 << "grid" << 0;
        // With column 1 hidden, the step from 0 lands on 2.
        QTest::newRow("grid skips hidden column") << "grid" << 0 << 1 << "grid" << 2;
    }

    void enterMovesAndGridsAndMemos() {
        QFETCH(QString, focus);
        QFETCH(int, column);
        QFETCH(int, hidden);
        QFETCH(QString, expectedFocus);
        QFETCH(int, expectedColumn);

        TestWindow w;
        if (hidden >= 0)
            w.grid->setColumnHidden(hidden, true);
        w.grid->setCurrentIndex(w.model.index(1, column));
        showActive(w);
        auto* start = w.findChild<QWidget*>(focus);
        start->setFocus(Qt::OtherFocusReason);
        QCOMPARE(QApplication::focusWidget(), start);
        QTest::keyClick(start, Qt::Key_Return);

        QCOMPARE(QApplication::focusWidget()->objectName(), expectedFocus);
        // The window consumed the Enter and moved the focus itself; neither the edit left nor the
        // edit entered got the key.
        QCOMPARE(w.edit1->enters + w.edit2->enters, 0);
        if (focus == "grid") {
            QCOMPARE(w.grid->currentIndex(), w.model.index(1, expectedColumn));
            QCOMPARE(w.grid->enters, 1); // the grid still gets the key
        }
        // A dialog may take Enter as a press of its default button; here the window must stay
        // open.
        QVERIFY(w.isVisible());
    }

    void keypadEnterMovesToo() {
        TestWindow w;
        showActive(w);
        w.edit1->setFocus();
        // The keypad sends Key_Enter, a different code from the Key_Return of the main keyboard,
        // so it needs its own check.
        QTest::keyClick(w.edit1, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(QApplication::focusWidget(), w.edit2);
        QCOMPARE(w.edit1->enters, 0);
    }

    // The memo is the exception to moving on Enter: it keeps both the key and the focus.
    void enterBreaksTheLineInAMemo() {
        TestWindow w;
        showActive(w);
        w.memo->setFocus();
        QTest::keyClicks(w.memo, "ab");
        QTest::keyClick(w.memo, Qt::Key_Return);
        QTest::keyClicks(w.memo, "c");
        QCOMPARE(w.memo->toPlainText(), QStringLiteral("ab\nc"));
        QCOMPARE(QApplication::focusWidget(), w.memo);
    }

    void windowSeesKeysBeforeTheControl() {
        TestWindow w;
        showActive(w);
        w.edit1->setFocus();
        // FormKeyPress of TestWindow clears the #, so the edit receives the 1 and the 2 alone.
        QTest::keyClicks(w.edit1, "1#2");
        QCOMPARE(w.edit1->text(), QStringLiteral("12"));
    }

    void escapeClosesThroughSair_data() {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("sairState");
        // Three controls times three button states give nine rows.
        for (const char* focus : {"edit1", "grid", "memo"})
            for (const char* state : {"normal", "hidden", "disabled"})
                QTest::addRow("%s, B_Sair %s", focus, state) << focus << state;
    }

    void escapeClosesThroughSair() {
        QFETCH(QString, focus);
        QFETCH(QString, sairState);
        TestWindow w;
        if (sairState == "hidden")
            w.B_Sair->hide();
        if (sairState == "disabled")
            w.B_Sair->setEnabled(false);
        showActive(w);
        auto* control = w.findChild<QWidget*>(focus);
        control->setFocus();
        QTest::keyClick(control, Qt::Key_Escape);
        // Exactly one click, whatever the state of the button. A disabled QToolButton ignores
        // click(), so Escape cannot depend on that call alone.
        QCOMPARE(w.sairClicks, 1);
        QVERIFY(!w.isVisible());
    }

    void sairEndsAModalRunRejected() {
        FormPtr<TestWindow> form = TF_Single_Form5::create<TestWindow>();
        TestWindow& w = *form;
        // Queued before exec(), because exec() blocks until the window closes; the timer fires
        // once its event loop runs.
        QTimer::singleShot(0, &w, [&w] {
            QApplication::setActiveWindow(&w);
            w.edit1->setFocus();
            QTest::keyClick(w.edit1, Qt::Key_Escape);
        });
        QCOMPARE(w.exec(), int(QDialog::Rejected));
        QCOMPARE(w.sairClicks, 1);

        // Clicking the button takes the same way.
        QTimer::singleShot(0, &w, [&w] { w.B_Sair->click(); });
        // The same window is run a second time, so the counter goes on from 1 to 2.
        QCOMPARE(w.exec(), int(QDialog::Rejected));
        QCOMPARE(w.sairClicks, 2);
    }

    void closeHandlingCanKeepTheWindowOpen() {
        TestWindow w;
        w.vetoClose = true;
        showActive(w);
        w.edit1->setFocus();
        QTest::keyClick(w.edit1, Qt::Key_Escape);
        // The click arrived although the close was refused: the veto acts after B_SairClick, in
        // closeEvent.
        QCOMPARE(w.sairClicks, 1);
        QVERIFY(w.isVisible());
        w.vetoClose = false;
        w.B_Sair->click();
        QVERIFY(!w.isVisible());
    }

    // A pasted NUL (or any control character) would cut a value short on its
    // way to the server: the window's text fields refuse it.
    void textFieldsRefuseControlCharacters() {
        auto w = TF_Single_Form5::create<TestWindow>();
        w->show();
        w->edit1->setFocus();
        for (const QString& pasted :
             {QString("100") + QChar(0) + "013", QString("12\t3"), QString("linha\noutra")}) {
            // Every round starts from the same text, fully selected, so an accepted paste would
            // replace all of it. A refused one leaves 100013 in place as a whole.
            w->edit1->setText("100013");
            w->edit1->selectAll();
            QApplication::clipboard()->setText(pasted);
            w->edit1->paste();
            QCOMPARE(w->edit1->text(), QString("100013"));
        }
        // An ordinary text still goes in, which shows that the refusal depends on the content and
        // not on pasting as such.
        QApplication::clipboard()->setText("100014");
        w->edit1->selectAll();
        w->edit1->paste();
        QCOMPARE(w->edit1->text(), QString("100014"));
    }

    void extraHandlersOfSairRunOnEscape() {
        TestWindow w;
        int extra = 0;
        QObject::connect(w.B_Sair, &QToolButton::clicked, &w, [&extra] { ++extra; });
        // With the button disabled, Escape's handler must still reach the handlers connected to
        // clicked, not just B_SairClick. Each of them runs once.
        w.B_Sair->setEnabled(false);
        w.Sair1Click();
        QCOMPARE(extra, 1);
        QCOMPARE(w.sairClicks, 1);
    }
};

QTEST_MAIN(TestBaseForms)
#include "tst_baseforms.moc"
