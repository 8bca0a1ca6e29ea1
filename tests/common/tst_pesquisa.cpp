// The single-pick search dialogs on the real database, opened modally and
// driven from timers.

#include "common/C_PesquisaGlobal.h"
#include "common/C_PesquisaGlobal2.h"
#include "common/C_PesquisaGlobal5.h"
#include "tests/support/pesquisa_apoio.h"

#include <QAction>
#include <QComboBox>
#include <QRadioButton>
#include <QToolButton>

using namespace apoio;

namespace {

// Five rows, which the expected values below rely on: 10 Qualidade, 20 Produção, 30 Expedição, 40
// Manutenção and 50 Laboratório Externo. The statement carries its own order, so row 0 is 10 until
// a title is clicked.
const QString setores =
    QStringLiteral("SELECT s.codigo_setor AS \"Código\", s.descricao AS \"Descrição\"\n"
                   "  FROM norda_pcp.setor_industria s\n"
                   " ORDER BY s.codigo_setor");

// Constant rows that differ only in case and accents, so each case option picks out its own set of
// codes. There is no ORDER BY, so the order of the rows is not to be relied on.
const QString palavras = QStringLiteral(
    "SELECT * FROM (VALUES (1, 'ABC'), (2, 'Abc'), (3, 'abc'), (4, 'AÇÃO'), (5, 'ação'),\n"
    "                      (6, 'xyz')) v(\"Código\", \"Descrição\")");

// Each special text has a neighbour that differs in one place only: a quote, a percent sign or an
// underscore. The neighbour shows whether the character was taken literally. The doubled quote is
// SQL for one quote in the value.
const QString especiais = QStringLiteral(
    "SELECT * FROM (VALUES (1, 'O''Brien'), (2, 'OBrien'), (3, '50% off'), (4, '500 off'),\n"
    "                      (5, 'a_b'), (6, 'axb')) v(\"Código\", \"Descrição\")");

// Row 2 has a null description, which no LIKE or = condition can match. That makes it visible
// whether a condition was applied at all: three rows without one, at most two with one.
const QString comNulos = QStringLiteral(
    "SELECT * FROM (VALUES (1, 'a'), (2, NULL), (3, 'b')) v(\"Código\", \"Descrição\")");

// The id comes first under the title rowid, ahead of the two columns a user would search. ORDER BY
// 2 therefore sorts by code, not by id.
const QString comRowid =
    QStringLiteral("SELECT s.id_setor_industria AS rowid, s.codigo_setor AS \"Código\",\n"
                   "       s.descricao AS \"Descrição\"\n"
                   "  FROM norda_pcp.setor_industria s ORDER BY 2");

// The form in which the dialogs hold a caller's statement: it becomes the subquery T, followed by
// one marker line for the condition and one for the order. The caller's text stays a single list
// entry even when it contains line breaks.
QStringList embrulhado(const QString& sql) {
    return {"SELECT * FROM (", sql, ") T", "/* Clausula WHERE */", "/* Clausula ORDER BY */"};
}

// The condition goes directly after its own marker and before the order marker. A test that
// expects a sort appends the ORDER BY line itself, since that line comes last.
QStringList comBusca(const QString& sql, const QString& condicao) {
    return {"SELECT * FROM (",        sql, ") T", "/* Clausula WHERE */", "WHERE " + condicao,
            "/* Clausula ORDER BY */"};
}

// Gives the text as it was bound, with the wildcards and case changes already applied, so tests
// can see what the database received and not just what was typed.
QString valorBuscado(db::Query& q) {
    return q.param(QStringLiteral("VALOR_PESQUISA")).value().toString();
}

} // namespace

// The dialogs are module-wide objects that live through all tests, so text and options carry over
// unless they are reset. Open blocks until the dialog closes, so each test first hands its steps
// to quandoModal and then calls Open. Results are largely copied to locals and compared
// afterwards, because a failing QCOMPARE inside the lambda leaves only the lambda and skips the
// click that closes the dialog.
class TestPesquisa : public QObject {
    Q_OBJECT

    Sessao sessao;

    // The global pointer is read at every call, so nothing is held from before initTestCase has
    // run.
    TF_PesquisaGlobal5* d5() { return F_PesquisaGlobal5; }
    TF_PesquisaGlobal2* d2() { return F_PesquisaGlobal2; }

    // Types into the search box and presses Enter there.
    static void buscar(TPesquisaBase* d, const QString& texto) {
        // In F_PesquisaGlobal5 a search that finds exactly one row accepts it and closes the
        // dialog inside this key press. Code after a call has to allow for that.
        digitar(d->Word_Search, texto);
        QTest::keyClick(d->Word_Search, Qt::Key_Return);
    }

    // The name must be an existing object name below d, because findChild gives null for an
    // unknown one and the result is used at once.
    static void escolherCaixa(QWidget* d, const QString& radio) {
        d->findChild<QRadioButton*>(radio)->click();
    }

    // Counts through the host session and not through a dialog, so it shows what is really in the
    // table after hostile-looking text was searched for.
    int setoresNoBanco() {
        return testing::scalar(*sessao.host, "SELECT count(*) FROM norda_pcp.setor_industria");
    }

private slots:
    void initTestCase() { sessao.iniciar(); }
    void cleanupTestCase() { sessao.encerrar(); }
    // Runs before every test and every data row. The two combo boxes need no reset, as Open
    // receives the field and the operator. F_PesquisaGlobal is left out: its tests load their own
    // statement and set WordSearch themselves.
    void init() {
        sessao.erros.clear();
        // The casts give both list elements the same pointer type; without them the braced list
        // has no common type to loop over.
        for (TPesquisaColunas* d : {static_cast<TPesquisaColunas*>(F_PesquisaGlobal5),
                                    static_cast<TPesquisaColunas*>(F_PesquisaGlobal2)}) {
            d->Word_Search->clear();
            d->RadioMaiuscula->setChecked(true);
        }
    }
    // Also runs after each data row, so a wait cursor left behind is reported against the search
    // that set it.
    void cleanup() { QCOMPARE(QApplication::overrideCursor(), nullptr); }

    void instancesAreTheModuleWideDialogs() {
        QCOMPARE(d5()->objectName(), QString("F_PesquisaGlobal5"));
        QCOMPARE(d5()->windowTitle(), QString("Pesquisa "));
        QCOMPARE(d5()->size(), QSize(540, 438));
        QCOMPARE(d2()->size(), QSize(705, 440));
        QCOMPARE(F_PesquisaGlobal->size(), QSize(426, 336));
        // The button follows the text in the search box, which init() has just cleared.
        QVERIFY(!d5()->B_Localiza->isEnabled());
        QCOMPARE(d5()->B_Localiza->toolTip(), QString("Localiza um registro"));
        // isHidden tells a deliberately hidden button from one whose dialog is merely not open;
        // isVisible would be false for both.
        QVERIFY(d5()->B_Tabela->isHidden());
        QVERIFY(d5()->RadioMaiuscula->isChecked());
        QStringList ops5, ops2;
        // The first three operators are ordered differently in the two dialogs. Open counts them
        // from 1, so "Contendo" is operator 3 for F_PesquisaGlobal5 but operator 1 for
        // F_PesquisaGlobal2, while the combo box index counts from 0.
        for (int i = 0; i < 9; ++i) {
            ops5 << d5()->ComboBox2->itemText(i);
            ops2 << d2()->ComboBox2->itemText(i);
        }
        QCOMPARE(ops5, QStringList({"Iniciado", "Finalizado", "Contendo", "=", "<", "<=", ">",
                                    ">=", "<>"}));
        QCOMPARE(ops2, QStringList({"Contendo", "Iniciado", "Finalizado", "=", "<", "<=", ">",
                                    ">=", "<>"}));
        QCOMPARE(d5()->Localizar1->text(), QString("&Localizar"));
        QCOMPARE(d2()->Localizar1->text(), QString("&Pesquisar"));
        QCOMPARE(F_PesquisaGlobal->RadioButton2->toolTip(),
                 QString("Considera o início do campo para executar a pesquisa"));
    }

    // ---- TF_PesquisaGlobal5 ----

    void searchOutcomes_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("linhas"); // rows left in the open dialog; -1: it closed
        QTest::addColumn<QString>("resultado");
        QTest::newRow("one row accepted at once") << "qualid" << -1 << "10";
        // Every description except Produção contains an e, which leaves 10, 30, 40 and 50.
        QTest::newRow("two or more rows stay, first row current") << "e" << 4 << "10";
        QTest::newRow("no row, OK gives null") << "zzz" << 0 << "";
    }
    // The three outcomes depend on the row count: one row is accepted at once, several stay with
    // the first one current, and none leaves an empty grid that has the focus and from which OK
    // returns null.
    void searchOutcomes() {
        QFETCH(QString, texto);
        QFETCH(int, linhas);
        QFETCH(QString, resultado);
        // Keeps -1 when the search closed the dialog, which is the value the first row expects.
        int vistas = -1;
        QWidget* foco = nullptr;
        quandoModal(d5(), [&] {
            buscar(d5(), texto);
            // After an automatic accept there is nothing left to inspect, and clicking OK would
            // act on a closed dialog.
            if (!d5()->isVisible())
                return;
            vistas = d5()->Query().recordCount();
            foco = d5()->focusWidget();
            QCOMPARE(d5()->Query().currentRow(), vistas ? 0 : -1);
            d5()->B_OK->click();
        });
        // The numbers are the result column, the default search field and the operator, all
        // counted from 1: give back the code, search in the description, use "Contendo". The last
        // argument is an order field, empty here.
        const db::Variant v = d5()->Open(setores, 1, 2, 3, pgWordSearch, "");
        QCOMPARE(vistas, linhas);
        QCOMPARE(v.isNull(), resultado.isEmpty());
        QCOMPARE(v.toString(), resultado);
        if (linhas > 0) // the search ended there: the box keeps the focus
            QCOMPARE(foco, d5()->Word_Search);
        if (linhas == 0)
            QCOMPARE(foco, d5()->DBGrid1->view());
        // Open closes the query before it returns, so rows and SQL can be read only from within
        // the modal steps.
        QVERIFY(!d5()->Query().active());
        QVERIFY(sessao.erros.isEmpty());
    }

    // A new search replaces the earlier condition instead of adding to it, so one WHERE line
    // remains and only the second text is bound. The text is typed as "a" and bound as "%A%"
    // because the upper-case option is on.
    void searchingTwiceKeepsOneCondition() {
        QStringList linhas;
        QString valor;
        quandoModal(d5(), [&] {
            buscar(d5(), "e");
            buscar(d5(), "a");
            linhas = d5()->Query().sql();
            valor = valorBuscado(d5()->Query());
            d5()->B_Cancela->click();
        });
        QVERIFY(d5()->Open(setores, 1, 2, 3, pgWordSearch, "").isNull());
        QCOMPARE(linhas, comBusca(setores, "Upper(\"Descrição\") LIKE :VALOR_PESQUISA"));
        QCOMPARE(valor, QString("%A%"));
    }

    // Condition and order sit in separate places of the statement and are replaced independently.
    // A title click keeps the bound search value, and a later search keeps the chosen order. A
    // second click on the same title does not reverse it, unlike in F_PesquisaGlobal.
    void titleClicksAndSearchesKeepEachOther() {
        QStringList depoisDoTitulo, depoisDoSegundo, depoisDaBusca, linhasFinais;
        QString valor;
        quandoModal(d5(), [&] {
            buscar(d5(), "e");
            const int descricao = indiceTitulo(d5()->DBGrid1, "Descrição");
            clicarTitulo(d5()->DBGrid1, descricao);
            depoisDoTitulo = coluna(d5()->Query(), 0);
            valor = valorBuscado(d5()->Query());
            clicarTitulo(d5()->DBGrid1, descricao);
            depoisDoSegundo = coluna(d5()->Query(), 0);
            buscar(d5(), "u");
            depoisDaBusca = coluna(d5()->Query(), 0);
            linhasFinais = d5()->Query().sql();
            d5()->B_Cancela->click();
        });
        d5()->Open(setores, 1, 2, 3, pgWordSearch, "");
        // Expedição, Laboratório Externo, Manutenção, Qualidade; the same on the second click.
        QCOMPARE(depoisDoTitulo, QStringList({"30", "50", "40", "10"}));
        QCOMPARE(valor, QString("%E%"));
        QCOMPARE(depoisDoSegundo, depoisDoTitulo);
        // Manutenção, Produção, Qualidade: the new condition under the kept order.
        QCOMPARE(depoisDaBusca, QStringList({"40", "20", "10"}));
        QCOMPARE(linhasFinais, comBusca(setores, "Upper(\"Descrição\") LIKE :VALOR_PESQUISA")
                                   << "ORDER BY \"Descrição\"");
    }

    // With pgSingle there is no search: the panel and button are hidden, the menu entry is
    // disabled, and F3 leaves the statement untouched. The order field is trimmed and quoted, so "
    // Descrição " becomes ORDER BY "Descrição". Result column 2 then returns the first description
    // in that order.
    void orderFieldAndPlainStyle() {
        // The flags start at the opposite of what is expected, so steps that never ran cannot pass
        // as a success.
        bool painel = true, botao = true, menu = true;
        QWidget* foco = nullptr;
        QStringList linhas, depoisDoF3;
        quandoModal(d5(), [&] {
            painel = d5()->Panel_Pesquisa->isVisible();
            botao = d5()->B_Localiza->isVisible();
            menu = d5()->Localizar1->isEnabled();
            foco = d5()->focusWidget();
            linhas = d5()->Query().sql();
            QTest::keyClick(d5()->DBGrid1->view(), Qt::Key_F3);
            depoisDoF3 = d5()->Query().sql();
            QTest::keyClick(d5()->DBGrid1->view(), Qt::Key_Return);
        });
        const db::Variant v = d5()->Open(setores, 2, 2, 3, pgSingle, " Descrição ");
        QVERIFY(!painel && !botao && !menu);
        QCOMPARE(foco, d5()->DBGrid1->view());
        QCOMPARE(linhas, embrulhado(setores) << "ORDER BY \"Descrição\"");
        QCOMPARE(depoisDoF3, linhas);
        QCOMPARE(v.toString(), QString("Expedição"));
    }

    void keysAndMouse_data() {
        QTest::addColumn<QString>("acao");
        QTest::addColumn<QString>("resultado");
        QTest::newRow("Esc cancels") << "esc"
                                     << "";
        // No search has been made, so the current row is the first one, with code 10.
        QTest::newRow("Enter in the grid is OK") << "enter"
                                                 << "10";
        QTest::newRow("double click is OK on that row") << "duplo"
                                                        << "30";
        // F3 is not tied to the state of the button: with an empty box the button is disabled and
        // the key still searches. The result is empty because the test cancels afterwards.
        QTest::newRow("F3 searches with the button disabled") << "f3"
                                                              << "";
        QTest::newRow("closing the window gives null") << "fechar"
                                                       << "";
    }
    void keysAndMouse() {
        QFETCH(QString, acao);
        QFETCH(QString, resultado);
        int linhasDepoisDoF3 = -1;
        quandoModal(d5(), [&] {
            QWidget* grade = d5()->DBGrid1->view();
            if (acao == "esc") {
                QTest::keyClick(d5()->Word_Search, Qt::Key_Escape);
            } else if (acao == "enter") {
                QTest::keyClick(grade, Qt::Key_Return);
            } else if (acao == "duplo") {
                auto* v = d5()->DBGrid1->view();
                // Row index 2 is the third row, code 30. The rectangle is in viewport coordinates,
                // so the double click has to go to the viewport and not to the view.
                const QRect r = v->visualRect(v->model()->index(2, 1));
                duploClique(v->viewport(), r.center());
            } else if (acao == "f3") {
                QVERIFY(!d5()->B_Localiza->isEnabled());
                QTest::keyClick(grade, Qt::Key_F3);
                // The marker line starts with a comment sign, so it is not counted; only a real
                // condition line begins with "WHERE ".
                linhasDepoisDoF3 = linhasComecandoPor(d5()->Query().sql(), "WHERE ");
                d5()->B_Cancela->click();
            } else {
                d5()->close();
            }
        });
        const db::Variant v = d5()->Open(setores, 1, 2, 3, pgWordSearch, "");
        QCOMPARE(v.toString(), resultado);
        if (acao == "f3")
            QCOMPARE(linhasDepoisDoF3, 1);
    }

    void emptySearchBoxStillSearches_data() {
        QTest::addColumn<int>("operador");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QStringList>("codigos");
        // The pattern is built around the empty text: one % for a prefix or suffix search, two for
        // "Contendo". It matches any text but not null, so codes 1 and 3 remain and 2 drops out.
        QTest::newRow("Iniciado") << 1 << "%" << QStringList{"1", "3"};
        QTest::newRow("Finalizado") << 2 << "%" << QStringList{"1", "3"};
        QTest::newRow("Contendo") << 3 << "%%" << QStringList{"1", "3"};
        // An equality search adds no wildcard, so it looks for an empty description, and none of
        // the three rows has one.
        QTest::newRow("= with nothing finds nothing") << 4 << "" << QStringList{};
    }
    // The button is disabled with nothing typed, yet Enter in the box runs the search. An empty
    // box is thus a real condition and not the same as showing all rows.
    void emptySearchBoxStillSearches() {
        QFETCH(int, operador);
        QFETCH(QString, valor);
        QFETCH(QStringList, codigos);
        QStringList achados;
        QString bound;
        bool botao = true;
        quandoModal(d5(), [&] {
            botao = d5()->B_Localiza->isEnabled();
            QTest::keyClick(d5()->Word_Search, Qt::Key_Return);
            achados = coluna(d5()->Query(), 0);
            bound = valorBuscado(d5()->Query());
            d5()->B_Cancela->click();
        });
        d5()->Open(comNulos, 1, 2, operador, pgWordSearch, "");
        QVERIFY(!botao);
        QCOMPARE(achados, codigos);
        QCOMPARE(bound, valor);
    }

    // The first Open ends by itself, as "qualid" matches one row. The second shows the old text
    // selected, so typing overwrites it, and the button is enabled because the box is not empty.
    // The statement is back to its bare form with all five rows.
    void reopeningKeepsTheTextButNotTheFilter() {
        quandoModal(d5(), [&] { buscar(d5(), "qualid"); });
        QCOMPARE(d5()->Open(setores, 1, 2, 3, pgWordSearch, "").toInt(), 10);

        QString texto, selecionado;
        QStringList linhas;
        int linhasNaGrade = -1;
        bool botao = false;
        quandoModal(d5(), [&] {
            texto = d5()->Word_Search->text();
            selecionado = d5()->Word_Search->selectedText();
            linhas = d5()->Query().sql();
            linhasNaGrade = d5()->Query().recordCount();
            botao = d5()->B_Localiza->isEnabled();
            QCOMPARE(d5()->focusWidget(), d5()->Word_Search);
            d5()->B_Cancela->click();
        });
        QVERIFY(d5()->Open(setores, 1, 2, 3, pgWordSearch, "").isNull());
        QCOMPARE(texto, QString("qualid"));
        QCOMPARE(selecionado, QString("qualid"));
        QCOMPARE(linhas, embrulhado(setores));
        QCOMPARE(linhasNaGrade, 5);
        QVERIFY(botao);
    }

    void rowidIsCarriedButNotOffered_data() {
        QTest::addColumn<int>("padrao");
        QTest::addColumn<int>("escolhida");
        QTest::addColumn<QString>("texto");
        // The default field counts the statement's columns, rowid included. Field 1 is rowid,
        // which is missing from the list, so the combo box stays at -1 with no text.
        QTest::newRow("DefaultField on ROWID: nothing chosen") << 1 << -1 << "";
        // Field 3 is Descrição. It sits at index 1 of the list, because rowid is left out and the
        // list counts from 0.
        QTest::newRow("DefaultField after ROWID keeps its column") << 3 << 1 << "Descrição";
    }
    void rowidIsCarriedButNotOffered() {
        QFETCH(int, padrao);
        QFETCH(int, escolhida);
        QFETCH(QString, texto);
        QStringList lista;
        // Starts at -2 because -1 is one of the expected answers.
        int indice = -2;
        bool rowidVisivel = true, rowidDepoisDoTitulo = true;
        quandoModal(d5(), [&] {
            for (int i = 0; i < d5()->ComboBox1->count(); ++i)
                lista << d5()->ComboBox1->itemText(i);
            indice = d5()->ComboBox1->currentIndex();
            QCOMPARE(d5()->ComboBox1->currentText(), texto);
            ui::DataGrid* g = d5()->DBGrid1;
            rowidVisivel = g->isColumnVisible(indiceTitulo(g, "rowid"));
            // Sorting changes the statement, and the column must still be hidden after that, so
            // its visibility is read a second time.
            clicarTitulo(g, indiceTitulo(g, "Descrição"));
            rowidDepoisDoTitulo = g->isColumnVisible(indiceTitulo(g, "rowid"));
            d5()->B_OK->click();
        });
        // Result column 1 is the hidden rowid, so a caller can receive an id that the user never
        // sees.
        const db::Variant v = d5()->Open(comRowid, 1, padrao, 3, pgWordSearch, "");
        QCOMPARE(lista, QStringList({"Código", "Descrição"}));
        QCOMPARE(indice, escolhida);
        QVERIFY(!rowidVisivel && !rowidDepoisDoTitulo);
        QCOMPARE(v.toInt(), 3); // the carried id of Expedição, first by description
    }

    // Comparing the integer code with "abc" makes the database refuse the search. One error is
    // reported, the dialog stays open with the failed condition in its statement, and the next
    // search replaces it. "20" then finds one row, which is accepted and returns column 2.
    void databaseErrorKeepsTheDialogOpen() {
        bool aberto = false;
        QStringList linhas;
        quandoModal(d5(), [&] {
            d5()->ComboBox1->setCurrentIndex(0);
            d5()->ComboBox2->setCurrentIndex(3); // "="
            // Without a case option there is no Upper() around the column, so the code is compared
            // as an integer and the typed text has to be one.
            escolherCaixa(d5(), "RadioIdentico");
            buscar(d5(), "abc");
            aberto = d5()->isVisible();
            linhas = d5()->Query().sql();
            // Checked here as well as in cleanup(), since the cursor has to be back directly after
            // the error and not only once the dialog closes.
            QCOMPARE(QApplication::overrideCursor(), nullptr);
            buscar(d5(), "20");
        });
        QCOMPARE(d5()->Open(setores, 2, 2, 3, pgWordSearch, "").toString(), QString("Produção"));
        QVERIFY(aberto);
        QCOMPARE(sessao.erros.size(), 1);
        QVERIFY2(sessao.erros[0].contains("integer"), qPrintable(sessao.erros[0]));
        QCOMPARE(linhas, comBusca(setores, "\"Código\" = :VALOR_PESQUISA"));
    }

    void typedTextNeverChangesTheStatement_data() {
        QTest::addColumn<QString>("texto");
        QTest::newRow("quote") << "x' OR '1'='1";
        QTest::newRow("statement after semicolon")
            << "'; DELETE FROM norda_pcp.setor_industria; --";
        QTest::newRow("comment markers") << "*/ OR 1=1 /*";
        QTest::newRow("double quotes") << "\" OR \"\"=\"";
        // The text equals the name of the parameter itself, and has to arrive as a value without
        // being replaced in turn.
        QTest::newRow("parameter name") << ":VALOR_PESQUISA";
        // The text brings its own percent sign, which stays in the value: it is bound as "%%' OR
        // 1=1 --%".
        QTest::newRow("percent and dash") << "%' OR 1=1 --";
    }
    // Whatever is typed ends up in the bound value only, so the statement is the same for every
    // row. The value is the trimmed text between two wildcards, and as no description contains it
    // the grid is empty.
    void typedTextNeverChangesTheStatement() {
        QFETCH(QString, texto);
        QStringList linhas;
        QString valor;
        int linhasNaGrade = -1;
        quandoModal(d5(), [&] {
            escolherCaixa(d5(), "RadioIdentico");
            buscar(d5(), texto);
            linhas = d5()->Query().sql();
            valor = valorBuscado(d5()->Query());
            linhasNaGrade = d5()->Query().recordCount();
            d5()->B_Cancela->click();
        });
        d5()->Open(setores, 1, 2, 3, pgWordSearch, "");
        QCOMPARE(linhas, comBusca(setores, "\"Descrição\" LIKE :VALOR_PESQUISA"));
        QCOMPARE(valor, "%" + texto.trimmed() + "%");
        QCOMPARE(linhasNaGrade, 0);
        QVERIFY(sessao.erros.isEmpty());
        // The count is taken from the table itself, so a statement that had slipped in through the
        // text would show here.
        QCOMPARE(setoresNoBanco(), 5);
    }

    // The column is titled Cód"igo, with a quote inside the name. Both the title click and the
    // search have to double that quote again when they put the name into the statement.
    void quotedColumnNamesAreIdentifiers() {
        const QString sql =
            "SELECT s.codigo_setor AS \"Cód\"\"igo\", s.descricao AS \"Descrição\"\n"
            "  FROM norda_pcp.setor_industria s";
        QStringList linhas;
        quandoModal(d5(), [&] {
            clicarTitulo(d5()->DBGrid1, 0);
            d5()->ComboBox1->setCurrentIndex(0);
            d5()->ComboBox2->setCurrentIndex(3);
            escolherCaixa(d5(), "RadioIdentico");
            // Read before the search, because "30" matches one row and closes the dialog. The
            // order line is already there from the title click.
            linhas = d5()->Query().sql();
            buscar(d5(), "30");
        });
        QCOMPARE(d5()->Open(sql, 2, 2, 3, pgWordSearch, "").toString(), QString("Expedição"));
        QVERIFY2(sessao.erros.isEmpty(), qPrintable(sessao.erros.join('\n')));
        QCOMPARE(linhas.last(), QString("ORDER BY \"Cód\"\"igo\""));
    }

    // ---- TF_PesquisaGlobal2 ----

    void caseOptions_data() {
        QTest::addColumn<QString>("caixa");
        QTest::addColumn<int>("coluna");
        QTest::addColumn<int>("operador"); // entry of TF_PesquisaGlobal2's list, from 0
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QStringList>("codigos");
        const QString mai = "RadioMaiuscula", min = "RadioMinuscula", ide = "RadioIdentico";
        // The option is applied to both sides: "abc" becomes "ABC" and is compared with Upper() of
        // the column, so all three spellings match.
        QTest::newRow("upper: abc finds every case")
            << mai << 1 << 0 << "abc" << QStringList{"1", "2", "3"};
        QTest::newRow("lower: ABC finds every case")
            << min << 1 << 0 << "ABC" << QStringList{"1", "2", "3"};
        QTest::newRow("identical: as typed") << ide << 1 << 0 << "abc" << QStringList{"3"};
        // Only unaccented letters of the typed text change case. "ação" becomes "AçãO", while
        // Upper() of the column gives "AÇÃO", so nothing matches.
        QTest::newRow("upper: typed lower accents stay")
            << mai << 1 << 0 << "ação" << QStringList{};
        QTest::newRow("upper: typed upper accents match both")
            << mai << 1 << 0 << "AÇÃO" << QStringList{"4", "5"};
        // The mirror case: the typed text becomes "aÇÃo" and the column gives "ação".
        QTest::newRow("lower: typed upper accents stay")
            << min << 1 << 0 << "AÇÃO" << QStringList{};
        QTest::newRow("lower: typed lower accents match both")
            << min << 1 << 0 << "ação" << QStringList{"4", "5"};
        QTest::newRow("identical equal") << ide << 1 << 3 << "ação" << QStringList{"5"};
        QTest::newRow("Iniciado") << mai << 1 << 1 << "ab" << QStringList{"1", "2", "3"};
        QTest::newRow("Finalizado") << mai << 1 << 2 << "ÃO" << QStringList{"4", "5"};
        // The comparison puts capitals before small letters: ABC, Abc and AÇÃO come before "B",
        // but abc, ação and xyz do not.
        QTest::newRow("less than, identical") << ide << 1 << 4 << "B" << QStringList{"1", "2", "4"};
        QTest::newRow("number column contains") << mai << 0 << 0 << "1" << QStringList{"1"};
        // Index 7 is ">=". With the identical option the codes are compared as numbers, which
        // leaves 5 and 6.
        QTest::newRow("number column compares as a number")
            << ide << 0 << 7 << "5" << QStringList{"5", "6"};
        QTest::newRow("blanks around the value are trimmed")
            << ide << 0 << 3 << "  4  " << QStringList{"4"};
    }
    void caseOptions() {
        QFETCH(QString, caixa);
        QFETCH(int, coluna);
        QFETCH(int, operador);
        QFETCH(QString, texto);
        QFETCH(QStringList, codigos);
        QStringList achados;
        quandoModal(d2(), [&] {
            escolherCaixa(d2(), caixa);
            d2()->ComboBox1->setCurrentIndex(coluna);
            d2()->ComboBox2->setCurrentIndex(operador);
            digitar(d2()->Word_Search, texto);
            d2()->B_Pesquisa->click();
            // The qualifier is needed: the fetched integer coluna hides the helper function of the
            // same name.
            achados = apoio::coluna(d2()->Query(), 0);
            d2()->B_Cancela->click();
        });
        // The last number selects "Contendo", but the steps above replace it with the operator of
        // the row before searching. This dialog's Open is called without an order field.
        d2()->Open(palavras, 1, 2, 1, pgWordSearch);
        QVERIFY2(sessao.erros.isEmpty(), qPrintable(sessao.erros.join('\n')));
        // The statement has no order, so the codes are sorted here. Sorting them as text is enough
        // while they have one digit.
        achados.sort();
        QCOMPARE(achados, codigos);
    }

    void quotesPercentAndUnderscore_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QStringList>("codigos");
        QTest::newRow("a quote is literal") << "O'Brien" << QStringList{"1"};
        // Bound as "%50%%", in which the typed percent is a wildcard too, so both "50% off" and
        // "500 off" match.
        QTest::newRow("percent keeps its meaning") << "50%" << QStringList{"3", "4"};
        // The underscore stands for any one character, so "a_b" also finds "axb".
        QTest::newRow("underscore keeps its meaning") << "a_b" << QStringList{"5", "6"};
    }
    // A quote needs no treatment because the text is bound, but LIKE still interprets % and _
    // inside the value. Callers who want these two literally do not get that from the dialog.
    void quotesPercentAndUnderscore() {
        QFETCH(QString, texto);
        QFETCH(QStringList, codigos);
        QStringList achados, linhas;
        quandoModal(d2(), [&] {
            escolherCaixa(d2(), "RadioIdentico");
            buscar(d2(), texto);
            achados = coluna(d2()->Query(), 0);
            linhas = d2()->Query().sql();
            d2()->B_Cancela->click();
        });
        d2()->Open(especiais, 1, 2, 1, pgWordSearch);
        QCOMPARE(achados, codigos);
        QCOMPARE(linhas, comBusca(especiais, "\"Descrição\" LIKE :VALOR_PESQUISA"));
    }

    // Differs from F_PesquisaGlobal5 in two ways. A single row found is not accepted but stays
    // listed, with the focus moved to the grid so that Enter takes it. The rowid column is visible
    // and can be searched, so the list has three entries. Result column 2 is the code here.
    void tf2KeepsOneRowListedAndShowsRowid() {
        int linhas = -1;
        QStringList lista;
        bool rowidVisivel = false;
        QWidget* foco = nullptr;
        quandoModal(d2(), [&] {
            foco = d2()->focusWidget();
            for (int i = 0; i < d2()->ComboBox1->count(); ++i)
                lista << d2()->ComboBox1->itemText(i);
            rowidVisivel = d2()->DBGrid1->isColumnVisible(0);
            buscar(d2(), "qualid");
            linhas = d2()->Query().recordCount();
            QCOMPARE(d2()->focusWidget(), d2()->DBGrid1->view());
            QTest::keyClick(d2()->DBGrid1->view(), Qt::Key_Return);
        });
        QCOMPARE(d2()->Open(comRowid, 2, 3, 1, pgWordSearch).toInt(), 10);
        QCOMPARE(foco, d2()->Word_Search);
        QCOMPARE(linhas, 1);
        QCOMPARE(lista, QStringList({"rowid", "Código", "Descrição"}));
        QVERIFY(rowidVisivel);
    }

    // Title clicks work as in F_PesquisaGlobal5: the order is added after the condition, the
    // condition stays, and a second click gives the same ascending order.
    void tf2TitleClickAfterSearch() {
        QStringList primeira, segunda, linhas;
        quandoModal(d2(), [&] {
            buscar(d2(), "e");
            const int descricao = indiceTitulo(d2()->DBGrid1, "Descrição");
            clicarTitulo(d2()->DBGrid1, descricao);
            primeira = coluna(d2()->Query(), 0);
            clicarTitulo(d2()->DBGrid1, descricao);
            segunda = coluna(d2()->Query(), 0);
            linhas = d2()->Query().sql();
            d2()->B_Cancela->click();
        });
        d2()->Open(setores, 1, 2, 1, pgWordSearch);
        QCOMPARE(primeira, QStringList({"30", "50", "40", "10"}));
        QCOMPARE(segunda, primeira);
        QCOMPARE(linhas, comBusca(setores, "Upper(\"Descrição\") LIKE :VALOR_PESQUISA")
                             << "ORDER BY \"Descrição\"");
    }

    // ---- TF_PesquisaGlobal ----

    void tfSearchModes_data() {
        QTest::addColumn<QString>("modo");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QStringList>("codigos");
        // The text is trimmed and upper-cased before the wildcards are added, so " ed " becomes
        // "%ED%" and finds Expedição.
        QTest::newRow("Conteúdo") << "RadioButton1"
                                  << " ed "
                                  << "%ED%" << QStringList{"30"};
        QTest::newRow("Iniciado por") << "RadioButton2"
                                      << "pro"
                                      << "PRO%" << QStringList{"20"};
        QTest::newRow("Finalizado por") << "RadioButton3"
                                        << "ade"
                                        << "%ADE" << QStringList{"10"};
    }
    // This dialog takes no statement in Open. The caller loads a complete one into Query(), with
    // its own :WordSearch parameter, and sets WordSearch and ResultField beforehand. The search
    // only binds a new value to that parameter and runs the same statement again.
    void tfSearchModes() {
        QFETCH(QString, modo);
        QFETCH(QString, texto);
        QFETCH(QString, valor);
        QFETCH(QStringList, codigos);
        TF_PesquisaGlobal* d = F_PesquisaGlobal;
        d->Query().setSql({"SELECT codigo_setor AS \"Código\", descricao AS \"Descrição\"",
                           "  FROM norda_pcp.setor_industria",
                           " WHERE Upper(descricao) LIKE :WordSearch", " ORDER BY codigo_setor"});
        d->WordSearch = true;
        d->ResultField = 2;
        // Open has to clear text left from an earlier use: the box is empty when shown, the
        // parameter is bound as "%%", and all five rows are listed.
        d->Word_Search->setText("left over");
        QString caixaAoMostrar, valorAoMostrar, bound;
        int linhasAoMostrar = -1;
        QStringList achados;
        quandoModal(d, [&] {
            caixaAoMostrar = d->Word_Search->text();
            valorAoMostrar = d->Query().param("WordSearch").value().toString();
            linhasAoMostrar = d->Query().recordCount();
            QCOMPARE(d->focusWidget(), d->Word_Search);
            d->findChild<QRadioButton*>(modo)->click();
            digitar(d->Word_Search, texto);
            d->B_Pesquisa->click();
            achados = coluna(d->Query(), 0);
            bound = d->Query().param("WordSearch").value().toString();
            d->B_OK->click();
        });
        const db::Variant v = d->Open();
        QCOMPARE(caixaAoMostrar, QString());
        QCOMPARE(valorAoMostrar, QString("%%"));
        QCOMPARE(linhasAoMostrar, 5);
        QCOMPARE(achados, codigos);
        QCOMPARE(bound, valor);
        // The accepted row can still be read after the dialog has closed. Columns count from 1,
        // and asking for one beyond the last gives null, as with 3 in a statement of two.
        QCOMPARE(d->GetResults(1).toString(), codigos.first());
        QCOMPARE(v.toString(), d->GetResults(2).toString());
        QVERIFY(d->GetResults(3).isNull());
        // init() does not reset this dialog, so the search mode is put back for the tests that
        // follow.
        d->RadioButton1->setChecked(true);
    }

    // Open returns null on cancel, but GetResults still gives the row of the last OK. A caller has
    // to test the value returned by Open and not rely on GetResults to notice a cancel.
    void tfCancelKeepsTheLastResults() {
        TF_PesquisaGlobal* d = F_PesquisaGlobal;
        d->Query().setSql({"SELECT codigo_setor AS \"Código\" FROM norda_pcp.setor_industria",
                           " ORDER BY codigo_setor"});
        d->WordSearch = false;
        d->ResultField = 1;
        bool painel = true;
        quandoModal(d, [&] {
            painel = d->Panel_Pesquisa->isVisible();
            QVERIFY(!d->Localizar1->isEnabled());
            d->B_OK->click();
        });
        QCOMPARE(d->Open().toInt(), 10);
        QVERIFY(!painel);
        quandoModal(d, [&] { d->B_Cancela->click(); });
        QVERIFY(d->Open().isNull());
        QCOMPARE(d->GetResults(1).toInt(), 10);
    }

    // Here a repeated click on one title switches between ascending and descending, and a click on
    // another title starts ascending again. The five orders collected are the one after the
    // search, three clicks on Descrição and one on Código. The bound value survives each rebuilt
    // statement.
    void titleClicksAlternateInTf() {
        TF_PesquisaGlobal* d = F_PesquisaGlobal;
        d->Query().setSql({"SELECT codigo_setor AS \"Código\", descricao AS \"Descrição\"",
                           "  FROM norda_pcp.setor_industria",
                           " WHERE Upper(descricao) LIKE :WordSearch", " ORDER BY codigo_setor"});
        d->WordSearch = true;
        d->ResultField = 1;
        QList<QStringList> ordens;
        QString sqlAsc, sqlDesc, valor;
        quandoModal(d, [&] {
            buscar(d, "e");
            ordens << coluna(d->Query(), 0);
            const int descricao = indiceTitulo(d->DBGrid1, "Descrição");
            for (int i = 0; i < 3; ++i) {
                clicarTitulo(d->DBGrid1, descricao);
                ordens << coluna(d->Query(), 0);
                if (i == 0)
                    sqlAsc = d->Query().sqlText();
                if (i == 1)
                    sqlDesc = d->Query().sqlText();
            }
            clicarTitulo(d->DBGrid1, indiceTitulo(d->DBGrid1, "Código"));
            ordens << coluna(d->Query(), 0);
            valor = d->Query().param("WordSearch").value().toString();
            d->B_Cancela->click();
        });
        d->Open();
        QCOMPARE(ordens.size(), 5);
        QCOMPARE(ordens[0], QStringList({"10", "30", "40", "50"}));
        QCOMPARE(ordens[1], QStringList({"30", "50", "40", "10"}));
        QCOMPARE(ordens[2], QStringList({"10", "40", "50", "30"}));
        QCOMPARE(ordens[3], ordens[1]);
        QCOMPARE(ordens[4], ordens[0]);
        QCOMPARE(valor, QString("%E%"));
        // The statement is cut at its WHERE and rebuilt: the condition is kept behind a lower-case
        // where, the caller's own ORDER BY is dropped, and the new order ends in a comment that
        // names its direction.
        QCOMPARE(sqlAsc, QString("SELECT codigo_setor AS \"Código\", descricao AS \"Descrição\"\n"
                                 "  FROM norda_pcp.setor_industria\n"
                                 "  where Upper(descricao) LIKE :WordSearch order by "
                                 "\"Descrição\" ASC /* ORDER ASC */"));
        QVERIFY(sqlDesc.endsWith(" order by \"Descrição\" DESC /* ORDER DESC */"));
        QVERIFY(sessao.erros.isEmpty());
    }

    // The caller's statement already sorts by this column and names no direction, which counts as
    // ascending. The very first click therefore reverses it.
    void orderByTheClickedColumnAlreadyTurnsDescending() {
        TF_PesquisaGlobal* d = F_PesquisaGlobal;
        d->Query().setSql({"SELECT codigo_setor AS \"Código\" FROM norda_pcp.setor_industria",
                           " ORDER BY \"Código\""});
        d->WordSearch = false;
        QStringList ordem;
        quandoModal(d, [&] {
            clicarTitulo(d->DBGrid1, 0);
            ordem = coluna(d->Query(), 0);
            d->B_Cancela->click();
        });
        d->Open();
        QCOMPARE(ordem, QStringList({"50", "40", "30", "20", "10"}));
    }

    // When the rebuilt statement fails, the dialog shows its own message, puts the caller's
    // statement back line for line and lists its rows again in their first order. The failure does
    // not reach the session's error list.
    void failingSortFallsBackToTheStatement() {
        TF_PesquisaGlobal* d = F_PesquisaGlobal;
        // The first "where" is inside a name: the cut breaks the statement.
        const QStringList sql{
            "SELECT codigo_setor AS \"Código\" FROM (SELECT codigo_setor, 1 AS \"somewhere_x\"",
            "  FROM norda_pcp.setor_industria) t WHERE \"somewhere_x\" = 1 ORDER BY 1"};
        d->Query().setSql(sql);
        d->WordSearch = false;
        QString mensagem;
        QStringList depois, linhas;
        quandoModal(d, [&] {
            // The message box is modal and opens inside the title click, so the steps that answer
            // it have to be set up before the click.
            quandoMensagem([&](QMessageBox* m) {
                mensagem = m->text();
                QCOMPARE(m->icon(), QMessageBox::Critical);
                m->button(QMessageBox::Ok)->click();
            });
            clicarTitulo(d->DBGrid1, 0);
            depois = coluna(d->Query(), 0);
            linhas = d->Query().sql();
            d->B_Cancela->click();
        });
        d->Open();
        QCOMPARE(mensagem, QString("Erro no filtro!"));
        QCOMPARE(linhas, sql);
        QCOMPARE(depois, QStringList({"10", "20", "30", "40", "50"}));
        QVERIFY(sessao.erros.isEmpty());
    }

    // The statement is compared line by line with the one loaded, which shows that the typed text
    // went into the parameter alone. It matches no description, and the table still has its five
    // rows.
    void tfTypedTextIsOnlyAParameter() {
        TF_PesquisaGlobal* d = F_PesquisaGlobal;
        const QStringList sql{"SELECT codigo_setor AS \"Código\" FROM norda_pcp.setor_industria",
                              " WHERE Upper(descricao) LIKE :WordSearch"};
        d->Query().setSql(sql);
        d->WordSearch = true;
        QStringList linhas;
        int n = -1;
        quandoModal(d, [&] {
            buscar(d, "x' OR '1'='1'; DELETE FROM norda_pcp.setor_industria; --");
            linhas = d->Query().sql();
            n = d->Query().recordCount();
            d->B_Cancela->click();
        });
        d->Open();
        QCOMPARE(linhas, sql);
        QCOMPARE(n, 0);
        QCOMPARE(setoresNoBanco(), 5);
    }
};

// The macro supplies main() with the application object that the dialogs need. The moc output
// follows because the test class is defined in this source file.
QTEST_MAIN(TestPesquisa)
#include "tst_pesquisa.moc"
