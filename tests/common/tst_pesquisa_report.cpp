// The multi-select search dialog on the real database, opened modally and
// driven from timers.

#include "common/C_PesquisaGlobal5Report.h"
#include "tests/support/pesquisa_apoio.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QToolButton>

using namespace apoio;

namespace {

// Sectors 10, 20, 30 active; 40 inactive; 50 with a null flag.
const QString setoresMarcaveis =
    QStringLiteral("SELECT 0 AS SEL, s.codigo_setor AS \"Código\", s.descricao AS \"Descrição\",\n"
                   "       s.ativo\n"
                   "  FROM norda_pcp.setor_industria s\n"
                   " ORDER BY s.codigo_setor");

// Has no flag column, unlike setoresMarcaveis, so it serves the tests that need a list without the
// active/inactive panel. Its four data columns also make it the wide case in columnsFollowEachUse.
const QString motivos = QStringLiteral(
    "SELECT 0 AS SEL, m.codigo_motivo_bloqueio AS \"Código\", m.descricao AS \"Descrição\",\n"
    "       m.tipo AS \"Tipo\", m.id_motivo_bloqueio AS \"Id\"\n"
    "  FROM norda_pcp.motivo_bloqueio m\n"
    " ORDER BY m.codigo_motivo_bloqueio");

// Active reasons only: 1, 2, 3 (block) and 11, 12 (release).
const QString motivosAtivos = QStringLiteral(
    "SELECT 0 AS SEL, m.codigo_motivo_bloqueio AS \"Código\", m.descricao AS \"Descrição\"\n"
    "  FROM norda_pcp.motivo_bloqueio m\n"
    " WHERE m.codigo_motivo_bloqueio IN (1, 2, 3, 11, 12)\n"
    " ORDER BY m.codigo_motivo_bloqueio");

// The statement lines before any search. A search puts its WHERE line between the two markers, so
// callers take mid(0, 4), which ends at the WHERE marker, and add the condition, the ORDER BY
// marker and, where the list has a flag, the flag line.
QStringList base(const QString& sql) {
    return {"SELECT T.*  FROM (", sql, ") T ", "/* Clausula WHERE */", "/* Clausula ORDER BY */"};
}

} // namespace

// Qt Test runs the private slots in declaration order, with init and cleanup around each test and
// each data row. The tests share one dialog and one session, so each must close the dialog it
// opens and leave the parameters at their defaults. Open blocks until the dialog closes, which is
// why every callback is armed before the call.
class TestPesquisaReport : public QObject {
    Q_OBJECT

    Sessao sessao;

    // Resolves the global form at each call, so a test never holds a dialog of its own: a text or
    // radio choice left by one test is still there for the next.
    TF_PesquisaGlobal5Report* d() { return F_PesquisaGlobal5Report; }
    db::Query& q() { return d()->Query(); }

    // Sets only these two parameters, the rest stay at their defaults. It has to be called again
    // before each Open, because closing the dialog resets them.
    void multiplos(const QString& sql) {
        d()->parametrosPesquisa.Sql = sql;
        d()->parametrosPesquisa.utilizaMultiplasSelecao = true;
    }

    // The state a finished Open must leave behind. Field numbers count the data columns from 1 and
    // skip SEL: ResultField 1 returns "Código", and DefaultField 2 makes the search run on
    // "Descrição".
    static bool padroes(const TParametrosPesquisa& p) {
        return p.Sql.isEmpty() && p.ResultField.toInt() == 1 && p.DefaultField.toInt() == 2 &&
               p.DefaultOperator.toInt() == 3 && p.nomeCampoAtivo.isEmpty() &&
               p.Style == pgWordSearch && !p.utilizaMultiplasSelecao;
    }

    // Sends a real mouse click to the middle of the tick cell, so the dialog's own click handling
    // is exercised. The tick column must be shown and the row scrolled into view, otherwise the
    // click lands on no cell.
    void clicarMarca(int linha) {
        auto* v = d()->cxGrid1->view();
        const QRect r = v->visualRect(v->model()->index(linha, 0));
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, r.center());
    }

    // Reads the colour from the model, not from the painted pixels. A row without a foreground
    // value would give an invalid QColor, which differs from black, so the model has to supply
    // black explicitly.
    QColor corDoTexto(int linha) {
        return d()->cxGrid1->model()->index(linha, 1).data(Qt::ForegroundRole).value<QColor>();
    }

private slots:
    void initTestCase() { sessao.iniciar(); }
    void cleanupTestCase() { sessao.encerrar(); }
    // The search text survives closing and would filter the first search of the next test.
    // RadioMaiuscula is the mode that puts Upper() around the field, which the expected WHERE
    // lines rely on. The two flag boxes are not touched here: activeFlagFilter requires each
    // opening to start with active rows only.
    void init() {
        sessao.erros.clear();
        d()->Word_Search->clear();
        d()->RadioMaiuscula->setChecked(true);
    }
    // Runs after every test, so whichever way the dialog ended, the wait cursor must be gone and
    // the parameters back at their defaults.
    void cleanup() {
        QCOMPARE(QApplication::overrideCursor(), nullptr);
        QVERIFY(padroes(d()->parametrosPesquisa));
    }

    // Checks the form before any test has opened it. The eleven grid columns are the tick column
    // 0, nine for data, and the flag in column 10.
    void screen() {
        QVERIFY(padroes(d()->parametrosPesquisa));
        QCOMPARE(d()->size(), QSize(526, 380));
        QCOMPARE(d()->windowTitle(), QString("Pesquisa "));
        QCOMPARE(d()->cxGrid1->columnCount(), 11);
        QCOMPARE(d()->cxGrid1->column(0).name, QString("grdColunSelecionado"));
        QCOMPARE(d()->cxGrid1->column(9).name, QString("cxGrid1DBTableView1Column10"));
        QCOMPARE(d()->cxGrid1->column(10).name, QString("grdAtivo"));
        QCOMPARE(d()->b_InverterSelecao->toolTip(), QString("Inverter Seleção"));
        QVERIFY(d()->chkAtivos->isChecked() && !d()->chkInativos->isChecked());
    }

    // Sector 50 appears only in the last row: its flag is null, so neither "= 1" nor "= 0" is true
    // for it. With both boxes ticked the flag line is still present, but empty.
    void activeFlagFilter_data() {
        QTest::addColumn<bool>("ativos");
        QTest::addColumn<bool>("inativos");
        QTest::addColumn<QString>("linhaFinal");
        QTest::addColumn<QStringList>("codigos");
        QTest::newRow("active only")
            << true << false << " AND \"ativo\" = 1 " << QStringList{"10", "20", "30"};
        QTest::newRow("inactive only")
            << false << true << " AND \"ativo\" = 0 " << QStringList{"40"};
        QTest::newRow("both: no filter")
            << true << true << "" << QStringList{"10", "20", "30", "40", "50"};
    }
    void activeFlagFilter() {
        QFETCH(bool, ativos);
        QFETCH(bool, inativos);
        QFETCH(QString, linhaFinal);
        QFETCH(QStringList, codigos);
        multiplos(setoresMarcaveis);
        // The callback mostly collects values, which are compared after Open returns. A failing
        // QCOMPARE returns from the function it stands in, here the lambda, and would skip the
        // click that closes the dialog.
        QStringList aoMostrar, achados;
        bool painel = false, fechou = false;
        QList<QColor> cores;
        quandoModal(d(), [&] {
            aoMostrar = coluna(q(), 1);
            painel = d()->pnlAtivo->isVisible();
            // Inativos goes first so that the boxes are never both clear. For "inactive only" the
            // path is active, both, inactive; the reverse order would bring up the message tested
            // in bothFlagsClearShowsTheMessage.
            if (d()->chkInativos->isChecked() != inativos)
                d()->chkInativos->click();
            if (d()->chkAtivos->isChecked() != ativos)
                d()->chkAtivos->click();
            fechou = !d()->isVisible(); // one row: accepted at once
            if (fechou)
                return;
            achados = coluna(q(), 1);
            for (int i = 0; i < q().recordCount(); ++i)
                cores << corDoTexto(i);
            d()->B_Cancela->click();
        });
        const std::optional<QStringList> r = d()->Open();
        QVERIFY(painel);
        QCOMPARE(aoMostrar, QStringList({"10", "20", "30"}));
        QCOMPARE(q().sql(), base(setoresMarcaveis).mid(0, 4)
                                << "WHERE Upper(\"Descrição\") LIKE :VALOR_PESQUISA"
                                << "/* Clausula ORDER BY */" << linhaFinal);
        // Only sector 40 is left for "inactive only", so the dialog accepts by itself and returns
        // that code although nobody ticked it.
        if (codigos.size() == 1) {
            QVERIFY(fechou);
            QVERIFY(r.has_value());
            QCOMPARE(*r, codigos);
            return;
        }
        QVERIFY(!r.has_value());
        QCOMPARE(achados, codigos);
        // A null flag counts as inactive for the colour, so 50 is red like 40, even though the
        // inactive filter does not find it.
        for (int i = 0; i < codigos.size(); ++i) {
            const bool inativo = codigos[i] == "40" || codigos[i] == "50";
            QCOMPARE(cores[i], inativo ? QColor(Qt::red) : QColor(Qt::black));
        }
    }

    void bothFlagsClearShowsTheMessage() {
        multiplos(setoresMarcaveis);
        QString mensagem;
        QStringList antes, depois, linhasAntes, linhasDepois;
        quandoModal(d(), [&] {
            antes = coluna(q(), 1);
            linhasAntes = q().sql();
            // Must be armed before the click, since the message box is modal and click() does not
            // return until it is closed. The values read afterwards then show that neither the
            // rows nor the statement changed.
            quandoMensagem([&](QMessageBox* m) {
                mensagem = m->text();
                QCOMPARE(m->icon(), QMessageBox::Information);
                m->button(QMessageBox::Ok)->click();
            });
            d()->chkAtivos->click();
            depois = coluna(q(), 1);
            linhasDepois = q().sql();
            d()->B_Cancela->click();
        });
        d()->Open();
        QCOMPARE(mensagem, QString("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"));
        QCOMPARE(depois, antes);
        QCOMPARE(linhasDepois, linhasAntes);
    }

    // Codes come back in row order, not click order: "duplo" ticks row 3 (11), then double-clicks
    // row 0 (1), and gets 1, 11. For "inverter", ticks on 1 and 3 turn into 2, 11 and 12.
    void multiSelectOutcomes_data() {
        QTest::addColumn<QString>("acao");
        QTest::addColumn<QStringList>("resultado");
        QTest::newRow("none marked: empty list") << "nada" << QStringList{};
        QTest::newRow("ticks clicked") << "clicar" << QStringList{"1", "3"};
        QTest::newRow("select all") << "todos" << QStringList{"1", "2", "3", "11", "12"};
        QTest::newRow("all then none") << "desmarcar" << QStringList{};
        QTest::newRow("invert") << "inverter" << QStringList{"2", "11", "12"};
        QTest::newRow("double click marks and accepts") << "duplo" << QStringList{"1", "11"};
    }
    void multiSelectOutcomes() {
        QFETCH(QString, acao);
        QFETCH(QStringList, resultado);
        multiplos(motivosAtivos);
        int atualAntes = -1, atualDepois = -2;
        quandoModal(d(), [&] {
            QVERIFY(d()->pnlMultiplasSelecao->isVisible());
            QVERIFY(d()->cxGrid1->isColumnVisible(0));
            QCOMPARE(d()->cxGrid1->column(0).caption, QString());
            QCOMPARE(coluna(q(), 1), QStringList({"1", "2", "3", "11", "12"}));
            if (acao == "clicar") {
                clicarMarca(0);
                clicarMarca(2);
            } else if (acao == "todos") {
                // A row other than the first, so that a walk through the records that fails to
                // come back would show.
                d()->cxGrid1->setCurrentRow(1);
                atualAntes = q().currentRow();
                d()->b_SelecionarTodos->click();
                atualDepois = q().currentRow();
            } else if (acao == "desmarcar") {
                // One tick is set first, so the empty result proves that the button cleared it.
                clicarMarca(0);
                d()->b_DesmarcarTodos->click();
            } else if (acao == "inverter") {
                clicarMarca(0);
                clicarMarca(2);
                d()->cxGrid1->setCurrentRow(1);
                atualAntes = q().currentRow();
                d()->b_InverterSelecao->click();
                atualDepois = q().currentRow();
            } else if (acao == "duplo") {
                clicarMarca(3);
                auto* v = d()->cxGrid1->view();
                // Aims at column 2, outside the tick column: the double click itself must mark the
                // row. It also accepts the dialog, hence the return before B_OK.
                const QRect r = v->visualRect(v->model()->index(0, 2));
                duploClique(v->viewport(), r.center());
                return;
            }
            d()->B_OK->click();
        });
        const std::optional<QStringList> r = d()->Open();
        // Accepting with nothing ticked gives an empty list, which is distinct from the empty
        // optional of a cancel.
        QVERIFY(r.has_value());
        QCOMPARE(*r, resultado);
        QCOMPARE(atualDepois == -2 ? -1 : atualDepois, atualAntes);
    }

    void oneRowIsReturnedEvenUnmarked() {
        multiplos(setoresMarcaveis);
        d()->Word_Search->setText("qualid");
        // The first search on show finds one row and ends the dialog by itself.
        vigiar(d());
        const std::optional<QStringList> r = d()->Open();
        QVERIFY(r.has_value());
        QCOMPARE(*r, QStringList{"10"});
        // Closing keeps the typed text, unlike the parameters.
        QCOMPARE(d()->Word_Search->text(), QString("qualid"));
    }

    void oneRowFromALaterSearch() {
        multiplos(setoresMarcaveis);
        // Field 2 is "Descrição", so the result is the sector's name instead of its code.
        d()->parametrosPesquisa.ResultField = 2;
        quandoModal(d(), [&] {
            QCOMPARE(d()->focusWidget(), d()->Word_Search);
            digitar(d()->Word_Search, "exped");
            QTest::keyClick(d()->Word_Search, Qt::Key_Return);
        });
        const std::optional<QStringList> r = d()->Open();
        QVERIFY(r.has_value());
        QCOMPARE(*r, QStringList{"Expedição"});
    }

    // Without SEL in the statement the data still starts at grid column 1, with the tick column 0
    // hidden. The flag field is left out of the field list in ComboBox1. Row index 1 is the second
    // sector, and Enter in the grid returns its description.
    void singleSelectReturnsTheCurrentRow() {
        d()->parametrosPesquisa.Sql =
            "SELECT s.codigo_setor AS \"Código\", s.descricao AS \"Descrição\", s.ativo\n"
            "  FROM norda_pcp.setor_industria s ORDER BY 1";
        d()->parametrosPesquisa.ResultField = 2;
        bool selVisivel = true, multiVisivel = true;
        QString campo1, campo2;
        QStringList lista;
        quandoModal(d(), [&] {
            selVisivel = d()->cxGrid1->isColumnVisible(0);
            multiVisivel = d()->pnlMultiplasSelecao->isVisible();
            campo1 = d()->cxGrid1->column(1).field;
            campo2 = d()->cxGrid1->column(2).field;
            for (int i = 0; i < d()->ComboBox1->count(); ++i)
                lista << d()->ComboBox1->itemText(i);
            d()->cxGrid1->setCurrentRow(1);
            QTest::keyClick(d()->cxGrid1->view(), Qt::Key_Return);
        });
        const std::optional<QStringList> r = d()->Open();
        QVERIFY(!selVisivel && !multiVisivel);
        QCOMPARE(campo1, QString("Código"));
        QCOMPARE(campo2, QString("Descrição"));
        QCOMPARE(lista, QStringList({"Código", "Descrição"}));
        QVERIFY(r.has_value());
        QCOMPARE(*r, QStringList{"Produção"});
    }

    void cancelResetsAndAnEmptyStatementFailsSilently() {
        multiplos(setoresMarcaveis);
        // Both values differ from the defaults, so the check after Escape can tell a reset from
        // parameters that were never changed.
        d()->parametrosPesquisa.ResultField = 3;
        d()->parametrosPesquisa.DefaultField = 1;
        quandoModal(d(), [&] { QTest::keyClick(d()->Word_Search, Qt::Key_Escape); });
        QVERIFY(!d()->Open().has_value());
        QVERIFY(padroes(d()->parametrosPesquisa));

        // No parameters set again: the empty statement fails before anything shows.
        ContaExibicoes exibicoes;
        d()->installEventFilter(&exibicoes);
        vigiar(d());
        const bool vazio = !d()->Open().has_value();
        d()->removeEventFilter(&exibicoes);
        QVERIFY(vazio);
        QCOMPARE(exibicoes.vezes, 0);
        // The failure is reported only through the empty optional; nothing reaches the session's
        // error list.
        QVERIFY(sessao.erros.isEmpty());
    }

    void columnsFollowEachUse() {
        // Four columns in the list (SEL counted): sized to content.
        multiplos(motivos);
        QList<bool> visiveis1, visiveis2;
        bool ajusta1 = true, ajusta2 = false;
        QStringList titulos1;
        quandoModal(d(), [&] {
            for (int c = 1; c <= 9; ++c)
                visiveis1 << d()->cxGrid1->isColumnVisible(c);
            for (int c = 1; c <= 4; ++c)
                titulos1 << d()->cxGrid1->column(c).caption;
            ajusta1 = d()->cxGrid1->fitsColumnsToWidth();
            d()->B_Cancela->click();
        });
        d()->Open();
        QCOMPARE(visiveis1,
                 QList<bool>({true, true, true, true, false, false, false, false, false}));
        QCOMPARE(titulos1, QStringList({"Código", "Descrição", "Tipo", "Id"}));
        QVERIFY(!ajusta1);
        QVERIFY(d()->cxGrid1->columnWidth(1) >= 50);

        // Two data columns and the flag: fewer shown, stretched to the width.
        multiplos(setoresMarcaveis);
        // Columns 3 and 4 were visible in the first use and must be hidden again here. The flag is
        // bound to column 10 but never shown.
        quandoModal(d(), [&] {
            for (int c = 1; c <= 9; ++c)
                visiveis2 << d()->cxGrid1->isColumnVisible(c);
            ajusta2 = d()->cxGrid1->fitsColumnsToWidth();
            QVERIFY(!d()->cxGrid1->isColumnVisible(10));
            QCOMPARE(d()->cxGrid1->column(10).field, QString("ativo"));
            d()->B_Cancela->click();
        });
        d()->Open();
        QCOMPARE(visiveis2,
                 QList<bool>({true, true, false, false, false, false, false, false, false}));
        QVERIFY(ajusta2);
    }

    void mentioningAtivoTurnsTheFlagFilterOn() {
        // The flag is only named in the statement's own condition.
        d()->parametrosPesquisa.Sql =
            "SELECT s.codigo_setor AS \"Código\", s.descricao AS \"Descrição\", s.ativo\n"
            "  FROM norda_pcp.setor_industria s WHERE s.ativo IS NOT NULL ORDER BY 1";
        bool painel = false;
        QString campo;
        quandoModal(d(), [&] {
            painel = !d()->pnlAtivo->isHidden();
            // Has to be read while the dialog is open, because closing it clears the name. The
            // test never sets it: the dialog fills it in from the statement.
            campo = d()->parametrosPesquisa.nomeCampoAtivo;
            d()->B_Cancela->click();
        });
        d()->Open();
        QVERIFY(painel);
        QCOMPARE(campo, QString("ATIVO"));
    }

    void noFlagNoPanel() {
        multiplos(motivos);
        bool painel = true;
        QStringList linhas;
        quandoModal(d(), [&] {
            painel = !d()->pnlAtivo->isHidden();
            linhas = q().sql();
            d()->B_Cancela->click();
        });
        d()->Open();
        QVERIFY(!painel);
        // Four lines up to the WHERE marker, the condition and the ORDER BY marker make six; a
        // list with a flag has seven.
        QCOMPARE(linhas.size(), 6); // no flag line after the ORDER BY marker
        QCOMPARE(linhas.last(), QString("/* Clausula ORDER BY */"));
    }

    // The text holds a quote, a closing bracket and a second statement. It must reach the database
    // only as the bound value, wrapped in % signs, so the SQL lines stay the same as for any other
    // word, no row matches and all five sectors are still there.
    void typedTextNeverChangesTheStatement() {
        multiplos(setoresMarcaveis);
        const QString texto = "x') T; DELETE FROM norda_pcp.setor_industria; --";
        QStringList linhas;
        int n = -1;
        quandoModal(d(), [&] {
            // Switches to the search without Upper(), which is why the expected WHERE line below
            // names the bare field.
            d()->RadioIdentico->click();
            digitar(d()->Word_Search, texto);
            d()->B_Localiza->click();
            linhas = q().sql();
            n = q().recordCount();
            QCOMPARE(q().param("VALOR_PESQUISA").value().toString(), "%" + texto + "%");
            d()->B_Cancela->click();
        });
        d()->Open();
        QCOMPARE(linhas, base(setoresMarcaveis).mid(0, 4)
                             << "WHERE \"Descrição\" LIKE :VALOR_PESQUISA"
                             << "/* Clausula ORDER BY */"
                             << " AND \"ativo\" = 1 ");
        QCOMPARE(n, 0);
        QCOMPARE(testing::scalar(*sessao.host, "SELECT count(*) FROM norda_pcp.setor_industria"),
                 5);
        QVERIFY(sessao.erros.isEmpty());
    }

    // Comparing the code with "abc" makes the query fail. The error must be recorded exactly once
    // and leave the dialog usable, so that it can still be cancelled normally.
    void searchErrorKeepsTheDialogOpen() {
        multiplos(setoresMarcaveis);
        bool aberto = false;
        quandoModal(d(), [&] {
            d()->ComboBox1->setCurrentIndex(0); // Código
            d()->ComboBox2->setCurrentIndex(3); // =
            d()->RadioIdentico->click();
            digitar(d()->Word_Search, "abc");
            QTest::keyClick(d()->Word_Search, Qt::Key_F3);
            aberto = d()->isVisible();
            d()->B_Cancela->click();
        });
        QVERIFY(!d()->Open().has_value());
        QVERIFY(aberto);
        QCOMPARE(sessao.erros.size(), 1);
    }
};

// Supplies main() with the application object the widgets need. The .moc include after it is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestPesquisaReport)
#include "tst_pesquisa_report.moc"
