// Esc on a popup of a data window (a drop-down list, a calendar, a menu)
// closes the popup only; the window's own Esc applies once no popup is open.
// Runs on a real X server with a window manager: the keys come from the X
// server (XTEST), as a user's do, which the offscreen platform cannot show.

#include "host/C_Form5.h"
#include "platform/ui/DateEdit.h"

#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QProcess>
#include <QVBoxLayout>
#include <QtTest>

#include <functional>

namespace {

class JanelaComPopups : public TF_Single_Form5 {
public:
    JanelaComPopups() {
        setWindowTitle(QStringLiteral("Janela com listas"));
        auto* corpo = new QWidget(this);
        auto* layout = new QVBoxLayout(corpo);
        lista = new QComboBox(corpo);
        lista->setObjectName(QStringLiteral("lista"));
        lista->addItems({QStringLiteral("Igual"), QStringLiteral("Contendo")});
        data = new ui::DateEdit(corpo);
        data->setObjectName(QStringLiteral("data"));
        layout->addWidget(lista);
        layout->addWidget(data);
        formLayout()->addWidget(corpo);
        resize(400, 200);
    }

    void B_SairClick() override {
        ++saidas;
        TF_Single_Form5::B_SairClick();
    }

    QComboBox* lista;
    ui::DateEdit* data;
    int saidas = 0;
};

// A key pressed and released on the X server's keyboard, to whatever window
// has the keyboard there.
void teclaNoServidorX(const QString& tecla) {
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), {QStringLiteral("key"), tecla});
    QVERIFY2(xdotool.waitForFinished(30000) && xdotool.exitCode() == 0,
             qPrintable(xdotool.errorString()));
}

} // namespace

class TestPopupsX11 : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY2(QGuiApplication::platformName() == QLatin1String("xcb"),
                 "run through tests/support/x11-run.sh");
    }

    void escClosesOnlyTheOpenPopup_data() {
        QTest::addColumn<std::function<void(JanelaComPopups&)>>("abre");
        QTest::newRow("lista") << std::function<void(JanelaComPopups&)>(
            [](JanelaComPopups& j) { j.lista->showPopup(); });
        QTest::newRow("calendario") << std::function<void(JanelaComPopups&)>(
            [](JanelaComPopups& j) { j.data->showCalendar(); });
        QTest::newRow("menu") << std::function<void(JanelaComPopups&)>(
            [](JanelaComPopups& j) { j.PopupMenu3->popup(j.mapToGlobal(QPoint(40, 60))); });
    }

    void escClosesOnlyTheOpenPopup() {
        QFETCH(std::function<void(JanelaComPopups&)>, abre);
        FormPtr<JanelaComPopups> janela = TF_Single_Form5::create<JanelaComPopups>();
        janela->show();
        QVERIFY(QTest::qWaitForWindowActive(janela.get()));
        janela->lista->setFocus();

        abre(*janela);
        QTRY_VERIFY(QApplication::activePopupWidget());
        QWidget* popup = QApplication::activePopupWidget();
        QVERIFY(QTest::qWaitForWindowExposed(popup));
        teclaNoServidorX(QStringLiteral("Escape"));
        // The key is handled whole once the popup is gone.
        QTRY_VERIFY(!QApplication::activePopupWidget());
        QVERIFY(janela->isVisible());
        QCOMPARE(janela->saidas, 0);

        QVERIFY(QTest::qWaitForWindowActive(janela.get()));
        teclaNoServidorX(QStringLiteral("Escape"));
        QTRY_VERIFY(!janela->isVisible());
        QCOMPARE(janela->saidas, 1);
    }
};

QTEST_MAIN(TestPopupsX11)
#include "x11_popups.moc"
