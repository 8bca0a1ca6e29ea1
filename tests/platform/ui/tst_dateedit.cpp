/*
 * Drives ui::DateEdit with simulated key presses and clipboard pastes, then compares the shown
 * text, the value held and the warnings raised. A modal warning would keep the test inside the
 * box's own event loop, so a BoxWatcher is created before any typing; its timer still fires in
 * that loop, records the text and accepts the box.
 */
#include "platform/ui/DateEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

namespace {

// Answers the next message box, keeping its text.
class BoxWatcher : public QObject {
public:
    QStringList texts;
    BoxWatcher() {
        auto* timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                texts << box->text();
                box->accept();
            }
        });
        timer->start(20);
    }
};

} // namespace

class TestDateEdit : public QObject {
    Q_OBJECT

private slots:
    // The key that would complete a day or a time that does not exist is
    // refused with "Data inválida"; everything else goes in as typed.
    void typingRefusesADayThatDoesNotExist_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("warnings");
        const int date = int(ui::DateEdit::Kind::Date);
        const int dateTime = int(ui::DateEdit::Kind::DateTime);
        // Eight keys make a whole date. The eighth is refused, so its place stays blank: 31022026
        // ends as 31/02/202_ with one warning.
        QTest::newRow("31 February") << date << "31022026"
                                     << "31/02/202_" << 1;
        QTest::newRow("month 13") << date << "01132026"
                                  << "01/13/202_" << 1;
        QTest::newRow("29 February of a leap year") << date << "29022024"
                                                    << "29/02/2024" << 0;
        QTest::newRow("29 February of another year") << date << "29022025"
                                                     << "29/02/202_" << 1;
        // An impossible hour is not caught when 25 is typed but at the fourteenth key, which would
        // complete the time and leaves its last place blank.
        QTest::newRow("hour 25") << dateTime << "31122024250000"
                                 << "31/12/2024 25:00:0_" << 1;
        QTest::newRow("a time being typed") << dateTime << "311220241"
                                            << "31/12/2024 1_:__:__" << 0;
        QTest::newRow("a whole time") << dateTime << "31122024235959"
                                      << "31/12/2024 23:59:59" << 0;
    }

    void typingRefusesADayThatDoesNotExist() {
        QFETCH(int, kind);
        QFETCH(QString, keys);
        QFETCH(QString, text);
        QFETCH(int, warnings);
        QWidget window;
        auto* field = new ui::DateEdit(&window, ui::DateEdit::Kind(kind));
        field->setFixedWidth(200);
        window.show();
        field->setFocus();
        // Typing starts at the first place of the mask, wherever focusing left the cursor.
        field->setCursorPosition(0);
        BoxWatcher boxes;
        QTest::keyClicks(field, keys);
        QCOMPARE(field->displayText(), text);
        QCOMPARE(boxes.texts.size(), warnings);
        for (const QString& t : boxes.texts)
            QCOMPARE(t, QString("Data inválida"));
        // A refused key leaves the text unfinished, and unfinished text does not count as an
        // invalid date.
        QVERIFY(!field->isInvalidDate());
    }

    void pastingADayThatDoesNotExistChangesNothing() {
        ui::DateEdit field;
        field.setDate(QDate(2026, 3, 1));
        // The selection makes the paste replace the whole text instead of going in at the cursor.
        field.selectAll();
        QApplication::clipboard()->setText("31/02/2026");
        field.paste();
        QCOMPARE(field.value(), QDateTime(QDate(2026, 3, 1), QTime(0, 0)));
        QApplication::clipboard()->setText("28/02/2026");
        field.selectAll();
        field.paste();
        QCOMPARE(field.value(), QDateTime(QDate(2026, 2, 28), QTime(0, 0)));
    }
};

QTEST_MAIN(TestDateEdit)
#include "tst_dateedit.moc"
