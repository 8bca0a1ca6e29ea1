/*
 * Drives the production block and release dialog through its real widgets against a live
 * PostgreSQL database, then reads the block, history and label tables to see what was stored. A
 * typical test puts the selected ids in the IN-clause store under key 1 (labels) or key 9
 * (blocks), opens the dialog with operation B or D, fills the fields and clicks the button while a
 * responder collects the message boxes. The outcome is judged by the texts shown, the dialog's
 * result code and the rows. The tests share one session and its data, so those that store
 * something work on different labels and compare counts with a value taken just before.
 */
#include "common/C_PesquisaGlobal5.h"
#include "common/DBControles.h"
#include "common/NumEdit.h"
#include "common/Rotinas.h"
#include "platform/ui/DataGrid.h"
#include "quality/U_BloqueioProducaoDetalhe.h"
#include "tests/support/bloqueio_apoio.h"

#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include <QScopeGuard>


using namespace bloqueio_apoio;

namespace {

// User name the tests expect in the user columns of the block and history rows that the dialog
// writes.
const QString Usuario = QStringLiteral("cq_qualidade");

// Gives the caption as it is drawn, so that its width can be measured: "Des&bloquear" becomes
// "Desbloquear". The parameter is a copy, so the caller's string keeps its mark.
QString semAtalho(QString texto) {
    return texto.remove(QLatin1Char('&'));
}

// Makes the given ids the whole selection. Both keys are cleared first, whichever one is filled,
// so that ids left by an earlier test cannot join this one's operation. An empty list leaves both
// keys without ids.
void chaves(int chave, const QList<int>& ids) {
    LimpaClausulaIn(1);
    LimpaClausulaIn(9);
    for (int id : ids)
        GravaClausulaIn(chave, db::Variant(double(id)));
}

} // namespace

// Qt runs the private slots in the order they are declared and feeds each test from the slot of
// the same name ending in _data. The order matters because rows stored by one test are still there
// for the next.
class TestBloqueioProducaoDetalhe : public QObject {
    Q_OBJECT

    Sessao s;
    // The dialog under test. abrir replaces it and cleanup destroys it, so the helpers below that
    // reach for its widgets may only be called in between.
    FormPtr<TF_BloqueioProducaoDetalhe> dlg;

    db::Database& base() { return *s.host; }

    // Finds a child of the open dialog by its object name. The default type is enough where only
    // the geometry is needed, as with B_Sair.
    template <class T = QWidget> T* w(const char* nome) { return filho<T>(*dlg, nome); }

    // Operation, company and document type are set before show, so the dialog already has them
    // when it appears. The wait for an active window matters because many tests send keys and look
    // at focusWidget, which depend on the window having the keyboard.
    void abrir(const QString& tipo, double empresa = 1, int tipoDocumento = 0) {
        dlg = TF_Single_Form5::create<TF_BloqueioProducaoDetalhe>();
        dlg->tipoOperacao = tipo;
        dlg->V_CodigoEmpresa = empresa;
        dlg->V_TipoOperacaoDocumento = tipoDocumento;
        dlg->show();
        QVERIFY(QTest::qWaitForWindowActive(dlg.get()));
    }

    // Fills the dialog as a user would leave it, without leaving the fields.
    void preencher(const QString& setor, const QString& motivo, const QString& documento,
                   const QString& texto) {
        testing::preencher(*dlg, {{"edtSetorResponsavel", setor},
                                  {"edtMotivoBloqueio", motivo},
                                  {"Edt_NumeroDocumento", documento},
                                  {"Memo_Observacao", texto}});
    }

    // The click has to run inside responder, because a message box keeps its own event loop going
    // until it is answered. In the result, vista tells whether a box appeared at all; when it is
    // false, the text and icon say nothing.
    Resposta executar() {
        return responder([&] { w<QToolButton>("B_Bloquear")->click(); });
    }

    int contar(const QString& sql) { return numero(base(), sql); }

    // Counts over the whole table, with rows of the initial data and of earlier tests included.
    // They only mean something as a difference from a count taken before the click.
    int blocos() { return contar("SELECT count(*) FROM norda_pcp.bloqueio_lote_entrada"); }
    int historicos() { return contar("SELECT count(*) FROM norda_pcp.hist_bloqueio_lote_entrada"); }
    // A null flag reads as 0, so a label that was never blocked looks the same as a released one.
    int bloqueado(int etiqueta) {
        return contar(QString("SELECT COALESCE(bloqueado, 0) FROM norda_pcp.lote_entrada "
                              "WHERE id_lote_entrada = %1")
                          .arg(etiqueta));
    }

private slots:
    void initTestCase() { s.iniciar(); }

    // Runs after every test and every data row. The dialog goes first, so that errors raised while
    // it is destroyed are still in the list. The exchange empties the list before the check, so an
    // error is reported against one test only and does not fail the next one too.
    void cleanup() {
        dlg.reset();
        const QStringList erros = std::exchange(s.erros, {});
        QVERIFY2(erros.isEmpty(), qPrintable(erros.join('\n')));
    }

    // Runs after the last cleanup, when the dialog is already gone and nothing on screen depends
    // on the module any more.
    void cleanupTestCase() { modulo::shutdown(); }

    // The documento column is whether the document number can be typed when the dialog opens with
    // document type 0: yes for a block, no for a release.
    void captionsByOperation_data() {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QStringList>("textos"); // window, button, hint, reason, memo
        QTest::addColumn<bool>("documento");
        QTest::newRow("block") << "B"
                               << QStringList{"Bloquear Produção", "&Bloquear", "Bloquear Produção",
                                              "Motivo Bloqueio", "Observação"}
                               << true;
        QTest::newRow("release") << "D"
                                 << QStringList{"Desbloquear Produção", "Des&bloquear",
                                                "Desbloquear Produção", "Motivo Desbloqueio",
                                                "Parecer"}
                                 << false;
    }

    void captionsByOperation() {
        QFETCH(QString, tipo);
        QFETCH(QStringList, textos);
        QFETCH(bool, documento);
        abrir(tipo);
        QCOMPARE((QStringList{dlg->windowTitle(), w<QToolButton>("B_Bloquear")->text(),
                              w<QToolButton>("B_Bloquear")->toolTip(),
                              w<QLabel>("lblMotivoBloqueio")->text(),
                              w<QLabel>("Lbl_ObservacaoParecer")->text()}),
                 textos);
        QCOMPARE(w<QLineEdit>("Edt_NumeroDocumento")->isEnabled(), documento);
        QCOMPARE(w<QLabel>("lblSetorResponsavel")->text(), QString("Setor Responsável"));
        QCOMPARE(w<QLabel>("Label1")->text(), QString("Número Documento"));
        // The button stands right of Sair, its caption whole in its bold font:
        // no more than the button's width less what the style puts around it.
        QVERIFY(w<QToolButton>("B_Bloquear")->x() > w("B_Sair")->x());
        // The space around the caption is taken from the size hint rather than fixed, so the check
        // holds for any style. With a caption of 70 pixels and a hint of 90, the margins are 20: a
        // button 90 wide passes (70 <= 70), one 85 wide fails (70 > 65).
        const QToolButton& botao = *w<QToolButton>("B_Bloquear");
        const int legenda = botao.fontMetrics().horizontalAdvance(semAtalho(botao.text()));
        const int margens = botao.sizeHint().width() - legenda;
        // Retried for a while instead of checked once, since the layout may still be settling
        // after the window is shown.
        QTRY_VERIFY2(legenda <= botao.width() - margens,
                     qPrintable(QStringLiteral("%1 em %2").arg(legenda).arg(botao.width())));
    }

    // Uses two dialogs: one just created, to show that the operation is B before anybody sets it,
    // and one opened normally. Escape is sent to a field, not to the dialog, so it also shows that
    // the field lets the key through to cancel.
    void creationBlocksAndEscCancels() {
        auto novo = TF_Single_Form5::create<TF_BloqueioProducaoDetalhe>();
        QCOMPARE(novo->tipoOperacao, QString("B"));
        abrir("B");
        QTest::keyClick(w<TNumEdit>("edtSetorResponsavel"), Qt::Key_Escape);
        QVERIFY(!dlg->isVisible());
        QCOMPARE(dlg->result(), int(QDialog::Rejected));
    }

    void tabOrderAndTextLimits() {
        abrir("B");
        w<TNumEdit>("edtSetorResponsavel")->setFocus();
        QStringList ordem{dlg->focusWidget()->objectName()};
        // Each Tab goes to whichever widget has the focus at that moment, so three presses give
        // four names with the starting one. The code fields are left blank, which raises no
        // warning on leaving; a box here would stop the walk.
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(dlg->focusWidget(), Qt::Key_Tab);
            ordem << dlg->focusWidget()->objectName();
        }
        QCOMPARE(ordem, (QStringList{"edtSetorResponsavel", "edtMotivoBloqueio",
                                     "Edt_NumeroDocumento", "Memo_Observacao"}));
        // Tab and Enter stay in the memo as characters.
        QTest::keyClicks(w<TMemo>("Memo_Observacao"), "a");
        QTest::keyClick(w<TMemo>("Memo_Observacao"), Qt::Key_Tab);
        QTest::keyClick(w<TMemo>("Memo_Observacao"), Qt::Key_Return);
        QCOMPARE(w<TMemo>("Memo_Observacao")->toPlainText(), QString("a\t\n"));
        QCOMPARE(dlg->focusWidget(), static_cast<QWidget*>(w<TMemo>("Memo_Observacao")));

        QCOMPARE(w<QLineEdit>("Edt_NumeroDocumento")->maxLength(), 100);
        // setPlainText leaves the cursor at the start, so it is moved to the end before the
        // insertion. Of the 20 characters inserted after 1990 only 10 fit, which shows a limit of
        // 2000 and that the excess is cut rather than the whole insertion refused.
        w<TMemo>("Memo_Observacao")->setPlainText(QString(1990, 'x'));
        w<TMemo>("Memo_Observacao")->moveCursor(QTextCursor::End);
        w<TMemo>("Memo_Observacao")->insertPlainText(QString(20, 'y'));
        QCOMPARE(w<TMemo>("Memo_Observacao")->toPlainText(), QString(1990, 'x') + QString(10, 'y'));
    }

    // The code a user types and the internal id are different numbers: sector 20 has id 2 and
    // release reason 12 has id 6. An empty aviso means that no box is expected, and id 0 means
    // that nothing was resolved.
    void codeFields_data() {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("sufixo");
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("descricao");
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("aviso");
        const QString setorFalta = "ATENÇÃO! SetorResponsavel não localizada.Por favor verifique.";
        const QString motivoFalta = "ATENÇÃO! MotivoBloqueio não localizada.Por favor verifique.";
        QTest::newRow("sector") << "B"
                                << "SetorResponsavel"
                                << "20"
                                << "Produção" << 2 << "";
        QTest::newRow("inactive sector") << "B"
                                         << "SetorResponsavel"
                                         << "40"
                                         << "" << 0 << setorFalta;
        // A sector whose active flag is null counts as inactive: it gets the same warning as one
        // that is switched off or does not exist.
        QTest::newRow("sector active null") << "B"
                                            << "SetorResponsavel"
                                            << "50"
                                            << "" << 0 << setorFalta;
        QTest::newRow("unknown sector") << "B"
                                        << "SetorResponsavel"
                                        << "99"
                                        << "" << 0 << setorFalta;
        // A blank code, like the zero in the next row, means that the field was not filled in. It
        // clears the description and resolves no id, but without the warning that an unknown code
        // brings.
        QTest::newRow("blank sector") << "B"
                                      << "SetorResponsavel"
                                      << ""
                                      << "" << 0 << "";
        QTest::newRow("zero sector") << "B"
                                     << "SetorResponsavel"
                                     << "0"
                                     << "" << 0 << "";
        QTest::newRow("block reason") << "B"
                                      << "MotivoBloqueio"
                                      << "3"
                                      << "Suspeita de contaminação" << 3 << "";
        // Reasons belong to one operation. Code 11 exists, but only for releases, so on a block it
        // is treated as not found; the next row checks the opposite direction with code 1.
        QTest::newRow("release reason on a block") << "B"
                                                   << "MotivoBloqueio"
                                                   << "11"
                                                   << "" << 0 << motivoFalta;
        QTest::newRow("block reason on a release") << "D"
                                                   << "MotivoBloqueio"
                                                   << "1"
                                                   << "" << 0 << motivoFalta;
        QTest::newRow("release reason") << "D"
                                        << "MotivoBloqueio"
                                        << "12"
                                        << "Reinspeção aprovada" << 6 << "";
        QTest::newRow("inactive reason") << "B"
                                         << "MotivoBloqueio"
                                         << "4"
                                         << "" << 0 << motivoFalta;
    }

    // Typed and left with Tab: the description and internal id follow, or
    // the warning names the field.
    void codeFields() {
        QFETCH(QString, tipo);
        QFETCH(QString, sufixo);
        QFETCH(QString, codigo);
        QFETCH(QString, descricao);
        QFETCH(int, id);
        QFETCH(QString, aviso);
        abrir(tipo);
        auto* edt = w<TNumEdit>(qPrintable("edt" + sufixo));
        auto* txt = w<QLabel>(qPrintable("txt" + sufixo));
        // A leftover description is planted first, so that the rows expecting an empty one prove
        // that the dialog cleared it and not merely that it was never set.
        txt->setText("anterior");
        edt->setFocus();
        QTest::keyClicks(edt, codigo);
        // The code is checked when the field is left, so it is the Tab, not the typing, that has
        // to run inside the responder.
        const Resposta r = responder([&] { QTest::keyClick(edt, Qt::Key_Tab); });
        QCOMPARE(r.texto, aviso);
        if (r.vista)
            QCOMPARE(r.icone, QMessageBox::Warning);
        QCOMPARE(txt->text(), descricao);
        QCOMPARE(dlg->idResolvido(sufixo), qint64(id));
        // validou follows the resolved id, not the absence of a warning: a blank or zero code
        // shows no box and still counts as not validated.
        QCOMPARE(dlg->validou(), id != 0);
    }

    // The search list offers the operation's reasons only; the picked code
    // is validated at once. F3 opens the same list.
    void searchPicksACode() {
        abrir("D");
        QStringList codigos;
        // Handed to responder to deal with the window that opens. If that is the search form, it
        // notes the first column of every row, moves to the second record and confirms. Any other
        // window is just closed, so the test fails on its comparisons instead of hanging. Inside
        // the lambda, w is that window and not the lookup helper of the class.
        auto escolherSegunda = [&](QWidget* w) {
            auto* pesquisa = qobject_cast<TF_PesquisaGlobal5*>(w);
            if (!pesquisa)
                return w->close();
            db::Query& q = pesquisa->Query();
            for (int r = 0; r < q.recordCount(); ++r)
                codigos << q.text(r, 0);
            // Record numbers start at 1 while the row index of text starts at 0, so record 2 is
            // the second code noted: 12 among the release reasons and 20 among the sectors.
            q.setRecNo(2);
            pesquisa->B_OKClick();
            return true;
        };
        w<TNumEdit>("edtMotivoBloqueio")->setFocus();
        responder([&] { QTest::keyClick(w<TNumEdit>("edtMotivoBloqueio"), Qt::Key_F3); },
                  QMessageBox::NoButton, escolherSegunda);
        QCOMPARE(codigos, (QStringList{"11", "12"}));
        QCOMPARE(w<TNumEdit>("edtMotivoBloqueio")->text(), QString("12"));
        QCOMPARE(w<QLabel>("txtMotivoBloqueio")->text(), QString("Reinspeção aprovada"));
        QCOMPARE(dlg->idResolvido("MotivoBloqueio"), qint64(6));

        // The lambda appends to the list, so the codes of the first search must go before the
        // second one.
        codigos.clear();
        responder([&] { w<QToolButton>("btnSetorResponsavel")->click(); }, QMessageBox::NoButton,
                  escolherSegunda);
        QCOMPARE(codigos, (QStringList{"10", "20", "30"})); // active sectors only
        QCOMPARE(w<QLabel>("txtSetorResponsavel")->text(), QString("Produção"));
        // This search was started with the button, and the focus still has to end in the code
        // field it belongs to.
        QCOMPARE(dlg->focusWidget(), static_cast<QWidget*>(w<TNumEdit>("edtSetorResponsavel")));
    }

    void searchFailureNamesTheField() {
        abrir("B");
        // Taking away the read permission makes the server itself refuse the search query.
        s.banco->superExec("REVOKE SELECT ON norda_pcp.setor_industria FROM norda_user");
        w<TNumEdit>("edtSetorResponsavel")->setFocus();
        const Resposta r =
            responder([&] { QTest::keyClick(w<TNumEdit>("edtSetorResponsavel"), Qt::Key_F3); });
        // Given back before the first comparison: a failing QCOMPARE leaves the function at once,
        // and the later tests would then find the sector table unreadable.
        s.banco->superExec("GRANT SELECT ON norda_pcp.setor_industria TO norda_user");
        QCOMPARE(r.texto, QString("Falha na pesquisa do Campo (SetorResponsavel)."));
        QCOMPARE(r.icone, QMessageBox::Critical);
        QVERIFY(dlg->isVisible());
    }

    // Apart from the row about the sector's own warning, each row has a single wrong value and the
    // rest filled in as far as its operation needs, so the text shows which check stopped the
    // click.
    void checksBeforeExecuting_data() {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QStringList>("campos"); // sector, reason, document, text
        QTest::addColumn<QString>("aviso");
        QTest::newRow("no sector")
            << "B" << QStringList{"", "1", "NC-1", "obs"}
            << "OPERAÇÃO NÃO PERMITIDA! É necessário informar um Setor Responsável Válido. Por "
               "favor verifique.";
        QTest::newRow("zero reason")
            << "B" << QStringList{"10", "0", "NC-1", "obs"}
            << "OPERAÇÃO NÃO PERMITIDA! É necessário informar um Motivo Válido. Por favor "
               "verifique.";
        // The remaining fields are empty too, yet only the warning about the unknown sector is
        // expected, not a further one about the missing values.
        QTest::newRow("unknown sector: its own warning")
            << "B" << QStringList{"77", "", "", ""}
            << "ATENÇÃO! SetorResponsavel não localizada.Por favor verifique.";
        QTest::newRow("reason of the other type")
            << "D" << QStringList{"10", "2", "", "parecer bem longo"}
            << "ATENÇÃO! MotivoBloqueio não localizada.Por favor verifique.";
        // A document number made only of spaces counts as missing, just as an opinion made only of
        // white space does in the next row.
        QTest::newRow("block without document")
            << "B" << QStringList{"10", "1", "   ", "obs"}
            << "OPERAÇÃO NÃO PERMITIDA! É necessário informar o campo \"Número Documento\".";
        QTest::newRow("release without opinion")
            << "D" << QStringList{"10", "11", "", " \n\t "}
            << "OPERAÇÃO NÃO PERMITIDA! Para realizar o Desbloqueio, é necessário informar o "
               "Parecer!.";
        // The length is taken without the surrounding white space: this text is 14 characters as
        // typed but 10 once trimmed, and the opinion needs more than 10. The 11 digits used in
        // releaseLabelKeepsTheOpinionAsTyped are the shortest that pass.
        QTest::newRow("opinion of 10 characters")
            << "D" << QStringList{"10", "11", "", "  0123456789 \n"}
            << "OPERAÇÃO NÃO PERMITIDA! Para realizar o Desbloqueio, é necessário informar o "
               "Parecer com valor maior que 10 caracteres!.";
    }

    // Each check stops the click with its warning; the dialog stays open and
    // nothing is stored.
    void checksBeforeExecuting() {
        QFETCH(QString, tipo);
        QFETCH(QStringList, campos);
        QFETCH(QString, aviso);
        // A label is selected in every row, so an empty selection cannot be the reason why nothing
        // is stored.
        chaves(1, {1});
        abrir(tipo);
        preencher(campos[0], campos[1], campos[2], campos[3]);
        const int antes = historicos();
        const Resposta r = executar();
        QCOMPARE(r.texto, aviso);
        QCOMPARE(r.icone, QMessageBox::Warning);
        QVERIFY(dlg->isVisible());
        QCOMPARE(historicos(), antes);
    }

    void blockOneLabel() {
        chaves(1, {1});
        abrir("B");
        // Codes 20 and 2 resolve to sector id 2 and reason id 2, the values expected in the rows
        // below. The spaces around the texts are deliberate, to show that they are stored as
        // typed.
        preencher("20", "2", " NC-T-01 ", "  Caixa amassada  ");
        const int antes = blocos();
        const Resposta r = executar();
        QVERIFY2(!r.vista, qPrintable(r.texto));
        QCOMPARE(dlg->result(), int(QDialog::Accepted));
        QVERIFY(!dlg->isVisible());
        QCOMPARE(blocos(), antes + 1);

        // Descending order puts the new block first. The date is compared inside the server,
        // against its own clock and with two minutes of tolerance, so the clock of the test
        // machine plays no part.
        const QStringList bloco = linha(
            base(), "SELECT codigo_empresa, id_setor_industria, id_motivo_bloqueio, "
                    "numero_documento, observacao, usuario_bloqueio, "
                    "abs(extract(epoch FROM localtimestamp - data_bloqueio)) < 120, "
                    "data_desbloqueio IS NULL, id_boletim_ocorrencia_dev IS NULL, "
                    "id_bloqueio_lote_entrada "
                    "FROM norda_pcp.bloqueio_lote_entrada ORDER BY id_bloqueio_lote_entrada DESC");
        // The tenth column, the generated block id, cannot be known beforehand and is left out
        // here. It is used below as bloco[9] to check that the label's history row points to this
        // very block.
        QCOMPARE(bloco.mid(0, 9), (QStringList{"1", "2", "2", " NC-T-01 ", "  Caixa amassada  ",
                                               Usuario, "True", "True", "True"}));
        const QStringList hist =
            linha(base(), "SELECT id_setor_industria, id_motivo_bloqueio, bloqueado, usuario, "
                          "id_bloqueio_lote_entrada, numero_documento, observacao_parecer, "
                          "abs(extract(epoch FROM localtimestamp - data_operacao)) < 120 "
                          "FROM norda_pcp.hist_bloqueio_lote_entrada WHERE id_lote_entrada = 1 "
                          "ORDER BY id_hist_bloqueio_lote_entrada DESC");
        QCOMPARE(hist, (QStringList{"2", "2", "1", Usuario, bloco[9], " NC-T-01 ",
                                    "  Caixa amassada  ", "True"}));
        QCOMPARE(bloqueado(1), 1);
    }

    // A release from the labels list (labels whose block has no document
    // number) belongs to no block, keeps the opinion as typed and leaves the
    // block open.
    void releaseLabelKeepsTheOpinionAsTyped() {
        // Builds by hand what an earlier block would have left: the block without a document
        // number, the history row that ties label 15 to it, and the flag on the label. This test
        // runs after blockOneLabel, whose search for the newest block by highest id would
        // otherwise find id 900.
        s.banco->superExec(
            "INSERT INTO norda_pcp.bloqueio_lote_entrada (id_bloqueio_lote_entrada, "
            "codigo_empresa, id_setor_industria, id_motivo_bloqueio, usuario_bloqueio, "
            "data_bloqueio) VALUES (900, 1, 1, 1, 'cq_qualidade', '2024-03-09 10:00:00')");
        s.banco->superExec("INSERT INTO norda_pcp.hist_bloqueio_lote_entrada (id_lote_entrada, "
                           "id_setor_industria, id_motivo_bloqueio, bloqueado, data_operacao, "
                           "usuario, id_bloqueio_lote_entrada) VALUES (15, 1, 1, 1, "
                           "'2024-03-09 10:00:00', 'cq_qualidade', 900)");
        s.banco->superExec(
            "UPDATE norda_pcp.lote_entrada SET bloqueado = 1 WHERE id_lote_entrada = 15");

        chaves(1, {15});
        abrir("D");
        // Eleven digits once trimmed, just enough for an opinion. The spaces must survive into the
        // history row, where release reason 11 appears as id 5.
        preencher("20", "11", "", " 01234567890 ");
        const Resposta r = executar();
        QVERIFY2(!r.vista, qPrintable(r.texto));
        QCOMPARE(dlg->result(), int(QDialog::Accepted));
        QCOMPARE(linha(base(), "SELECT bloqueado, id_bloqueio_lote_entrada IS NULL, "
                               "numero_documento IS NULL, observacao_parecer, id_motivo_bloqueio "
                               "FROM norda_pcp.hist_bloqueio_lote_entrada WHERE id_lote_entrada = "
                               "15 ORDER BY id_hist_bloqueio_lote_entrada DESC"),
                 (QStringList{"0", "True", "True", " 01234567890 ", "5"}));
        QCOMPARE(bloqueado(15), 0);
        QCOMPARE(linha(base(), "SELECT data_desbloqueio IS NULL FROM "
                               "norda_pcp.bloqueio_lote_entrada WHERE id_bloqueio_lote_entrada = "
                               "900"),
                 QStringList{"True"});
    }

    // Blocks of key 9: an open block is released with its held labels; an
    // already released block keeps its data, and its label now held by
    // another block stays blocked.
    void releaseWholeBlocks() {
        // Key 9 holds block ids, unlike key 1, which holds labels. Block 1 is the open one and
        // block 3 the one already released.
        chaves(9, {1, 3});
        abrir("D", 1, 1);
        w<QLineEdit>("Edt_NumeroDocumento")->setText("NC-2024-001");
        preencher("10", "12", "NC-2024-001", "Reinspeção geral aprovada");
        // The entire row of block 3 is kept and compared again after the release, so a change in
        // any of its columns is noticed.
        const QStringList bloco3 = linha(base(), "SELECT * FROM norda_pcp.bloqueio_lote_entrada "
                                                 "WHERE id_bloqueio_lote_entrada = 3");
        const int antes = historicos();
        const Resposta r = executar();
        QVERIFY2(!r.vista, qPrintable(r.texto));
        QCOMPARE(dlg->result(), int(QDialog::Accepted));
        QCOMPARE(
            linha(base(), "SELECT id_setor_industria, id_motivo_bloqueio, "
                          "parecer_desbloqueio, usuario_desbloqueio, numero_documento, "
                          "data_desbloqueio IS NOT NULL FROM "
                          "norda_pcp.bloqueio_lote_entrada WHERE id_bloqueio_lote_entrada = 1"),
            (QStringList{"1", "6", "Reinspeção geral aprovada", Usuario, "NC-2024-001", "True"}));
        // One history row for each label that block 1 still held. Label 22 left it earlier and
        // must not get another.
        QCOMPARE(historicos(), antes + 4); // labels 10, 12, 20, 21; not 22, freed before
        for (int etiqueta : {10, 12, 20, 21})
            QCOMPARE(bloqueado(etiqueta), 0);
        QCOMPARE(contar("SELECT count(*) FROM norda_pcp.hist_bloqueio_lote_entrada WHERE "
                        "id_bloqueio_lote_entrada = 1 AND bloqueado = 0 AND numero_documento = "
                        "'NC-2024-001'"),
                 4);
        QCOMPARE(linha(base(), "SELECT * FROM norda_pcp.bloqueio_lote_entrada "
                               "WHERE id_bloqueio_lote_entrada = 3"),
                 bloco3);
        // Label 25 was once part of block 3 and is now held by another block, so processing block
        // 3 must not free it.
        QCOMPARE(bloqueado(25), 1);
    }

    // The server refuses (a closed accounting period): the box shows why,
    // the dialog ends with Cancel and nothing is stored.
    void failureClosesWithCancel() {
        // Label 50 together with company 3 falls in the period that the server refuses. The fields
        // themselves are valid, so the click gets past the dialog's own checks.
        chaves(1, {50});
        abrir("B", 3);
        preencher("10", "1", "NC-CAMPO-T", "obs");
        const int antes = historicos();
        const int blocosAntes = blocos();
        const Resposta r = executar();
        QVERIFY(r.texto.startsWith("Falha ao Bloquear os Produtos da Produção!\r\nCTB_ONLINE"));
        // Only the server's message itself may reach the user, without its error prefix or the
        // context trace that follows it.
        QVERIFY2(!r.texto.contains("CONTEXT") && !r.texto.contains("ERRO"), qPrintable(r.texto));
        QCOMPARE(r.icone, QMessageBox::Critical);
        // Unlike a failed check, which leaves the dialog open for correction, a refusal by the
        // server closes it.
        QCOMPARE(dlg->result(), int(QDialog::Rejected));
        QVERIFY(!dlg->isVisible());
        QCOMPARE(historicos(), antes);
        QCOMPARE(blocos(), blocosAntes);
        QCOMPARE(bloqueado(50), 0);
        // The failed operation must have been rolled back: the connection is shared, and a
        // transaction left open would swallow the work of the following tests.
        QVERIFY(!Data_Base().inTransaction());
    }

    // The server's refusals reach the box in Portuguese, after the dialog's
    // own first line: the raw English report never does.
    void serverRefusalsAreTranslated_data() {
        QTest::addColumn<double>("empresa");
        QTest::addColumn<bool>("travada"); // another session holds the label's row
        QTest::addColumn<QString>("texto");
        QTest::newRow("lock timeout")
            << 1.0 << true
            << "Registro bloqueado por outra estação. Aguarde alguns instantes e tente novamente.";
        QTest::newRow("integer out of range")
            << 3e9 << false << "Valor fora dos limites do campo: verifique o número informado.";
    }

    void serverRefusalsAreTranslated() {
        QFETCH(double, empresa);
        QFETCH(bool, travada);
        QFETCH(QString, texto);
        auto outra = sessaoAdministrador(*s.banco);
        // The row lock lasts as long as the other session's transaction, which stays open until
        // the end of the test.
        if (travada) {
            outra->startTransaction();
            outra->execute("SELECT 1 FROM norda_pcp.lote_entrada WHERE id_lote_entrada = 110 "
                           "FOR UPDATE");
        }
        // Makes the wait for the locked row fail after a tenth of a second instead of lasting
        // forever. The guard restores the default even when a comparison leaves the function
        // early.
        Data_Base().execute("SET lock_timeout = '100ms'");
        const auto limite = qScopeGuard([] { Data_Base().execute("RESET lock_timeout"); });
        chaves(1, {110});
        abrir("B", empresa);
        preencher("10", "1", "NC-TRADUZIDA", "obs");
        const Resposta r = executar();
        QCOMPARE(r.texto, "Falha ao Bloquear os Produtos da Produção!\r\n" + texto);
        QCOMPARE(r.icone, QMessageBox::Critical);
        QCOMPARE(dlg->result(), int(QDialog::Rejected));
        // A plain SELECT does not wait for a row lock, so the flag can be read while the other
        // session still holds the row.
        QCOMPARE(bloqueado(110), 0);
    }

    // The connection is ended from outside while the block is written: before
    // the COMMIT (the routine waits for a row another session holds), during
    // it (a check at commit time waits) and after the server committed (the
    // COMMIT waits for a standby). The user connects again and is told truly
    // whether the block was stored.
    void lostConnectionTellsWhetherTheBlockWasStored_data() {
        // Each phase has its own label, so a block stored or refused in one row has no effect on
        // the next.
        QTest::addColumn<QString>("fase");
        QTest::addColumn<int>("etiqueta");
        QTest::addColumn<bool>("gravado");
        QTest::newRow("before the COMMIT") << "antes" << 111 << false;
        QTest::newRow("during the COMMIT") << "durante" << 112 << false;
        QTest::newRow("after the server committed") << "depois" << 113 << true;
    }

    void lostConnectionTellsWhetherTheBlockWasStored() {
        QFETCH(QString, fase);
        QFETCH(int, etiqueta);
        QFETCH(bool, gravado);
        // Supplies the process id of the server session to be ended. Being declared first, it is
        // destroyed last, after the cleanup guard and the session that holds the locks.
        ModuloEmSessaoPropria modulo(s);
        auto outra = sessaoAdministrador(*s.banco);
        // The kind of wait in which the session must be found before it is ended: a lock in the
        // first two phases, the standby in the third.
        QString espera = Derrubada::EsperaTrava;
        if (fase == "antes") {
            outra->startTransaction();
            outra->execute(QString("SELECT 1 FROM norda_pcp.lote_entrada WHERE id_lote_entrada = "
                                   "%1 FOR UPDATE")
                               .arg(etiqueta));
        } else if (fase == "durante") {
            // The function waits for the advisory lock that the other session takes below.
            // SECURITY DEFINER runs it with the rights of its creator, whoever fires the trigger;
            // the result of an AFTER trigger is ignored, hence the NULL.
            s.banco->superExec(
                "CREATE FUNCTION public.espera_no_commit() RETURNS trigger LANGUAGE plpgsql "
                "SECURITY DEFINER AS $$ BEGIN PERFORM pg_advisory_xact_lock(7312, 5); "
                "RETURN NULL; END $$");
            // Only a constraint trigger can be deferred. Initially deferred, it does not fire at
            // the INSERT but when the transaction commits, which places the wait inside the
            // COMMIT.
            s.banco->superExec("CREATE CONSTRAINT TRIGGER tg_espera_no_commit AFTER INSERT ON "
                               "norda_pcp.operacao_bloqueio DEFERRABLE INITIALLY DEFERRED FOR "
                               "EACH ROW EXECUTE FUNCTION public.espera_no_commit()");
            outra->startTransaction();
            outra->execute("SELECT pg_advisory_xact_lock(7312, 5)");
        } else {
            espera = Derrubada::EsperaReplica;
        }
        // Runs on every way out. The rollback comes first: it frees a session still waiting in its
        // COMMIT, whose lock on the table would hold up the DROP. CASCADE removes the trigger
        // along with the function.
        const auto limpa = qScopeGuard([&] {
            if (outra->inTransaction())
                outra->rollback();
            if (fase == "durante")
                s.banco->superExec("DROP FUNCTION public.espera_no_commit() CASCADE");
        });

        chaves(1, {etiqueta});
        abrir("B");
        preencher("10", "1", "NC-QUEDA", "conexão derrubada");
        const int antes = blocos();
        // From here on this session's commits wait for the standby that never answers.
        if (fase == "depois")
            Data_Base().execute("SET synchronous_commit = on");
        // Has to be in place before the click, because executar does not return until the dialog
        // has finished with the lost connection.
        Derrubada derrubada(*s.banco, modulo.pid, espera);
        const Resposta r = executar();
        QVERIFY(derrubada.terminar());
        // Three boxes in this order: connection lost, connection restored, then the outcome. The
        // dialog's failure line stands before the outcome only when nothing was stored.
        QCOMPARE(r.textos, (QStringList{MensagemConexaoPerdida, ConexaoRestabelecida,
                                        gravado ? QuedaComGravacao
                                                : "Falha ao Bloquear os Produtos da Produção!\r\n" +
                                                      QuedaSemGravacao}));
        // The result follows what the server really kept: a block that was committed counts as
        // accepted even though its confirmation never arrived.
        QCOMPARE(dlg->result(), int(gravado ? QDialog::Accepted : QDialog::Rejected));
        QCOMPARE(blocos(), antes + int(gravado));
        QCOMPARE(bloqueado(etiqueta), int(gravado));
        QCOMPARE(contar(QString("SELECT count(*) FROM norda_pcp.hist_bloqueio_lote_entrada "
                                "WHERE id_lote_entrada = %1")
                            .arg(etiqueta)),
                 int(gravado));
    }

    // Another station blocks the same label while this one is about to: it
    // waits for the other's commit, then stores nothing and says why.
    void concurrentBlockOfTheSameLabel() {
        auto outra = s.outraEstacao();
        {
            // The other station needs its own selection of label 13, since chaves fills the one of
            // this session. It is inserted before the transaction below begins.
            db::Query q(*outra);
            q.setSqlText("INSERT INTO norda.clausula_in (chave, numero) VALUES (1, 13)");
            q.execSql();
        }
        // The routine is called directly and left uncommitted, so the label stays locked while
        // this station tries to block it.
        outra->startTransaction();
        outra->execute("SELECT norda_pcp.executa_bloqueio_desbloqueio(1, 1, 'B', 'NC-OUTRA', "
                       "'outra estação', 1, 0)");

        chaves(1, {13});
        abrir("B");
        preencher("10", "1", "NC-ESTA", "esta estação");
        // Taken while the other station's block is uncommitted and therefore invisible here. That
        // is why the count grows by one below although this station stores nothing.
        const int antes = blocos();
        Resposta r;
        // The helper's result says whether the click really had to wait. Without that check the
        // test could pass with the two operations merely running one after the other.
        QVERIFY2(enquantoOutraEstacaoTrava(*s.banco, *outra, [&] { r = executar(); }),
                 "the block did not wait for the other station's lock");
        QVERIFY2(r.texto.startsWith("Falha ao Bloquear os Produtos da Produção!\r\n") &&
                     r.texto.contains("etiqueta"),
                 qPrintable(r.texto));
        QCOMPARE(dlg->result(), int(QDialog::Rejected));
        QCOMPARE(blocos(), antes + 1); // the other station's only
        QCOMPARE(contar("SELECT count(*) FROM norda_pcp.hist_bloqueio_lote_entrada "
                        "WHERE id_lote_entrada = 13"),
                 1);
        QCOMPARE(linha(base(), "SELECT numero_documento FROM norda_pcp.hist_bloqueio_lote_entrada "
                               "WHERE id_lote_entrada = 13"),
                 QStringList{"NC-OUTRA"});
    }
};

// The moc file is included after this because the Q_OBJECT class is defined in this source file
// and not in a header.
QTEST_MAIN(TestBloqueioProducaoDetalhe)
#include "tst_bloqueioproducaodetalhe.moc"
