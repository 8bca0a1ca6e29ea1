// The labels search without a window: the tab's filters as values give the
// statement's active sections and bound values; the lookups' context; and,
// on the real server, the list's may-be-blocked column against the statuses.

#include "common/Rotinas.h"
#include "common/SqlResource.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "quality/PesquisaEtiquetas.h"
#include "tests/support/ModuleSession.h"

#include <QRegularExpression>
#include <QtTest>

#include <map>

using db::Variant;
using F = FiltroEtiqueta;
using D = DataEtiqueta;

// The test table keeps its columns as QVariant, so addColumn and QFETCH of this type in
// sectionsAndValues need the metatype. The macro specialises a Qt template and has to stay at
// global scope, outside the unnamed namespace below.
Q_DECLARE_METATYPE(FiltrosEtiquetas)

namespace {

using Valores = std::map<QString, QString>; // parameter -> value as text

// Company 1 and warehouse 101, as every search needs; the rest at its start.
FiltrosEtiquetas basicos() {
    // Fields not set here keep their defaults, and the expected rows count on them: active labels
    // only, which switches on P_ETIQUETAS_ATIVAS, and a status filter that binds BLOQUEADO=0.
    FiltrosEtiquetas f;
    f.empresa = 1;
    f.defineCodigo(F::Almoxarifado, Variant(std::int64_t(101)));
    return f;
}

// Neither time is midnight, so a period bound as whole days reads differently from one that keeps
// its time.
const QDateTime Inicio(QDate(2024, 3, 1), QTime(10, 30));
const QDateTime Fim(QDate(2024, 3, 2), QTime(17, 45));

} // namespace

// The tests build a FiltrosEtiquetas by hand and pass it to secoesDaPesquisa, which returns the
// sections to switch on and the parameters to bind, or to contextoFiltros, which answers a
// lookup's parameters by name. Only mayBeBlockedIsTheServersRule opens a database; the others
// share no state and can run in any order.
class TestPesquisaEtiquetas : public QObject {
    Q_OBJECT

private slots:
    // Rows start from basicos() or from a copy of an earlier row's filters, so a change to `linha`
    // or `mais` also changes the row derived from it. Sections and values may be listed in any
    // order, since the test sorts both sides.
    void sectionsAndValues_data() {
        QTest::addColumn<FiltrosEtiquetas>("filtros");
        QTest::addColumn<QStringList>("secoes");
        // The test adds BLOQUEADO, selecionar and ATIVA_BLOQUEIO_DEVOLUCAO at their starting
        // values, so a row that changed the status or the returns setting would not match;
        // alwaysBound covers those.
        QTest::addColumn<QStringList>("valores"); // "PARAMETRO=valor", beyond the fixed ones

        // Three sections but two values: P_ETIQUETAS_ATIVAS is a plain condition and binds
        // nothing.
        QTest::newRow("company and warehouse")
            << basicos() << QStringList{"P_ALMOXARIFADO", "P_EMPRESA", "P_ETIQUETAS_ATIVAS"}
            << QStringList{"CODIGO_EMPRESA=1", "CODIGO_ALMOXARIFADO=101"};

        FiltrosEtiquetas etiqueta = basicos();
        etiqueta.etiqueta = "100015";
        QTest::newRow("a label number as typed")
            << etiqueta
            << QStringList{"P_ALMOXARIFADO", "P_EMPRESA", "P_ETIQUETA", "P_ETIQUETAS_ATIVAS"}
            << QStringList{"CODIGO_EMPRESA=1", "CODIGO_ALMOXARIFADO=101", "NUMERO_CAIXA=100015"};

        // Texts made only of spaces count as empty: neither their section nor their parameter may
        // appear, or the list would be searched for a blank.
        FiltrosEtiquetas brancos = basicos();
        brancos.etiqueta = "  ";
        brancos.rastreabilidade = " ";
        brancos.sif = " ";
        QTest::newRow("blank texts filter nothing")
            << brancos << QStringList{"P_ALMOXARIFADO", "P_EMPRESA", "P_ETIQUETAS_ATIVAS"}
            << QStringList{"CODIGO_EMPRESA=1", "CODIGO_ALMOXARIFADO=101"};

        FiltrosEtiquetas linha = basicos();
        linha.defineCodigo(F::LinhaProducao, Variant(std::int64_t(11)));
        QTest::newRow("a production line")
            << linha
            << QStringList{"P_ALMOXARIFADO", "P_EMPRESA", "P_ETIQUETAS_ATIVAS", "P_LINHA_PRODUCAO"}
            << QStringList{"CODIGO_EMPRESA=1", "CODIGO_ALMOXARIFADO=101", "ID_LINHA_PRODUCAO=11"};

        FiltrosEtiquetas semLinha = linha;
        semLinha.semLinhaProducao = true;
        QTest::newRow("without a line the line filters nothing")
            << semLinha
            << QStringList{"P_ALMOXARIFADO", "P_EMPRESA", "P_ETIQUETAS_ATIVAS",
                           "P_SEM_LINHA_PRODUCAO"}
            << QStringList{"CODIGO_EMPRESA=1", "CODIGO_ALMOXARIFADO=101"};

        // Both periods get the same two moments, so the difference comes from the kind of date
        // alone: 1 March 10:30 is bound as 01/03/2024 for production and as 01/03/2024 10:30:00
        // for packing.
        FiltrosEtiquetas datas = basicos();
        datas.periodos[D::Producao] = {Inicio, Fim};
        datas.periodos[D::Embalagem] = {Inicio, Fim};
        QTest::newRow("production whole days, packing with its time")
            << datas
            << QStringList{"P_ALMOXARIFADO", "P_DATA_EMBALAGEM", "P_DATA_PRODUCAO", "P_EMPRESA",
                           "P_ETIQUETAS_ATIVAS"}
            << QStringList{"CODIGO_EMPRESA=1",
                           "CODIGO_ALMOXARIFADO=101",
                           "DATA_PRODUCAO_INI=01/03/2024",
                           "DATA_PRODUCAO_FIM=02/03/2024",
                           "DATA_EMBALAGEM_INI=01/03/2024 10:30:00",
                           "DATA_EMBALAGEM_FIM=02/03/2024 17:45:00"};

        FiltrosEtiquetas bloqueio = basicos();
        bloqueio.periodos[D::Bloqueio] = {Inicio, Fim};
        bloqueio.periodos[D::Abate] = {Inicio, Fim};
        QTest::newRow("block and slaughter dates")
            << bloqueio
            << QStringList{"P_ALMOXARIFADO", "P_DATA_ABATE", "P_DATA_BLOQUEIO", "P_EMPRESA",
                           "P_ETIQUETAS_ATIVAS"}
            << QStringList{"CODIGO_EMPRESA=1",
                           "CODIGO_ALMOXARIFADO=101",
                           "DATA_BLOQUEIO_INI=01/03/2024",
                           "DATA_BLOQUEIO_FIM=02/03/2024",
                           "DATA_ABATE_INI=01/03/2024",
                           "DATA_ABATE_FIM=02/03/2024"};

        FiltrosEtiquetas origem = basicos();
        origem.defineCodigo(F::OrdemRecebimento, Variant(std::int64_t(6001)));
        // Bound as text to keep the leading zeros; as a number, 0042 would become 42.
        origem.defineCodigo(F::SIFOrigem, Variant(QStringLiteral("0042")));
        origem.defineCodigo(F::DocumentoOrigem, Variant(QStringLiteral("NF 12")));
        // Takes P_ETIQUETAS_ATIVAS out of the expected sections and leaves the bound values as
        // they were.
        origem.somenteAtivas = false;
        QTest::newRow("origin filters, every label")
            << origem
            << QStringList{"P_ALMOXARIFADO", "P_DOCUMENTO_ORIGEM", "P_EMPRESA",
                           "P_ORDEM_RECEBIMENTO", "P_SIF_ORIGEM"}
            << QStringList{"CODIGO_EMPRESA=1", "CODIGO_ALMOXARIFADO=101", "ID_RECEPCAO_ORIGEM=6001",
                           "SIF_ORIGEM=0042", "DOCUMENTO_ORIGEM=NF 12"};

        FiltrosEtiquetas mais = basicos();
        // Only the first element spells out std::pair; it fixes the element type that the bare
        // braces after it take. The codes are plain ints here and are widened to 64 bits when set.
        for (auto [filtro, codigo] : {std::pair{F::Produto, 1008},
                                      {F::OrdemProducao, 7001},
                                      {F::Camara, 11},
                                      {F::Pallet, 8001},
                                      {F::Endereco, 5001},
                                      {F::OrdemVenda, 3},
                                      {F::Destino, 2},
                                      {F::Recepcao, 4},
                                      {F::BO, 5},
                                      {F::RastreioOrigem, 6201}})
            mais.defineCodigo(filtro, Variant(std::int64_t(codigo)));
        // Set apart from the loop because this code is text, not a number.
        mais.defineCodigo(F::LoteOrigem, Variant(QStringLiteral("L1")));
        mais.rastreabilidade = "001.1234.010324";
        mais.sif = "1234";
        // A parameter often has another name than its section: P_DESTINO binds ID_DESTINO_ABATE
        // and P_ORDEM_PRODUCAO binds ID_TABELA_PCP. Sixteen sections give fifteen values, the
        // active-labels one having none.
        QTest::newRow("every further filter")
            << mais << QStringList{"P_ALMOXARIFADO",     "P_BO",
                                   "P_CAMARA",           "P_DESTINO",
                                   "P_EMPRESA",          "P_ENDERECO",
                                   "P_ETIQUETAS_ATIVAS", "P_ID_RASTREIO_ORIGEM",
                                   "P_LOTE_ORIGEM",      "P_ORDEM_PRODUCAO",
                                   "P_ORDEM_VENDA",      "P_PALLET",
                                   "P_PRODUTO",          "P_RASTREABILIDADE",
                                   "P_RECEPCAO",         "P_SIF"}
            << QStringList{"CODIGO_EMPRESA=1",
                           "CODIGO_ALMOXARIFADO=101",
                           "CODIGO_PRODUTO=1008",
                           "ID_TABELA_PCP=7001",
                           "ID_CAMARA=11",
                           "ID_PALLET=8001",
                           "ID_ENDERECO_ALMOXARIFADO=5001",
                           "ID_ORDEM_VENDA=3",
                           "ID_DESTINO_ABATE=2",
                           "ID_RECEPCAO_PRODUTO=4",
                           "ID_BOLETIM_OCORRENCIA_DEV=5",
                           "ID_RASTREIO_ORIGEM=6201",
                           "LOTE_ORIGEM=L1",
                           "RASTREABILIDADE=001.1234.010324",
                           "SIF=1234"};

        // An empty Variant removes a code, so the result must equal the first row. A filter added
        // to `mais` has to be emptied here too, or this row fails.
        FiltrosEtiquetas limpo = mais;
        for (F filtro :
             {F::Produto, F::OrdemProducao, F::Camara, F::Pallet, F::Endereco, F::OrdemVenda,
              F::Destino, F::Recepcao, F::BO, F::RastreioOrigem, F::LoteOrigem})
            limpo.defineCodigo(filtro, Variant());
        limpo.rastreabilidade.clear();
        limpo.sif.clear();
        QTest::newRow("filters emptied again")
            << limpo << QStringList{"P_ALMOXARIFADO", "P_EMPRESA", "P_ETIQUETAS_ATIVAS"}
            << QStringList{"CODIGO_EMPRESA=1", "CODIGO_ALMOXARIFADO=101"};
    }

    void sectionsAndValues() {
        QFETCH(FiltrosEtiquetas, filtros);
        QFETCH(QStringList, secoes);
        QFETCH(QStringList, valores);
        const SecoesAtivas ativas = secoesDaPesquisa(filtros);
        QStringList obtidas = ativas.secoes;
        // Sorting drops the order but not repeats, so a section switched on twice still fails the
        // comparison.
        obtidas.sort();
        secoes.sort();
        QCOMPARE(obtidas, secoes);
        QStringList ligados;
        // Values are compared as text, which shows a lost zero or time but not whether 1008 was
        // bound as a number or as a string.
        for (const auto& [parametro, valor] : ativas.valores)
            ligados << parametro + "=" + valor.toString();
        valores << "BLOQUEADO=0"
                << "selecionar=0"
                << "ATIVA_BLOQUEIO_DEVOLUCAO=0";
        ligados.sort();
        valores.sort();
        QCOMPARE(ligados, valores);
        // Each section the search may switch is one the statement has.
        for (const QString& s : ativas.secoes)
            QVERIFY2(secoesListaEtiquetas().contains(s), qPrintable(s));
    }

    // The status filter, the returns parameter and the ticks are always bound.
    void alwaysBound() {
        // Status and returns setting are moved off their defaults, so the 2 and the 1 expected
        // below can only come from the filters.
        FiltrosEtiquetas f = basicos();
        f.situacao = FiltrosEtiquetas::Situacao::Todas;
        f.ativaBloqueioDevolucao = true;
        // Reading a missing name from the map gives an empty string, so an unbound parameter fails
        // its comparison.
        std::map<QString, QString> ligados;
        for (const auto& [parametro, valor] : secoesDaPesquisa(f).valores)
            ligados[parametro] = valor.toString();
        QCOMPARE(ligados["BLOQUEADO"], QString("2"));
        QCOMPARE(ligados["ATIVA_BLOQUEIO_DEVOLUCAO"], QString("1"));
        QCOMPARE(ligados["selecionar"], QString("0"));
    }

    // The search knows exactly the sections the statement has.
    void sectionsOfTheStatement() {
        const QString texto = sqlResource("lista_etiquetas.sql");
        QStringList marcadas;
        const QRegularExpression marca(R"(/\*(P_[A-Z_]+)\(I\)\*/)");
        for (const auto& m : marca.globalMatch(texto))
            marcadas << m.captured(1);
        QStringList conhecidas = secoesListaEtiquetas();
        marcadas.sort();
        conhecidas.sort();
        QCOMPARE(conhecidas, marcadas);
    }

    // Company 0 stands for none chosen. The LL suffixes are needed because Qt Test stops when a
    // value's type differs from its column's.
    void lookupContext_data() {
        QTest::addColumn<long long>("empresa");
        QTest::addColumn<QString>("parametro");
        QTest::addColumn<long long>("valor");
        QTest::newRow("company chosen") << 2LL << "EMPRESA" << 2LL;
        QTest::newRow("lines follow the company chosen") << 2LL << "LC" << 2LL;
        // With no company in the filters, LC falls back to the 7 that the test passes to
        // contextoFiltros; the row above gets 2 despite that same 7.
        QTest::newRow("lines without a company") << 0LL << "LC" << 7LL;
        QTest::newRow("chamber") << 0LL << "CAMARA" << 11LL;
        QTest::newRow("receiving order") << 0LL << "ORDEM_RECEBIMENTO" << 6001LL;
    }

    // Chamber and receiving order are set for every row, though just two rows ask for them, so the
    // company rows also show that codes are not mixed up.
    void lookupContext() {
        QFETCH(long long, empresa);
        QFETCH(QString, parametro);
        QFETCH(long long, valor);
        FiltrosEtiquetas f;
        f.empresa = empresa;
        f.defineCodigo(F::Camara, Variant(std::int64_t(11)));
        f.defineCodigo(F::OrdemRecebimento, Variant(std::int64_t(6001)));
        QCOMPARE(contextoFiltros(f, 7).parametro(parametro).toInt64(), valor);
    }

    // A name the context does not know must raise an error instead of yielding an empty value, so
    // a misspelt lookup parameter is noticed.
    void unknownContextParameterThrows() {
        QVERIFY_THROWS_EXCEPTION(db::Error, ContextoFiltros{}.parametro("OUTRO"));
    }

    // The server's one rule of a label that may be blocked agrees, label by
    // label, with the statuses the block names (Produzida, Recepcionada,
    // Devolvida).
    void mayBeBlockedIsTheServersRule() {
        // Declaration order matters: the query uses the session and the session the database, and
        // they are destroyed in reverse.
        TestDatabase banco;
        auto sessao = testing::hostSession(banco, 1);
        db::Query q(*sessao);
        q.setSqlText(sqlResource("lista_etiquetas.sql"));
        FiltrosEtiquetas f = basicos();
        // Every status and inactive labels too, so that the list holds labels on both sides of the
        // rule; company 1 and warehouse 101 still apply.
        f.situacao = FiltrosEtiquetas::Situacao::Todas;
        f.somenteAtivas = false;
        const SecoesAtivas ativas = secoesDaPesquisa(f);
        AplicaFiltrosSQL(q, secoesListaEtiquetas(), ativas.secoes);
        for (const auto& [parametro, valor] : ativas.valores)
            q.param(parametro).setValue(valor);
        q.open();
        // Without rows the loop below would check nothing and pass.
        QVERIFY(q.recordCount() > 5);
        const QStringList bloqueaveis{"Produzida", "Recepcionada", "Devolvida"};
        int sim = 0;
        for (int row = 0; row < q.recordCount(); ++row) {
            const QString status = q.text(row, q.fieldIndex("STATUS"));
            const bool bloqueavel = q.number(row, q.fieldIndex("BLOQUEAVEL")) == 1;
            QVERIFY2(bloqueavel == bloqueaveis.contains(status),
                     qPrintable(q.text(row, q.fieldIndex("NUMERO_CAIXA")) + " " + status));
            sim += bloqueavel;
        }
        // Both kinds must occur, otherwise a column that always gave the same answer could pass
        // the loop.
        QVERIFY(sim > 0 && sim < q.recordCount());
    }
};

// Runs on a QCoreApplication, without a display, so code reached from here must not create
// widgets.
QTEST_GUILESS_MAIN(TestPesquisaEtiquetas)
#include "tst_pesquisaetiquetas.moc"
