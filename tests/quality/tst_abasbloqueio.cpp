/*
 * Works the blocked-documents and returns tabs as a user would, finding controls by object name
 * and comparing lists, messages, focus and stored rows. One database session serves the whole
 * class, while init() builds a new form for each test and cleanup() destroys it and fails the test
 * if the module's error handler received anything. Actions that may open a modal window run inside
 * responder(), whose timer answers message boxes and hands other windows to the test's callback.
 * Releases stay in the database, so the last three tests change what a later test would find, and
 * the order of the slots matters.
 */
#include "common/C_PesquisaGlobal5.h"
#include "common/DBControles.h"
#include "common/NumEdit.h"
#include "common/Rotinas.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/GridModel.h"
#include "platform/ui/LinkLabel.h"
#include "quality/U_BloqueioProducao.h"
#include "quality/U_BloqueioProducaoDetalheDevolucao.h"
#include "quality/U_BloqueioProducaoDetalheDocumento.h"
#include "tests/support/bloqueio_apoio.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>

using namespace bloqueio_apoio;

namespace {

// The filter widgets of a blocks tab, by object name.
struct FiltrosAba {
    // The two constants below fill this struct by position, so a field moved or added here needs
    // the same change in both.
    int aba;
    const char *caixaData, *legendaData, *inicio, *fim;
    const char *caixaDocumento, *operador, *documento;
};
const FiltrosAba Documentos{
    AbaDocumentos,           "CkB_DataBloqueio", "Label4",        "Edt_DataBloqueioInicio",
    "Edt_DataBloqueioFinal", "CkB_Documentos",   "ComboOperador", "Edt_Documento"};
const FiltrosAba Devolucoes{AbaDevolucoes,
                            "CkB_Periodo",
                            "Label10",
                            "Edt_PeriodoInicio",
                            "Edt_PeriodoFinal",
                            "CkB_DocumentoDevolucao",
                            "ComboOperadorDevolucao",
                            "Edt_DocumentoDevolucao"};
// Anything other than AbaDocumentos is taken as the returns tab, so a third tab would need its own
// branch.
const FiltrosAba& nomesDa(int aba) {
    return aba == AbaDocumentos ? Documentos : Devolucoes;
}

} // namespace

// The blocked-documents and returns tabs of the quality-control form, driven
// by object name on the demo plant: filters and their refusals, the lists'
// button states, the clear action and the block details opened from them.
class TestAbasBloqueio : public QObject {
    Q_OBJECT

    Sessao s;
    // Declared after the session, so that if a form is still alive at the end it is destroyed
    // while the database connection still exists.
    FormPtr<TF_BloqueioProducao> form;

    // The default argument is evaluated where w() is called, so the location handed to filho() is
    // that of the test asking for the widget, not of this wrapper.
    template <class W = QWidget>
    W* w(const char* nome, std::source_location onde = std::source_location::current()) {
        return filho<W>(*form, nome, onde);
    }

    db::Query& lista(int aba) { return consultaDaAba(*form, aba); }

    // The blocks a tab lists, in its order.
    QString blocos(int aba) {
        // A closed list and an open list without rows both give an empty string, so a test that
        // must tell them apart also checks active().
        db::Query& q = lista(aba);
        QStringList ids;
        if (q.active())
            for (int l = 0; l < q.recordCount(); ++l)
                ids << q.text(l, q.fieldIndex("ID_BLOQUEIO_LOTE_ENTRADA"));
        return ids.join('|');
    }

    // Gives the row that holds the block, or -1 when it is not listed. A new search can move the
    // rows, so the number is good only until the list is read again.
    int linhaDoBloco(int aba, int bloco) {
        db::Query& q = lista(aba);
        for (int l = 0; l < q.recordCount(); ++l)
            if (q.number(l, q.fieldIndex("ID_BLOQUEIO_LOTE_ENTRADA")) == bloco)
                return l;
        return -1;
    }

    void empresa(int codigo) { digitarCodigo(*form, "edtEmpresa", codigo); }

    // Company 1 on the tab, which searches at once.
    void abrirAba(int aba) {
        // The company goes in first because choosing the tab starts the search, and a search
        // without a company does not open the list.
        empresa(1);
        escolherAba(*form, aba);
        QVERIFY(lista(aba).active());
    }

    void ativar() { testing::ativar(form.get()); }

    // Types into a field and leaves it with Tab, as a user does.
    Resposta digitar(QLineEdit* campo, const QString& texto) {
        // The text is typed outside responder() and just the Tab runs inside it, since the field's
        // check happens on leaving. When no box appears the returned answer has an empty text and
        // vista stays false, which the callers use to show that the value was accepted.
        testing::digitar(campo, texto);
        return responder([&] { QTest::keyClick(campo, Qt::Key_Tab); });
    }

    QLabel* descricaoDe(const QString& campo) {
        // Only code fields with a description label are listed. Another name yields a null object
        // name, so a new field needs its pair added here before descricaoDe() can serve it.
        static const QMap<QString, const char*> rotulos{
            {"edtSetorResponsavel", "Lbl_SetorResponsavel"},
            {"edtMotivoBloqueio", "Lbl_MotivoBloqueio"},
            {"Edt_Pedido", "Lbl_DescricaoPedido"},
            {"Edt_BO", "Lbl_DescricaoBO"}};
        return w<QLabel>(rotulos.value(campo));
    }

    // The states come in a fixed order: label enquiry, block, release, then the details button of
    // the tab in question. So off, off, on, on means that the current list allows a release and
    // the details but neither of the first two.
    QStringList botoes(QToolButton* detalhes) {
        QStringList r;
        for (QToolButton* b : {w<QToolButton>("B_ConsultaEtiqueta"), w<QToolButton>("B_Bloquear"),
                               w<QToolButton>("B_Desbloquear"), detalhes})
            r << (b->isEnabled() ? "on" : "off");
        return r;
    }

    // Reads the block from its table rather than from the form's list, so it shows what was
    // stored. The release moment differs on each run and is reduced to whether it is set, which
    // reads as "True". Sector and reason come back as internal ids, not as the codes typed: code
    // 20 with reason 11 reads as 2 and 5.
    QStringList bloco(int id) {
        return linha(*s.host, QString("SELECT id_setor_industria, id_motivo_bloqueio, "
                                      "parecer_desbloqueio, data_desbloqueio IS NOT NULL FROM "
                                      "norda_pcp.bloqueio_lote_entrada WHERE "
                                      "id_bloqueio_lote_entrada = %1")
                                  .arg(id));
    }

private slots:
    // Runs once for the class, so the tests share one database and see the rows that earlier ones
    // changed.
    void initTestCase() { s.iniciar(); }

    void init() {
        form = TF_Single_Form5::create<TF_BloqueioProducao>();
        form->show();
        // Clicks and key presses need a window that is really on screen, so the test waits for it
        // before it goes on.
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        // The returns tests depend on this tab, so a session that hides it stops here with a clear
        // cause rather than later in a search.
        QVERIFY(abas(*form)->isTabVisible(AbaDevolucoes));
    }

    void cleanup() {
        // The form goes first, so that an error raised while it is being destroyed is still
        // collected for this test.
        form.reset();
        // Taking the list and leaving it empty in one step keeps an error of this test from being
        // reported again by the next one.
        const QStringList erros = std::exchange(s.erros, {});
        QVERIFY2(erros.isEmpty(), qPrintable(erros.join('\n')));
    }

    // By now cleanup() has destroyed the last form, so nothing of the module's windows is left
    // when it shuts down.
    void cleanupTestCase() { modulo::shutdown(); }

    void companyIsRequired_data() {
        QTest::addColumn<int>("aba");
        QTest::newRow("documents") << int(AbaDocumentos);
        QTest::newRow("returns") << int(AbaDevolucoes);
    }

    void companyIsRequired() {
        QFETCH(int, aba);
        // No company has been typed on this new form, so choosing the tab leaves the list closed
        // and the click below is the search under test.
        escolherAba(*form, aba);
        ativar();
        const Resposta r = responder([&] { w<QToolButton>("B_Localizar")->click(); });
        QCOMPARE(r.texto, QString("Atenção! Informe o campo Empresa!"));
        QVERIFY(!lista(aba).active());
        QCOMPARE(form->focusWidget(), w<TNumEdit>("edtEmpresa"));
    }

    // Ticking the date box (here through its caption) gives both dates the
    // server's day whatever they held and closes the list; unticking clears them.
    void dateBoxTakesTheServerDay_data() { companyIsRequired_data(); }

    void dateBoxTakesTheServerDay() {
        QFETCH(int, aba);
        const FiltrosAba& n = nomesDa(aba);
        abrirAba(aba);
        auto* inicio = w<ui::DateEdit>(n.inicio);
        auto* fim = w<ui::DateEdit>(n.fim);
        // With the box unticked both dates are locked; the ticks and unticks below move them
        // between the two states.
        QVERIFY(!inicio->isEnabled() && !fim->isEnabled());
        QTest::mouseClick(w<TLinkLabel>(n.legendaData), Qt::LeftButton);
        QVERIFY(w<QCheckBox>(n.caixaData)->isChecked());
        QVERIFY(!lista(aba).active());
        // The expected day comes from the server's clock, as the field's does, because the clock
        // of the machine running the test may stand on another day.
        const QDate hoje = db::fromDays(DataHoraServidor()).date();
        QCOMPARE(inicio->value().date(), hoje);
        QCOMPARE(fim->value().date(), hoje);
        QVERIFY(inicio->isEnabled() && fim->isEnabled());
        // The colour has to follow the enabled state: an open field uses the palette's Base and a
        // locked one its Button colour. Both are taken from the style's standard palette, so the
        // check does not depend on a fixed colour value.
        const QPalette padrao = inicio->style()->standardPalette();
        QCOMPARE(inicio->palette().color(QPalette::Base), padrao.color(QPalette::Base));
        // A date 30 days back is a value the box did not put there. Unticking must clear it all
        // the same, and the next tick must bring the server's day and not this one.
        inicio->setDate(hoje.addDays(-30));
        w<QCheckBox>(n.caixaData)->click();
        QVERIFY(inicio->isEmpty() && fim->isEmpty());
        QVERIFY(!inicio->isEnabled() && !fim->isEnabled());
        QCOMPARE(fim->palette().color(QPalette::Base), padrao.color(QPalette::Button));
        w<QCheckBox>(n.caixaData)->click();
        QCOMPARE(inicio->value().date(), hoje);
    }

    // The checks before a list opens, in their order; the list stays closed.
    void refusalsBeforeOpen_data() {
        QTest::addColumn<int>("aba");
        QTest::addColumn<int>("caso");
        QTest::addColumn<QString>("aviso");
        // The placeholder takes "Inicial" or "Final", so the missing start and the missing end
        // share one wording.
        const QString falta =
            "ATENÇÃO! É necessário informar a Data Bloqueio %1. Por favor verifique.";
        const QString ordem = "ATENÇÃO! A Data Bloqueio Final deverá ser maior ou igual a Data "
                              "Bloqueio Inicial. Por favor verifique.";
        const QString documento = "Atenção! Favor informar o documento para a opção \"Contendo\".";
        // Four cases for each of the two tabs make eight rows. Case 0 empties the start, 1 empties
        // the end, 2 puts the end before the start, and 3 ticks the document box without giving a
        // text. The test body reads these numbers, so they must be changed in both places.
        for (int aba : {int(AbaDocumentos), int(AbaDevolucoes)}) {
            const char* nome = aba == AbaDocumentos ? "documents" : "returns";
            QTest::addRow("%s no start", nome) << aba << 0 << falta.arg("Inicial");
            QTest::addRow("%s no end", nome) << aba << 1 << falta.arg("Final");
            QTest::addRow("%s end before start", nome) << aba << 2 << ordem;
            QTest::addRow("%s no document", nome) << aba << 3 << documento;
        }
    }

    void refusalsBeforeOpen() {
        QFETCH(int, aba);
        QFETCH(int, caso);
        QFETCH(QString, aviso);
        const FiltrosAba& n = nomesDa(aba);
        abrirAba(aba);
        auto* inicio = w<ui::DateEdit>(n.inicio);
        auto* fim = w<ui::DateEdit>(n.fim);
        // Ticking the date box fills both dates with the server's day, so cases 0 to 2 begin with
        // a valid period and each spoils one thing. Case 3 leaves the dates unticked, so that no
        // date check can speak before the document check.
        w<QCheckBox>(caso == 3 ? n.caixaDocumento : n.caixaData)->click();
        // The refusal quotes the operator by name, so the test first makes sure that ticking the
        // box preselected this one.
        if (caso == 3)
            QCOMPARE(w<QComboBox>(n.operador)->currentText(), QString("Contendo"));
        if (caso == 0)
            inicio->clearValue();
        if (caso == 1)
            fim->clearValue();
        // The end holds the server's day, so the start falls one day later, the smallest step that
        // breaks the order.
        if (caso == 2)
            inicio->setDate(fim->value().date().addDays(1));
        ativar();
        const Resposta r = responder([&] { w<QToolButton>("B_Localizar")->click(); });
        QCOMPARE(r.texto, aviso);
        // Ticking the box already closed the list that abrirAba() had opened, so a list open here
        // could come only from the refused search.
        QVERIFY(!lista(aba).active());
        // A missing start sends the focus to the start; a missing end and a wrong order both send
        // it to the end. Case 3 leaves the focus unchecked.
        if (caso < 3)
            QCOMPARE(form->focusWidget(), caso == 0 ? inicio : fim);
    }

    // The operator list with the typed text, which searches on leaving the
    // field; the returns tab makes the text capitals first.
    void documentSearch_data() {
        // Digitado is what the keys enter and mostrado what the field holds after it is left; they
        // differ on the returns tab, which turns bo-301 into BO-301. Esperado lists the block ids
        // in list order, joined by bars.
        QTest::addColumn<int>("aba");
        QTest::addColumn<QString>("operador");
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<QString>("mostrado");
        QTest::addColumn<QString>("esperado");
        const int d = AbaDocumentos, r = AbaDevolucoes;
        // These three are the blocks pending before any release, so this row has to run before the
        // tests that release 4 and 5.
        QTest::newRow("starts with") << d << "Iniciado"
                                     << "NC-2024-00"
                                     << "NC-2024-00"
                                     << "1|4|5";
        QTest::newRow("equal") << d << "="
                               << "NC-2024-004"
                               << "NC-2024-004"
                               << "4";
        // Only the end of the number is compared: of NC-2024-004 and NC-2024-005 just the second,
        // block 5, matches.
        QTest::newRow("ends with") << d << "Finalizado"
                                   << "-005"
                                   << "-005"
                                   << "5";
        // This tab searches the text in the case it was typed. The stored numbers begin with NC,
        // so the small letters find nothing, and the list opens without rows.
        QTest::newRow("case as typed") << d << "Contendo"
                                       << "nc-2024"
                                       << "nc-2024"
                                       << "";
        QTest::newRow("returns capitals") << r << "="
                                          << "bo-301"
                                          << "BO-301"
                                          << "6";
        QTest::newRow("returns starts with") << r << "Iniciado"
                                             << "bo-30"
                                             << "BO-30"
                                             << "6";
    }

    void documentSearch() {
        QFETCH(int, aba);
        QFETCH(QString, operador);
        QFETCH(QString, digitado);
        QFETCH(QString, mostrado);
        QFETCH(QString, esperado);
        const FiltrosAba& n = nomesDa(aba);
        abrirAba(aba);
        w<QCheckBox>(n.caixaDocumento)->click();
        // Ticking the box closes the list. That makes the later active() check prove that leaving
        // the field searched again, rather than that the first search was still open.
        QVERIFY(!lista(aba).active());
        w<QComboBox>(n.operador)->setCurrentText(operador);
        auto* documento = w<QLineEdit>(n.documento);
        const Resposta resposta = digitar(documento, digitado);
        // A refusal here would leave the list closed, so its text is reported first as the cause.
        QVERIFY2(!resposta.vista, qPrintable(resposta.texto));
        QCOMPARE(documento->text(), mostrado);
        QVERIFY(lista(aba).active());
        QCOMPARE(blocos(aba), esperado);
        // Unticking clears the text and empties the operator list.
        w<QCheckBox>(n.caixaDocumento)->click();
        QCOMPARE(documento->text(), QString());
        QCOMPARE(w<QComboBox>(n.operador)->currentIndex(), -1);
        QVERIFY(!documento->isEnabled());
    }

    // Leaving a code field: its description, or the refusal with the focus
    // kept and the description emptied. Order and B.O. must agree.
    void codeExits_data() {
        // Outro names the field that is filled beforehand and valorOutro its value; an empty name
        // fills nothing, and a zero stands for no restriction. An empty aviso means that the code
        // must be accepted.
        QTest::addColumn<int>("aba");
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("outro");
        QTest::addColumn<int>("valorOutro");
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<QString>("aviso");
        QTest::addColumn<QString>("descricao");
        const int d = AbaDocumentos, r = AbaDevolucoes;
        QTest::newRow("sector") << d << "edtSetorResponsavel"
                                << "" << 0 << "30"
                                << ""
                                << "Expedição";
        QTest::newRow("sector zero") << d << "edtSetorResponsavel"
                                     << "" << 0 << "0"
                                     << ""
                                     << "<Todos>";
        QTest::newRow("sector unknown") << d << "edtSetorResponsavel"
                                        << "" << 0 << "99"
                                        << "Setor Responsável inválido ou não cadastrado."
                                        << "";
        QTest::newRow("sector inactive") << d << "edtSetorResponsavel"
                                         << "" << 0 << "40"
                                         << "Setor Responsável Manutenção inativo no sistema."
                                         << "";
        QTest::newRow("sector active unset")
            << d << "edtSetorResponsavel"
            << "" << 0 << "50"
            << "Setor Responsável Laboratório Externo inativo no sistema."
            << "";
        QTest::newRow("reason") << d << "edtMotivoBloqueio"
                                << "" << 0 << "3"
                                << ""
                                << "Suspeita de contaminação";
        QTest::newRow("reason unknown") << d << "edtMotivoBloqueio"
                                        << "" << 0 << "99"
                                        << "Motivo Bloqueio inválido ou não cadastrado."
                                        << "";
        QTest::newRow("reason inactive")
            << d << "edtMotivoBloqueio"
            << "" << 0 << "4"
            << "Motivo Bloqueio Bloqueio preventivo (descontinuado) inativo no sistema."
            << "";
        // Code 11 exists and is active but belongs to releases: documentDetailReleases enters it
        // as its release reason. The filter takes blocking reasons only, so it is refused for its
        // type and not as unknown.
        QTest::newRow("release reason")
            << d << "edtMotivoBloqueio"
            << "" << 0 << "11"
            << "Motivo Bloqueio Análise laboratorial aprovada não é do tipo de Bloqueio."
            << "";
        QTest::newRow("order") << r << "Edt_Pedido"
                               << "Edt_BO" << 0 << "9001"
                               << ""
                               << "Data Emissão 25/02/2024";
        // The same order 9001 is accepted together with B.O. 301 and refused together with 302
        // further down, which shows that the pair is checked and not just the order.
        QTest::newRow("order of the B.O.") << r << "Edt_Pedido"
                                           << "Edt_BO" << 301 << "9001"
                                           << ""
                                           << "Data Emissão 25/02/2024";
        QTest::newRow("order unknown") << r << "Edt_Pedido"
                                       << "Edt_BO" << 0 << "123456"
                                       << "Pedido inválido ou não cadastrado."
                                       << "";
        QTest::newRow("order without report")
            << r << "Edt_Pedido"
            << "Edt_BO" << 0 << "9004"
            << "Pedido 9004 não pertence a um Boletim de Ocorrência."
            << "";
        QTest::newRow("order of another B.O.")
            << r << "Edt_Pedido"
            << "Edt_BO" << 302 << "9001"
            << "Pedido 9001 não pertence ao Boletim de Ocorrência 302."
            << "";
        QTest::newRow("B.O.") << r << "Edt_BO"
                              << "Edt_Pedido" << 0 << "301"
                              << ""
                              << "Pedido: 9001 - Integral";
        QTest::newRow("B.O. unknown") << r << "Edt_BO"
                                      << "Edt_Pedido" << 0 << "999"
                                      << "Boletim de Ocorrência inválido ou não cadastrado."
                                      << "";
        // The refusal is built from the description of the B.O., so the words "Pedido: 9001 -
        // Integral" stand in the middle of the sentence.
        QTest::newRow("B.O. of another order")
            << r << "Edt_BO"
            << "Edt_Pedido" << 9002 << "301"
            << "Boletim de Ocorrência Pedido: 9001 - Integral não pertence ao Pedido 9002."
            << "";
        // B.O. 304 has no order, so the place after "Pedido:" stays blank and two spaces remain.
        // It also fails the check for a physical return, as the next row shows, but with an order
        // given the mismatch is reported first.
        QTest::newRow("B.O. without order, an order given")
            << r << "Edt_BO"
            << "Edt_Pedido" << 9001 << "304"
            << "Boletim de Ocorrência Pedido:  - Parcial não pertence ao Pedido 9001."
            << "";
        QTest::newRow("B.O. not physical")
            << r << "Edt_BO"
            << "Edt_Pedido" << 0 << "304"
            << "Boletim de Ocorrência Pedido:  - Parcial não é do tipo de Devolução Física."
            << "";
    }

    void codeExits() {
        QFETCH(int, aba);
        QFETCH(QString, campo);
        QFETCH(QString, outro);
        QFETCH(int, valorOutro);
        QFETCH(QString, digitado);
        QFETCH(QString, aviso);
        QFETCH(QString, descricao);
        // No company is given, so choosing the tab does not search, and the list must still be
        // closed at the end.
        escolherAba(*form, aba);
        // The other field is set directly and never left, so its own check does not run and any
        // message belongs to the field under test.
        if (!outro.isEmpty())
            w<TNumEdit>(qPrintable(outro))->setValue(valorOutro);
        auto* edt = w<TNumEdit>(qPrintable(campo));
        const Resposta r = digitar(edt, digitado);
        QCOMPARE(r.texto, aviso);
        // The Tab would move on to the next field, so finding the focus still here shows that the
        // refusal held it back.
        if (!aviso.isEmpty())
            QCOMPARE(form->focusWidget(), edt);
        QCOMPARE(descricaoDe(campo)->text(), descricao);
        // The list does not close; the code applies from the next search.
        QVERIFY(!lista(aba).active());
    }

    // F3 opens the lookup; a B.O. given first restricts the orders, an order
    // given first the B.O.s; the reason lookup lists active blocking reasons.
    void lookups_data() {
        QTest::addColumn<int>("aba");
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("outro");
        QTest::addColumn<int>("valorOutro");
        QTest::addColumn<QStringList>("codigos");
        QTest::addColumn<QString>("descricao");
        const int d = AbaDocumentos, r = AbaDevolucoes;
        // Code 4 is inactive and code 11 is a release reason, as codeExits_data shows, so neither
        // may be offered.
        QTest::newRow("reasons") << d << "edtMotivoBloqueio"
                                 << "" << 0 << QStringList{"1", "2", "3"}
                                 << "Suspeita de contaminação";
        // Sectors 40 and 50 are refused as inactive when typed, and the lookup leaves them out as
        // well.
        QTest::newRow("sectors") << d << "edtSetorResponsavel"
                                 << "" << 0 << QStringList{"10", "20", "30"} << "Expedição";
        // The highest order comes first, so the last one listed and therefore chosen is 9001. An
        // empty descricao here means that the label is not checked, not that it must be empty.
        QTest::newRow("orders") << r << "Edt_Pedido"
                                << "Edt_BO" << 0 << QStringList{"9003", "9002", "9001"} << "";
        QTest::newRow("orders of a B.O.") << r << "Edt_Pedido"
                                          << "Edt_BO" << 302 << QStringList{"9002"} << "";
        // B.O. 304 is missing because it is not a physical return, the same ground on which typing
        // it is refused.
        QTest::newRow("B.O.s") << r << "Edt_BO"
                               << "Edt_Pedido" << 0 << QStringList{"303", "302", "301"}
                               << "Pedido: 9001 - Integral";
        QTest::newRow("B.O.s of an order")
            << r << "Edt_BO"
            << "Edt_Pedido" << 9001 << QStringList{"301"} << "Pedido: 9001 - Integral";
    }

    void lookups() {
        QFETCH(int, aba);
        QFETCH(QString, campo);
        QFETCH(QString, outro);
        QFETCH(int, valorOutro);
        QFETCH(QStringList, codigos);
        QFETCH(QString, descricao);
        escolherAba(*form, aba);
        if (!outro.isEmpty())
            w<TNumEdit>(qPrintable(outro))->setValue(valorOutro);
        auto* edt = w<TNumEdit>(qPrintable(campo));
        ativar();
        edt->setFocus();
        QStringList listados;
        // The key press does not return until the lookup has closed. The callback therefore runs
        // from the timer in the meantime, while the lookup is open, and has to read the rows and
        // close the window itself.
        const Resposta r =
            responder([&] { QTest::keyClick(edt, Qt::Key_F3); }, QMessageBox::NoButton,
                      [&](QWidget* janela) {
                          auto* pesquisa = qobject_cast<TF_PesquisaGlobal5*>(janela);
                          // An unexpected window is closed so that the key press can return;
                          // listados then stays empty and the comparison below fails instead of
                          // the test hanging.
                          if (!pesquisa)
                              return void(janela->close());
                          db::Query& q = pesquisa->Query();
                          for (int l = 0; l < q.recordCount(); ++l)
                              listados << q.text(l, 0);
                          // Record numbers count from one, so the record count is the number of
                          // the last row.
                          q.setRecNo(q.recordCount());
                          pesquisa->B_OKClick();
                      });
        // The chosen code goes through the same check as a typed one, so a refusal would show up
        // here as a message box.
        QVERIFY2(!r.vista, qPrintable(r.texto));
        QCOMPARE(listados, codigos);
        // The last one listed is chosen and checked as on leaving the field.
        QCOMPARE(edt->text(), codigos.last());
        if (!descricao.isEmpty())
            QCOMPARE(descricaoDe(campo)->text(), descricao);
    }

    // After opening, the toolbar follows the first row only; closing the list
    // disables it and resets the totals. The weight shows three decimals.
    void buttonsFollowTheFirstRow() {
        abrirAba(AbaDocumentos);
        QCOMPARE(botoes(w<QToolButton>("Spb_DetalhesDocumentosBloqueio")),
                 (QStringList{"off", "off", "on", "on"}));
        // Reads the text as the grid formats it, not the raw number: a weight of 97.9 must appear
        // as 97,900.
        ui::DataGrid* grade = w<ui::DataGrid>("Grid_DocumentosBloqueados");
        const int peso = grade->columnIndex("PESO_ETIQUETAS");
        QCOMPARE(grade->model()->displayText(linhaDoBloco(AbaDocumentos, 1), peso),
                 QString("97,900"));
        w<QToolButton>("SpeedButton3")->click();
        // The selected weight has to leave zero first; otherwise the reset checked below would
        // also pass on a total that was never filled.
        QVERIFY(w<QLabel>("Lbl_PesoDocumentoSelecionado")->text() != "0,000");
        // Ticking a filter box closes the list, which is what must turn all four buttons off and
        // set both totals back.
        w<QCheckBox>("CkB_Documentos")->click();
        QCOMPARE(botoes(w<QToolButton>("Spb_DetalhesDocumentosBloqueio")),
                 (QStringList{"off", "off", "off", "off"}));
        QCOMPARE(w<QLabel>("Lbl_QtdeDocumentoSelecionado")->text(), QString("0,00"));
        QCOMPARE(w<QLabel>("Lbl_PesoDocumentoSelecionado")->text(), QString("0,000"));

        // Returns: "Analisado" lists 8 (all freed) before 7 (part freed).
        escolherAba(*form, AbaDevolucoes);
        // The buttons of this group are counted from zero: 0 lists what is pending, 1 what has
        // been analysed and 2 both.
        w<TRadioGroup>("RdG_SituacaoDevolucao")->button(1)->click();
        QCOMPARE(blocos(AbaDevolucoes), QString("8|7"));
        QCOMPARE(botoes(w<QToolButton>("Spb_DetalhesDevolucaoBloqueio")),
                 (QStringList{"off", "off", "off", "off"}));
        // Row 1 is block 7, which is still partly blocked, yet the buttons stay off: they were set
        // from row 0, block 8, when the list opened, and moving the current row does not set them
        // again.
        w<ui::DataGrid>("Grid_Devolucao")->setCurrentRow(1);
        QCOMPARE(lista(AbaDevolucoes).currentRow(), 1);
        QCOMPARE(botoes(w<QToolButton>("Spb_DetalhesDevolucaoBloqueio")),
                 (QStringList{"off", "off", "off", "off"}));
        // Block 6 is now the first row and still pending, so the same buttons come on without any
        // further click.
        w<TRadioGroup>("RdG_SituacaoDevolucao")->button(0)->click();
        QCOMPARE(blocos(AbaDevolucoes), QString("6"));
        QCOMPARE(botoes(w<QToolButton>("Spb_DetalhesDevolucaoBloqueio")),
                 (QStringList{"off", "off", "on", "on"}));
        QCOMPARE(
            w<ui::DataGrid>("Grid_Devolucao")
                ->model()
                ->displayText(0, w<ui::DataGrid>("Grid_Devolucao")->columnIndex("PESO_ETIQUETAS")),
            QString("54,100"));
    }

    // The clear action empties both tabs' filters and closes their lists;
    // the company stays.
    void clearActionResetsBothTabs() {
        // The returns tab is filled first and the documents tab after it, so the clear action is
        // pressed on one tab and has to reach the other.
        abrirAba(AbaDevolucoes);
        w<QCheckBox>("CkB_Periodo")->click();
        w<QCheckBox>("CkB_DocumentoDevolucao")->click();
        w<TRadioGroup>("RdG_SituacaoDevolucao")->setItemIndex(2);
        w<TNumEdit>("Edt_Pedido")->setValue(9001);
        w<TNumEdit>("Edt_BO")->setValue(301);
        // Setting a value does not run the exit check that would fill the label, so a text is put
        // in by hand to give the clear action something to replace.
        w<QLabel>("Lbl_DescricaoBO")->setText("x");
        escolherAba(*form, AbaDocumentos);
        w<QCheckBox>("CkB_DataBloqueio")->click();
        w<QCheckBox>("CkB_Documentos")->click();
        w<QLineEdit>("Edt_Documento")->setText("NC");
        w<TNumEdit>("edtSetorResponsavel")->setValue(10);
        w<TNumEdit>("edtMotivoBloqueio")->setValue(1);
        w<QLabel>("Lbl_SetorResponsavel")->setText("Qualidade");
        // Ticking the boxes closed the list, so it is opened again here; without this the closed
        // state after clearing would prove nothing.
        w<QToolButton>("B_Localizar")->click();
        QVERIFY(lista(AbaDocumentos).active());

        w<QToolButton>("B_LimparFiltro")->click();
        QVERIFY(!lista(AbaDocumentos).active());
        for (const char* caixa :
             {"CkB_DataBloqueio", "CkB_Documentos", "CkB_Periodo", "CkB_DocumentoDevolucao"})
            QVERIFY2(!w<QCheckBox>(caixa)->isChecked(), caixa);
        const QColor desligado = form->style()->standardPalette().color(QPalette::Button);
        for (const char* data : {"Edt_DataBloqueioInicio", "Edt_DataBloqueioFinal",
                                 "Edt_PeriodoInicio", "Edt_PeriodoFinal"}) {
            // An empty date must also be locked and painted as such, because unticking by code has
            // to have the same effects as a click.
            auto* campo = w<ui::DateEdit>(data);
            QVERIFY2(campo->isEmpty() && !campo->isEnabled(), data);
            QCOMPARE(campo->palette().color(QPalette::Base), desligado);
        }
        QVERIFY(w<QLineEdit>("Edt_Documento")->text().isEmpty() &&
                !w<QLineEdit>("Edt_Documento")->isEnabled());
        QCOMPARE(w<QComboBox>("ComboOperador")->currentIndex(), -1);
        // Value() is a long double, and QCOMPARE needs both sides to be of the same type, hence
        // the L suffix.
        for (TNumEdit* campo :
             {w<TNumEdit>("edtSetorResponsavel"), w<TNumEdit>("edtMotivoBloqueio"),
              w<TNumEdit>("Edt_Pedido"), w<TNumEdit>("Edt_BO")})
            QCOMPARE(campo->Value(), 0.0L);
        for (QLabel* rotulo : {w<QLabel>("Lbl_SetorResponsavel"), w<QLabel>("Lbl_MotivoBloqueio"),
                               w<QLabel>("Lbl_DescricaoPedido"), w<QLabel>("Lbl_DescricaoBO")})
            QCOMPARE(rotulo->text(), QString("<Todos>"));
        // The situation was set to 2 above, so 0 shows a return to the pending list and not a
        // choice that was never touched.
        QCOMPARE(w<TRadioGroup>("RdG_SituacaoDevolucao")->ItemIndex(), 0);
        QCOMPARE(w<TNumEdit>("edtEmpresa")->Value(), 1.0L);
    }

    // The detail of the current document opens maximized, in edit state, as
    // a release with "&Grava" off; its release makes the list search again.
    void documentDetailReleases() {
        abrirAba(AbaDocumentos);
        // Checks the starting rows, so that a block released by an earlier test is reported here
        // and not as a failure of the detail.
        QCOMPARE(blocos(AbaDocumentos), QString("1|4|5"));
        w<ui::DataGrid>("Grid_DocumentosBloqueados")->setCurrentRow(linhaDoBloco(AbaDocumentos, 4));
        QStringList visto;
        // Counts the visits to the detail. responder() remembers only the window it handled last,
        // so after a message box closes, a detail that is still open is handed over again; the
        // second visit then closes it instead of filling it in twice and keeps the click from
        // waiting forever.
        int vezes = 0;
        const Resposta r = responder(
            [&] { w<QToolButton>("Spb_DetalhesDocumentosBloqueio")->click(); },
            QMessageBox::NoButton,
            [&](QWidget* janela) {
                auto* d = qobject_cast<TF_BloqueioProducaoDetalheDocumento*>(janela);
                if (!d || vezes++)
                    return void(janela->close());
                // The eight values are gathered as text and compared once the detail has closed:
                // its name, release button shown, document number, maximized, edit state, "&Grava"
                // enabled, number field enabled, and blocking memo read-only.
                visto << d->objectName()
                      << QString::number(filho<QToolButton>(*d, "B_Desbloqueio")->isVisible())
                      << filho<db::Query>(*d, "Qr_HistBloqueioLoteEntrada")
                             ->field("NUMERO_DOCUMENTO")
                             .asString()
                      << QString::number(d->isMaximized())
                      << QString::number(
                             filho<db::Query>(*d, "Qr_HistBloqueioLoteEntrada")->state() ==
                             db::Query::State::Edit)
                      << QString::number(filho<QToolButton>(*d, "B_Grava")->isEnabled())
                      << QString::number(filho<TDBEdit>(*d, "Edt_NumeroDocumento")->isEnabled())
                      << QString::number(filho<TDBMemo>(*d, "DBMemo1")->isReadOnly());
                preencher(*d, {{"Edt_SetorResponsavel", "20"},
                               {"Edt_MotivoBloqueio", "11"},
                               {"DBMemo2", "Contaminação descartada em laboratório."}});
                clicarDepois(filho<QToolButton>(*d, "B_Desbloqueio"));
            });
        // Releasing a whole document asks for no confirmation, so a box here can only be a
        // refusal.
        QVERIFY2(!r.vista, qPrintable(r.texto));
        QCOMPARE(visto, (QStringList{"F_BloqueioProducaoDetalheDocumento", "1", "NC-2024-004", "1",
                                     "1", "0", "0", "1"}));
        // The typed codes 20 and 11 are stored as the ids 2 and 5, next to the release text and
        // the release mark.
        QCOMPARE(bloco(4),
                 (QStringList{"2", "5", "Contaminação descartada em laboratório.", "True"}));
        QVERIFY(lista(AbaDocumentos).active());
        // The list shows pending blocks only, so block 4 has to be gone after the new search.
        QCOMPARE(blocos(AbaDocumentos), QString("1|5"));
        // The detail must have been destroyed, not merely hidden, or each opening would leave
        // another one under the form.
        QVERIFY(form->findChildren<TF_BloqueioProducaoDetalheDocumento*>().isEmpty());
    }

    // Another station released the block after the list was read: the
    // detail opens empty, says so on release, stores nothing and the list
    // is searched again without the block.
    void documentReleasedMeanwhile() {
        abrirAba(AbaDocumentos);
        // The release runs on a second connection and goes straight to the database, so the form's
        // list knows nothing of it and still shows block 5.
        s.outraEstacao()->execute("SELECT norda_pcp.desbloqueia_documento(5, 20, 11, "
                                  "'Liberado pela outra estação.')");
        w<ui::DataGrid>("Grid_DocumentosBloqueados")->setCurrentRow(linhaDoBloco(AbaDocumentos, 5));
        // Starting at -1 keeps a detail that never opened from passing as one that opened without
        // rows.
        int vezes = 0, registros = -1;
        const Resposta r =
            responder([&] { w<QToolButton>("Spb_DetalhesDocumentosBloqueio")->click(); },
                      QMessageBox::NoButton,
                      [&](QWidget* janela) {
                          auto* d = qobject_cast<TF_BloqueioProducaoDetalheDocumento*>(janela);
                          if (!d || vezes++)
                              return void(janela->close());
                          // The two counts are added, so zero means that neither the block nor its
                          // entries were found.
                          registros =
                              filho<db::Query>(*d, "Qr_HistBloqueioLoteEntrada")->recordCount() +
                              filho<db::Query>(*d, "Qr_Lote_Entrada")->recordCount();
                          preencher(*d, {{"Edt_SetorResponsavel", "10"},
                                         {"Edt_MotivoBloqueio", "12"},
                                         {"DBMemo2", "Tentativa depois da outra estação."}});
                          clicarDepois(filho<QToolButton>(*d, "B_Desbloqueio"));
                      });
        QCOMPARE(registros, 0);
        // Only the fixed start of the message is compared, since what follows tells by whom the
        // block was released.
        QVERIFY2(r.texto.startsWith("ATENÇÃO! O bloqueio do documento NC-2024-005 já foi "
                                    "desbloqueado por "),
                 qPrintable(r.texto));
        // The row keeps the first station's text and the ids 2 and 5 of its codes 20 and 11; had
        // the second release been stored, the codes 10 and 12 typed above would show instead.
        QCOMPARE(bloco(5), (QStringList{"2", "5", "Liberado pela outra estação.", "True"}));
        QVERIFY(lista(AbaDocumentos).active());
        QVERIFY(!blocos(AbaDocumentos).split('|').contains("5"));
    }

    // A return released in two steps from its detail: the list moves from
    // "Pendente de análise" to "Analisado / Liberado parcial", then "Liberado
    // Integral", and the block record carries the second step's data.
    void returnDetailReleasesInTwoSteps() {
        abrirAba(AbaDevolucoes);
        // Both situations are listed, because block 6 changes from pending to analysed in the
        // first step and must still be found in the second.
        w<TRadioGroup>("RdG_SituacaoDevolucao")->button(2)->click();
        QCOMPARE(blocos(AbaDevolucoes), QString("6|8|7"));
        // Each stage gives what is typed into the detail and then the situation and result the
        // list must show after it.
        const struct {
            QString setor, motivo, parecer, situacao, resultado;
        } etapas[] = {
            {"10", "11", "Primeira etapa: etiqueta aprovada.", "Analisado", "Liberado parcial"},
            {"30", "12", "Segunda etapa: etiqueta aprovada.", "Analisado", "Liberado Integral"},
        };
        for (const auto& etapa : etapas) {
            // The row is looked up again in each stage, because the release made the list search
            // anew.
            w<ui::DataGrid>("Grid_Devolucao")->setCurrentRow(linhaDoBloco(AbaDevolucoes, 6));
            // After the first stage this also shows that a partly released block, when it is the
            // first row, can still be opened.
            QVERIFY(w<QToolButton>("Spb_DetalhesDevolucaoBloqueio")->isEnabled());
            int vezes = 0;
            QString nome;
            // Here the release does ask first. The detail goes to the callback, and the question
            // that follows is answered with Yes.
            const Resposta r = responder(
                [&] { w<QToolButton>("Spb_DetalhesDevolucaoBloqueio")->click(); }, QMessageBox::Yes,
                [&](QWidget* janela) {
                    auto* d = qobject_cast<TF_BloqueioProducaoDetalheDevolucao*>(janela);
                    if (!d || vezes++)
                        return void(janela->close());
                    nome = d->objectName();
                    ui::DataGrid* grade = filho<ui::DataGrid>(*d, "Grid_LoteEntrada");
                    // The first visible row is turned into a model index and ticked through the
                    // check role, as a click on its box would do. One label is ticked in each
                    // stage, so the first frees a part and the second the rest.
                    grade->model()->setData(
                        grade->model()->indexOfSourceRow(grade->visibleRows().front(),
                                                         grade->columnIndex("SELECIONADO")),
                        Qt::Checked, Qt::CheckStateRole);
                    preencher(*d, {{"Edt_SetorResponsavel", etapa.setor},
                                   {"Edt_MotivoBloqueio", etapa.motivo},
                                   {"DBMemo2", etapa.parecer}});
                    clicarDepois(filho<QToolButton>(*d, "B_Desbloqueio"));
                });
            QCOMPARE(nome, QString("F_BloqueioProducaoDetalheDevolucao"));
            QCOMPARE(r.texto, QString("Confirma o Desbloqueio da(s) Etiqueta(s) selecionada(s)?"));
            db::Query& q = lista(AbaDevolucoes);
            QVERIFY(q.active());
            // The new search may have moved the block, so its row is taken again before the cells
            // are read.
            const int l = linhaDoBloco(AbaDevolucoes, 6);
            QCOMPARE(q.text(l, q.fieldIndex("SITUACAO_DESCRICAO")), etapa.situacao);
            QCOMPARE(q.text(l, q.fieldIndex("RESULTADO")), etapa.resultado);
            const QStringList registro = bloco(6);
            // value() gives an empty string when the row is missing, so that case fails as a
            // comparison instead of stopping the program.
            QCOMPARE(registro.value(2), etapa.parecer);
            // The release mark is set after the first stage already, although part of the labels
            // is still blocked.
            QCOMPARE(registro.value(3), QString("True"));
        }
        // The second stage overwrote the first: codes 30 and 12 are stored as the ids 3 and 6, and
        // nothing of the first text is left.
        QCOMPARE(bloco(6), (QStringList{"3", "6", "Segunda etapa: etiqueta aprovada.", "True"}));
        // All freed: first in "Analisado", it leaves the buttons off.
        w<TRadioGroup>("RdG_SituacaoDevolucao")->button(1)->click();
        QCOMPARE(blocos(AbaDevolucoes), QString("6|8|7"));
        QCOMPARE(botoes(w<QToolButton>("Spb_DetalhesDevolucaoBloqueio")),
                 (QStringList{"off", "off", "off", "off"}));
    }
};

// The test class is declared in this source file, so the moc output has to be included after it.
QTEST_MAIN(TestAbasBloqueio)
#include "tst_abasbloqueio.moc"
