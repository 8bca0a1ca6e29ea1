// The quality-control form on a plant PC's screen, 1366 x 768, under a real
// X server with a window manager: the window maximized as it opens, the
// filter panels opened and closed, and Esc on an open drop-down list. The
// offscreen platform has no window manager to size the window nor popups
// that grab the keyboard, so these run through tests/support/x11-run.sh.

#include "platform/ui/DataGrid.h"
#include "platform/ui/LinkLabel.h"
#include "quality/ListaSelecao.h"
#include "quality/U_BloqueioProducao.h"
#include "tests/support/bloqueio_apoio.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QProcess>
#include <QScreen>
#include <QSettings>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeView>
#include <QtTest>

using namespace bloqueio_apoio;

namespace {

// A key pressed and released on the X server's keyboard, to whatever window
// has the keyboard there.
void teclaNoServidorX(const QString& tecla) {
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), {QStringLiteral("key"), tecla});
    QVERIFY2(xdotool.waitForFinished(30000) && xdotool.exitCode() == 0,
             qPrintable(xdotool.errorString()));
}

} // namespace

class TestTelasX11 : public QObject {
    Q_OBJECT

    Sessao sessao;
    FormPtr<TF_BloqueioProducao> form;

    // What of the labels tab is off the screen or cut, and how many rows the
    // grid shows; empty when the window fits the screen as it should.
    template <class T = QWidget>
    T* w(const char* nome, std::source_location onde = std::source_location::current()) {
        return filho<T>(*form, nome, onde);
    }

    QStringList foraDaTela(int linhasMinimas) {
        QStringList fora;
        const QRect tela = form->screen()->availableGeometry();
        if (!tela.contains(form->frameGeometry()))
            fora << QStringLiteral("janela %1x%2 em %3x%4")
                        .arg(form->frameGeometry().width())
                        .arg(form->frameGeometry().height())
                        .arg(tela.width())
                        .arg(tela.height());
        const NomesAba& nomes = nomesAba(AbaEtiquetas);
        ui::DataGrid* grade = gradeDaAba(*form, AbaEtiquetas);
        for (QWidget* parte : std::initializer_list<QWidget*>{
                 w<QLabel>("cxGridLoteEntradaStatus"), w(nomes.selecionarTodos), w(nomes.exportar),
                 w(nomes.quantidade), w(nomes.peso), grade->footer()}) {
            const QRect r(parte->mapToGlobal(QPoint(0, 0)), parte->size());
            if (!parte->isVisible() || !tela.contains(r) ||
                parte->height() < parte->sizeHint().height())
                fora << parte->objectName() +
                            (parte->objectName().isEmpty() ? "rodapé" : QString());
        }
        QTreeView* linhas = grade->view();
        const int altura = linhas->sizeHintForRow(0);
        if (altura <= 0 || linhas->viewport()->height() / altura < linhasMinimas)
            fora << QStringLiteral("%1 linhas visíveis")
                        .arg(altura > 0 ? linhas->viewport()->height() / altura : 0);
        return fora;
    }

private slots:
    void initTestCase() {
        QVERIFY2(QGuiApplication::platformName() == QLatin1String("xcb"),
                 "run through tests/support/x11-run.sh");
        sessao.iniciar();
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, sessao.dir.path());
    }

    void init() {
        form = TF_Single_Form5::create<TF_BloqueioProducao>();
        form->show();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        QTRY_VERIFY(form->isMaximized());
    }

    void cleanup() {
        form.reset();
        QVERIFY2(sessao.erros.isEmpty(), qPrintable(sessao.erros.join('\n')));
        sessao.erros.clear();
    }

    // Both filter panels open: the grid gives up room, the window never
    // grows past the screen; the totals and the selection bar stay in view
    // with at least 6 rows. Closed again, the window is as before.
    void bothFilterPanelsFitTheScreen() {
        listarTudo(*form);
        QTRY_VERIFY2(foraDaTela(15).isEmpty(), qPrintable(foraDaTela(15).join(", ")));

        QTest::mouseClick(w<TLinkLabel>("lblMostrarMenosMais"), Qt::LeftButton);
        QTest::mouseClick(w<TLinkLabel>("lblMostrarRastreioOrigem"), Qt::LeftButton);
        QVERIFY(w<QWidget>("pnlFiltros2")->isVisible() &&
                w<QWidget>("pnlFiltrosRastreioOrigem")->isVisible());
        // The window asks no more than the screen has, title bar included.
        const int moldura = form->frameGeometry().height() - form->geometry().height();
        QVERIFY2(form->minimumSizeHint().height() + moldura <=
                     form->screen()->availableGeometry().height(),
                 qPrintable(QString::number(form->minimumSizeHint().height() + moldura)));
        QTRY_VERIFY2(foraDaTela(6).isEmpty(), qPrintable(foraDaTela(6).join(", ")));
        // Every filter of the panels whole.
        for (QWidget* painel : {w<QWidget>("pnlFiltros2"), w<QWidget>("pnlFiltrosRastreioOrigem")})
            QVERIFY2(painel->height() >= painel->minimumSizeHint().height(),
                     qPrintable(painel->objectName()));

        QTest::mouseClick(w<TLinkLabel>("lblMostrarMenosMais"), Qt::LeftButton);
        QTest::mouseClick(w<TLinkLabel>("lblMostrarRastreioOrigem"), Qt::LeftButton);
        QTRY_VERIFY2(foraDaTela(15).isEmpty(), qPrintable(foraDaTela(15).join(", ")));
        QVERIFY(form->isMaximized());
    }

    // Documents tab, "Número Documento" ticked, the operator list open: Esc
    // closes the list and keeps the form with its filters and ticks.
    void escOnTheOperatorListKeepsTheForm() {
        digitarCodigo(*form, "edtEmpresa", 1);
        escolherAba(*form, AbaDocumentos);
        w<QCheckBox>("CkB_Documentos")->click();
        QVERIFY(w<QComboBox>("ComboOperador")->isEnabled());
        w<QComboBox>("ComboOperador")->setCurrentIndex(1);
        w<QComboBox>("ComboOperador")->showPopup();
        QTRY_VERIFY(QApplication::activePopupWidget());
        QVERIFY(QTest::qWaitForWindowExposed(QApplication::activePopupWidget()));

        teclaNoServidorX(QStringLiteral("Escape"));
        QTRY_VERIFY(!QApplication::activePopupWidget());
        QVERIFY(form->isVisible());
        QVERIFY(w<QCheckBox>("CkB_Documentos")->isChecked());
        QCOMPARE(w<QComboBox>("ComboOperador")->currentIndex(), 1);
        QCOMPARE(abas(*form)->currentWidget(), w("TbS_DocumentosBloqueados"));
    }
};

QTEST_MAIN(TestTelasX11)
#include "x11_telas.moc"
