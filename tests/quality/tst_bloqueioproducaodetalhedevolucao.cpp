/*
 * Drives the return-block detail dialog through its real widgets and checks the messages, the
 * focus, the dialog result and the rows left in the database. A test opens a block with abrir(),
 * fills and ticks through the helpers, clicks a button inside responder(), which answers the box
 * and hands back its text and icon, and then reads the tables by SQL. The session and its data are
 * set up once and shared, and Qt Test runs the slots in the order they are declared. That order
 * matters: blocks 6 and 7 are first looked at untouched, then corrected or released, and later
 * tests expect what earlier ones stored.
 */
#include "common/DBControles.h"
#include "common/NumEdit.h"
#include "platform/ui/DataGrid.h"
#include "quality/U_BloqueioProducaoDetalheDevolucao.h"
#include "tests/support/bloqueio_apoio.h"

#include <QGroupBox>
#include <QToolButton>


using namespace bloqueio_apoio;

namespace {

// The user expected in usuario_desbloqueio. The second station's releases are recorded under the
// same name, so the message about an overlapping release is built from it too.
const QString Usuario = QStringLiteral("cq_qualidade");

} // namespace

class TestBloqueioProducaoDetalheDevolucao : public QObject {
    Q_OBJECT

    Sessao s;
    // Holds the dialog of the running test. abrir() replaces it, so a test can open the same block
    // again to see what was stored, and cleanup() destroys it.
    FormPtr<TF_BloqueioProducaoDetalheDevolucao> dlg;

    db::Database& base() { return *s.host; }

    template <class T = QWidget> T* w(const char* nome) { return filho<T>(*dlg, nome); }

    // The block is loaded before prepararDesbloqueio() and shown last. With comoAba false that
    // middle step is skipped and the dialog stays in correction mode, where B_Grava is used
    // instead of B_Desbloqueio. The wait for an active window is needed because the tests send
    // keys and compare the focus widget.
    void abrir(int bloqueio, bool comoAba = true) {
        dlg = TF_Single_Form5::create<TF_BloqueioProducaoDetalheDevolucao>();
        dlg->abrir(bloqueio);
        if (comoAba)
            dlg->prepararDesbloqueio();
        dlg->show();
        QVERIFY(QTest::qWaitForWindowActive(dlg.get()));
    }

    // The opinion memo is filled last, so the reason code has been typed without the test pressing
    // Tab on it. The "never left" row of releaseChecks_data depends on that.
    void preencher(const QString& setor, const QString& motivo, const QString& parecer) {
        testing::preencher(*dlg, {{"Edt_SetorResponsavel", setor},
                                  {"Edt_MotivoBloqueio", motivo},
                                  {"DBMemo2", parecer}});
    }

    ui::DataGrid& grade() { return *w<ui::DataGrid>("Grid_LoteEntrada"); }
    // Columns are looked up by field name, so the tests do not depend on their position, except
    // for the tick column, which is checked to be column 0.
    int coluna(const char* campo) { return grade().columnIndex(campo); }

    // The labels the grid shows, a "*" after the ticked ones.
    QStringList etiquetas() {
        // visibleRows() gives row numbers of the query, not positions on screen, so they can be
        // passed straight to text() and number(). Rows hidden by a filter are left out. With only
        // label 34 ticked in block 7 the result is "100033", "100034*".
        QStringList r;
        db::Query& q = *w<db::Query>("Qr_Lote_Entrada");
        for (int linha : grade().visibleRows())
            r << q.text(linha, q.fieldIndex("NUMERO_CAIXA")) +
                     (q.number(linha, q.fieldIndex("SELECIONADO")) == 1 ? "*" : "");
        return r;
    }

    // Returns the count first and the weight second, as the labels format them, with a decimal
    // comma: two ticked labels of 21,600 and 20,900 read "2,00" and "42,500".
    QStringList totais() {
        return {w<QLabel>("Lbl_QtdeDevolucaoSelecionado")->text(),
                w<QLabel>("Lbl_PesoDevolucaoSelecionado")->text()};
    }

    // Ticks a row as the user does: the tick cell and the space bar.
    void marcar(int posicao) {
        ui::GridView* view = grade().view();
        // posicao counts the rows on screen, so it is turned into a query row here and then into a
        // view index by indexOfSourceRow(). Using it directly as a query row would tick the wrong
        // label as soon as a filter hides an earlier one.
        const int linha = grade().visibleRows().at(size_t(posicao));
        view->setFocus();
        view->setCurrentIndex(grade().model()->indexOfSourceRow(linha, coluna("SELECIONADO")));
        QTest::keyClick(view, Qt::Key_Space);
    }

    void filtrarEtiqueta(const QString& numero) {
        grade().setColumnFilter(coluna("NUMERO_CAIXA"), ui::ColumnFilter::values({numero}));
    }

    // A release that passes the checks asks for confirmation, so the default answer is Yes. When a
    // check fails, the text returned is that of the warning instead of the question.
    Resposta desbloquear(QMessageBox::StandardButton resposta = QMessageBox::Yes) {
        return responder([&] { w<QToolButton>("B_Desbloqueio")->click(); }, resposta);
    }

    int contar(const QString& sql) { return numero(base(), sql); }
    int historicos() { return contar("SELECT count(*) FROM norda_pcp.hist_bloqueio_lote_entrada"); }
    // The release function takes the chosen labels from the rows under key 10, as the second
    // station's insert below shows. Rows left behind would be picked up by a later release, so the
    // tests expect zero after a release, a refusal and a No.
    int chave10() { return contar("SELECT count(*) FROM norda.clausula_in WHERE chave = 10"); }
    // Sector and reason come back as internal ids, not as the codes typed: sector 20 is stored as
    // 2 and reason 11 as 5. The release time is reduced to "True" or "False" because its value
    // changes from run to run.
    QStringList bloco(int id) {
        return linha(base(), QString("SELECT id_setor_industria, id_motivo_bloqueio, "
                                     "numero_documento, parecer_desbloqueio, usuario_desbloqueio, "
                                     "data_desbloqueio IS NOT NULL FROM "
                                     "norda_pcp.bloqueio_lote_entrada WHERE "
                                     "id_bloqueio_lote_entrada = %1")
                                 .arg(id));
    }

private slots:
    void initTestCase() { s.iniciar(); }

    // The dialog is destroyed first, so an error recorded while it closes still counts against
    // this test. The exchange empties the list, so the next test starts without this one's errors.
    void cleanup() {
        dlg.reset();
        const QStringList erros = std::exchange(s.erros, {});
        QVERIFY2(erros.isEmpty(), qPrintable(erros.join('\n')));
    }

    void cleanupTestCase() { modulo::shutdown(); }

    // The values in registro follow the order in which showsReturnBlock() reads the widgets:
    // situation, result, occurrence report, order, return note, kind, series and document number.
    void showsReturnBlock_data() {
        QTest::addColumn<int>("bloqueio");
        QTest::addColumn<QStringList>("registro");
        QTest::addColumn<QStringList>("lista");
        QTest::newRow("pending") << 6 << QStringList{"PENDENTE DE ANÁLISE",
                                                     "Não liberado",
                                                     "301",
                                                     "9001",
                                                     "880001",
                                                     "NFE",
                                                     "1",
                                                     "BO-301"}
                                 << QStringList{"100030", "100031"};
        // Partly released: still listed, only the labels it holds.
        QTest::newRow("partial") << 7 << QStringList{"ANALISADO", "Liberado parcial",
                                                     "302",       "9002",
                                                     "880002",    "NFE",
                                                     "1",         "BO-302"}
                                 << QStringList{"100033", "100034"};
        // A wholly released block still shows its record; only the label list is empty.
        QTest::newRow("integral") << 8 << QStringList{"ANALISADO", "Liberado Integral",
                                                      "301",       "9001",
                                                      "880001",    "NFE",
                                                      "1",         "BO-301-B"}
                                  << QStringList{};
    }

    void showsReturnBlock() {
        QFETCH(int, bloqueio);
        QFETCH(QStringList, registro);
        QFETCH(QStringList, lista);
        abrir(bloqueio);
        QCOMPARE(dlg->objectName(), QString("F_BloqueioProducaoDetalheDevolucao"));
        QCOMPARE(dlg->windowTitle(), QString("Detalhes Bloqueio"));
        QCOMPARE(w<QGroupBox>("GroupBox_Situacao")->title(), QString("  Situação  "));
        QCOMPARE(w<QGroupBox>("GroupBox_Devolucao")->title(), QString(" Devolução  "));
        QCOMPARE(
            (QStringList{
                w<TDBText>("DBText_Situacao")->text(), w<TDBText>("DBText_Resultado")->text(),
                w<TDBText>("DBText_BoletimOcorrencia")->text(), w<TDBText>("DBText_Pedido")->text(),
                w<TDBText>("DBText_NotaDevolucao")->text(), w<TDBText>("DBText_Especie")->text(),
                w<TDBText>("DBText_Serie")->text(), w<TDBEdit>("Edt_NumeroDocumento")->text()}),
            registro);
        // The expected labels carry no "*", so this also checks that the dialog opens with nothing
        // ticked, which the zero totals further down confirm.
        QCOMPARE(etiquetas(), lista);
        QCOMPARE(grade().column(0).field, QString("SELECIONADO"));
        QVERIFY(grade().column(0).tick);
        // The tick column can be neither removed through the chooser nor filtered.
        QVERIFY(!grade().column(0).inChooser && !grade().column(0).filterable);
        QCOMPARE(totais(), (QStringList{"0,00", "0,000"}));
        QCOMPARE(w<QToolButton>("SpeedButton7")->toolTip(), QString("Selecionar Todos"));
        QCOMPARE(w<QToolButton>("SpeedButton10")->toolTip(), QString("Exportar para Excel"));
    }

    // Select all, clear and invert over the rows the grid shows; totals
    // after every change; the export hides the tick column only meanwhile.
    void selectionBar() {
        abrir(7);
        // Position 1 is the second row on screen, label 100034, which weighs 20,900.
        marcar(1);
        QCOMPARE(etiquetas(), (QStringList{"100033", "100034*"}));
        QCOMPARE(totais(), (QStringList{"1,00", "20,900"}));
        // Inverting moves the tick from 34 to 33, so the weight changes to 21,600 while the count
        // stays at 1.
        w<QToolButton>("SpeedButton9")->click();
        QCOMPARE(etiquetas(), (QStringList{"100033*", "100034"}));
        QCOMPARE(totais(), (QStringList{"1,00", "21,600"}));
        w<QToolButton>("SpeedButton7")->click();
        QCOMPARE(etiquetas(), (QStringList{"100033*", "100034*"}));
        QCOMPARE(totais(), (QStringList{"2,00", "42,500"}));
        w<QToolButton>("SpeedButton8")->click();
        QCOMPARE(totais(), (QStringList{"0,00", "0,000"}));

        // A row the grid filter hides is neither ticked nor counted.
        filtrarEtiqueta("100034");
        w<QToolButton>("SpeedButton7")->click();
        QCOMPARE(totais(), (QStringList{"1,00", "20,900"}));
        // The filter has to be removed before the ticks are compared, since etiquetas() skips
        // hidden rows. Label 33 reappears without a tick, which shows that select all passed it
        // by.
        grade().clearFilters();
        QCOMPARE(etiquetas(), (QStringList{"100033", "100034*"}));

        // Set inside the callback, which runs while the export window is open. Without this flag
        // the test would pass even if no window appeared, because the check on the hidden column
        // would never run.
        bool dialogo = false;
        responder([&] { w<QToolButton>("SpeedButton10")->click(); }, QMessageBox::NoButton,
                  [&](QWidget* w) {
                      dialogo = true;
                      QVERIFY(!grade().isColumnVisible(0));
                      w->close();
                  });
        QVERIFY(dialogo);
        QVERIFY(grade().isColumnVisible(0));
    }

    // The rows follow the order of the checks: sector, reason, opinion, ticks. Data needed by the
    // earlier checks is valid in each row, so the expected message can only come from the check
    // under test. An empty foco means that the focus must stay where it was.
    void releaseChecks_data() {
        QTest::addColumn<QString>("setor");
        QTest::addColumn<QString>("motivo");
        QTest::addColumn<QString>("parecer");
        QTest::addColumn<bool>("marcadas");
        QTest::addColumn<QString>("aviso");
        QTest::addColumn<QString>("foco");
        // Well over 10 characters, so the opinion check cannot be the one that stops these rows.
        const QString longo = "Reinspeção aprovada na devolução";
        QTest::newRow("no sector")
            << ""
            << "11" << longo << true
            << "ATENÇÃO! É necessário informar o campo \"Setor Responsável\"."
            << "Edt_SetorResponsavel";
        QTest::newRow("no reason")
            << "10"
            << "" << longo << true
            << "ATENÇÃO! É necessário informar o campo \"Motivo Desbloqueio\"."
            << "Edt_MotivoBloqueio";
        QTest::newRow("inactive reason never left")
            << "10"
            << "13" << longo << true
            << "Motivo Desbloqueio Liberação por prazo (descontinuada) inativo no sistema."
            << "Edt_MotivoBloqueio";
        // The opinion is checked before the selection.
        QTest::newRow("no opinion, no ticks")
            << "10"
            << "11"
            << "" << false << "ATENÇÃO! É necessário informar o campo Parecer para o Desbloqueio!."
            << "DBMemo2";
        // Twelve characters are typed, but only 10 remain without the outer spaces, and the rule
        // asks for more than 10. The next row uses 11, the shortest length that passes.
        QTest::newRow("opinion of 10")
            << "10"
            << "11"
            << " 1234567890 " << true
            << "ATENÇÃO! Para realizar o Desbloqueio, é necessário informar o Parecer com valor "
               "maior que 10 caracteres!."
            << "DBMemo2";
        QTest::newRow("no ticks")
            << "10"
            << "11"
            << "12345678901" << false
            << "ATENÇÃO! É necessário selecionar as Etiquetas para realizar esta operação!"
            << "";
    }

    void releaseChecks() {
        QFETCH(QString, setor);
        QFETCH(QString, motivo);
        QFETCH(QString, parecer);
        QFETCH(bool, marcadas);
        QFETCH(QString, aviso);
        QFETCH(QString, foco);
        // Block 7 is opened for each row, and the overlapping release further down still needs
        // labels 33 and 34 blocked, so a refusal must leave the data as it was.
        abrir(7);
        if (marcadas)
            w<QToolButton>("SpeedButton7")->click();
        preencher(setor, motivo, parecer);
        // Read after the fields are filled and before the click, so it is the widget the refused
        // release must leave focused when no field is to blame.
        QWidget* antes = dlg->focusWidget();
        const int historicosAntes = historicos();
        const Resposta r = desbloquear();
        QCOMPARE(r.texto, aviso);
        QCOMPARE(r.icone, QMessageBox::Warning);
        QVERIFY(dlg->isVisible());
        if (foco.isEmpty())
            QCOMPARE(dlg->focusWidget(), antes);
        else
            QCOMPARE(dlg->focusWidget()->objectName(), foco);
        QCOMPARE(historicos(), historicosAntes);
        QCOMPARE(chave10(), 0);
    }

    // No keeps the dialog open with its ticks; key 10 is empty either way.
    void answeringNoKeepsTheTicks() {
        abrir(7);
        w<QToolButton>("SpeedButton7")->click();
        preencher("10", "11", "Reinspeção aprovada na devolução");
        // History rows are compared with a count taken just before the click, so the test does not
        // depend on how many rows the earlier tests left.
        const int antes = historicos();
        const Resposta r = desbloquear(QMessageBox::No);
        QCOMPARE(r.texto, QString("Confirma o Desbloqueio da(s) Etiqueta(s) selecionada(s)?"));
        QCOMPARE(r.icone, QMessageBox::Question);
        QVERIFY(dlg->isVisible());
        QCOMPARE(etiquetas(), (QStringList{"100033*", "100034*"}));
        QCOMPARE(chave10(), 0);
        QCOMPARE(historicos(), antes);
    }

    // Another station releases label 33 of the same block while this one
    // releases 33 and 34: this one waits, then stores nothing and names who
    // released it; 33 keeps a single release row.
    void overlappingReleaseFromTwoStations() {
        auto outra = s.outraEstacao();
        // Names label 33 as the other station's choice. The call below then releases block 7 with
        // sector code 20 and reason code 12, which are stored as ids 2 and 6.
        outra->execute("INSERT INTO norda.clausula_in (chave, numero) VALUES (10, 33)");
        outra->startTransaction();
        outra->execute("SELECT norda_pcp.desbloqueia_devolucao(7, 20, 12, 'Liberada pela outra "
                       "estação.')");

        // The other release is not committed yet, so this dialog still reads both labels as
        // blocked and can tick them. Opened after the commit, it would list only 34 and there
        // would be no overlap to test.
        abrir(7);
        w<QToolButton>("SpeedButton7")->click();
        preencher("10", "11", "Reinspeção aprovada na devolução");
        Resposta r;
        // The click runs while the other transaction holds its locks. The result is true only if
        // the release really waited, without which the message below would not prove that the
        // overlap was handled.
        QVERIFY2(enquantoOutraEstacaoTrava(*s.banco, *outra, [&] { r = desbloquear(); }),
                 "the release did not wait for the other station's lock");
        // Read back from the record, because the message quotes the time the other station's
        // release was stored with, in this same format.
        const QString quando =
            linha(base(), "SELECT to_char(data_desbloqueio, 'DD/MM/YYYY HH24:MI:SS') FROM "
                          "norda_pcp.bloqueio_lote_entrada WHERE id_bloqueio_lote_entrada = 7")
                .value(0);
        // The message counts one label, 33. Label 34 was free to be released, but it is refused
        // along with it.
        QCOMPARE(r.texto, "Falha ao gravar dados do Bloqueio!\r\nATENÇÃO! 1 etiqueta(s) "
                          "selecionada(s) já foi(ram) desbloqueada(s) por " +
                              Usuario + " em " + quando +
                              ". Nada foi gravado: pesquise novamente.");
        QCOMPARE(dlg->result(), int(QDialog::Rejected));
        QCOMPARE(contar("SELECT count(*) FROM norda_pcp.hist_bloqueio_lote_entrada "
                        "WHERE id_lote_entrada = 33 AND bloqueado = 0"),
                 1);
        // Still blocked: the release is all or nothing, so one label taken by another station
        // holds back the rest of the selection.
        QCOMPARE(contar("SELECT COALESCE(bloqueado, 0) FROM norda_pcp.lote_entrada "
                        "WHERE id_lote_entrada = 34"),
                 1);
        QCOMPARE(bloco(7), (QStringList{"2", "6", "BO-302", "Liberada pela outra estação.", Usuario,
                                        "True"}));
        QCOMPARE(chave10(), 0);
    }

    // "&Grava" without the opinion length check.
    void correctionAllowsAShortOpinion() {
        // Opened without prepararDesbloqueio(), since the release mode is not what B_Grava needs.
        // The new number BO-301-A stays in block 6, and releaseInTwoSteps() expects to find it.
        abrir(6, false);
        testing::preencher(*dlg, {{"Edt_NumeroDocumento", ""}});
        Resposta r = responder([&] { w<QToolButton>("B_Grava")->click(); });
        QCOMPARE(r.texto, QString("OPERAÇÃO NÃO PERMITIDA! É necessário informar o campo "
                                  "\"Número Documento\"."));
        testing::preencher(*dlg, {{"Edt_NumeroDocumento", "BO-301-A"}, {"DBMemo2", " curto "}});
        r = responder([&] { w<QToolButton>("B_Grava")->click(); });
        QVERIFY2(!r.vista, qPrintable(r.texto));
        QCOMPARE(dlg->result(), int(QDialog::Accepted));
        // The opinion is stored with its outer spaces, although only 5 characters remain without
        // them. The release user stays empty and the last value "False", so a correction does not
        // release the block.
        QCOMPARE(bloco(6), (QStringList{"1", "1", "BO-301-A", " curto ", "", "False"}));
        // The labels' history keeps the number it was blocked under.
        QCOMPARE(contar("SELECT count(*) FROM norda_pcp.hist_bloqueio_lote_entrada "
                        "WHERE id_bloqueio_lote_entrada = 6 AND numero_documento = 'BO-301'"),
                 2);
        QCOMPARE(
            contar("SELECT count(*) FROM norda_pcp.correcao_bloqueio_lote_entrada "
                   "WHERE id_bloqueio_lote_entrada = 6 AND numero_documento_anterior = 'BO-301' "
                   "AND numero_documento = 'BO-301-A'"),
            1);
    }

    // Block 6 in two steps. First: both labels ticked, the grid filtered to
    // label 30, so only 30 is released; the block is analysed, partly
    // released. Then 31 with other data: released wholly, and the block
    // record carries the second step.
    void releaseInTwoSteps() {
        abrir(6);
        // The ticks are set before the filter, so label 31 is ticked but hidden when the release
        // runs. This shows that the release takes the visible ticked rows, not just the ticked
        // ones.
        w<QToolButton>("SpeedButton7")->click();
        filtrarEtiqueta("100030");
        preencher("10", "11", "Primeira etapa: etiqueta 30 aprovada.");
        Resposta r = desbloquear();
        QCOMPARE(r.texto, QString("Confirma o Desbloqueio da(s) Etiqueta(s) selecionada(s)?"));
        QCOMPARE(dlg->result(), int(QDialog::Accepted));
        QCOMPARE(contar("SELECT COALESCE(bloqueado, 0) FROM norda_pcp.lote_entrada WHERE "
                        "id_lote_entrada = 30"),
                 0);
        QCOMPARE(contar("SELECT COALESCE(bloqueado, 0) FROM norda_pcp.lote_entrada WHERE "
                        "id_lote_entrada = 31"),
                 1);
        // Codes 10 and 11 are stored as ids 1 and 5. The block gets its release user and time at
        // the first step, although label 31 is still blocked.
        QCOMPARE(bloco(6), (QStringList{"1", "5", "BO-301-A",
                                        "Primeira etapa: etiqueta 30 aprovada.", Usuario, "True"}));
        QCOMPARE(chave10(), 0);

        // A new dialog reads the block again from the database. Only label 31 is left in the list,
        // so position 0 is that label.
        abrir(6);
        QCOMPARE(w<TDBText>("DBText_Situacao")->text(), QString("ANALISADO"));
        QCOMPARE(w<TDBText>("DBText_Resultado")->text(), QString("Liberado parcial"));
        QCOMPARE(etiquetas(), QStringList{"100031"});
        marcar(0);
        preencher("20", "12", "Segunda etapa: etiqueta 31 aprovada.");
        r = desbloquear();
        QCOMPARE(dlg->result(), int(QDialog::Accepted));
        QCOMPARE(bloco(6), (QStringList{"2", "6", "BO-301-A",
                                        "Segunda etapa: etiqueta 31 aprovada.", Usuario, "True"}));
        // The block's release time must equal that of label 31's release row, which proves that
        // the second step replaced the time written by the first.
        QCOMPARE(contar("SELECT count(*) FROM norda_pcp.bloqueio_lote_entrada b WHERE "
                        "b.id_bloqueio_lote_entrada = 6 AND b.data_desbloqueio = (SELECT "
                        "h.data_operacao FROM norda_pcp.hist_bloqueio_lote_entrada h WHERE "
                        "h.id_lote_entrada = 31 AND h.bloqueado = 0)"),
                 1);
        // One release row for each step: 30 from the first and 31 from the second.
        QCOMPARE(contar("SELECT count(*) FROM norda_pcp.hist_bloqueio_lote_entrada WHERE "
                        "id_bloqueio_lote_entrada = 6 AND bloqueado = 0"),
                 2);

        abrir(6);
        QCOMPARE(w<TDBText>("DBText_Resultado")->text(), QString("Liberado Integral"));
        QCOMPARE(etiquetas(), QStringList{});
        // The fields are filled with valid data so that the release gets as far as the tick check,
        // which must refuse because the list is empty.
        preencher("20", "12", "Nada mais a liberar aqui.");
        r = desbloquear();
        QCOMPARE(
            r.texto,
            QString("ATENÇÃO! É necessário selecionar as Etiquetas para realizar esta operação!"));
        QVERIFY(dlg->isVisible());
    }
};

// The Q_OBJECT class is defined in a .cpp file, so the moc output has to be included after it for
// the test to link.
QTEST_MAIN(TestBloqueioProducaoDetalheDevolucao)
#include "tst_bloqueioproducaodetalhedevolucao.moc"
