/*
 * Drives the blocked-document detail dialog through its widgets, from opening and code checks to
 * release and correction, and compares messages, focus and dialog result with the rows stored. A
 * test opens a block with abrir(), types into the fields, clicks inside responder(), which
 * captures the boxes, and then queries the tables. There is no choice of labels here: a release
 * frees the ones the block still holds. The data is set up once and shared, so the order of the
 * slots counts. Block 1 is shown before it is released, block 4 serves the refusals before another
 * station releases it, and block 5 must survive the lost connection unchanged for the correction
 * test.
 */
#include "common/C_PesquisaGlobal5.h"
#include "common/DBControles.h"
#include "common/NumEdit.h"
#include "platform/ui/DataGrid.h"
#include "quality/U_BloqueioProducaoDetalheDocumento.h"
#include "tests/support/bloqueio_apoio.h"

#include <QGroupBox>
#include <QToolButton>


using namespace bloqueio_apoio;

namespace {

// Expected as the user of both the blocks and the releases, including those made through the
// second station's connection.
const QString Usuario = QStringLiteral("cq_qualidade");
// The outer spaces are deliberate. The length rule counts the text without them, while the stored
// opinion must keep them, so comparing with this constant catches a release that trims what it
// saves.
const QString ParecerValido = QStringLiteral("  Reinspeção aprovada pela qualidade  ");

} // namespace

class TestBloqueioProducaoDetalheDocumento : public QObject {
    Q_OBJECT

    Sessao s;
    // Replaced when a test opens a dialog and released in cleanup(), so no dialog lives on into
    // the next test.
    FormPtr<TF_BloqueioProducaoDetalheDocumento> dlg;

    db::Database& base() { return *s.host; }

    template <class T = QWidget> T* w(const char* nome) { return filho<T>(*dlg, nome); }

    // As the blocked-documents tab opens it, or bare (correction mode).
    void abrir(int bloqueio, bool comoAba = true) {
        // The order is fixed: create, load the block, switch to release mode, show. The fields are
        // used only once the window is active, because key presses and focusWidget() depend on it.
        dlg = TF_Single_Form5::create<TF_BloqueioProducaoDetalheDocumento>();
        dlg->abrir(bloqueio);
        if (comoAba)
            dlg->prepararDesbloqueio();
        dlg->show();
        QVERIFY(QTest::qWaitForWindowActive(dlg.get()));
    }

    // Fills the release as a user leaving the cursor in the last field would.
    void preencher(const QString& setor, const QString& motivo, const QString& parecer) {
        testing::preencher(*dlg, {{"Edt_SetorResponsavel", setor},
                                  {"Edt_MotivoBloqueio", motivo},
                                  {"DBMemo2", parecer}});
    }

    // Unlike the return dialog, this one asks no confirmation: a release that succeeds shows no
    // box at all, which releaseWholeBlock() checks through r.vista.
    Resposta desbloquear() {
        return responder([&] { w<QToolButton>("B_Desbloqueio")->click(); });
    }

    // Lists the labels in the order the grid shows them, so comparing the result checks the
    // sorting as well as the content.
    QStringList etiquetas() {
        QStringList r;
        db::Query& q = *w<db::Query>("Qr_Lote_Entrada");
        for (int linha : w<ui::DataGrid>("Grid_LoteEntrada")->visibleRows())
            r << q.text(linha, q.fieldIndex("NUMERO_CAIXA"));
        return r;
    }

    int contar(const QString& sql) { return numero(base(), sql); }
    int historicos() { return contar("SELECT count(*) FROM norda_pcp.hist_bloqueio_lote_entrada"); }
    // Seven values, with sector and reason as internal ids: code 20 reads "2" and code 11 reads
    // "5". Index 6 tells whether the block has a release time, and the refusal tests read just
    // that one.
    QStringList bloco(int id) {
        return linha(base(), QString("SELECT id_setor_industria, id_motivo_bloqueio, "
                                     "numero_documento, observacao, parecer_desbloqueio, "
                                     "usuario_desbloqueio, data_desbloqueio IS NOT NULL FROM "
                                     "norda_pcp.bloqueio_lote_entrada WHERE "
                                     "id_bloqueio_lote_entrada = %1")
                                 .arg(id));
    }

    // Types a code and leaves the field with Tab.
    Resposta digitar(TNumEdit* edt, const QString& codigo) {
        // Only the Tab runs inside responder(), since the code is checked when the field loses
        // focus and that is when a warning box can open.
        testing::digitar(edt, codigo);
        return responder([&] { QTest::keyClick(edt, Qt::Key_Tab); });
    }

private slots:
    void initTestCase() { s.iniciar(); }

    void cleanup() {
        // Destroying the dialog before the errors are read makes those raised while it closes
        // count too. Emptying the list with the exchange keeps one failing test from failing the
        // next.
        dlg.reset();
        const QStringList erros = std::exchange(s.erros, {});
        QVERIFY2(erros.isEmpty(), qPrintable(erros.join('\n')));
    }

    void cleanupTestCase() { modulo::shutdown(); }

    // The open block, its labels ordered by product, production date and id,
    // and the screen as the tab shows it.
    void showsBlockAndItsLabels() {
        abrir(1);
        QCOMPARE(dlg->objectName(), QString("F_BloqueioProducaoDetalheDocumento"));
        QCOMPARE(dlg->windowTitle(), QString("Detalhes Bloqueio"));
        QVERIFY(dlg->windowState() & Qt::WindowMaximized);
        QVERIFY(dlg->windowFlags() & Qt::WindowMaximizeButtonHint);
        QCOMPARE(w<QGroupBox>("GroupBox_Bloqueio")->title(), QString("  Bloqueio  "));
        // The sector and the reason appear as code and name in one text, "10 Qualidade", while the
        // database checks elsewhere see only their ids.
        QCOMPARE((QStringList{w<TDBText>("DBText_UsuarioBloqueio")->text(),
                              w<TDBText>("DBText_DataBloqueio")->text(),
                              w<TDBText>("DBText_SetorBloqueador")->text(),
                              w<TDBText>("DBText_MotivoBloqueador")->text(),
                              w<TDBEdit>("Edt_NumeroDocumento")->text(),
                              w<TDBMemo>("DBMemo1")->toPlainText()}),
                 (QStringList{Usuario, "05/03/2024 10:00:00", "10 Qualidade",
                              "1 Temperatura fora do padrão", "NC-2024-001",
                              "Temperatura acima de 7 °C na câmara 01."}));
        // The block's record is already in edit state on opening, even though the tab locks its
        // document number and observation.
        QCOMPARE(w<db::Query>("Qr_HistBloqueioLoteEntrada")->state(), db::Query::State::Edit);

        // Label 22 was released alone before: its latest record is no longer the block's.
        QCOMPARE(etiquetas(), (QStringList{"100010", "100020", "100021", "100012"}));
        ui::DataGrid& grade = *w<ui::DataGrid>("Grid_LoteEntrada");
        // The footers add up the weight of the four labels and count them. A label wrongly listed,
        // such as 22, would change both.
        QCOMPARE(grade.footerText(grade.columnIndex("PESO")), QString("107,400"));
        QCOMPARE(grade.footerText(grade.columnIndex("QUANTIDADE_ETIQUETA")), QString("4"));
        QCOMPARE(grade.column(grade.columnIndex("PESO")).displayFormat, QString(",0.000"));
        // The format ",0.000" is shown with a decimal comma: 26.1 reads "26,100".
        QCOMPARE(grade.model()->displayText(0, grade.columnIndex("PESO")), QString("26,100"));
        QCOMPARE(grade.column(0).caption, QString("Código"));
        QVERIFY(!grade.isGroupPanelVisible());
        // These columns are still part of the grid and found by field name; they are only not
        // shown.
        for (const char* oculta : {"ID_LOTE_ENTRADA", "SITUACAO_BLOQUEIO",
                                   "ID_BLOQUEIO_LOTE_ENTRADA", "OBSERVACAO_PARECER"})
            QVERIFY(!grade.isColumnVisible(grade.columnIndex(oculta)));
        QCOMPARE(grade.model()->displayText(3, grade.columnIndex("STATUS")), QString("Bloqueada"));

        // Toolbar, and what the tab leaves the user.
        QVERIFY(w<QToolButton>("B_Desbloqueio")->isVisible());
        QCOMPARE(w<QToolButton>("B_Desbloqueio")->text(), QString("&Desbloquear"));
        QVERIFY(!w<QToolButton>("B_Novo")->isEnabled());
        QVERIFY(!w<QToolButton>("B_Grava")->isEnabled());
        // Compares positions on screen, which are known only once the window has been shown and
        // laid out: new, save, release, exit.
        QVERIFY(w<QToolButton>("B_Novo")->x() < w<QToolButton>("B_Grava")->x() &&
                w<QToolButton>("B_Grava")->x() < w<QToolButton>("B_Desbloqueio")->x() &&
                w<QToolButton>("B_Desbloqueio")->x() < w("B_Sair")->x());
        QVERIFY(!w<TDBEdit>("Edt_NumeroDocumento")->isEnabled());
        QVERIFY(w<TDBMemo>("DBMemo1")->isReadOnly());
        // The read-only observation takes the button colour as its background, so the user can see
        // that it cannot be edited.
        QCOMPARE(w<TDBMemo>("DBMemo1")->palette().color(QPalette::Base),
                 w<TDBMemo>("DBMemo1")->palette().color(QPalette::Button));

        // Tab goes sector, reason, opinion.
        w<TNumEdit>("Edt_SetorResponsavel")->setFocus();
        QTest::keyClick(w<TNumEdit>("Edt_SetorResponsavel"), Qt::Key_Tab);
        QCOMPARE(dlg->focusWidget(), static_cast<QWidget*>(w<TNumEdit>("Edt_MotivoBloqueio")));
        QTest::keyClick(w<TNumEdit>("Edt_MotivoBloqueio"), Qt::Key_Tab);
        QCOMPARE(dlg->focusWidget(), static_cast<QWidget*>(w<TDBMemo>("DBMemo2")));

        QTest::keyClick(w<TDBMemo>("DBMemo2"), Qt::Key_Escape);
        QCOMPARE(dlg->result(), int(QDialog::Rejected));
    }

    // A block released before the dialog opened: nothing shown, nothing to release.
    void releasedBlockOpensEmpty() {
        // Block 2 is already released. Both queries come back empty, but the label query is
        // active, unlike in the "B" case below, where it is not opened.
        abrir(2);
        QVERIFY(w<db::Query>("Qr_HistBloqueioLoteEntrada")->isEmpty());
        QCOMPARE(w<TDBText>("DBText_UsuarioBloqueio")->text(), QString());
        QVERIFY(w<db::Query>("Qr_Lote_Entrada")->active());
        QVERIFY(w<db::Query>("Qr_Lote_Entrada")->isEmpty());
    }

    // With "B" there is no release and no list.
    void blockTypeHidesRelease() {
        // Does not use abrir(), because V_TipoOperacao has to be set after the block is loaded and
        // before the window is shown. prepararDesbloqueio() is not called either.
        dlg = TF_Single_Form5::create<TF_BloqueioProducaoDetalheDocumento>();
        dlg->abrir(1);
        dlg->V_TipoOperacao = "B";
        dlg->show();
        QVERIFY(QTest::qWaitForWindowActive(dlg.get()));
        QVERIFY(!w<QToolButton>("B_Desbloqueio")->isVisible());
        QVERIFY(!w<db::Query>("Qr_Lote_Entrada")->active());
    }

    // The first column chooses the field, sector or reason. An empty aviso means the code is
    // accepted without a box, and descricao is what the label beside the field must show
    // afterwards.
    void codeExits_data() {
        QTest::addColumn<bool>("setor");
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("aviso");
        QTest::addColumn<QString>("descricao");
        QTest::newRow("unknown sector") << true << "99"
                                        << "Setor Responsável inválido ou não cadastrado."
                                        << "";
        QTest::newRow("inactive sector") << true << "40"
                                         << "Setor Responsável Manutenção inativo no sistema."
                                         << "";
        // A sector whose active flag is null counts as inactive, not as active by default.
        QTest::newRow("sector active null")
            << true << "50"
            << "Setor Responsável Laboratório Externo inativo no sistema."
            << "";
        QTest::newRow("sector") << true << "20"
                                << ""
                                << "Produção";
        // Zero is treated as an empty field: no warning and no description. The release then
        // refuses it as missing, as the "no reason" row of releaseChecks_data shows.
        QTest::newRow("sector zero") << true << "0"
                                     << ""
                                     << "";
        QTest::newRow("unknown reason") << false << "99"
                                        << "Motivo Desbloqueio inválido ou não cadastrado."
                                        << "";
        QTest::newRow("inactive reason")
            << false << "13"
            << "Motivo Desbloqueio Liberação por prazo (descontinuada) inativo no sistema."
            << "";
        // Code 1 exists, but it is a reason for blocking. The message therefore names it instead
        // of calling it unknown.
        QTest::newRow("block reason")
            << false << "1"
            << "Motivo Bloqueio Temperatura fora do padrão não é do tipo de Desbloqueio."
            << "";
        QTest::newRow("release reason") << false << "11"
                                        << ""
                                        << "Análise laboratorial aprovada";
    }

    void codeExits() {
        QFETCH(bool, setor);
        QFETCH(QString, codigo);
        QFETCH(QString, aviso);
        QFETCH(QString, descricao);
        abrir(4);
        TNumEdit* edt =
            setor ? w<TNumEdit>("Edt_SetorResponsavel") : w<TNumEdit>("Edt_MotivoBloqueio");
        QLabel* lbl = setor ? w<QLabel>("Lbl_SetorResponsavel") : w<QLabel>("Lbl_MotivoBloqueio");
        // Puts an old text in the label so that an empty result proves the exit cleared it.
        // Without this, a label that was never touched would pass the rows that expect no
        // description.
        lbl->setText("anterior");
        const Resposta r = digitar(edt, codigo);
        QCOMPARE(r.texto, aviso);
        if (!aviso.isEmpty()) {
            QCOMPARE(r.icone, QMessageBox::Warning);
            // After a warning the focus must be back in the field, even though Tab was pressed, so
            // the user can correct the code.
            QCOMPARE(dlg->focusWidget(), static_cast<QWidget*>(edt));
        }
        QCOMPARE(lbl->text(), descricao);
    }

    // F3 opens the reason list of release reasons; the pick is checked as an exit.
    void f3SearchesReleaseReasons() {
        abrir(4);
        QStringList codigos;
        w<TNumEdit>("Edt_MotivoBloqueio")->setFocus();
        // The search window opens inside the key press, so it has to be handled from the callback.
        // It reads the codes offered, picks the second record and confirms as the OK button would.
        responder([&] { QTest::keyClick(w<TNumEdit>("Edt_MotivoBloqueio"), Qt::Key_F3); },
                  QMessageBox::NoButton,
                  [&](QWidget* w) {
                      auto* pesquisa = qobject_cast<TF_PesquisaGlobal5*>(w);
                      // Some other window, such as a warning, is just closed. The code list then
                      // stays empty and the comparison below fails, instead of the test hanging.
                      if (!pesquisa)
                          return void(w->close());
                      db::Query& q = pesquisa->Query();
                      for (int r = 0; r < q.recordCount(); ++r)
                          codigos << q.text(r, 0);
                      q.setRecNo(2);
                      pesquisa->B_OKClick();
                  });
        // The blocking reasons 1 and 2 and the inactive reason 13 must not be offered.
        QCOMPARE(codigos, (QStringList{"11", "12"}));
        QCOMPARE(w<TNumEdit>("Edt_MotivoBloqueio")->text(), QString("12"));
        // The description is filled in too, so a picked code goes through the same lookup as one
        // typed and left with Tab.
        QCOMPARE(w<QLabel>("Lbl_MotivoBloqueio")->text(), QString("Reinspeção aprovada"));
    }

    // The checks in order; codes typed and never left are checked like their
    // exits. Nothing is stored and the dialog stays open.
    void releaseChecks_data() {
        // The checks run in the order sector, reason, opinion. The first row leaves all three
        // empty and must get only the sector's message.
        QTest::addColumn<QString>("setor");
        QTest::addColumn<QString>("motivo");
        QTest::addColumn<QString>("parecer");
        QTest::addColumn<QString>("aviso");
        QTest::addColumn<QString>("foco");
        const QString longo = "Parecer suficientemente longo";
        QTest::newRow("no sector")
            << ""
            << ""
            << ""
            << "OPERAÇÃO NÃO PERMITIDA! É necessário informar o campo \"Setor Responsável\"."
            << "Edt_SetorResponsavel";
        // The reason is "0", not blank: the release must refuse it just like an empty field.
        QTest::newRow("no reason")
            << "10"
            << "0"
            << ""
            << "OPERAÇÃO NÃO PERMITIDA! É necessário informar o campo \"Motivo Desbloqueio\"."
            << "Edt_MotivoBloqueio";
        // The cursor is in the opinion memo when the button is clicked, so the focus has to be
        // sent back to the sector. Reason and opinion are valid, which leaves the sector as the
        // only cause.
        QTest::newRow("inactive sector never left")
            << "40"
            << "12" << longo << "Setor Responsável Manutenção inativo no sistema."
            << "Edt_SetorResponsavel";
        QTest::newRow("unknown sector never left")
            << "77"
            << "12" << longo << "Setor Responsável inválido ou não cadastrado."
            << "Edt_SetorResponsavel";
        QTest::newRow("block reason never left")
            << "10"
            << "2" << longo << "Motivo Bloqueio Embalagem danificada não é do tipo de Desbloqueio."
            << "Edt_MotivoBloqueio";
        // Spaces and a line break count as no opinion, so the message is the one for a missing
        // text and not the one for a short text.
        QTest::newRow("no opinion") << "10"
                                    << "12"
                                    << " \n "
                                    << "OPERAÇÃO NÃO PERMITIDA! Para realizar o Desbloqueio, é "
                                       "necessário informar o Parecer!."
                                    << "DBMemo2";
        // Fifteen characters are typed and 10 are left without the outer spaces. The text must
        // have more than 10, so 10 itself is refused.
        QTest::newRow("opinion of 10 trimmed")
            << "10"
            << "12"
            << "   1234567890  "
            << "OPERAÇÃO NÃO PERMITIDA! Para realizar o Desbloqueio, é necessário informar o "
               "Parecer com valor maior que 10 caracteres!."
            << "DBMemo2";
    }

    void releaseChecks() {
        QFETCH(QString, setor);
        QFETCH(QString, motivo);
        QFETCH(QString, parecer);
        QFETCH(QString, aviso);
        QFETCH(QString, foco);
        // Block 4 is opened for each row and must still be blocked afterwards, because
        // blockReleasedMeanwhile() releases it later.
        abrir(4);
        preencher(setor, motivo, parecer);
        const int antes = historicos();
        const Resposta r = desbloquear();
        QCOMPARE(r.texto, aviso);
        QCOMPARE(r.icone, QMessageBox::Warning);
        QVERIFY(dlg->isVisible());
        QCOMPARE(dlg->focusWidget()->objectName(), foco);
        QCOMPARE(historicos(), antes);
        QCOMPARE(bloco(4).value(6), QString("False"));
    }

    // Block 1: the record takes the release's sector, reason and opinion (as
    // typed), its own document number stays; the labels it holds get release
    // rows and are freed. Label 22, released alone earlier, gets nothing.
    void releaseWholeBlock() {
        abrir(1);
        preencher("20", "11", ParecerValido);
        // Both counts are taken before the release, so the checks below measure only what it adds:
        // four rows in all and none for label 22.
        const int antes = historicos();
        const int rows22 = contar("SELECT count(*) FROM norda_pcp.hist_bloqueio_lote_entrada "
                                  "WHERE id_lote_entrada = 22");
        const Resposta r = desbloquear();
        QVERIFY2(!r.vista, qPrintable(r.texto));
        QCOMPARE(dlg->result(), int(QDialog::Accepted));
        QVERIFY(!dlg->isVisible());
        // Sector 20 and reason 11 arrive as ids 2 and 5 and replace the block's own. The document
        // number and the observation are those it was blocked with.
        QCOMPARE(bloco(1),
                 (QStringList{"2", "5", "NC-2024-001", "Temperatura acima de 7 °C na câmara 01.",
                              ParecerValido, Usuario, "True"}));
        QCOMPARE(historicos(), antes + 4);
        // Each of the four labels must have its own release row with the release's sector, reason
        // and opinion and the block's document number.
        QCOMPARE(contar("SELECT count(*) FROM norda_pcp.hist_bloqueio_lote_entrada WHERE "
                        "id_bloqueio_lote_entrada = 1 AND bloqueado = 0 AND id_setor_industria = 2 "
                        "AND id_motivo_bloqueio = 5 AND numero_documento = 'NC-2024-001' AND "
                        "observacao_parecer = '" +
                        ParecerValido + "' AND id_lote_entrada IN (10, 12, 20, 21)"),
                 4);
        QCOMPARE(contar("SELECT count(*) FROM norda_pcp.lote_entrada WHERE id_lote_entrada IN "
                        "(10, 12, 20, 21) AND bloqueado = 0"),
                 4);
        QCOMPARE(contar("SELECT count(*) FROM norda_pcp.hist_bloqueio_lote_entrada "
                        "WHERE id_lote_entrada = 22"),
                 rows22);
        // The release must end its own transaction; one left open would keep its locks and hold up
        // other sessions.
        QVERIFY(!Data_Base().inTransaction());
    }

    // The connection is ended while the release waits for a label another
    // session holds: once connected again the user is told nothing was
    // stored, after the dialog's own first line; the block stays open.
    void lostConnectionBeforeTheCommitIsToldAsNotStored() {
        // Created before the dialog is opened, because its pid identifies the session that
        // derrubada ends further down.
        ModuloEmSessaoPropria modulo(s);
        auto outra = sessaoAdministrador(*s.banco);
        outra->startTransaction();
        // Locks the row of label 27, so the release stops there before it can commit. That gives
        // the disconnection a fixed moment instead of a race.
        outra->execute("SELECT 1 FROM norda_pcp.lote_entrada WHERE id_lote_entrada = 27 "
                       "FOR UPDATE");
        abrir(5);
        preencher("20", "11", ParecerValido);
        // Has to be set up before the click, since desbloquear() does not return while the release
        // is waiting.
        Derrubada derrubada(*s.banco, modulo.pid, Derrubada::EsperaTrava);
        const Resposta r = desbloquear();
        // Confirms that the connection was really ended. Only then is the row lock given up with
        // the rollback, as an earlier one would let the release go through.
        QVERIFY(derrubada.terminar());
        outra->rollback();
        // textos holds the boxes in the order they appeared: connection lost, connection restored,
        // and then the dialog's failure line joined to the notice that nothing was stored.
        QCOMPARE(r.textos,
                 (QStringList{MensagemConexaoPerdida, ConexaoRestabelecida,
                              "Falha ao gravar dados do Bloqueio!\r\n" + QuedaSemGravacao}));
        QCOMPARE(dlg->result(), int(QDialog::Rejected));
        QCOMPARE(contar("SELECT count(*) FROM norda_pcp.bloqueio_lote_entrada "
                        "WHERE id_bloqueio_lote_entrada = 5 AND data_desbloqueio IS NULL"),
                 1);
        QCOMPARE(contar("SELECT bloqueado FROM norda_pcp.lote_entrada WHERE id_lote_entrada = 27"),
                 1);
    }

    // "&Grava", which the tab disables: document number, observation and
    // opinion of the open block; the labels' history keeps what each event
    // recorded, and the correction files the values it replaced.
    void correctionStoresTexts() {
        abrir(5, false);
        QVERIFY(w<QToolButton>("B_Grava")->isEnabled());
        QVERIFY(w<TDBEdit>("Edt_NumeroDocumento")->isEnabled());

        // A document number of spaces alone counts as missing.
        testing::preencher(*dlg, {{"Edt_NumeroDocumento", "   "}});
        Resposta r = responder([&] { w<QToolButton>("B_Grava")->click(); });
        QCOMPARE(r.texto, QString("OPERAÇÃO NÃO PERMITIDA! É necessário informar o campo "
                                  "\"Número Documento\"."));
        QCOMPARE(dlg->focusWidget(), static_cast<QWidget*>(w<TDBEdit>("Edt_NumeroDocumento")));
        // The opinion has 5 characters without its spaces and is refused, whereas the return
        // dialog saves the same text in its correction.
        testing::preencher(*dlg,
                           {{"Edt_NumeroDocumento", "NC-2024-005-R"}, {"DBMemo2", " curto "}});
        r = responder([&] { w<QToolButton>("B_Grava")->click(); });
        QCOMPARE(r.texto, QString("OPERAÇÃO NÃO PERMITIDA! É necessário informar o Parecer com "
                                  "valor maior que 10 caracteres!."));
        QCOMPARE(dlg->focusWidget(), static_cast<QWidget*>(w<TDBMemo>("DBMemo2")));
        QVERIFY(dlg->isVisible());

        // An empty opinion is allowed here.
        testing::preencher(
            *dlg, {{"DBMemo2", ""}, {"DBMemo1", "Caixas amassadas; conferidas uma a uma."}});
        r = responder([&] { w<QToolButton>("B_Grava")->click(); });
        QVERIFY2(!r.vista, qPrintable(r.texto));
        QCOMPARE(dlg->result(), int(QDialog::Accepted));
        // The sector, the reason and the missing release stay as they were; only the number and
        // the observation changed.
        QCOMPARE(bloco(5),
                 (QStringList{"3", "2", "NC-2024-005-R", "Caixas amassadas; conferidas uma a uma.",
                              "", "", "False"}));
        // The label's history row still has the old number and observation, so it goes on telling
        // what was recorded at the time of the block.
        QCOMPARE(linha(base(), "SELECT numero_documento, observacao_parecer FROM "
                               "norda_pcp.hist_bloqueio_lote_entrada WHERE "
                               "id_hist_bloqueio_lote_entrada = 23"),
                 (QStringList{"NC-2024-005", "Caixas amassadas no carregamento."}));
        QCOMPARE(linha(base(), "SELECT usuario, numero_documento_anterior, observacao_anterior, "
                               "numero_documento FROM norda_pcp.correcao_bloqueio_lote_entrada "
                               "WHERE id_bloqueio_lote_entrada = 5"),
                 (QStringList{"cq_qualidade", "NC-2024-005", "Caixas amassadas no carregamento.",
                              "NC-2024-005-R"}));
    }

    // The server refuses (closed accounting period): the failure box, Cancel,
    // nothing stored.
    void failureClosesWithCancel() {
        abrir(11);
        preencher("10", "12", ParecerValido);
        const int antes = historicos();
        const Resposta r = desbloquear();
        // Only the start is compared: the dialog's own line followed by the beginning of the
        // server's message.
        QVERIFY2(r.texto.startsWith("Falha ao gravar dados do Bloqueio!\r\nCTB_ONLINE"),
                 qPrintable(r.texto));
        QCOMPARE(r.icone, QMessageBox::Critical);
        QCOMPARE(dlg->result(), int(QDialog::Rejected));
        QCOMPARE(historicos(), antes);
        QCOMPARE(bloco(11).value(6), QString("False"));
        // The refused release must also leave no transaction open on the connection.
        QVERIFY(!Data_Base().inTransaction());
    }

    // Another station releases the same block while this one is about to:
    // this one waits for it, then says who released it and when, stores
    // nothing and closes with OK so that the list is searched again.
    void blockReleasedMeanwhile() {
        // The dialog is opened and filled while block 4 is still blocked, so what it shows is out
        // of date once the other station has released it.
        abrir(4);
        preencher("10", "12", ParecerValido);
        auto outra = s.outraEstacao();
        outra->startTransaction();
        // Releases block 4 with sector code 20 and reason code 11. The transaction stays open
        // after this call, so its locks are what the dialog's release must wait for.
        outra->execute("SELECT norda_pcp.desbloqueia_documento(4, 20, 11, "
                       "'Liberado pela outra estação.')");
        Resposta r;
        // Runs the click while the other transaction is open and fails if the release did not
        // wait. The box is captured in r, which the checks below use.
        QVERIFY2(enquantoOutraEstacaoTrava(*s.banco, *outra, [&] { r = desbloquear(); }),
                 "the release did not wait for the other station's lock");
        // The expected time is taken from the stored record, in the format the message uses,
        // because it is not known beforehand.
        const QString quando =
            linha(base(), "SELECT to_char(data_desbloqueio, 'DD/MM/YYYY HH24:MI:SS') FROM "
                          "norda_pcp.bloqueio_lote_entrada WHERE id_bloqueio_lote_entrada = 4")
                .value(0);
        QCOMPARE(r.texto, "ATENÇÃO! O bloqueio do documento NC-2024-004 já foi desbloqueado por " +
                              Usuario + " em " + quando + ". Nada foi gravado.");
        // A warning with an accepted result, unlike the server's refusal above, which is a
        // critical box and closes with Rejected.
        QCOMPARE(r.icone, QMessageBox::Warning);
        QCOMPARE(dlg->result(), int(QDialog::Accepted));
        // Ids 2 and 5 and the opinion are the other station's; the codes 10 and 12 typed here must
        // not have replaced them.
        QCOMPARE(bloco(4), (QStringList{"2", "5", "NC-2024-004",
                                        "Suspeita de contaminação cruzada na desossa.",
                                        "Liberado pela outra estação.", Usuario, "True"}));
        // Label 25 got one release row: the other station's.
        QCOMPARE(
            contar("SELECT count(*) FROM norda_pcp.hist_bloqueio_lote_entrada "
                   "WHERE id_lote_entrada = 25 AND bloqueado = 0 AND id_bloqueio_lote_entrada = 4"),
            1);
    }
};

// As the test class has Q_OBJECT and lives in this .cpp, the moc output is included after it.
QTEST_MAIN(TestBloqueioProducaoDetalheDocumento)
#include "tst_bloqueioproducaodetalhedocumento.moc"
