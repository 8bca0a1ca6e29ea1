/*
 * Drives the production blocking form through its own widgets, as a user would, and compares its
 * lists, totals, messages and exported files with known database rows. One session serves the
 * whole run, while every test gets a new form that is destroyed again before the collected errors
 * are checked. A typical test fills the filters, presses the search button and then reads the
 * label query behind the grid through the small helpers at the top of the class. Where a message
 * is expected, the action runs inside a callback that answers the box and hands back its text for
 * comparison.
 */
#include "common/NumEdit.h"
#include "common/Rotinas.h"
#include "host/ModuleApplication.h"
#include "host/U_Datamodule_Library.h"
#include "module/ModuleEntry.h"
#include "platform/db/Query.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/GridModel.h"
#include "platform/ui/LinkLabel.h"
#include "quality/ListaSelecao.h"
#include "quality/U_BloqueioProducao.h"
#include "tests/support/ModuleSession.h"
#include "tests/support/bloqueio_apoio.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

#include <clocale>
#include <cmath>

using namespace testing;
using namespace bloqueio_apoio;

// QtTest runs the private slots as tests, apart from the reserved names initTestCase, init and
// cleanup and the _data slot, so helpers must stay above that section. Members are destroyed in
// reverse order, which means a form still alive goes before the session it works with.
class TestBloqueioProducao : public QObject {
    Q_OBJECT

    Sessao session;
    // Bound to a member of session, so it has to be declared after it. The exported files are
    // written here.
    QTemporaryDir& dir = session.dir;
    FormPtr<TF_BloqueioProducao> form;

    // The default argument is evaluated where w() is called, so filho() receives the line of the
    // test and not the line of this helper.
    template <class T = QWidget>
    T* w(const char* name, std::source_location onde = std::source_location::current()) {
        return filho<T>(*form, name, onde);
    }

    db::Query& labels() { return consultaDaAba(*form, AbaEtiquetas); }

    // Status (and other columns) of the listed labels by label number.
    QMultiMap<QString, QString> column(const QString& field) {
        // A multimap, because one label number can stand on several rows: values("100013") gives
        // two entries, and keys() repeats the number once per row.
        QMultiMap<QString, QString> values;
        db::Query& q = labels();
        // A closed query gives an empty map. A check that a label is absent would then pass
        // without a search, so pair it with a check that something is listed.
        if (!q.active())
            return values;
        const int number = q.fieldIndex("NUMERO_CAIXA");
        const int col = q.fieldIndex(field);
        for (int r = 0; r < q.recordCount(); ++r)
            values.insert(q.text(r, number), q.text(r, col));
        return values;
    }

    void setCompanyAndWarehouse(int company, int warehouse) {
        bloqueio_apoio::empresaEAlmoxarifado(*form, company, warehouse);
    }

    void listEverything() { bloqueio_apoio::listarTudo(*form); }

    // Sets the check state through the grid model, the way the tick box does, so that the form
    // updates its running totals. The argument is a row of the query; indexOfSourceRow() finds its
    // place in the grid, which differs once the grid is sorted or filtered.
    void tick(int sourceRow) {
        ui::GridModel* model = w<ui::DataGrid>("cxGridLoteEntrada")->model();
        const int c = w<ui::DataGrid>("cxGridLoteEntrada")->columnIndex("SELECIONADO");
        // A failure here leaves only this helper. The test is marked as failed but carries on with
        // its next statement.
        QVERIFY(
            model->setData(model->indexOfSourceRow(sourceRow, c), Qt::Checked, Qt::CheckStateRole));
    }

    // Returns the first query row at or after from that holds the number, or -1 when there is
    // none. Passing the previous hit plus one finds the next row of a repeated label.
    int rowOf(const QString& number, int from = 0) {
        db::Query& q = labels();
        const int col = q.fieldIndex("NUMERO_CAIXA");
        for (int r = from; r < q.recordCount(); ++r)
            if (q.text(r, col) == number)
                return r;
        return -1;
    }

    // Counts in the query and not in the grid, so ticked rows hidden by a grid filter are
    // included.
    int ticked() {
        db::Query& q = labels();
        int n = 0;
        for (int r = 0; r < q.recordCount(); ++r)
            n += q.number(r, q.fieldIndex("SELECIONADO")) == 1;
        return n;
    }

private slots:
    // An unexpected error fails the test instead of waiting on a message box.
    void initTestCase() { session.iniciar(); }

    // Runs before each test. Waiting for the window to be exposed matters to the tests that look
    // at visibility and keyboard focus.
    void init() {
        form = TF_Single_Form5::create<TF_BloqueioProducao>();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }

    // The form is destroyed first, so an error raised while it closes is already in the list when
    // the list is checked.
    void cleanup() {
        form.reset();
        QVERIFY2(session.erros.isEmpty(), qPrintable(session.erros.join('\n')));
    }

    void startUp() {
        QCOMPARE(form->windowTitle(), QString("Controle de Qualidade"));
        QVERIFY(form->windowState() & Qt::WindowMaximized);
        QVERIFY(w<QTabWidget>("PgC_ControleQualidade")->isTabVisible(AbaDevolucoes));
        QCOMPARE(w<QTabWidget>("PgC_ControleQualidade")->currentIndex(), 0);
        // The first active line the user may see.
        QCOMPARE(w<db::Query>("Q_Linha")->field("CODIGO_EMPRESA").asInteger(), 1);
        QVERIFY(w<QToolButton>("B_Localizar")->isEnabled());
        QVERIFY(!w<QToolButton>("B_Bloquear")->isEnabled() &&
                !w<QToolButton>("B_Desbloquear")->isEnabled());
        QVERIFY(!w<QToolButton>("B_ConsultaEtiqueta")->isEnabled());
        QCOMPARE(w<QLabel>("lblEmpresa")->text(), QString("<Todas>"));
        QCOMPARE(w<TLinkLabel>("lblMostrarMenosMais")->text(), QString("Mostar Mais"));
        QVERIFY(!w("pnlFiltros2")->isVisible());
        // The totals are compared as text: two decimals for the quantity, three for the weight,
        // both with a decimal comma.
        QCOMPARE(w<QLabel>("Lbl_QtdeSelecionado")->text(), QString("0,00"));
        QCOMPARE(w<QLabel>("Lbl_PesoSelecionado")->text(), QString("0,000"));
    }

    void returnsTabHiddenWithoutReturnBlocking() {
        // The company lives in the shared data module, so it must be set before the second form is
        // created.
        DataModule_Library->SetEmpresa(3); // no parameter row: reads 0
        auto other = TF_Single_Form5::create<TF_BloqueioProducao>();
        other->show();
        QVERIFY(!filho<QTabWidget>(*other, "PgC_ControleQualidade")->isTabVisible(AbaDevolucoes));
        // Back to company 1, because the data module outlives this test and the following forms
        // start from it.
        DataModule_Library->SetEmpresa(1);
    }

    // A code of 0 counts as not filled in. Each field is left out in turn, and the query must
    // still be closed after the message, which shows that the search stopped before opening it.
    void companyAndWarehouseAreRequired() {
        setCompanyAndWarehouse(0, 101);
        QCOMPARE(responder([&] { w<QToolButton>("B_Localizar")->click(); }).texto,
                 QString("Atenção! Informe o campo Empresa!"));
        QVERIFY(!labels().active());
        setCompanyAndWarehouse(1, 0);
        QCOMPARE(responder([&] { w<QToolButton>("B_Localizar")->click(); }).texto,
                 QString("Atenção! Informe o campo Almoxarifado!"));
        QVERIFY(!labels().active());
    }

    // The plant user works with companies 1 and 3: company 2 is refused by
    // name, and its labels cannot be reached through the label field either.
    void otherCompanyIsRefused() {
        QCOMPARE(responder([&] { digitarCodigo(*form, "edtEmpresa", 2); }).texto,
                 QString("ATENÇÃO! Usuário sem permissão para a Empresa informada. Por favor "
                         "verifique."));
        QCOMPARE(w<TNumEdit>("edtEmpresa")->Value(), 0.0);
        // After a refusal the name is blank and not "<Todas>", the text shown when no company
        // filter is set.
        QCOMPARE(w<QLabel>("lblEmpresa")->text(), QString());
        // A company that does not exist gets a different message from one the user may not work
        // with.
        QCOMPARE(responder([&] { digitarCodigo(*form, "edtEmpresa", 99); }).texto,
                 QString("Empresa não Encontrada!"));

        const QString label = "100040"; // company 2, warehouse 201
        marcar(w<QCheckBox>("ckbEtiqueta"));
        // The text is the same as for a label that cannot be found, so the message does not tell
        // the user that the label exists in another company.
        QCOMPARE(responder([&] { digitarESair(w<QLineEdit>("edtEtiqueta"), label); }).texto,
                 QString("ATENÇÃO! Etiqueta não localizada. Por favor verifique."));
        QCOMPARE(w<TNumEdit>("edtEmpresa")->Value(), 0.0);
    }

    void statusesAndDerivedColumns() {
        listEverything();
        const auto status = column("STATUS");
        const QList<QPair<QString, QString>> expected{
            {"100001", "Produzida"},   {"100002", "Produzida"},          {"100003", "Recepcionada"},
            {"100006", "Devolvida"},   {"100007", "Consumida Produção"}, {"100008", "Cancelada"},
            {"100009", "Requisitada"}, {"100010", "Bloqueada"},          {"100011", ""},
            {"100012", "Bloqueada"},   {"100018", "Recepcionada"},       {"100022", "Produzida"},
        };
        // Compares label by label, so the first wrong status ends the test.
        for (const auto& [number, value] : expected)
            QCOMPARE(status.value(number), value);
        QVERIFY(!status.contains("100004")); // warehouse 102

        // Each row carries the number of rows that share its label number: 100013 stands on two
        // rows and shows 2 on both, while 100001 stands alone and shows 1.
        QCOMPARE(column("QUANTIDADE_ETIQUETA").values("100013"), (QStringList{"2", "2"}));
        QCOMPARE(column("QUANTIDADE_ETIQUETA").value("100001"), QString("1"));
        // A product without a production line shows this fixed text, which
        // withoutLineAndHiddenFilters() also relies on.
        QCOMPARE(column("DS_LINHA_PRODUCAO").value("100002"), QString("SEM LINHA DE PRODUÇÃO"));
        QCOMPARE(column("CODIGO_RASTREABILIDADE").value("100002"), QString("001.1234.010324"));
        QCOMPARE(column("CODIGO_RASTREABILIDADE").value("100016"), QString("001.1234.290224"));
        QCOMPARE(column("CODIGO_RASTREABILIDADE").value("100017"), QString("001.LOTE ESPECIAL EX"));
        QCOMPARE(column("MERCADO_DESTINO").value("100001"), QString("UE"));
        QCOMPARE(column("MERCADO_DESTINO").value("100002"), QString("MI"));
        QCOMPARE(column("SIF").value("100019"), QString("9999"));
        QCOMPARE(column("SIF").value("100002"), QString("1234"));
        // Block columns only while the label is blocked.
        QVERIFY(!column("DATA_BLOQUEIO").value("100010").isEmpty());
        QVERIFY(!column("DESCRICAO_MOTIVO_BLOQUEIO").value("100010").isEmpty());
        QVERIFY(column("DATA_BLOQUEIO").value("100022").isEmpty());
        QVERIFY(column("NUMERO_DOCUMENTO").value("100022").isEmpty());
        // The weight shows with three decimals; the footer counts and sums.
        ui::DataGrid* grid = w<ui::DataGrid>("cxGridLoteEntrada");
        QCOMPARE(grid->model()->displayText(rowOf("100001"), grid->columnIndex("PESO")),
                 QString("25,350"));
        // The footer of this column counts rows and does not add up the quantities: the two rows
        // of 100013 hold 2 each but count as two, not four. A missing footer becomes -1, which no
        // row count can equal.
        QCOMPARE(grid->footerValue(grid->columnIndex("QUANTIDADE_ETIQUETA")).value_or(-1),
                 double(labels().recordCount()));
    }

    void situationAndActiveLabels() {
        setCompanyAndWarehouse(1, 101);
        w<TRadioGroup>("RdG_Situacao")->setItemIndex(0); // Desbloqueados, Etiquetas Ativas
        w<QToolButton>("B_Localizar")->click();
        // column() returns a copy of the current rows, so it has to be read again after each new
        // search.
        auto status = column("STATUS");
        QVERIFY(!status.values().contains("Bloqueada"));
        QVERIFY(!status.contains("100008") && !status.contains("100007")); // not active
        QVERIFY(status.contains("100001"));

        w<TRadioGroup>("RdG_Situacao")
            ->button(1)
            ->click(); // Bloqueados: the handler searches again
        status = column("STATUS");
        // Without this check the loop below would also pass on an empty list.
        QVERIFY(!status.isEmpty());
        for (const QString& s : status.values())
            QCOMPARE(s, QString("Bloqueada"));
        QVERIFY(!status.contains("100012")); // blocked but cancelled: not an active label
        // The buttons follow the chosen situation: a list of blocked labels can be unblocked but
        // not blocked again.
        QVERIFY(w<QToolButton>("B_Desbloquear")->isEnabled());
        QVERIFY(!w<QToolButton>("B_Bloquear")->isEnabled());
        QVERIFY(w<QToolButton>("Spb_DetalhesBloqueio")->isEnabled());
    }

    void labelNumberFillsTheFilters() {
        w<QCheckBox>("ckbEtiqueta")->click();
        QVERIFY(w<QLineEdit>("edtEtiqueta")->isEnabled());
        // Leaving the field starts the search. The label's company, warehouse and product are
        // written into the filters, and the list then holds that label alone.
        digitarESair(w<QLineEdit>("edtEtiqueta"), "100015");
        QCOMPARE(int(w<TNumEdit>("edtEmpresa")->Value()), 1);
        QCOMPARE(int(w<TNumEdit>("edtAlmoxarifado")->Value()), 101);
        QCOMPARE(int(w<TNumEdit>("edtProduto")->Value()), 1008);
        QCOMPARE(w<QLabel>("lblEmpresa")->text(), QString("Frigorífico Vale Verde Ltda"));
        // keys() has one entry per row, so this also proves that the label is listed on a single
        // row.
        QCOMPARE(column("STATUS").keys(), QStringList{"100015"});

        // A shipped label is not found, and the filters are cleared.
        QCOMPARE(responder([&] { digitarESair(w<QLineEdit>("edtEtiqueta"), "100004"); }).texto,
                 QString("ATENÇÃO! Etiqueta não localizada. Por favor verifique."));
        QVERIFY(w<QLineEdit>("edtEtiqueta")->text().isEmpty());
        QCOMPARE(int(w<TNumEdit>("edtEmpresa")->Value()), 0);
        // Clearing restores the texts for no filter, unlike a refused company code, which leaves
        // the name blank.
        QCOMPARE(w<QLabel>("lblEmpresa")->text(), QString("<Todas>"));
        QCOMPARE(w<QLabel>("lblAlmoxarifado")->text(), QString("<Todos>"));
        QCOMPARE(w<QLabel>("txtProduto")->text(), QString("<Todos>"));
    }

    void palletCodeListsThePalletOnce() {
        w<QCheckBox>("ckbEtiqueta")->click();
        // A capital P followed by digits is read as a pallet code, here pallet 8001, and not as a
        // label number.
        digitarESair(w<QLineEdit>("edtEtiqueta"), "P8001");
        const auto status = column("STATUS");
        QCOMPARE(status.keys(), (QStringList{"100001", "100022"})); // free, active, product 1001
        QVERIFY(w<QLineEdit>("edtEtiqueta")->text().isEmpty());
        // The pallet filter is back at 0 after the search, so it does not narrow the next one.
        QCOMPARE(int(w<TNumEdit>("edtPallet")->Value()), 0);
        QCOMPARE(w<QLabel>("txtPallet")->text(), QString("<Todas>"));

        // A small p is a label number.
        QCOMPARE(responder([&] { digitarESair(w<QLineEdit>("edtEtiqueta"), "p8001"); }).texto,
                 QString("ATENÇÃO! Etiqueta não localizada. Por favor verifique."));
        // A letter among the digits after the P ends in the same message as an unknown label.
        QCOMPARE(responder([&] { digitarESair(w<QLineEdit>("edtEtiqueta"), "P80X1"); }).texto,
                 QString("ATENÇÃO! Etiqueta não localizada. Por favor verifique."));
    }

    void dateBoxes() {
        w<QCheckBox>("ckbEtiqueta")->click();
        w<QCheckBox>("ckbDataEmbalagem")->click();
        QVERIFY(!w<QCheckBox>("ckbEtiqueta")->isChecked()); // any date box unticks the label filter
        w<QCheckBox>("ckbEtiqueta")->click();
        QVERIFY(
            w<QCheckBox>("ckbDataEmbalagem")->isChecked()); // but the label box keeps packing dates
        // Unticked again so that the empty packing dates play no part in the date messages checked
        // below.
        w<QCheckBox>("ckbDataEmbalagem")->click();

        w<QCheckBox>("ckbDataProducao")->click();
        // The expected day comes from the database server and not from the clock of the machine
        // running the test.
        const QDate today = db::fromDays(DataHoraServidor()).date();
        QCOMPARE(w<ui::DateEdit>("edtDataProducaoIni")->value().date(), today);
        QCOMPARE(w<ui::DateEdit>("edtDataProducaoFim")->value().date(), today);
        clicar(w<TLinkLabel>("lblDataAbate")); // the caption toggles its box
        QVERIFY(w<QCheckBox>("ckbDataAbate")->isChecked());
        // The slaughter dates start empty, while ticking the production box fills both of its
        // dates with today. That is why the search below first asks for an initial date.
        QVERIFY(w<ui::DateEdit>("edtDataAbateIni")->isEmpty() &&
                w<ui::DateEdit>("edtDataAbateFim")->isEmpty());

        setCompanyAndWarehouse(1, 101);
        QCOMPARE(responder([&] { w<QToolButton>("B_Localizar")->click(); }).texto,
                 QString("ATENÇÃO! É necessário informar a Data Bloqueio Inicial. Por favor "
                         "verifique."));
        // The end lies one day before the start, 1 March against 2 March, and is refused. Equal
        // dates are accepted, as blockDateOfOneDay() shows.
        w<ui::DateEdit>("edtDataAbateIni")->setDate(QDate(2024, 3, 2));
        w<ui::DateEdit>("edtDataAbateFim")->setDate(QDate(2024, 3, 1));
        QCOMPARE(responder([&] { w<QToolButton>("B_Localizar")->click(); }).texto,
                 QString("ATENÇÃO! A Data Bloqueio Final deverá ser maior ou igual a Data "
                         "Bloqueio Inicial. Por favor verifique."));
        // Unticking the box disables its date and also empties it, so no old value is left behind.
        w<QCheckBox>("ckbDataProducao")->click();
        QVERIFY(!w<ui::DateEdit>("edtDataProducaoIni")->isEnabled() &&
                w<ui::DateEdit>("edtDataProducaoIni")->isEmpty());
    }

    void blockDateOfOneDay() {
        // The day of the block is read from the history view, so the test holds no fixed date. The
        // cast drops the time of day, and the filter must find the block with this same day at
        // both ends.
        db::Query day(Data_Base());
        day.setSql(
            {"SELECT CAST(DATA_OPERACAO AS date) d FROM NORDA_PCP.V_HIST_BLOQUEIO_LOTE_ENTRADA",
             " WHERE ID_LOTE_ENTRADA = 10"});
        day.open();
        const QDate blocked = day.field("d").asDateTime().date();

        setCompanyAndWarehouse(1, 101);
        w<TRadioGroup>("RdG_SituacaoEtiquetas")->setItemIndex(1);
        w<QCheckBox>("ckbDataBloqueio")->click();
        w<ui::DateEdit>("edtDataBloqueioIni")->setDate(blocked);
        w<ui::DateEdit>("edtDataBloqueioFim")->setDate(blocked);
        // Pairs of situation index and whether label 100010 must be listed. Situation 0 leaves the
        // blocked label out; 1 and 2 both list it, and with a block date set even situation 2
        // shows nothing but blocked labels.
        const QList<QPair<int, bool>> situations{{0, false}, {1, true}, {2, true}};
        for (const auto& [situation, listed] : situations) {
            w<TRadioGroup>("RdG_Situacao")->setItemIndex(situation);
            w<QToolButton>("B_Localizar")->click();
            QCOMPARE(column("STATUS").contains("100010"), listed);
            for (const QString& s : column("STATUS").values())
                QCOMPARE(s, QString("Bloqueada"));
        }
    }

    void withoutLineAndHiddenFilters() {
        setCompanyAndWarehouse(1, 101);
        w<TRadioGroup>("RdG_Situacao")->setItemIndex(2);
        w<QCheckBox>("ckbxListarSomenteProdSemLinha")->click();
        QVERIFY(!w<TNumEdit>("edtLinhaProd")->isEnabled());
        w<QToolButton>("B_Localizar")->click(); // no question: the list's own filters still count
        const auto lines = column("DS_LINHA_PRODUCAO");
        QVERIFY(!lines.isEmpty());
        for (const QString& line : lines.values())
            QCOMPARE(line, QString("SEM LINHA DE PRODUÇÃO"));
        // Unticked before the pallet search, which would otherwise still be limited to products
        // without a line.
        w<QCheckBox>("ckbxListarSomenteProdSemLinha")->click();

        // Filters of a hidden panel still apply.
        clicar(w<TLinkLabel>("lblMostrarMenosMais"));
        QVERIFY(w("pnlFiltros2")->isVisible());
        QCOMPARE(w<TLinkLabel>("lblMostrarMenosMais")->text(), QString("Mostar Menos"));
        // Typed while the panel is open; the search runs after the panel is hidden again. The
        // result must still be limited to pallet 8002: three rows, two of them for label 100013.
        digitarCodigo(*form, "edtPallet", 8002);
        clicar(w<TLinkLabel>("lblMostrarMenosMais"));
        QVERIFY(!w("pnlFiltros2")->isVisible());
        w<QToolButton>("B_Localizar")->click();
        QCOMPARE(column("STATUS").keys(), (QStringList{"100013", "100013", "100015"}));
    }

    void unknownCodeKeepsTheFocus() {
        clicar(w<TLinkLabel>("lblMostrarMenosMais"));
        TNumEdit* chamber = w<TNumEdit>("edtCamara");
        // Refused: the focus stays in the field.
        QCOMPARE(responder([&] { digitarCodigo(*form, "edtCamara", 99); }).texto,
                 QString("ATENÇÃO! Camara não localizada.Por favor verifique."));
        QVERIFY(w<QLabel>("txtCamara")->text().isEmpty());
        // Retries for a while, because the focus may return to the field only after pending events
        // have been handled.
        QTRY_COMPARE(form->focusWidget(), static_cast<QWidget*>(chamber));
        digitarCodigo(*form, "edtCamara", 11);
        QVERIFY(form->focusWidget() != chamber);
        QVERIFY(w<QLabel>("txtCamara")->text().endsWith(" - 11"));
        // Zero means no filter: it is accepted without a lookup message, the focus moves on and
        // the text returns to "<Todas>".
        digitarCodigo(*form, "edtCamara", 0);
        QVERIFY(form->focusWidget() != chamber);
        QCOMPARE(w<QLabel>("txtCamara")->text(), QString("<Todas>"));
    }

    void runningTotalsSkipRepeatedLabels() {
        // Gives the first label a known weight, so that ticking it alone must show 12,500. Both
        // database changes come before listEverything(), since the rows are read when the search
        // runs.
        session.banco->superExec(
            "UPDATE norda_pcp.lote_entrada SET peso = 12.5 WHERE id_lote_entrada = 1");
        // A second weighing lists label 7 twice, on consecutive rows once sorted.
        session.banco->superExec(
            "INSERT INTO norda_pec.pesagem_desossa (id_pesagem_desossa, id_lote_entrada, "
            "data_movimento) SELECT max(id_pesagem_desossa) + 1, 7, LOCALTIMESTAMP "
            "FROM norda_pec.pesagem_desossa");
        listEverything();
        tick(rowOf("100001"));
        QCOMPARE(w<QLabel>("Lbl_QtdeSelecionado")->text(), QString("1,00"));
        QCOMPARE(w<QLabel>("Lbl_PesoSelecionado")->text(), QString("12,500"));

        ui::DataGrid* grid = w<ui::DataGrid>("cxGridLoteEntrada");
        grid->sortBy(grid->columnIndex("NUMERO_CAIXA"));
        const int first = rowOf("100007");
        // Starts one row after the first hit, so it finds the second row of the same label.
        const int second = rowOf("100007", first + 1);
        QVERIFY(second > first);
        tick(first);
        tick(second);
        // One label counted once, with its quantity 2 (two rows share the number).
        QCOMPARE(w<QLabel>("Lbl_QtdeSelecionado")->text(), QString("3,00"));
        // The first label adds 1 and 12,5; label 7 adds 2 and 35,0 once, giving 3 and 47,5.
        // Counting its second row as well would give a quantity of 5. The ticks themselves are not
        // merged, so three rows are ticked.
        QCOMPARE(w<QLabel>("Lbl_PesoSelecionado")->text(), QString("47,500"));
        QCOMPARE(ticked(), 3);

        labels().close(); // any close resets the totals
        QCOMPARE(w<QLabel>("Lbl_QtdeSelecionado")->text(), QString("0,00"));
        QCOMPARE(w<QLabel>("Lbl_PesoSelecionado")->text(), QString("0,000"));
    }

    void selectionButtons() {
        listEverything();
        const int rows = labels().recordCount();
        ui::DataGrid* grid = w<ui::DataGrid>("cxGridLoteEntrada");
        // The expected weight is taken from the grid's footer before any tick is set, and serves
        // as the total for the case where everything is selected.
        const double weight = grid->footerValue(grid->columnIndex("PESO")).value_or(0);

        w<QToolButton>("b_SelecionarTodos")
            ->click(); // no grid filter: the search runs again, all ticked
        QCOMPARE(ticked(), rows);
        QCOMPARE(w<QLabel>("Lbl_QtdeSelecionado")->text(),
                 QLocale().toString(double(rows), 'f', 2));
        QCOMPARE(w<QLabel>("Lbl_PesoSelecionado")->text(), QLocale().toString(weight, 'f', 3));
        w<QToolButton>("b_DesmarcarTodos")->click();
        QCOMPARE(ticked(), 0);
        QCOMPARE(w<QLabel>("Lbl_QtdeSelecionado")->text(), QString("0,00"));

        tick(rowOf("100001"));
        tick(rowOf("100002"));
        w<QToolButton>("b_InverterSelecao")->click();
        // Two rows were ticked, so inverting leaves exactly those two without a tick.
        QCOMPARE(ticked(), rows - 2);
        QCOMPARE(labels().recNo(), 1); // the walk ends on the first row

        // With a grid filter only the visible rows change.
        w<QToolButton>("b_DesmarcarTodos")->click();
        grid->setColumnFilter(grid->columnIndex("STATUS"), ui::ColumnFilter::equals("Bloqueada"));
        const int visible = int(grid->visibleRows().size());
        // The filter has to hide some rows and leave others; otherwise the counts could not tell
        // visible rows from the whole list.
        QVERIFY(visible > 0 && visible < rows);
        w<QToolButton>("b_SelecionarTodos")->click();
        QCOMPARE(ticked(), visible);
        w<QToolButton>("b_InverterSelecao")->click();
        QCOMPARE(ticked(), 0);
        QCOMPARE(w<QLabel>("Lbl_QtdeSelecionado")->text(), QString("0,00"));
        // The second inversion ticks the visible rows again, so the total equals their number.
        w<QToolButton>("b_InverterSelecao")->click();
        QCOMPARE(w<QLabel>("Lbl_QtdeSelecionado")->text(),
                 QLocale().toString(double(visible), 'f', 2));
        grid->clearFilters();
        QCOMPARE(ticked(), visible); // hidden rows kept their ticks
    }

    void exportLeavesTheTickColumnOut() {
        listEverything();
        const QString file = dir.filePath("etiquetas.xlsx");
        QString done;
        // Registered before the click, because the modal dialog keeps click() from returning until
        // it has been answered.
        onNextModal([&](QWidget* w) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            QVERIFY(dialog);
            QCOMPARE(dialog->windowTitle(), QString("Exportar dados do grid"));
            // Registered inside the first handler, since the message box appears after the file
            // dialog has been accepted.
            onNextModal([&](QWidget* box) {
                done = qobject_cast<QMessageBox*>(box)->text();
                qobject_cast<QMessageBox*>(box)->accept();
            });
            // Typed into the name box as a user would: the dialog ignores selectFile()
            // once that box has the focus.
            dialog->findChild<QLineEdit*>("fileNameEdit")->setText(file);
            // Queued, so the dialog is accepted from its event loop after this handler has
            // returned, and not in the middle of it.
            QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
        });
        w<QToolButton>("Spb_ExportaExcel")->click();
        QCOMPARE(done, QString("Exportação do grid concluída."));
        ui::DataGrid* grid = w<ui::DataGrid>("cxGridLoteEntrada");
        // The tick column must be visible in the grid again once the export is over.
        QVERIFY(grid->isColumnVisible(grid->columnIndex("SELECIONADO")));

        QProcess python;
        python.start("/usr/bin/python3",
                     {"-c",
                      "import openpyxl,sys\n"
                      "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
                      "print(ws.cell(1,1).value); print(ws.cell(1,4).value); print(ws.max_row)\n",
                      file});
        QVERIFY(python.waitForFinished(60000));
        const QStringList out = QString::fromUtf8(python.readAllStandardOutput()).split('\n');
        // The first header cell is "Código", which shows that the tick column was left out of the
        // file.
        QCOMPARE(out.value(0), QString("Código"));
        QCOMPARE(out.value(1), QString("Quantidade"));
        // One row more than the query, for the header.
        QCOMPARE(out.value(2).toInt(), labels().recordCount() + 1);
    }

    // In the plant's locale every tab's list exports to both formats and reads back
    // with the same numbers the grid holds, to the last bit (weights such as a
    // document's 97.900 included): no decimal comma in the file.
    void everyTabExportsExactNumbers_data() {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("extension");
        // Two formats for each of three tabs make six runs. The tab is cast to int to match the
        // type of its data column.
        for (const char* extension : {"xlsx", "xls"}) {
            QTest::addRow("labels, %s", extension)
                << int(AbaEtiquetas) << "Spb_ExportaExcel" << extension;
            QTest::addRow("documents, %s", extension)
                << int(AbaDocumentos) << "SpeedButton4" << extension;
            QTest::addRow("returns, %s", extension)
                << int(AbaDevolucoes) << "SpeedButton10" << extension;
        }
    }

    void everyTabExportsExactNumbers() {
        QFETCH(int, tab);
        QFETCH(QString, button);
        QFETCH(QString, extension);
        // A precondition: with a decimal point as the locale's separator, the test could not show
        // that the comma stays out of the file.
        QCOMPARE(QByteArray(std::localeconv()->decimal_point), QByteArray(",")); // the plant's
        listEverything();
        escolherAba(*form, tab);
        if (tab == AbaDevolucoes)
            w<TRadioGroup>("RdG_SituacaoDevolucao")->button(2)->click(); // released ones too
        db::Query& q = consultaDaAba(*form, tab);
        QVERIFY(q.active() && q.recordCount() > 0);

        // Tab and extension are part of the name, so each data row writes a file of its own.
        const QString file = dir.filePath("aba%1.%2").arg(tab).arg(extension);
        QString done;
        onNextModal([&](QWidget* w) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            QVERIFY(dialog);
            onNextModal([&](QWidget* box) {
                done = qobject_cast<QMessageBox*>(box)->text();
                qobject_cast<QMessageBox*>(box)->accept();
            });
            dialog->findChild<QLineEdit*>("fileNameEdit")->setText(file);
            QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
        });
        w<QToolButton>(qPrintable(button))->click();
        // Stays empty, and so fails here, if no dialog or message box appeared.
        QCOMPARE(done, QString("Exportação do grid concluída."));

        QProcess reader;
        reader.start("/usr/bin/python3", {READER_SCRIPT, file});
        QVERIFY(reader.waitForFinished(120000));
        const QByteArray errors = reader.readAllStandardError();
        // Output on the error stream counts as a failure even when the script exits with 0.
        QVERIFY2(reader.exitCode() == 0 && errors.isEmpty(), errors.constData());
        const QJsonObject sheet = QJsonDocument::fromJson(reader.readAllStandardOutput())
                                      .object()["sheets"]
                                      .toArray()[0]
                                      .toObject();
        const QJsonObject rows = sheet["rows"].toObject();
        QCOMPARE(sheet["nrows"].toInt(), q.recordCount() + 1);

        // Each numeric column's values, in any order, against the grid's.
        ui::DataGrid* grid = gradeDaAba(*form, tab);
        int fractional = 0;
        const QJsonArray header = rows["0"].toArray();
        for (int c = 0; c < header.size(); ++c) {
            const QString caption = header[c].toObject()["v"].toString();
            int field = -1;
            // Ties a column of the file to a field of the query through the caption of the visible
            // grid column. A header that matches none leaves field at -1 and fails below.
            for (int g : grid->visibleColumns())
                if (grid->column(g).caption == caption)
                    field = q.fieldIndex(grid->column(g).field);
            QVERIFY2(field >= 0, qPrintable(caption));
            const db::RowCache::Column& values = q.cache().column(field);
            // Text columns are skipped, and so are booleans, which can be stored as numbers
            // without being quantities to compare.
            if (values.storage != db::RowCache::Storage::Number ||
                values.kind == db::Variant::Kind::Boolean)
                continue;
            QList<double> inGrid, inFile;
            for (int r = 0; r < q.recordCount(); ++r) {
                if (!q.isNull(r, field))
                    inGrid << q.number(r, field);
                // Row 0 of the file is the header, so record r is expected at r + 1. Nulls are
                // left out on the grid side and cells that are not numbers on the file side; a
                // weight written as text would make the two lists differ.
                const QJsonObject cell = rows[QString::number(r + 1)].toArray()[c].toObject();
                if (cell["t"].toString() == "number")
                    inFile << cell["v"].toDouble();
            }
            // Both lists are sorted because the file may follow the grid's order and not the
            // query's.
            std::sort(inGrid.begin(), inGrid.end());
            std::sort(inFile.begin(), inFile.end());
            // Compares the doubles exactly, with no tolerance.
            QVERIFY2(inFile == inGrid, qPrintable(caption));
            // Counts values with a fractional part: 25.35 counts, 2.0 does not. The check after
            // the loop then makes sure that the exact comparison covered some decimals.
            for (double v : inGrid)
                fractional += v != std::trunc(v);
        }
        QVERIFY(fractional > 0); // weights with decimals were among them
    }

    void otherTabsListTheirBlocks() {
        digitarCodigo(*form, "edtEmpresa", 1);
        // Choosing the tab opens its query, so the search button is not pressed here.
        escolherAba(*form, AbaDocumentos);
        db::Query& documents = *w<db::Query>("Qr_Bloqueio_Lote_Entrada");
        QVERIFY(documents.active());
        QVERIFY(documents.recordCount() > 0);
        for (int r = 0; r < documents.recordCount(); ++r) // open, and no return blocks
            QVERIFY(documents.isNull(r, documents.fieldIndex("ID_BOLETIM_OCORRENCIA_DEV")));
        w<QToolButton>("SpeedButton3")->click();
        // One button selects the documents and the other clears them, so the total must leave zero
        // and come back to it.
        QVERIFY(w<QLabel>("Lbl_QtdeDocumentoSelecionado")->text() != "0,00");
        w<QToolButton>("SpeedButton2")->click();
        QCOMPARE(w<QLabel>("Lbl_QtdeDocumentoSelecionado")->text(), QString("0,00"));

        escolherAba(*form, AbaDevolucoes);
        db::Query& returns = *w<db::Query>("Qr_Bloqueio_Devolucao");
        QVERIFY(returns.active());
        // Changing tabs closes the query of the tab that was left. The reference stays valid
        // because the query object itself lives as long as the form.
        QVERIFY(!documents.active());
        // This option lists released returns too, which the two results expected below depend on.
        w<TRadioGroup>("RdG_SituacaoDevolucao")->button(2)->click();
        QVERIFY(returns.recordCount() > 0);
        QStringList results;
        for (int r = 0; r < returns.recordCount(); ++r)
            results << returns.text(r, returns.fieldIndex("RESULTADO"));
        QVERIFY(results.contains("Liberado parcial"));
        QVERIFY(results.contains("Liberado Integral"));
    }
};

// Supplies main() with an application object and runs the class. The moc output is included by
// hand because a class with Q_OBJECT is defined in a source file and not in a header.
QTEST_MAIN(TestBloqueioProducao)
#include "tst_bloqueioproducao.moc"
