// The quality-control form as a new user on a plant PC meets it: F3 in
// every code field, Portuguese everywhere, what a company change leaves on
// screen, dates that do not exist, buttons that would do nothing, the
// hourglass with a way to cancel, the status line, and the 1366 x 768 screen.

#include "common/C_PesquisaGlobal5.h"
#include "common/Espera.h"
#include "common/NumEdit.h"
#include "host/U_Erro.h"
#include "platform/db/Query.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/GridModel.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LinkLabel.h"
#include "quality/U_BloqueioProducao.h"
#include "tests/support/bloqueio_apoio.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeView>
#include <QtTest>

using namespace bloqueio_apoio;
using testing::onNextModal;

namespace {

// Texts Qt shows in English when its own translation is missing.
const QStringList TextosIngleses = {
    "Yes",
    "No",
    "Cancel",
    "Save",
    "Open",
    "Look in:",
    "File name:",
    "Files of type:",
    "Return",
    "Back",
    "Forward",
    "Parent Directory",
    "Create New Folder",
    "List View",
    "Detail View",
    "Name",
    "Size",
    "Type",
    "Date Modified",
    "Show Details...",
    "Close",
    "Apply",
    "Help",
};

// An ampersand marks a mnemonic and would hide a match, so "&Yes" is compared as "Yes" and "&Não"
// as "Não".
QString semAtalho(QString texto) {
    return texto.remove(QLatin1Char('&')).trimmed();
}

// Every text a user can read on a window: titles, captions, labels, menu
// entries and their keys.
QStringList textosVisiveis(QWidget* janela) {
    // The result is one flat list in which each entry is a whole caption, so callers can test it
    // with an exact contains(). findChildren descends to all levels and includes hidden children,
    // so a text on a page not in front is collected as well.
    QStringList textos{janela->windowTitle()};
    for (auto* b : janela->findChildren<QAbstractButton*>())
        textos << semAtalho(b->text()) << b->toolTip();
    for (auto* l : janela->findChildren<QLabel*>())
        textos << semAtalho(l->text());
    for (auto* g : janela->findChildren<QGroupBox*>())
        textos << g->title();
    // Key names are taken as native text because that is the form in which Qt translates them for
    // display.
    for (auto* m : janela->findChildren<QMenu*>())
        for (QAction* a : m->actions())
            textos << semAtalho(a->text()) << a->shortcut().toString(QKeySequence::NativeText);
    // Widgets without a caption or tool tip add empty strings. An empty string compares equal to a
    // null QString, so this one call drops both kinds.
    textos.removeAll(QString());
    return textos;
}

// The connections to a signal of any object (QObject::receivers is protected).
struct Receptores : QObject {
    // Naming the protected member through Receptores is what makes the access legal. The pointer
    // still has the type of a QObject member, so it can be applied to an object that is not a
    // Receptores. The signal must be passed through SIGNAL(), whose string form receivers()
    // expects.
    static int de(const QObject* objeto, const char* sinal) {
        auto receivers = &Receptores::receivers;
        return (objeto->*receivers)(sinal);
    }
};

} // namespace

// The session lasts for the whole run, while the form is built by init() and destroyed by
// cleanup() around each test. What a test sets on the form ends with it, but files and grid
// settings in the session's folder remain for later tests.
class TestUsabilidade : public QObject {
    Q_OBJECT

    Sessao sessao;
    // Null between cleanup() and init(). The helpers below dereference it without a check, so they
    // may be called only while a form exists.
    FormPtr<TF_BloqueioProducao> form;

    // The default argument is evaluated where w() is called, so filho() receives the position of
    // the test's own line and not of this helper.
    template <class T = QWidget>
    T* w(const char* nome, std::source_location onde = std::source_location::current()) {
        return filho<T>(*form, nome, onde);
    }

    db::Query& etiquetas() { return *w<db::Query>("Q_LoteEntrada"); }

    // The namespace has to be spelled out: inside the class the plain name finds this two-argument
    // member, which hides the function it forwards to.
    void empresaEAlmoxarifado(int empresa, int almoxarifado) {
        bloqueio_apoio::empresaEAlmoxarifado(*form, empresa, almoxarifado);
    }

    void listaTudo() { bloqueio_apoio::listarTudo(*form); }

private slots:
    // The settings path has to be set before the first form exists, since QSettings objects
    // already created are not affected by setPath(). It applies only to INI settings in user
    // scope.
    void initTestCase() {
        sessao.iniciar();
        // The user's grid settings go to the test's own folder.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, sessao.dir.path());
    }

    // QtTest calls this before each test, and theColumnsAreRememberedPerUser calls it again by
    // hand to get a second form. Waiting for exposure matters to the tests that use focus, key
    // presses or measured geometry.
    void init() {
        form = TF_Single_Form5::create<TF_BloqueioProducao>();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }

    // QtTest runs this after a failed test too, so the delay that aCancelledExportLeavesNoFile
    // sets to 0 goes back to 300 even when that test stops early. The form is destroyed before the
    // error list is checked, so errors added while it closes count against the test.
    void cleanup() {
        form.reset();
        TEspera::atrasoMs = 300;
        QVERIFY2(sessao.erros.isEmpty(), qPrintable(sessao.erros.join('\n')));
        sessao.erros.clear();
    }

    // F3 in a code field clicks its lookup button, which opens the search
    // dialog; the origin filters have none.
    void f3OpensTheLookupOfEveryCodeField() {
        clicar(w<TLinkLabel>("lblMostrarMenosMais"));
        clicar(w<TLinkLabel>("lblMostrarRastreioOrigem"));
        empresaEAlmoxarifado(1, 0);
        struct Caso {
            QLineEdit* campo;
            QToolButton* botao;
            int aba;
            bool pesquisa; // the button opens the search dialog (else no F3)
        };
        // The third value is the tab to bring forward before the field can take focus. With the
        // last value false the search dialog is not required; the number of clicks is still
        // checked.
        const Caso casos[] = {
            {w<TNumEdit>("edtEmpresa"), w<QToolButton>("btnEmpresa"), 0, true},
            {w<TNumEdit>("edtAlmoxarifado"), w<QToolButton>("btnAlmoxarifado"), 0, true},
            {w<TNumEdit>("edtLinhaProd"), w<QToolButton>("btnLinhaProd"), 0, true},
            {w<TNumEdit>("edtProduto"), w<QToolButton>("btnProduto"), 0, true},
            {w<TNumEdit>("edtOrdemProducao"), w<QToolButton>("btnOrdemProducao"), 0, true},
            {w<TNumEdit>("edtCamara"), w<QToolButton>("btnCamara"), 0, true},
            {w<TNumEdit>("edtPallet"), w<QToolButton>("btnPallet"), 0, true},
            {w<TNumEdit>("edtEndereco"), w<QToolButton>("btnEndereco"), 0, true},
            {w<TNumEdit>("edtOrdemVenda"), w<QToolButton>("btnOrdemVenda"), 0, true},
            {w<TNumEdit>("edtDestino"), w<QToolButton>("btnDestino"), 0, true},
            {w<TNumEdit>("edtRecepcao"), w<QToolButton>("btnRecepcao"), 0, true},
            {w<TNumEdit>("edtBO"), w<QToolButton>("btnBO"), 0, true},
            {w<TNumEdit>("edtOrdemRecebimento"), w<QToolButton>("btnOrdemRecebimento"), 0, true},
            {w<TNumEdit>("edtRastreioOrigem"), w<QToolButton>("btnRastreioOrigem"), 0, false},
            {w<TNumEdit>("edtSIFOrigem"), w<QToolButton>("btnSIFOrigem"), 0, false},
            {w<QLineEdit>("edtDocumento"), w<QToolButton>("btnDocumento"), 0, false},
            {w<QLineEdit>("edtLoteOrigem"), w<QToolButton>("btnLoteOrigem"), 0, false},
            {w<TNumEdit>("edtSetorResponsavel"), w<QToolButton>("btnSetorResponsavel"), 1, false},
            {w<TNumEdit>("edtMotivoBloqueio"), w<QToolButton>("btnMotivoBloqueio"), 1, false},
            {w<TNumEdit>("Edt_Pedido"), w<QToolButton>("SpB_PedidoDevolucao"), 2, false},
            {w<TNumEdit>("Edt_BO"), w<QToolButton>("SpB_BODevolucao"), 2, false},
        };
        for (const Caso& c : casos) {
            mostrarAbaSemPesquisa(*form, c.aba);
            // hasFocus() is true only in the active window. A dialog closed in the previous round
            // may have taken activation away, so it is requested again for each field, and the
            // check below polls because activation can arrive through the event loop.
            QApplication::setActiveWindow(form.get());
            c.campo->setFocus();
            QTRY_VERIFY2(c.campo->hasFocus(), qPrintable(c.campo->objectName()));
            // A new spy for each field starts counting at zero, and janela starts empty, so
            // nothing carries over from the field before.
            QSignalSpy clique(c.botao, &QToolButton::clicked);
            QString janela;
            responder([&] { QTest::keyClick(c.campo, Qt::Key_F3); }, QMessageBox::NoButton,
                      [&](QWidget* w) {
                          // The name must be read before the close, and closing is what lets the
                          // blocked key press return.
                          janela = w->objectName();
                          w->close();
                      });
            // The conditional applies to the whole "or": an enabled btnEmpresa must be clicked
            // once, a disabled button not at all, and the four origin fields give 0 even if their
            // buttons are enabled.
            const bool semF3 = c.campo == w<TNumEdit>("edtRastreioOrigem") ||
                               c.campo == w<TNumEdit>("edtSIFOrigem") ||
                               c.campo == w<QLineEdit>("edtDocumento") ||
                               c.campo == w<QLineEdit>("edtLoteOrigem");
            // A lookup still without its search stays disabled and takes no F3.
            QCOMPARE(clique.count(), semF3 || !c.botao->isEnabled() ? 0 : 1);
            // A search button that is disabled fails here: no dialog opens, janela stays empty and
            // differs from the expected name.
            if (c.pesquisa)
                QCOMPARE(janela, QString("F_PesquisaGlobal5"));
        }
    }

    // No English under the Portuguese setting: the export's save dialog and
    // its replace question, the search dialog's menus, the form itself.
    void noEnglishInTheModuleWindows() {
        listaTudo();
        const QString arquivo = sessao.dir.filePath("existe.xlsx");
        // An empty file is enough to make the name exist. The temporary QFile closes it at the end
        // of the statement, before the export runs.
        QFile(arquivo).open(QIODevice::WriteOnly);
        QStringList vistos;
        // The handlers are registered ahead of the click because the click does not return while
        // the dialog is open. The one for the question is registered inside the first, since that
        // question only comes once the dialog has been accepted.
        onNextModal([&](QWidget* w) {
            auto* dialogo = qobject_cast<QFileDialog*>(w);
            QVERIFY(dialogo);
            vistos << textosVisiveis(dialogo);
            onNextModal([&](QWidget* pergunta) {
                vistos << textosVisiveis(pergunta);
                qobject_cast<QMessageBox*>(pergunta)->button(QMessageBox::No)->click();
            });
            // "fileNameEdit" is the object name of the line edit in Qt's own file dialog, so this
            // works with that dialog and not with a native one.
            dialogo->findChild<QLineEdit*>("fileNameEdit")->setText(arquivo);
            // Queued, so that this handler returns before accept() opens the nested question.
            QMetaObject::invokeMethod(dialogo, "accept", Qt::QueuedConnection);
        });
        w<QToolButton>("Spb_ExportaExcel")->click();
        // These positive checks show that both the question and the dialog were really read. With
        // an empty list the loop below would pass without proving anything.
        QVERIFY(vistos.contains("Sim") && vistos.contains("Não"));
        QVERIFY(vistos.contains("Salvar"));
        vistos << textosVisiveis(form.get()) << textosVisiveis(F_PesquisaGlobal5)
               << textosVisiveis(F_Erro);
        // The comparison is with whole texts and is case-sensitive: "Open" is caught, a longer
        // caption that merely contains it is not.
        for (const QString& ingles : TextosIngleses)
            QVERIFY2(!vistos.contains(ingles), qPrintable(ingles));
    }

    // Another company's list and ticks go; the lookups follow the company.
    void aCompanyChangeClosesTheListsAndMovesTheLookups() {
        listaTudo();
        ui::GridModel* modelo = w<ui::DataGrid>("cxGridLoteEntrada")->model();
        const int marca = w<ui::DataGrid>("cxGridLoteEntrada")->columnIndex("SELECIONADO");
        // Ticking the first source row makes the selected total differ from "0,00", so the later
        // return to "0,00" proves that the tick was dropped with the list.
        QVERIFY(
            modelo->setData(modelo->indexOfSourceRow(0, marca), Qt::Checked, Qt::CheckStateRole));
        QVERIFY(w<QLabel>("Lbl_QtdeSelecionado")->text() != "0,00");

        digitarCodigo(*form, "edtEmpresa", 1); // the same company keeps the list
        QVERIFY(etiquetas().active());

        digitarCodigo(*form, "edtEmpresa", 3);
        QVERIFY(!etiquetas().active());
        QCOMPARE(w<QLabel>("Lbl_QtdeSelecionado")->text(), QString("0,00"));

        clicar(w<TLinkLabel>("lblMostrarMenosMais"));
        QStringList enderecos;
        responder([&] { w<QToolButton>("btnEndereco")->click(); }, QMessageBox::NoButton,
                  [&](QWidget* w) {
                      // The lookup's query is read while its dialog is still open. Company 3 must
                      // offer exactly one address, 3101; a row from company 1 would make the lists
                      // differ.
                      db::Query& q = F_PesquisaGlobal5->Query();
                      for (int r = 0; r < q.recordCount(); ++r)
                          enderecos << q.text(r, 0);
                      w->close();
                  });
        QCOMPARE(enderecos, QStringList{"3101"});
    }

    // A day that does not exist is refused as it is typed.
    void aDateThatDoesNotExistIsRefused() {
        w<QCheckBox>("ckbDataAbate")->click();
        ui::DateEdit* inicio = w<ui::DateEdit>("edtDataAbateIni");
        inicio->setFocus();
        // From position 0 the eight digits fill day, month and year in turn: 31, 02, 2024.
        // February 2024 ends on the 29th, so the message must appear, and afterwards neither the
        // text nor the value may hold that date.
        inicio->setCursorPosition(0);
        const Resposta r = responder([&] { QTest::keyClicks(inicio, "31022024"); });
        QCOMPARE(r.texto, QString("Data inválida"));
        QVERIFY(inicio->text() != "31/02/2024");
        QVERIFY(!inicio->value().isValid());
    }

    // Ctrl+A and a new code replace the last one.
    void ctrlASelectsTheCode() {
        TNumEdit* produto = w<TNumEdit>("edtProduto");
        produto->setFocus();
        QTest::keyClicks(produto, "101");
        // Without the selection the second code would be typed after the first, and the field
        // would not read just "102".
        QTest::keyClick(produto, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(produto, "102");
        QCOMPARE(produto->text(), QString("102"));
    }

    // Zero in the receiving order gives "<Todos>", though it starts "<Todas>".
    void zeroInTheReceivingOrder() {
        clicar(w<TLinkLabel>("lblMostrarMenosMais"));
        clicar(w<TLinkLabel>("lblMostrarRastreioOrigem"));
        QCOMPARE(w<QLabel>("txtOrdemRecebimento")->text(), QString("<Todas>"));
        // Accepted: the focus moves on.
        digitarCodigo(*form, "edtOrdemRecebimento", 0);
        // Focus that stayed in the field would mean the zero had been refused, so this is checked
        // before the caption.
        QVERIFY(form->focusWidget() != w("edtOrdemRecebimento"));
        QCOMPARE(w<QLabel>("txtOrdemRecebimento")->text(), QString("<Todos>"));
        QCOMPARE(w<QLabel>("txtRecepcao")->text(), QString("<Todas>"));
        digitarCodigo(*form, "edtRecepcao", 0);
        QVERIFY(form->focusWidget() != w("edtRecepcao"));
        QCOMPARE(w<QLabel>("txtRecepcao")->text(), QString("<Todas>"));
    }

    // A button a user can press does something. The toolbar actions and
    // the detail buttons get theirs elsewhere and keep their states.
    void noEnabledButtonWithoutAnAction() {
        const QStringList alheios = {"B_Bloquear",
                                     "B_Desbloquear",
                                     "B_ConsultaEtiqueta",
                                     "Spb_DetalhesBloqueio",
                                     "Spb_DetalhesDocumentosBloqueio",
                                     "Spb_DetalhesDevolucaoBloqueio"};
        // What Qt itself connects in a button of the kind.
        auto acoes = [](const QAbstractButton& b) {
            return Receptores::de(&b, SIGNAL(clicked(bool))) +
                   Receptores::de(&b, SIGNAL(toggled(bool)));
        };
        // Two untouched buttons give the baseline. If a bare QToolButton reported 1 connection of
        // its own, a tool button on the form would need at least 2 to pass.
        const QToolButton ferramenta;
        const QPushButton comum;
        // The list is loaded first so that the enabled states are judged with rows on screen;
        // disabled buttons are skipped below.
        listaTudo();
        QStringList mudos;
        for (auto* b : form->findChildren<QAbstractButton*>()) {
            const bool ehFerramenta = qobject_cast<QToolButton*>(b);
            if (!ehFerramenta && !qobject_cast<QPushButton*>(b))
                continue;
            // Unnamed buttons are left out, as Qt creates some inside its own widgets and a
            // failure could not say which one it was.
            if (!b->isEnabled() || alheios.contains(b->objectName()) || b->objectName().isEmpty())
                continue;
            if (acoes(*b) <= (ehFerramenta ? acoes(ferramenta) : acoes(comum)))
                mudos << b->objectName() + " \"" + b->text() + "\"";
        }
        QVERIFY2(mudos.isEmpty(), qPrintable(mudos.join(", ")));
    }

    // Under the list: the rows it shows, or that the search found none.
    void theStatusLineCountsTheRows() {
        QLabel* status = w<QLabel>("cxGridLoteEntradaStatus");
        QVERIFY(status);
        QCOMPARE(status->text(), QString());
        listaTudo();
        const int linhas = etiquetas().recordCount();
        // The number is formatted with the default locale, so with Portuguese grouping 1234 rows
        // would read "1.234 registros listados".
        QCOMPARE(status->text(), QLocale().toString(linhas) + " registros listados");
        w<TNumEdit>("edtProduto")->setValue(999999); // no such product: no label
        w<TRadioGroup>("RdG_Situacao")->setItemIndex(0);
        w<QToolButton>("B_Localizar")->click();
        // Open but empty is the state wanted here: a closed query would mean that the search had
        // not run.
        QVERIFY(etiquetas().active() && etiquetas().isEmpty());
        QCOMPARE(status->text(), QString("Nenhum registro encontrado."));
        w<QToolButton>("B_LimparFiltro")->click();
        QCOMPARE(status->text(), QString());
    }

    // A search held up by another station's lock shows the hourglass and,
    // after a moment, "Cancelar": the server stops, the list stays closed,
    // no message, and the next search runs.
    void aLongSearchCanBeCancelled() {
        empresaEAlmoxarifado(1, 101);
        // The lock needs a connection of its own, because a session is not blocked by locks it
        // holds itself. LOCK TABLE is valid only inside a transaction and lasts until that ends,
        // hence the BEGIN. ACCESS EXCLUSIVE is the mode that also stops a plain SELECT.
        auto bloqueio = std::make_unique<db::Database>();
        bloqueio->setParams(sessao.banco->loginParams(TestDatabase::state("CQ_PG_SUPERUSER")));
        bloqueio->open();
        bloqueio->execute("BEGIN");
        bloqueio->execute("LOCK TABLE norda_pcp.lote_entrada IN ACCESS EXCLUSIVE MODE");

        Qt::CursorShape cursor = Qt::ArrowCursor;
        QString aviso;
        QTimer cancelar;
        // The click on the search button below does not return until the wait is over, so the
        // cancel has to come from a timer served during that wait. It looks every 20 ms and does
        // nothing until the button is visible.
        connect(&cancelar, &QTimer::timeout, [&] {
            auto* botao = form->findChild<QPushButton*>("B_CancelarEspera");
            if (!botao || !botao->isVisible())
                return;
            // Cursor and caption are copied before the click, because both are gone once the wait
            // ends. The timer is stopped first so that a further tick cannot press the button
            // twice.
            cursor = QApplication::overrideCursor()->shape();
            aviso = form->findChild<QLabel*>("Lbl_Espera")->text();
            cancelar.stop();
            QTest::mouseClick(botao, Qt::LeftButton);
        });
        cancelar.start(20);
        QElapsedTimer relogio;
        relogio.start();
        const Resposta r = responder([&] { w<QToolButton>("B_Localizar")->click(); });
        // The lock is released only further down, so the search cannot finish by itself; the limit
        // shows that the cancel ended it.
        QVERIFY(relogio.elapsed() < 30000);
        QVERIFY(!r.vista); // no message for a cancel the user asked for
        QCOMPARE(aviso, QString("Pesquisando..."));
        QCOMPARE(cursor, Qt::BusyCursor);
        QVERIFY(!etiquetas().active());
        QVERIFY(!form->findChild<QWidget*>("Pnl_Espera"));
        QVERIFY(!QApplication::overrideCursor());

        // Dropping the connection ends its transaction and frees the table. This must come before
        // the second search, which would otherwise wait on the same lock.
        bloqueio.reset();
        w<QToolButton>("B_Localizar")->click();
        QVERIFY(etiquetas().active() && !etiquetas().isEmpty());
    }

    // A cancelled export writes nothing and says nothing.
    void aCancelledExportLeavesNoFile() {
        listaTudo();
        // With no delay the cancel button can appear at once; otherwise a short export might
        // finish before there was anything to press.
        TEspera::atrasoMs = 0;
        const QString arquivo = sessao.dir.filePath("cancelada.xls");
        QTimer cancelar;
        connect(&cancelar, &QTimer::timeout, [&] {
            if (auto* botao = form->findChild<QPushButton*>("B_CancelarEspera")) {
                cancelar.stop();
                botao->click();
            }
        });
        QStringList mensagens;
        onNextModal([&](QWidget* w) {
            auto* dialogo = qobject_cast<QFileDialog*>(w);
            QVERIFY(dialogo);
            // This catches a message box that follows the dialog. Its text is kept for the check
            // below, and accepting it keeps the test from hanging.
            onNextModal(
                [&](QWidget* box) {
                    mensagens << qobject_cast<QMessageBox*>(box)->text();
                    qobject_cast<QMessageBox*>(box)->accept();
                },
                1000);
            dialogo->findChild<QLineEdit*>("fileNameEdit")->setText(arquivo);
            // An interval of 0 fires on each pass of the event loop, so the button is pressed soon
            // after it is created. The timer starts before accept() is queued to be ready when the
            // export begins.
            cancelar.start(0);
            QMetaObject::invokeMethod(dialogo, "accept", Qt::QueuedConnection);
        });
        w<QToolButton>("Spb_ExportaExcel")->click();
        // A late message gets time to show up before the list is found empty.
        QTest::qWait(1200);
        QCOMPARE(mensagens, QStringList());
        QVERIFY(!QFile::exists(arquivo));
        // The wildcard and the hidden filter also find a partial file left under a name built from
        // the target's, which the exists() check would miss.
        QCOMPARE(QDir(sessao.dir.path()).entryList({"*cancelada*"}, QDir::Files | QDir::Hidden),
                 QStringList());
        ui::DataGrid* grid = w<ui::DataGrid>("cxGridLoteEntrada");
        // The tick column must still be showing on screen after the export has been abandoned.
        QVERIFY(grid->isColumnVisible(grid->columnIndex("SELECIONADO")));
    }

    // Widths, order and visibility a user gives the columns come back with
    // the next form, until the grid's menu restores the defaults.
    void theColumnsAreRememberedPerUser() {
        ui::DataGrid* grid = w<ui::DataGrid>("cxGridLoteEntrada");
        auto* titulos = static_cast<ui::GridHeader*>(grid->view()->header());
        const int status = grid->columnIndex("STATUS");
        const int peso = grid->columnIndex("PESO");
        // The defaults are read before anything is changed and serve as the expected values once
        // they are restored.
        const int larguraPadrao = grid->columnWidth(status);
        const int lugarPadrao = titulos->visualIndex(status);
        titulos->resizeSection(status, larguraPadrao + 77);
        // moveSection() takes visual positions, not column indexes. Position 1 leaves the tick
        // column at 0, which is checked on the next form.
        titulos->moveSection(lugarPadrao, 1);
        QAction* ocultar = nullptr;
        for (QAction* a : grid->headerMenu(peso)->actions())
            if (a->text() == "Ocultar esta coluna")
                ocultar = a;
        QVERIFY(ocultar);
        ocultar->trigger();

        // The old form has to be gone before the new one is built, so that whatever it saves on
        // closing is there to be read. The grid and header pointers die with it and are fetched
        // again; status and peso are column indexes and stay usable.
        form.reset();
        init();
        grid = w<ui::DataGrid>("cxGridLoteEntrada");
        titulos = static_cast<ui::GridHeader*>(grid->view()->header());
        QCOMPARE(grid->columnWidth(status), larguraPadrao + 77);
        QCOMPARE(titulos->visualIndex(status), 1);
        QCOMPARE(titulos->visualIndex(grid->columnIndex("SELECIONADO")), 0);
        QVERIFY(!grid->isColumnVisible(peso));
        // Another grid keeps its own.
        QVERIFY(w<ui::DataGrid>("Grid_Devolucao")
                    ->isColumnVisible(
                        w<ui::DataGrid>("Grid_Devolucao")->columnIndex("PESO_ETIQUETAS")));

        QAction* padrao = nullptr;
        for (QAction* a : grid->headerMenu(status)->actions())
            if (a->text() == "Restaurar colunas padrão")
                padrao = a;
        QVERIFY(padrao);
        padrao->trigger();
        QCOMPARE(grid->columnWidth(status), larguraPadrao);
        QCOMPARE(titulos->visualIndex(status), lugarPadrao);
        QVERIFY(grid->isColumnVisible(peso));
        // A third form shows that the restored defaults were remembered too, and not just applied
        // to the open grid.
        form.reset();
        init();
        QCOMPARE(w<ui::DataGrid>("cxGridLoteEntrada")->columnWidth(status), larguraPadrao);
    }

    // Alt+L runs the search: no other button of the form takes the letter.
    void altLSearches() {
        // Buttons are grouped by their Alt key; a caption without a mnemonic gives an empty
        // sequence and is skipped. When two visible buttons share a key Qt treats it as ambiguous
        // and clicks neither, so each group must hold exactly one name.
        QMap<QKeySequence, QStringList> teclas;
        for (auto* b : form->findChildren<QAbstractButton*>()) {
            const QKeySequence tecla = QKeySequence::mnemonic(b->text());
            if (!tecla.isEmpty())
                teclas[tecla] << b->objectName();
        }
        for (auto [tecla, botoes] : teclas.asKeyValueRange())
            QVERIFY2(botoes.size() == 1, qPrintable(tecla.toString() + ": " + botoes.join(", ")));

        empresaEAlmoxarifado(1, 101);
        QApplication::setActiveWindow(form.get());
        // The key is sent to a code field, so the test also shows that the field does not swallow
        // Alt+L.
        w<TNumEdit>("edtProduto")->setFocus();
        QVERIFY(!etiquetas().active());
        QTest::keyClick(w<TNumEdit>("edtProduto"), Qt::Key_L, Qt::AltModifier);
        QTRY_VERIFY(etiquetas().active());
    }

    // On a 1366-pixel screen the returns list shows its quantities and
    // weights whole, with the demo's values, and their totals under them.
    void theReturnsWeightsAreWhole() {
        // A maximized window would not keep the size set next, so the state is cleared first.
        form->setWindowState(Qt::WindowNoState);
        form->resize(1366, 768);
        digitarCodigo(*form, "edtEmpresa", 1);
        escolherAba(*form, AbaDevolucoes);
        w<TRadioGroup>("RdG_SituacaoDevolucao")->button(2)->click(); // every return block
        ui::DataGrid* grid = w<ui::DataGrid>("Grid_Devolucao");
        QTreeView* linhas = grid->view();
        QVERIFY(linhas->model()->rowCount() > 1);
        QApplication::processEvents();

        // A cell's text keeps the focus frame's margin and a pixel each side.
        const int margens =
            2 * (linhas->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, linhas) + 1);
        const QRect visivel = linhas->viewport()->rect();
        ui::GridFooter* rodape = grid->footer();
        // The footer is a separate widget, so the left edge of the list's viewport is converted to
        // footer coordinates through the screen. The result is the strip of footer that lies under
        // the visible columns.
        const QRect rodapeVisivel(
            rodape->mapFromGlobal(linhas->viewport()->mapToGlobal(QPoint(0, 0))).x(), 0,
            visivel.width(), rodape->height());
        for (const char* campo : {"QTDE_ETIQUETAS", "PESO_ETIQUETAS"}) {
            const int c = grid->columnIndex(campo);
            for (int r = 0; r < linhas->model()->rowCount(); ++r) {
                const QModelIndex celula = linhas->model()->index(r, c);
                const QRect area = linhas->visualRect(celula);
                const QString texto = celula.data().toString();
                // Both conditions are needed: a cell may be wide enough yet scrolled out of view,
                // or in view yet too narrow for its text. Since each row is tested, all the
                // returns must fit on screen without scrolling.
                QVERIFY2(visivel.contains(area) && linhas->fontMetrics().horizontalAdvance(texto) <=
                                                       area.width() - margens,
                         qPrintable(QStringLiteral("%1 \"%2\"").arg(campo, texto)));
            }
            const QString total = rodape->text(c);
            QVERIFY(!total.isEmpty());
            QVERIFY2(rodapeVisivel.contains(rodape->textRect(c)) &&
                         rodape->fontMetrics().horizontalAdvance(total) <=
                             rodape->textRect(c).width(),
                     qPrintable(QStringLiteral("%1 total \"%2\"").arg(campo, total)));
        }
    }

    // A plant PC's screen, 1366 x 768: the whole filter area, at least 15
    // rows of labels, toolbar captions and grid titles whole.
    void thePlantScreen() {
        form->setWindowState(Qt::WindowNoState);
        form->resize(1366, 768);
        listaTudo();
        QApplication::processEvents();
        if (!qEnvironmentVariableIsEmpty("CQ_SCREENSHOT_DIR"))
            form->grab().save(qEnvironmentVariable("CQ_SCREENSHOT_DIR") + "/plant-screen.png");
        const QRect tela = form->rect();
        ui::DataGrid* grid = w<ui::DataGrid>("cxGridLoteEntrada");
        const int topoDaLista = grid->mapTo(form.get(), QPoint(0, 0)).y();
        QWidget* pagina = w("TbS_Etiquetas");
        // Each visible widget on the page is converted to form coordinates and must lie inside the
        // form. The grid and its contents are left out because they are measured separately. Only
        // direct children that end above the list must also reach their minimum height.
        for (QWidget* p : pagina->findChildren<QWidget*>()) {
            if (!p->isVisible() || grid->isAncestorOf(p) || p == grid)
                continue;
            const QRect r(p->mapTo(form.get(), QPoint(0, 0)), p->size());
            QVERIFY2(tela.contains(r), qPrintable(p->objectName()));
            if (p->parentWidget() == pagina && r.bottom() < topoDaLista)
                QVERIFY2(r.height() >= p->minimumSizeHint().height(), qPrintable(p->objectName()));
        }
        QTreeView* linhas = grid->view();
        // The height of the first row stands for all of them. An empty list would give a height of
        // 0, which fails the next check before it can be used as a divisor.
        const int altura = linhas->visualRect(linhas->model()->index(0, 1)).height();
        QVERIFY2(
            altura >= linhas->fontMetrics().height() + 4, // underscores show
            qPrintable(QStringLiteral("%1 %2").arg(altura).arg(linhas->fontMetrics().height())));
        // Integer division counts whole rows only: with rows of 26 pixels, a viewport of 390 gives
        // 15 and passes, while 389 gives 14 and fails.
        QVERIFY2(linhas->viewport()->height() / altura >= 15,
                 qPrintable(QString::number(linhas->viewport()->height() / altura)));

        for (auto* b : w("ToolBar1")->findChildren<QToolButton*>())
            QVERIFY2(b->width() >= b->sizeHint().width(), qPrintable(b->objectName()));
        for (QToolButton* b :
             {w<QToolButton>("B_Localizar"), w<QToolButton>("B_Bloquear"),
              w<QToolButton>("B_Desbloquear"), w<QToolButton>("B_ConsultaEtiqueta"),
              w<QToolButton>("B_LimparFiltro")})
            QVERIFY2(!b->icon().isNull(), qPrintable(b->objectName()));
        const auto* titulos = static_cast<const ui::GridHeader*>(linhas->header());
        // Only visible columns are measured, as a hidden section has size 0 and would fail against
        // its title.
        for (int c : grid->visibleColumns())
            QVERIFY2(titulos->sectionSize(c) >= titulos->titleWidth(c),
                     qPrintable(grid->column(c).caption));
    }
};

// The macro supplies a main() with a QApplication, which widgets need. The moc file is included
// after it because the Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(TestUsabilidade)
#include "tst_usabilidade.moc"
