#pragma once

// Windows driven as a user drives them: their parts found by object name
// only (never through the class's members, which may move), typed into,
// left with Tab, clicked.

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

#include <initializer_list>
#include <stdexcept>
#include <utility>

namespace testing {

// Thrown after the failure is recorded: nothing of the test can go on
// without the part it names (QtTest then stops the run).
struct FilhoAusente : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A window's part (widget, query, any QObject) by object name. A missing one
// fails the test at once, naming what was looked for.
template <class T = QWidget> T* filho(const QObject& janela, const QString& nome) {
    if (auto* achado = janela.findChild<T*>(nome))
        return achado;
    const QString falta = QStringLiteral("%1 has no %2 named '%3'")
                              .arg(janela.objectName(), T::staticMetaObject.className(), nome);
    if (QTest::currentTestFunction()) // a bench has none: the exception tells
        QTest::qFail(qPrintable(falta), __FILE__, __LINE__);
    throw FilhoAusente(falta.toStdString());
}

template <class T = QWidget> T* filho(const QObject* janela, const QString& nome) {
    return filho<T>(*janela, nome);
}

// The window active, so that focus and keys reach it.
inline void ativar(QWidget* janela) {
    QWidget* topo = janela->window();
    if (topo->isActiveWindow())
        return;
    QApplication::setActiveWindow(topo);
    topo->activateWindow();
    if (!QTest::qWaitForWindowActive(topo))
        qWarning("the window did not become active");
}

// Types text key by key, non-ASCII characters included.
inline void teclar(QWidget* w, const QString& texto) {
    for (const QChar c : texto) {
        QTest::sendKeyEvent(QTest::Press, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// Focus in the field, its text replaced by `texto` typed key by key.
inline void digitar(QLineEdit* campo, const QString& texto) {
    ativar(campo);
    campo->setFocus();
    campo->selectAll();
    QTest::keyClick(campo, Qt::Key_Backspace);
    teclar(campo, texto);
}

// Types into a field and leaves it with Tab, as a user does.
inline void digitarESair(QLineEdit* campo, const QString& texto) {
    digitar(campo, texto);
    QTest::keyClick(campo, Qt::Key_Tab);
}

// Fields of a window typed into by object name, key by key, what they held
// cleared first. The focus stays where it is: no field is left, so no exit
// check runs (a test that wants one types with digitarESair).
inline void preencher(const QWidget& janela,
                      std::initializer_list<std::pair<const char*, QString>> campos) {
    for (const auto& [nome, texto] : campos) {
        if (auto* caixa = janela.findChild<QPlainTextEdit*>(nome)) {
            caixa->clear();
            teclar(caixa, texto);
        } else {
            auto* campo = filho<QLineEdit>(janela, nome);
            campo->selectAll();
            QTest::keyClick(campo, Qt::Key_Backspace);
            teclar(campo, texto);
        }
    }
}

// Clicks the button once the event loop runs again: from inside a timer
// that answers a modal window, a click that opens another must be queued.
inline void clicarDepois(QAbstractButton* botao) {
    QTimer::singleShot(0, botao, &QAbstractButton::click);
}

// A left click in the middle of a widget (a caption acting as a link).
inline void clicar(QWidget* w) {
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

// A double click as the window system delivers it: press, release, double
// click, release.
inline void duploClique(QWidget* w, const QPoint& p) {
    QTest::mouseClick(w, Qt::LeftButton, {}, p);
    QTest::mouseDClick(w, Qt::LeftButton, {}, p);
    QTest::mouseRelease(w, Qt::LeftButton, {}, p);
}

// Ticks or unticks a box by clicking it, when it is not so already.
inline void marcar(QAbstractButton* caixa, bool marcado = true) {
    if (caixa->isChecked() != marcado)
        caixa->click();
}

// Clicks the tab of the page named `pagina` in the tab widget `abas`.
inline void escolherAba(QTabWidget* abas, QWidget* pagina) {
    const int i = abas->indexOf(pagina);
    QVERIFY2(i >= 0, qPrintable(pagina->objectName()));
    QTabBar* barra = abas->tabBar();
    QTest::mouseClick(barra, Qt::LeftButton, {}, barra->tabRect(i).center());
    QCOMPARE(abas->currentIndex(), i);
}

} // namespace testing
