// The form's block and release actions, the label's block detail and the
// label inquiry, driven through the toolbar against the demo rows.

#include "common/DBControles.h"
#include "common/DBNumEdt.h"
#include "common/NumEdit.h"
#include "inquiry/U_ConsultaEtiqueta.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/GridModel.h"
#include "quality/U_BloqueioProducao.h"
#include "quality/U_BloqueioProducaoDetalhe.h"
#include "quality/U_BloqueioProducaoDetalheEtiqueta.h"
#include "tests/support/bloqueio_apoio.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QToolButton>

using namespace bloqueio_apoio;

namespace {

// Shared by several rows of refusals_data. The test compares the whole warning, so a changed word
// or accent in the form's message fails every row that uses the text.
const QString SemSelecao =
    "ATENÇÃO! É necessário selecionar as Etiquetas para realizar esta operação!";
const QString Misturadas = "Não é permitido selecionar etiquetas Bloqueadas e Desbloqueadas ao "
                           "mesmo tempo! Por favor, refaça a seleção!";

// What the block entry dialog was given when the form opened it.
struct Entrega {
    // Stays false unless a TF_BloqueioProducaoDetalhe really appeared, which is how the refusals
    // and the No answer are told apart from an accepted action.
    bool aberto = false;
    QString titulo, documento; // the title tells a block from a release
    // The -1 here and below matches none of the expected values (company 1, document types 0 and
    // 1), so a dialog that never opened can't pass those comparisons.
    double empresa = -1;
    int tipoDocumento = -1;
};

} // namespace

// The session is started once for the run, while the form is rebuilt around each test. Nothing in
// init or cleanup puts database rows back, and Qt Test runs the slots in the order they are
// declared, so a test must allow for what earlier ones wrote: blockFromTheLabelsTab releases label
// 100001 again, and the next test needs it free.
class TestAcoesBloqueio : public QObject {
    Q_OBJECT

    Sessao s;
    // Owned here and replaced for each test. The queries and widgets that the helpers return are
    // looked up in this form, so none may be kept past cleanup.
    FormPtr<TF_BloqueioProducao> form;

    db::Database& base() { return *s.host; }

    template <class T = QWidget> T* w(const char* name) { return filho<T>(*form, name); }

    db::Query& labels() { return consultaDaAba(*form, AbaEtiquetas); }

    void listEverything() { bloqueio_apoio::listarTudo(*form); }

    // Gives the row in the query, not the position in the grid, or -1 when the number is not
    // listed. A new search may move the label, so the row has to be looked up again after a block
    // or release.
    int rowOf(const QString& number) {
        db::Query& q = labels();
        const int col = q.fieldIndex("NUMERO_CAIXA");
        for (int r = 0; r < q.recordCount(); ++r)
            if (q.text(r, col) == number)
                return r;
        return -1;
    }

    // The first listed label that matches, by its row.
    int firstRow(const std::function<bool(int row)>& matches) {
        // Goes by query order and gives -1 when no row matches; callers check for that before
        // ticking or moving to the row.
        for (int r = 0; r < labels().recordCount(); ++r)
            if (matches(r))
                return r;
        return -1;
    }

    // Reads the listed row, so it follows a block only once the list is searched again.
    // blockedInDatabase reads the stored value instead.
    bool blocked(int row) {
        return labels().number(row, labels().fieldIndex("SITUACAO_BLOQUEIO")) == 1;
    }
    bool withDocument(int row) {
        return !labels().text(row, labels().fieldIndex("NUMERO_DOCUMENTO")).isEmpty();
    }

    // Takes a query row and lets the model map it to its grid position, since sorting or filtering
    // can make the two differ. The check goes through setData with the check state role, as a
    // click on the box would. A failed QVERIFY returns only from this helper: the calling test is
    // marked as failed but runs on.
    static void tick(ui::DataGrid* grid, int sourceRow) {
        ui::GridModel* model = grid->model();
        const int c = grid->columnIndex("SELECIONADO");
        QVERIFY(
            model->setData(model->indexOfSourceRow(sourceRow, c), Qt::Checked, Qt::CheckStateRole));
    }

    // The ids stored under one key as a single text in numeric order, so 12 and 7 read as "7,12".
    // The cast to bigint drops any decimals. With no rows string_agg yields NULL, which the tests
    // expect to read as an empty string.
    QString keys(int key) {
        return linha(base(), QString("SELECT string_agg(CAST(CAST(numero AS bigint) AS text), ',' "
                                     "ORDER BY numero) FROM norda.clausula_in WHERE chave = %1")
                                 .arg(key))
            .value(0);
    }
    // A double click on a row of the labels list, as the mouse gives it.
    void doubleClickRow(int sourceRow) {
        ui::DataGrid* grid = gradeDaAba(*form, AbaEtiquetas);
        const QModelIndex cell =
            grid->model()->indexOfSourceRow(sourceRow, grid->columnIndex("NUMERO_CAIXA"));
        // The click needs a point inside the viewport, and a row scrolled out of sight has none,
        // so the cell is brought into view before its rectangle is taken.
        grid->view()->scrollTo(cell);
        duploClique(grid->view()->viewport(), grid->view()->visualRect(cell).center());
    }

    QString idOf(int row) { return labels().text(row, labels().fieldIndex("ID_LOTE_ENTRADA")); }

    // Clicks `button`, answers the confirmation with `answer` and, when the
    // block entry dialog opens, records what it was given and runs `inDialog`
    // (which queues its clicks: a timer does not fire again inside itself).
    Entrega press(QToolButton* button, QMessageBox::StandardButton answer, Resposta* question,
                  const std::function<void(TF_BloqueioProducaoDetalhe*)>& inDialog = {}) {
        // Filled by the handler below while the click is still being processed, then returned; it
        // keeps its defaults if no block entry dialog came up.
        Entrega e;
        *question = responder([&] { button->click(); }, answer,
                              [&](QWidget* w) {
                                  auto* dlg = qobject_cast<TF_BloqueioProducaoDetalhe*>(w);
                                  // Any other window is closed so the click can return, and aberto
                                  // stays false.
                                  if (!dlg) {
                                      w->close();
                                      return;
                                  }
                                  // Read before inDialog runs, so documento holds what the form
                                  // passed in and not what fill types later.
                                  e = {true, dlg->windowTitle(),
                                       filho<QLineEdit>(*dlg, "Edt_NumeroDocumento")->text(),
                                       dlg->V_CodigoEmpresa, dlg->V_TipoOperacaoDocumento};
                                  // With no inDialog the dialog is closed unsaved, which lets a
                                  // test look at what was passed without changing any block. The
                                  // void cast gives both arms of the conditional the same type.
                                  inDialog ? inDialog(dlg) : void(dlg->close());
                              });
        return e;
    }

    // The block entry dialog filled in as a user does, its button clicked
    // once the timer that runs this is over.
    static void fill(QWidget* d, const QString& sector, const QString& reason,
                     const QString& document, const QString& note) {
        preencher(*d, {{"edtSetorResponsavel", sector}, {"edtMotivoBloqueio", reason}});
        // An empty document leaves the field untouched, so a number the form has filled in for a
        // release is kept.
        if (!document.isEmpty())
            preencher(*d, {{"Edt_NumeroDocumento", document}});
        preencher(*d, {{"Memo_Observacao", note}});
        // The dialog's confirming button has this name for a release as well as for a block.
        clicarDepois(filho<QToolButton>(*d, "B_Bloquear"));
    }

    // A null bloqueado counts as 0. The id goes straight into the SQL text, so it must be a number
    // taken from idOf.
    int blockedInDatabase(const QString& id) {
        return numero(base(), "SELECT COALESCE(bloqueado, 0) FROM norda_pcp.lote_entrada "
                              "WHERE id_lote_entrada = " +
                                  id);
    }

private slots:
    void initTestCase() { s.iniciar(); }

    void init() {
        form = TF_Single_Form5::create<TF_BloqueioProducao>();
        form->show();
        // Clicks by position need a window that is on screen and laid out.
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }

    void cleanup() {
        // The form goes first, so errors raised while it is destroyed are counted too. The
        // exchange empties the list before the check, which keeps one test's errors from failing
        // the next.
        form.reset();
        const QStringList erros = std::exchange(s.erros, {});
        QVERIFY2(erros.isEmpty(), qPrintable(erros.join('\n')));
    }

    void cleanupTestCase() { modulo::shutdown(); }

    // Each refusal is one warning, and no dialog opens.
    void refusals_data() {
        // The column names must match the QFETCH names in refusals, and each entry of tipos must
        // be a key of its kinds table: an unknown one would give an empty function, and calling
        // that throws.
        QTest::addColumn<QString>("botao");
        QTest::addColumn<QStringList>("tipos"); // kinds of label ticked
        QTest::addColumn<QString>("aviso");
        QTest::newRow("nothing ticked") << "B_Bloquear" << QStringList{} << SemSelecao;
        QTest::newRow("nothing ticked, release") << "B_Desbloquear" << QStringList{} << SemSelecao;
        // One label of each state, tried with both buttons, since the same warning is expected
        // whichever one is pressed.
        QTest::newRow("mixed, block")
            << "B_Bloquear" << QStringList{"free", "blocked"} << Misturadas;
        QTest::newRow("mixed, release")
            << "B_Desbloquear" << QStringList{"free", "blocked"} << Misturadas;
        QTest::newRow("block a blocked label")
            << "B_Bloquear" << QStringList{"blocked"}
            << "Para utilizar o botão \"Bloquear\" é necessário selecionar registros "
               "desbloqueados! Por favor, refaça a seleção!";
        QTest::newRow("release a free label")
            << "B_Desbloquear" << QStringList{"free"}
            << "Para utilizar o botão \"Desbloquear\" é necessário selecionar registros "
               "bloqueados! Por favor, refaça a seleção!";
        QTest::newRow("release a label of a document")
            << "B_Desbloquear" << QStringList{"document"}
            << "Para desbloquear etiquetas que possuem Número de Documento, utilize a aba "
               "Documentos Bloqueados! Por favor, refaça a seleção!";
        QTest::newRow("block a consumed label")
            << "B_Bloquear" << QStringList{"consumed"}
            << "ATENÇÃO! É necessário selecionar somente Produto(s) com Status (Produzida | "
               "Devolvida | Recepcionada) para realizar esta operação. Por favor verifique.";
    }

    void refusals() {
        QFETCH(QString, botao);
        QFETCH(QStringList, tipos);
        QFETCH(QString, aviso);
        listEverything();
        const int status = labels().fieldIndex("STATUS");
        const QHash<QString, std::function<bool(int)>> kinds{
            {"free", [&](int r) { return labels().text(r, status) == "Produzida" && !blocked(r); }},
            {"blocked", [&](int r) { return blocked(r); }},
            {"document", [&](int r) { return blocked(r) && withDocument(r); }},
            {"consumed",
             [&](int r) {
                 // Only unblocked consumed labels are taken, so that the refusal comes from the
                 // status and not from the label being blocked already.
                 return labels().text(r, status) == "Consumida Produção" && !blocked(r);
             }},
        };
        for (const QString& kind : tipos) {
            const int row = firstRow(kinds[kind]);
            // Stops with the kind's name if the demo rows hold no such label, before -1 can reach
            // tick.
            QVERIFY2(row >= 0, qPrintable(kind));
            tick(w<ui::DataGrid>("cxGridLoteEntrada"), row);
        }
        auto* button = w<QToolButton>(qPrintable(botao));
        button->setEnabled(true); // the first row decides; the check is what is tested
        Resposta question;
        // Answered Yes on purpose: if the form asked for confirmation instead of warning, the
        // dialog would open and aberto would show it.
        const Entrega e = press(button, QMessageBox::Yes, &question);
        QCOMPARE(question.texto, aviso);
        QCOMPARE(question.icone, QMessageBox::Warning);
        QVERIFY(!e.aberto);
    }

    // Blocking a free label: the confirmation, the dialog set for a block, the
    // label blocked in the database and the list searched again.
    void blockFromTheLabelsTab() {
        listEverything();
        const int row = rowOf("100001");
        QVERIFY(!blocked(row));
        // Kept before the block because the search that follows it may change row numbers, while
        // the id stays the same.
        const QString id = idOf(row);
        tick(w<ui::DataGrid>("cxGridLoteEntrada"), row);
        Resposta question;
        const Entrega e = press(w<QToolButton>("B_Bloquear"), QMessageBox::Yes, &question,
                                [](TF_BloqueioProducaoDetalhe* d) {
                                    fill(d, "20", "2", "NC-FORM-01", "Caixa amassada");
                                });
        QCOMPARE(question.texto, QString("Confirma o Bloqueio dos Produtos selecionados?"));
        QCOMPARE(question.icone, QMessageBox::Question);
        QVERIFY(e.aberto);
        QCOMPARE(e.titulo, QString("Bloquear Produção"));
        QCOMPARE(e.empresa, 1.0);
        // 0 is the type passed for a block; the release in releaseDocumentsFillsTheNumberOfOne
        // passes 1.
        QCOMPARE(e.tipoDocumento, 0);
        QCOMPARE(e.documento, QString()); // the user types it
        QCOMPARE(keys(1), id);
        QCOMPARE(numero(base(), "SELECT bloqueado FROM norda_pcp.lote_entrada "
                                "WHERE id_lote_entrada = " +
                                    id),
                 1);
        // Searched again: the row shows the block and its document.
        const int now = rowOf("100001");
        QVERIFY(blocked(now));
        QCOMPARE(labels().text(now, labels().fieldIndex("NUMERO_DOCUMENTO")),
                 QString("NC-FORM-01"));

        // Released from the documents tab: the number of the one ticked block
        // is filled in, and the labels go free.
        escolherAba(*form, AbaDocumentos);
        db::Query& docs = consultaDaAba(*form, AbaDocumentos);
        // locate also makes the found block the current row, which is what the tick on the next
        // line uses.
        QVERIFY(docs.locate("NUMERO_DOCUMENTO", db::Variant(QString("NC-FORM-01"))));
        tick(w<ui::DataGrid>("Grid_DocumentosBloqueados"), docs.currentRow());
        w<QToolButton>("B_Desbloquear")->setEnabled(true);
        // The empty document makes fill leave the number alone, so the release is saved with the
        // one the form put in.
        const Entrega r = press(
            w<QToolButton>("B_Desbloquear"), QMessageBox::Yes, &question,
            [](TF_BloqueioProducaoDetalhe* d) { fill(d, "10", "12", {}, "Reinspeção aprovada"); });
        QCOMPARE(question.texto,
                 QString("Confirma o Desbloqueio do(s) Documento(s) selecionado(s)?"));
        QVERIFY(r.aberto);
        QCOMPARE(r.documento, QString("NC-FORM-01"));
        QCOMPARE(blockedInDatabase(id), 0);
        // The block has also left the list of documents, not just the label's own row.
        QVERIFY(!docs.locate("NUMERO_DOCUMENTO", db::Variant(QString("NC-FORM-01"))));
    }

    // A label hidden by the grid's filter is not counted but still goes to key
    // 1 with the visible one; answering No opens nothing and stores nothing,
    // answering Yes blocks both.
    void hiddenTickedLabelGoesWithTheVisibleOne() {
        listEverything();
        const int visible = rowOf("100001"), hidden = rowOf("100002");
        tick(w<ui::DataGrid>("cxGridLoteEntrada"), visible);
        tick(w<ui::DataGrid>("cxGridLoteEntrada"), hidden);
        ui::DataGrid* grid = w<ui::DataGrid>("cxGridLoteEntrada");
        grid->setColumnFilter(grid->columnIndex("NUMERO_CAIXA"),
                              ui::ColumnFilter::equals("100001"));
        // visibleRows gives query rows, so they can index labels() directly. Of the two ticks only
        // 100001 passes the filter, which proves that the other one is hidden.
        int tickedVisible = 0;
        for (int row : grid->visibleRows())
            tickedVisible += labels().number(row, labels().fieldIndex("SELECIONADO")) == 1;
        QCOMPARE(tickedVisible, 1);
        // Taken before the No answer; an equal count afterwards shows that no block was recorded.
        const int historyBefore =
            numero(base(), "SELECT count(*) FROM norda_pcp.hist_bloqueio_lote_entrada");
        Resposta question;
        const Entrega e = press(w<QToolButton>("B_Bloquear"), QMessageBox::No, &question);
        QCOMPARE(question.texto, QString("Confirma o Bloqueio dos Produtos selecionados?"));
        QVERIFY(!e.aberto);
        QStringList expected{idOf(visible), idOf(hidden)};
        // Numeric order, to match keys: sorted as text, "10" would come before "9".
        std::sort(expected.begin(), expected.end(), [](const QString& a, const QString& b) {
            return a.toLongLong() < b.toLongLong();
        });
        // Key 1 holds both ids even though the answer was No; what a No leaves untouched is the
        // block history.
        QCOMPARE(keys(1), expected.join(','));
        QCOMPARE(numero(base(), "SELECT count(*) FROM norda_pcp.hist_bloqueio_lote_entrada"),
                 historyBefore);

        // Both ticks are still in place after the No, so the button is simply pressed again.
        const Entrega yes = press(w<QToolButton>("B_Bloquear"), QMessageBox::Yes, &question,
                                  [](TF_BloqueioProducaoDetalhe* d) {
                                      fill(d, "20", "2", "NC-OCULTA-01", "Etiqueta oculta");
                                  });
        QCOMPARE(question.texto, QString("Confirma o Bloqueio dos Produtos selecionados?"));
        QVERIFY(yes.aberto);
        for (const QString& id : expected)
            QCOMPARE(blockedInDatabase(id), 1);
    }

    // From the documents tab: key 9, the document of the one ticked block in
    // the dialog, none with two.
    void releaseDocumentsFillsTheNumberOfOne() {
        digitarCodigo(*form, "edtEmpresa", 1);
        escolherAba(*form, AbaDocumentos);
        db::Query& docs = consultaDaAba(*form, AbaDocumentos);
        QVERIFY(docs.recordCount() >= 2);
        const int idCol = docs.fieldIndex("ID_BLOQUEIO_LOTE_ENTRADA");
        int second = 1;
        // Rows of the same block can follow each other, so this looks for the first row with a
        // different id: with ids 5, 5, 8 it stops at row 2. Ticking two rows of one block would
        // not test the case of two documents.
        while (second < docs.recordCount() && docs.text(second, idCol) == docs.text(0, idCol))
            ++second;
        QVERIFY(second < docs.recordCount());
        tick(w<ui::DataGrid>("Grid_DocumentosBloqueados"), 0);
        docs.moveTo(0);
        w<QToolButton>("B_Desbloquear")->setEnabled(true);
        Resposta question;
        // No dialog handler is given, so the dialog is closed and the block remains for the second
        // half of the test.
        Entrega e = press(w<QToolButton>("B_Desbloquear"), QMessageBox::Yes, &question);
        QCOMPARE(question.texto,
                 QString("Confirma o Desbloqueio do(s) Documento(s) selecionado(s)?"));
        QVERIFY(e.aberto);
        QCOMPARE(e.titulo, QString("Desbloquear Produção"));
        QCOMPARE(e.tipoDocumento, 1);
        QCOMPARE(e.documento, docs.text(0, docs.fieldIndex("NUMERO_DOCUMENTO")));
        QCOMPARE(keys(9), docs.text(0, idCol));
        // The ids of a document release go to key 9 alone; key 1 serves the labels tab.
        QCOMPARE(keys(1), QString());

        // The first tick is still set, so two different blocks are now selected and no single
        // number can be filled in.
        tick(w<ui::DataGrid>("Grid_DocumentosBloqueados"), second);
        e = press(w<QToolButton>("B_Desbloquear"), QMessageBox::Yes, &question);
        QVERIFY(e.aberto);
        QCOMPARE(e.documento, QString());
        QCOMPARE(keys(9).split(',').size(), 2);
    }

    // The detail of the current blocked label opens read-only on its record;
    // the inquiry (button and double click) opens on the current label.
    void currentLabelDialogs() {
        listEverything();
        const int row = firstRow([&](int r) { return blocked(r); });
        QVERIFY(row >= 0);
        // The detail button works on the current row, not on ticked ones, and is enabled here
        // because that label is blocked.
        labels().moveTo(row);
        QVERIFY(w<QToolButton>("Spb_DetalhesBloqueio")->isEnabled());
        const QString hist =
            labels().text(row, labels().fieldIndex("ID_HIST_BLOQUEIO_LOTE_ENTRADA"));
        QString shown;
        bool readOnly = false;
        responder([&] { w<QToolButton>("Spb_DetalhesBloqueio")->click(); }, QMessageBox::NoButton,
                  [&](QWidget* w) {
                      // Inside this handler w is the opened window and hides the member function
                      // w, hence the direct calls to filho.
                      auto* d = qobject_cast<TF_BloqueioProducaoDetalheEtiqueta*>(w);
                      if (d) {
                          shown = filho<db::Query>(*d, "Qr_HistBloqueioLoteEntrada")
                                      ->field("ID_HIST_BLOQUEIO_LOTE_ENTRADA")
                                      .asString();
                          // True only if the save button, the sector field and the reason button
                          // are all disabled; it stays false when another window opened.
                          readOnly = !filho<QToolButton>(*d, "B_Grava")->isEnabled() &&
                                     !filho<QWidget>(*d, "Edt_SetorResponsavel")->isEnabled() &&
                                     !filho<QToolButton>(*d, "btnMotivoBloqueio")->isEnabled();
                      }
                      w->close();
                  });
        QCOMPARE(shown, hist);
        QVERIFY(readOnly);

        const QString number = labels().text(row, labels().fieldIndex("NUMERO_CAIXA"));
        for (const bool doubleClick : {false, true}) {
            // Declared inside the loop so that the double click can't pass on the number left by
            // the button.
            QString inquired;
            responder(
                [&] {
                    doubleClick ? doubleClickRow(row)
                                : w<QToolButton>("B_ConsultaEtiqueta")->click();
                },
                QMessageBox::NoButton,
                [&](QWidget* w) {
                    if (auto* c = qobject_cast<TF_ConsultaEtiqueta*>(w))
                        inquired = filho<QLineEdit>(*c, "edtCodBar")->text();
                    w->close();
                });
            QCOMPARE(inquired, number);
        }
    }
};

// Supplies main with the application object. The class is declared in a .cpp file, so its moc
// output has to be included below it.
QTEST_MAIN(TestAcoesBloqueio)
#include "tst_acoesbloqueio.moc"
