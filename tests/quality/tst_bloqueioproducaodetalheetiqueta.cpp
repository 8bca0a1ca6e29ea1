/*
 * Drives the block-detail dialog through its widgets against demo data and checks what it shows,
 * what it refuses and what it writes. A test opens the dialog with `abrir`, types or clicks inside
 * `responder`, which hands back the message box met on the way, and then compares the widgets, the
 * dialog result and the rows read through `base()`. The dialog, the borrowed supervisor session
 * and the collected errors are shared by the tests, so `cleanup` resets them after each one. It
 * restores no rows: what a test saves stays for the tests after it.
 */
#include "common/C_PesquisaGlobal5.h"
#include "common/DBControles.h"
#include "common/DBNumEdt.h"
#include "quality/U_BloqueioProducaoDetalheEtiqueta.h"
#include "tests/support/bloqueio_apoio.h"

#include <QToolButton>

using namespace bloqueio_apoio;

namespace {

// Label 10's block record of block 1 (demo data).
constexpr int HistoricoEtiqueta10 = 8;

} // namespace

class TestBloqueioProducaoDetalheEtiqueta : public QObject {
    Q_OBJECT

    Sessao s;
    // Replaced by each `abrir` and destroyed in `cleanup`, before the connection under it is
    // exchanged.
    FormPtr<TF_BloqueioProducaoDetalheEtiqueta> dlg;
    // Owns the connection whose handle `comoSupervisor` lends to the module. Null in the tests
    // that do not call it.
    std::unique_ptr<db::Database> supervisor;

    // The host session's own connection. While the module works on the supervisor's handle, a read
    // through here sees only what that session has committed.
    db::Database& base() { return *s.host; }

    // Looks a child up by object name, so `abrir` must have run first. The default type serves
    // checks that need no more than a plain widget, such as a position.
    template <class T = QWidget> T* w(const char* nome) { return filho<T>(*dlg, nome); }

    // Opens the dialog on one history record. With `tipo` "B" it accepts block reasons and with
    // "D" release reasons. It waits for an active window because the key presses and focus checks
    // that follow depend on one.
    void abrir(int historico, bool somenteLeitura, const QString& tipo = "B") {
        dlg = TF_Single_Form5::create<TF_BloqueioProducaoDetalheEtiqueta>();
        dlg->abrir(historico);
        dlg->V_TipoOperacao = tipo;
        if (somenteLeitura)
            dlg->somenteLeitura();
        dlg->show();
        QVERIFY(QTest::qWaitForWindowActive(dlg.get()));
    }

    // Takes the visible values in the order the expected lists use: user, time, sector code and
    // description, reason code and description, document number, note.
    QStringList mostrado() {
        return {w<TDBText>("DBText_Usuario")->text(),
                w<TDBText>("DBText_DataOperacao")->text(),
                w<TDBNumEdit>("Edt_SetorResponsavel")->text(),
                w<TDBText>("DBText_DescricaoSetor")->text(),
                w<TDBNumEdit>("Edt_MotivoBloqueio")->text(),
                w<TDBText>("DBText_DescricaoMotivo")->text(),
                w<TDBEdit>("Edt_NumeroDocumento")->text(),
                w<TDBMemo>("DBMemo1")->toPlainText()};
    }

    // Types a code and leaves the field with Tab.
    Resposta digitar(TDBNumEdit* edt, const QString& codigo) {
        // Focus events reach the field only once its window is active again
        // after a message box.
        testing::ativar(dlg.get());
        edt->setFocus();
        QTest::keyClicks(edt, codigo);
        // Only the Tab runs inside `responder`, since leaving the field is what triggers the
        // check. The text returned is empty when the code was accepted without a box.
        return responder([&] { QTest::keyClick(edt, Qt::Key_Tab); });
    }

    // The module on a supervisor's station: correcting a block is theirs.
    void comoSupervisor() {
        // Call this before `abrir`, so that the dialog loads and saves on the supervisor's
        // session.
        supervisor = testing::hostSession(*s.banco, 1, "cq_supervisor");
        // The module lets go of the handle it holds before it takes the new one, which stays the
        // property of `supervisor`.
        Data_Base().release();
        Data_Base().adopt(supervisor->handle());
    }

    // Folds the history rows of block 1 into one string, each row as JSON and in id order, so
    // comparing two snapshots reveals a changed column as well as an added or removed row.
    QString historicoBloco1() {
        return linha(base(), "SELECT string_agg(CAST(row_to_json(h) AS text), '|' ORDER BY "
                             "h.id_hist_bloqueio_lote_entrada) FROM "
                             "norda_pcp.hist_bloqueio_lote_entrada h WHERE "
                             "h.id_bloqueio_lote_entrada = 1")
            .value(0);
    }

    // Reads the current block record rather than its history. The first two parts are ids, not the
    // codes typed: sector code 20 appears as 2. In SQL a null in one of the four columns would
    // make the whole string null.
    QString bloco1() {
        return linha(base(), "SELECT id_setor_industria || '|' || id_motivo_bloqueio || '|' || "
                             "numero_documento || '|' || observacao FROM "
                             "norda_pcp.bloqueio_lote_entrada WHERE id_bloqueio_lote_entrada = 1")
            .value(0);
    }

private slots:
    void initTestCase() { s.iniciar(); }

    // Runs after failed tests too, so a test that stops halfway still gives back the supervisor's
    // session.
    void cleanup() {
        dlg.reset();
        if (supervisor) {
            // The module returns to the host's handle before the supervisor's connection is
            // closed; otherwise it would be left holding a handle that no longer exists.
            Data_Base().release();
            Data_Base().adopt(s.host->handle());
            supervisor.reset();
        }
        // The list is emptied before it is checked, so an error fails the test that caused it and
        // not the next one as well.
        const QStringList erros = std::exchange(s.erros, {});
        QVERIFY2(erros.isEmpty(), qPrintable(erros.join('\n')));
    }

    void cleanupTestCase() { modulo::shutdown(); }

    // As the quality-control form opens it: everything shown, nothing editable.
    void readOnlyRecord() {
        abrir(HistoricoEtiqueta10, true);
        QCOMPARE(dlg->windowTitle(), QString("Detalhes Bloqueio"));
        QCOMPARE(mostrado(), (QStringList{"cq_qualidade", "05/03/2024 10:00:00", "10", "Qualidade",
                                          "1", "Temperatura fora do padrão", "NC-2024-001",
                                          "Temperatura acima de 7 °C na câmara 01."}));
        // The loop variable hides the helper `w` only inside the loop body; the list itself is
        // still built with the helper.
        for (QWidget* w : std::initializer_list<QWidget*>{
                 w<TDBNumEdit>("Edt_SetorResponsavel"), w<TDBNumEdit>("Edt_MotivoBloqueio"),
                 w<TDBEdit>("Edt_NumeroDocumento"), w<QToolButton>("btnSetorResponsavel"),
                 w<QToolButton>("btnMotivoBloqueio"), w<QToolButton>("B_Grava"),
                 w<QToolButton>("B_Novo")})
            QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
        // The memo is read-only rather than disabled, so it can still take the focus and receive
        // the keys sent below. Its background takes the button colour.
        QVERIFY(w<TDBMemo>("DBMemo1")->isReadOnly());
        QCOMPARE(w<TDBMemo>("DBMemo1")->palette().color(QPalette::Base),
                 w<TDBMemo>("DBMemo1")->palette().color(QPalette::Button));
        // Checks the order from left to right: `B_Novo`, `B_Grava`, `B_Sair`.
        QVERIFY(w<QToolButton>("B_Novo")->x() < w<QToolButton>("B_Grava")->x() &&
                w<QToolButton>("B_Grava")->x() < w("B_Sair")->x());

        // Typing must neither change the text nor move the query out of Browse, which would mean
        // an edit had begun.
        w<TDBMemo>("DBMemo1")->setFocus();
        QTest::keyClicks(w<TDBMemo>("DBMemo1"), "xyz");
        QCOMPARE(w<TDBMemo>("DBMemo1")->toPlainText(),
                 QString("Temperatura acima de 7 °C na câmara 01."));
        QCOMPARE(w<db::Query>("Qr_HistBloqueioLoteEntrada")->state(), db::Query::State::Browse);
        // Escape pressed inside the memo still closes the dialog, and counts as a cancel.
        QTest::keyClick(w<TDBMemo>("DBMemo1"), Qt::Key_Escape);
        QVERIFY(!dlg->isVisible());
        QCOMPARE(dlg->result(), int(QDialog::Rejected));
    }

    // An id without a row opens an empty dialog instead of failing; an error collected on the way
    // would be reported by `cleanup`.
    void unknownRecordShowsNothing() {
        abrir(999999, true);
        // A null code shows as 0.
        QCOMPARE(mostrado(), (QStringList{"", "", "0", "", "0", "", "", ""}));
    }

    // Each row gives the field, the operation type, the code typed, the warning and the
    // description. An empty `aviso` means that the code is accepted, and `exitsRefuseCodes`
    // derives its null and focus checks from that.
    void exitsRefuseCodes_data() {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("aviso");
        QTest::addColumn<QString>("descricao");
        QTest::newRow("unknown sector") << "Setor"
                                        << "B"
                                        << "99"
                                        << "Setor Responsável inválido ou não cadastrado."
                                        << "";
        QTest::newRow("inactive sector") << "Setor"
                                         << "B"
                                         << "40"
                                         << "Setor Responsável Manutenção inativo no sistema."
                                         << "";
        // A null active flag counts as inactive.
        QTest::newRow("sector active null")
            << "Setor"
            << "B"
            << "50"
            << "Setor Responsável Laboratório Externo inativo no sistema."
            << "";
        QTest::newRow("sector") << "Setor"
                                << "B"
                                << "30"
                                << ""
                                << "Expedição";
        QTest::newRow("unknown reason") << "Motivo"
                                        << "B"
                                        << "99"
                                        << "Motivo Bloqueio inválido ou não cadastrado."
                                        << "";
        // The word Bloqueio appears twice because the reason's own description, which begins with
        // it, is inserted after the field's caption.
        QTest::newRow("inactive reason")
            << "Motivo"
            << "B"
            << "4"
            << "Motivo Bloqueio Bloqueio preventivo (descontinuado) inativo no sistema."
            << "";
        // Reason 11 exists but belongs to releases, so type "B" refuses it. The next row is the
        // mirror case: reason 1 is valid for a block and refused under "D".
        QTest::newRow("release reason for a block")
            << "Motivo"
            << "B"
            << "11"
            << "Motivo Bloqueio Análise laboratorial aprovada não é do tipo de Bloqueio."
            << "";
        QTest::newRow("block reason for a release")
            << "Motivo"
            << "D"
            << "1"
            << "Motivo Bloqueio Temperatura fora do padrão não é do tipo de Desbloqueio."
            << "";
        QTest::newRow("release reason") << "Motivo"
                                        << "D"
                                        << "12"
                                        << ""
                                        << "Reinspeção aprovada";
    }

    void exitsRefuseCodes() {
        QFETCH(QString, campo);
        QFETCH(QString, tipo);
        QFETCH(QString, codigo);
        QFETCH(QString, aviso);
        QFETCH(QString, descricao);
        abrir(HistoricoEtiqueta10, false, tipo);
        const bool setor = campo == "Setor";
        TDBNumEdit* edt =
            setor ? w<TDBNumEdit>("Edt_SetorResponsavel") : w<TDBNumEdit>("Edt_MotivoBloqueio");
        const Resposta r = digitar(edt, codigo);
        QCOMPARE(r.texto, aviso);
        QCOMPARE(
            (setor ? w<TDBText>("DBText_DescricaoSetor") : w<TDBText>("DBText_DescricaoMotivo"))
                ->text(),
            descricao);
        const QString id = setor ? "ID_SETOR_INDUSTRIA" : "ID_MOTIVO_BLOQUEIO";
        // A refused code also clears the id behind the field. Sector 30 leaves an id in the query,
        // while 99 leaves null, so a later save cannot store the previous sector under the wrong
        // code.
        QCOMPARE(w<db::Query>("Qr_HistBloqueioLoteEntrada")->field(id).isNull(), !aviso.isEmpty());
        if (!aviso.isEmpty())
            QCOMPARE(dlg->focusWidget(), static_cast<QWidget*>(edt)); // back on the field
    }

    // A supervisor's correction reaches the block record; the history keeps
    // what each event recorded, and the correction files what it replaced.
    void editModeSavesACorrectionOfTheBlock() {
        comoSupervisor();
        // Taken before the dialog opens, to prove afterwards that the correction left the history
        // untouched.
        const QString historico = historicoBloco1();
        abrir(HistoricoEtiqueta10, false);
        QVERIFY(w<QToolButton>("B_Grava")->isEnabled());
        QVERIFY(digitar(w<TDBNumEdit>("Edt_SetorResponsavel"), "20").texto.isEmpty());
        QCOMPARE(w<TDBText>("DBText_DescricaoSetor")->text(), QString("Produção"));

        QStringList codigos;
        w<TDBNumEdit>("Edt_MotivoBloqueio")->setFocus();
        responder([&] { QTest::keyClick(w<TDBNumEdit>("Edt_MotivoBloqueio"), Qt::Key_F3); },
                  QMessageBox::NoButton,
                  [&](QWidget* w) {
                      // A window other than the lookup is closed at once, so an unexpected box
                      // cannot leave the test waiting; the comparison of `codigos` then fails.
                      auto* pesquisa = qobject_cast<TF_PesquisaGlobal5*>(w);
                      if (!pesquisa)
                          return void(w->close());
                      db::Query& q = pesquisa->Query();
                      for (int r = 0; r < q.recordCount(); ++r)
                          codigos << q.text(r, 0);
                      // Records count from 1, so this is the third row, the reason with code 3.
                      q.setRecNo(3);
                      pesquisa->B_OKClick();
                  });
        // The lookup offers only what the field would accept: reason 4 is inactive, and 11 and 12
        // are release reasons.
        QCOMPARE(codigos, (QStringList{"1", "2", "3"}));
        QCOMPARE(w<TDBNumEdit>("Edt_MotivoBloqueio")->text(), QString("3"));
        QCOMPARE(w<TDBText>("DBText_DescricaoMotivo")->text(), QString("Suspeita de contaminação"));

        w<TDBEdit>("Edt_NumeroDocumento")->setFocus();
        // Selecting first makes the typed text replace the old number instead of being added to
        // it.
        w<TDBEdit>("Edt_NumeroDocumento")->selectAll();
        QTest::keyClicks(w<TDBEdit>("Edt_NumeroDocumento"), "NC-2024-001-R");
        testing::preencher(*dlg, {{"DBMemo1", " Corrigido pela qualidade "}});
        const Resposta r = responder([&] { w<QToolButton>("B_Grava")->click(); });
        // A successful save closes the dialog without showing a box.
        QVERIFY2(!r.vista, qPrintable(r.texto));
        QCOMPARE(dlg->result(), int(QDialog::Accepted));
        QVERIFY(!dlg->isVisible());

        // Sector 20 is stored as id 2, and the note keeps its outer spaces.
        QCOMPARE(bloco1(), QString("2|3|NC-2024-001-R| Corrigido pela qualidade "));
        QCOMPARE(historicoBloco1(), historico);
        // The correction row names the supervisor and holds the replaced sector id and document
        // number beside the new number.
        QCOMPARE(linha(base(),
                       "SELECT usuario, id_setor_industria_anterior, numero_documento_anterior, "
                       "numero_documento FROM norda_pcp.correcao_bloqueio_lote_entrada "
                       "WHERE id_bloqueio_lote_entrada = 1"),
                 (QStringList{"cq_supervisor", "1", "NC-2024-001", "NC-2024-001-R"}));
    }

    void saveRefusals() {
        abrir(HistoricoEtiqueta10, false);
        // Read now rather than written as a constant, because an earlier test may already have
        // corrected block 1.
        const QString antes = bloco1();
        // Two spaces count as an empty number: the save is refused, the focus goes to the field
        // and the dialog stays open.
        testing::preencher(*dlg, {{"Edt_NumeroDocumento", "  "}});
        Resposta r = responder([&] { w<QToolButton>("B_Grava")->click(); });
        QCOMPARE(r.texto, QString("OPERAÇÃO NÃO PERMITIDA! É necessário informar o campo \"Número "
                                  "Documento\"."));
        QCOMPARE(r.icone, QMessageBox::Critical);
        QCOMPARE(dlg->focusWidget(), static_cast<QWidget*>(w<TDBEdit>("Edt_NumeroDocumento")));
        QVERIFY(dlg->isVisible());

        // A sector refused on leaving leaves no id to save.
        testing::preencher(*dlg, {{"Edt_NumeroDocumento", "NC-X"}});
        QCOMPARE(digitar(w<TDBNumEdit>("Edt_SetorResponsavel"), "99").texto,
                 QString("Setor Responsável inválido ou não cadastrado."));
        // The save repeats the sector's own warning, since the refused 99 left its id null.
        r = responder([&] { w<QToolButton>("B_Grava")->click(); });
        QCOMPARE(r.texto, QString("Setor Responsável inválido ou não cadastrado."));
        r = responder([&] { w<QToolButton>("B_Grava")->click(); });
        QVERIFY(dlg->isVisible());
        QCOMPARE(bloco1(), antes);
    }

    // The connection is ended after the server committed the correction,
    // before the reply arrived: once connected again the user is told it was
    // stored, and the dialog closes as after a save.
    void lostConnectionAfterTheCommitIsToldAsStored() {
        const int historico = numero(base(), "SELECT id_hist_bloqueio_lote_entrada FROM "
                                             "norda_pcp.hist_bloqueio_lote_entrada WHERE "
                                             "id_bloqueio_lote_entrada = 5 AND bloqueado = 1 "
                                             "AND id_lote_entrada = 27");
        // Correcting a block is a supervisor's right; the module logs in again as one.
        testing::writeSiteSettings(s.dir, QStringLiteral("cq_supervisor"));
        // Created after the settings are written, because its login depends on them.
        ModuloEmSessaoPropria modulo(s, QStringLiteral("cq_supervisor"));
        abrir(historico, false);
        testing::preencher(*dlg, {{"Edt_NumeroDocumento", "NC-2024-005-Q"}});
        // From here on this session's commits wait for the standby that never answers.
        Data_Base().execute("SET synchronous_commit = on");
        // Set up before the click, since the connection has to fall while the save is waiting on
        // its commit. By then PostgreSQL has already made the commit durable locally, and only the
        // reply is outstanding.
        Derrubada derrubada(*s.banco, modulo.pid, Derrubada::EsperaReplica);
        const Resposta r = responder([&] { w<QToolButton>("B_Grava")->click(); });
        QVERIFY(derrubada.terminar());
        // Three boxes in this order: the loss, the new connection, and the word that the
        // correction was stored.
        QCOMPARE(r.textos,
                 (QStringList{MensagemConexaoPerdida, ConexaoRestabelecida, QuedaComGravacao}));
        QCOMPARE(dlg->result(), int(QDialog::Accepted));
        QCOMPARE(linha(base(), "SELECT numero_documento FROM norda_pcp.bloqueio_lote_entrada "
                               "WHERE id_bloqueio_lote_entrada = 5"),
                 QStringList{"NC-2024-005-Q"});
        // Puts the default settings back for the tests that follow.
        testing::writeSiteSettings(s.dir);
    }

    // A refused field keeps the dialog open, but an error from the database during the save closes
    // it as cancelled, with nothing stored.
    void saveFailureClosesWithCancel() {
        comoSupervisor();
        s.banco->superExec(
            "CREATE FUNCTION public.falha_forcada() RETURNS trigger LANGUAGE plpgsql AS "
            "$$ BEGIN RAISE EXCEPTION 'Falha forçada no teste.'; END $$");
        // Makes an update of a block row fail inside the server, after the dialog's own checks
        // have passed.
        s.banco->superExec(
            "CREATE TRIGGER tg_falha BEFORE UPDATE ON norda_pcp.bloqueio_lote_entrada "
            "FOR EACH ROW EXECUTE FUNCTION public.falha_forcada()");
        abrir(HistoricoEtiqueta10, false);
        const QString antes = bloco1();
        testing::preencher(*dlg, {{"Edt_NumeroDocumento", "NC-FALHA"}});
        const Resposta r = responder([&] { w<QToolButton>("B_Grava")->click(); });
        // Dropped before the first comparison, because a failing QCOMPARE returns at once and
        // would leave the trigger in place for later tests.
        s.banco->superExec("DROP TRIGGER tg_falha ON norda_pcp.bloqueio_lote_entrada");
        // The dialog's own sentence comes first, then the server's message on a new line.
        QCOMPARE(r.texto, QString("Falha ao gravar dados do Bloqueio!\r\nFalha forçada no teste."));
        QCOMPARE(r.icone, QMessageBox::Critical);
        QCOMPARE(dlg->result(), int(QDialog::Rejected));
        QCOMPARE(bloco1(), antes);
        // The correction filed before the failing write went back with it.
        QCOMPARE(numero(base(), "SELECT count(*) FROM norda_pcp.correcao_bloqueio_lote_entrada "
                                "WHERE numero_documento = 'NC-FALHA'"),
                 0);
    }
};

QTEST_MAIN(TestBloqueioProducaoDetalheEtiqueta)
#include "tst_bloqueioproducaodetalheetiqueta.moc"
