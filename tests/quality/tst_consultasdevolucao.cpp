#include "quality/SqlRecurso.h"
#include "tests/quality/bloqueio_apoio.h"

using namespace bloqueio_apoio;

// The returns tab's lookups and exit checks of the order and B.O. fields,
// on the demo plant.
class TestConsultasDevolucao : public QObject {
    Q_OBJECT

    Sessao s;

    // Every row of a statement resource, its columns joined by "|".
    QStringList linhas(const QString& recurso, const QList<QPair<QString, qint64>>& parametros) {
        db::Query q(*s.host);
        q.setSqlText(sqlRecurso(recurso));
        for (const auto& [nome, valor] : parametros)
            q.param(nome).setInteger(valor);
        q.open();
        QStringList r;
        for (int l = 0; l < q.recordCount(); ++l) {
            QStringList colunas;
            for (int c = 0; c < q.fieldCount(); ++c)
                colunas << q.text(l, c);
            r << colunas.join('|');
        }
        return r;
    }

private slots:
    void initTestCase() { s.iniciar(); }
    void cleanupTestCase() { ModuleApplication::shutdown(); }

    // Orders that have a return report, latest first; a B.O. given first
    // restricts them to its order.
    void orderLookup() {
        const QString lista = "lista_pedido_devolucao.sql";
        QCOMPARE(linhas(lista, {{"ID_BOLETIM_OCORRENCIA_DEV", 0}}),
                 (QStringList{"9003|1003|Restaurante Sabor da Serra ME|Sabor da Serra",
                              "9002|1002|Distribuidora Horizonte S.A.|Horizonte Carnes",
                              "9001|1001|Supermercados Aurora Ltda|Aurora"}));
        QCOMPARE(linhas(lista, {{"ID_BOLETIM_OCORRENCIA_DEV", 302}}),
                 QStringList{"9002|1002|Distribuidora Horizonte S.A.|Horizonte Carnes"});
    }

    // Reports that bring goods back and have a return lot; an order given
    // first restricts them to its reports.
    void reportLookup() {
        const QString lista = "lista_bo_devolucao.sql";
        QStringList numeros;
        for (const QString& l : linhas(lista, {{"SEQUENCIAL_PEDIDO", 0}}))
            numeros << l.section('|', 0, 0);
        QCOMPARE(numeros, (QStringList{"303", "302", "301"}));
        const QStringList r = linhas(lista, {{"SEQUENCIAL_PEDIDO", 9001}});
        QCOMPARE(r.size(), 1);
        QVERIFY2(r[0].startsWith("301|") && r[0].endsWith("|9001|1001|Supermercados Aurora "
                                                          "Ltda|Aurora"),
                 qPrintable(r[0]));
    }

    // What the exits read: no row, no report, the report, the description.
    void orderExit() {
        const QString exit = "pedido_devolucao.sql";
        QCOMPARE(linhas(exit, {{"SEQUENCIAL_PEDIDO", 123456}, {"ID_BOLETIM_OCORRENCIA_DEV", 0}}),
                 QStringList{});
        QCOMPARE(linhas(exit, {{"SEQUENCIAL_PEDIDO", 9001}, {"ID_BOLETIM_OCORRENCIA_DEV", 0}}),
                 QStringList{"9001|301|Data Emissão 25/02/2024"});
        const QStringList semBoletim =
            linhas(exit, {{"SEQUENCIAL_PEDIDO", 9004}, {"ID_BOLETIM_OCORRENCIA_DEV", 0}});
        QCOMPARE(semBoletim.size(), 1);
        QCOMPARE(semBoletim[0].section('|', 1, 1), QString());
    }

    // An order with two reports: the one the B.O. field names is read first.
    void orderExitPrefersTheGivenReport() {
        s.banco->superExec(
            "INSERT INTO norda_ven.boletim_ocorrencia_dev (id_boletim_ocorrencia_dev, "
            "codigo_empresa, data, codigo_cliente, sequencial_pedido, operacao, "
            "gera_recepcao_fisica) VALUES (299, 1, '2024-03-01', 1001, 9001, 'P', 1)");
        const QString exit = "pedido_devolucao.sql";
        for (qint64 bo : {299, 301})
            QCOMPARE(linhas(exit, {{"SEQUENCIAL_PEDIDO", 9001}, {"ID_BOLETIM_OCORRENCIA_DEV", bo}})
                         .value(0)
                         .section('|', 1, 1),
                     QString::number(bo));
        s.banco->superExec(
            "DELETE FROM norda_ven.boletim_ocorrencia_dev WHERE id_boletim_ocorrencia_dev = 299");
    }

    void reportExit() {
        const QString exit = "bo_devolucao.sql";
        QCOMPARE(linhas(exit, {{"ID_BOLETIM_OCORRENCIA_DEV", 999}}), QStringList{});
        QCOMPARE(linhas(exit, {{"ID_BOLETIM_OCORRENCIA_DEV", 301}}),
                 QStringList{"9001|I|Pedido: 9001 - Integral|1001|1"});
        // No order and no physical return: the description still reads.
        QCOMPARE(linhas(exit, {{"ID_BOLETIM_OCORRENCIA_DEV", 304}}),
                 QStringList{"|P|Pedido:  - Parcial|1001|0"});
    }
};

QTEST_MAIN(TestConsultasDevolucao)
#include "tst_consultasdevolucao.moc"
