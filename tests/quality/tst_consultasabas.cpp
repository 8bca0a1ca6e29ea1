#include "common/Rotinas.h"
#include "common/SqlResource.h"
#include "tests/support/bloqueio_apoio.h"

#include <functional>

using namespace bloqueio_apoio;

// The statements of the blocked-documents and returns tabs on the demo plant:
// the two lists with their filters, and the order and B.O. lookups and exit
// checks of the returns tab.
class TestConsultasAbas : public QObject {
    Q_OBJECT

    Sessao s;

    using Ajuste = std::function<void(db::Query&)>;

    // A tab's list as a search with no filter opens it, after `ajuste`.
    std::unique_ptr<db::Query> lista(const QString& recurso, const Ajuste& ajuste) {
        auto q = std::make_unique<db::Query>(*s.host);
        q->setSqlText(sqlResource(recurso));
        AlternaFiltroSQL(*q, {"P_DATA_BLOQUEIO"}, false);
        q->param("CODIGO_EMPRESA").setInteger(1);
        q->param("OPERACAO").setInteger(4);
        q->param("NUMERO_DOCUMENTO").setText("");
        for (const char* zero : {"CODIGO_SETOR", "CODIGO_MOTIVO_BLOQUEIO", "SEQUENCIAL_PEDIDO",
                                 "ID_BOLETIM_OCORRENCIA_DEV"})
            if (db::Param* p = q->findParam(zero))
                p->setInteger(0);
        if (db::Param* p = q->findParam("ATIVA_BLOQUEIO_DEVOLUCAO"))
            p->setInteger(1);
        if (db::Param* p = q->findParam("SITUACAO"))
            p->setInteger(2);
        if (ajuste)
            ajuste(*q);
        q->open();
        return q;
    }

    // The blocks a list shows, in its order.
    QString blocos(const QString& recurso, const Ajuste& ajuste = {}) {
        auto q = lista(recurso, ajuste);
        QStringList ids;
        for (int l = 0; l < q->recordCount(); ++l)
            ids << q->text(l, q->fieldIndex("ID_BLOQUEIO_LOTE_ENTRADA"));
        return ids.join('|');
    }

    static Ajuste documento(int operacao, const QString& texto) {
        return [=](db::Query& q) {
            q.param("OPERACAO").setInteger(operacao);
            q.param("NUMERO_DOCUMENTO").setText(texto);
        };
    }

    static Ajuste inteiro(const char* parametro, int valor, const Ajuste& depois = {}) {
        return [=](db::Query& q) {
            q.param(parametro).setInteger(valor);
            if (depois)
                depois(q);
        };
    }

    // Every row of a statement resource, its columns joined by "|".
    QStringList linhas(const QString& recurso, const QList<QPair<QString, qint64>>& parametros) {
        db::Query q(*s.host);
        q.setSqlText(sqlResource(recurso));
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
    void cleanupTestCase() { modulo::shutdown(); }

    // Open blocks only, one row each, return blocks left to their tab while
    // return blocking is on; the document operators match as typed.
    void documentsList() {
        const QString documentos = "lista_documentos_bloqueados.sql";
        QCOMPARE(blocos(documentos), QString("1|4|5"));
        QCOMPARE(blocos(documentos, inteiro("ATIVA_BLOQUEIO_DEVOLUCAO", 0)), QString("1|6|4|5"));
        QCOMPARE(blocos(documentos, inteiro("ATIVA_BLOQUEIO_DEVOLUCAO", 2)), QString());
        QCOMPARE(blocos(documentos, documento(0, "2024-00")), QString("1|4|5"));
        QCOMPARE(blocos(documentos, documento(0, "nc-2024")), QString());
        QCOMPARE(blocos(documentos, documento(1, "NC-2024-00")), QString("1|4|5"));
        QCOMPARE(blocos(documentos, documento(1, "2024")), QString());
        QCOMPARE(blocos(documentos, documento(2, "-005")), QString("5"));
        QCOMPARE(blocos(documentos, documento(3, "NC-2024-004")), QString("4"));
        QCOMPARE(blocos(documentos, documento(3, "NC-2024")), QString());
        QCOMPARE(blocos(documentos, inteiro("CODIGO_SETOR", 30)), QString("5"));
        QCOMPARE(blocos(documentos, inteiro("CODIGO_MOTIVO_BLOQUEIO", 3)), QString("4"));
        // The whole end day.
        QCOMPARE(blocos(documentos,
                        [](db::Query& q) {
                            AlternaFiltroSQL(q, {"P_DATA_BLOQUEIO"}, true);
                            q.param("DATA_BLOQUEIO_INI").setDate(QDate(2024, 3, 7));
                            q.param("DATA_BLOQUEIO_FIM").setDate(QDate(2024, 3, 7));
                        }),
                 QString("4"));
    }

    // Quantity and weight count the history records of uncancelled labels.
    void documentsFigures() {
        // Block 90 holds only a cancelled label; block 91 a cancelled and a produced one.
        s.banco->superExec(
            "INSERT INTO norda_pcp.bloqueio_lote_entrada (id_bloqueio_lote_entrada, "
            "codigo_empresa, id_setor_industria, id_motivo_bloqueio, numero_documento, "
            "usuario_bloqueio, data_bloqueio) VALUES (90, 1, 1, 1, 'NC-CANCELADAS', "
            "'cq_qualidade', '2024-03-09 08:00'), (91, 1, 1, 1, 'NC-MISTO', 'cq_qualidade', "
            "'2024-03-09 09:00')");
        s.banco->superExec(
            "INSERT INTO norda_pcp.hist_bloqueio_lote_entrada (id_lote_entrada, "
            "id_setor_industria, id_motivo_bloqueio, bloqueado, data_operacao, usuario, "
            "id_bloqueio_lote_entrada, numero_documento) VALUES "
            "(8, 1, 1, 1, '2024-03-09 08:00', 'cq_qualidade', 90, 'NC-CANCELADAS'), "
            "(8, 1, 1, 1, '2024-03-09 09:00', 'cq_qualidade', 91, 'NC-MISTO'), "
            "(1, 1, 1, 1, '2024-03-09 09:00', 'cq_qualidade', 91, 'NC-MISTO')");
        auto q = lista("lista_documentos_bloqueados.sql", {});
        QStringList figuras;
        for (int l = 0; l < q->recordCount(); ++l)
            figuras << QString("%1:%2:%3")
                           .arg(q->text(l, q->fieldIndex("ID_BLOQUEIO_LOTE_ENTRADA")))
                           .arg(q->number(l, q->fieldIndex("QTDE_ETIQUETAS")))
                           .arg(q->number(l, q->fieldIndex("PESO_ETIQUETAS")));
        // Block 1: labels 10, 20, 21 and 22 (released alone, still the block's
        // record); 12 is cancelled. Block 4: its one record of label 25.
        QCOMPARE(figuras, (QStringList{"1:4:97.9", "4:1:18.8", "5:2:27", "91:1:25.35"}));
    }

    // Situation, figures and result of each return block; the filters.
    void returnsList() {
        const QString devolucoes = "lista_devolucoes.sql";
        QCOMPARE(blocos(devolucoes), QString("6|8|7"));
        QCOMPARE(blocos(devolucoes, inteiro("SITUACAO", 0)), QString("6"));
        QCOMPARE(blocos(devolucoes, inteiro("SITUACAO", 1)), QString("8|7"));
        QCOMPARE(blocos(devolucoes, inteiro("ID_BOLETIM_OCORRENCIA_DEV", 302)), QString("7"));
        QCOMPARE(blocos(devolucoes, inteiro("SEQUENCIAL_PEDIDO", 9001)), QString("6|8"));
        QCOMPARE(blocos(devolucoes, documento(1, "BO-301")), QString("6|8"));
        QCOMPARE(blocos(devolucoes, documento(3, "BO-301")), QString("6"));

        auto q = lista(devolucoes, {});
        QStringList linhasDevolucao;
        for (int l = 0; l < q->recordCount(); ++l) {
            QStringList c;
            for (const char* campo :
                 {"ID_BLOQUEIO_LOTE_ENTRADA", "SITUACAO_DESCRICAO", "RESULTADO", "QTDE_ETIQUETAS",
                  "QTDE_ETIQUETAS_DESBLOQUEADA", "RAZAO_CLIENTE", "NOTA_ENTRADA", "ESPECIE"})
                c << q->text(l, q->fieldIndex(campo));
            c << QString::number(q->number(l, q->fieldIndex("PESO_ETIQUETAS")));
            linhasDevolucao << c.join('|');
        }
        QCOMPARE(
            linhasDevolucao,
            (QStringList{
                "6|Pendente de análise|Não liberado|2|0|Supermercados Aurora Ltda|880001|NFE|54.1",
                "8|Analisado|Liberado Integral|1|1|Supermercados Aurora Ltda|880001|NFE|17.2",
                "7|Analisado|Liberado parcial|3|1|Distribuidora Horizonte S.A.|880002|NFE|63.5",
            }));

        // A block of a report without an order is never listed.
        s.banco->superExec(
            "INSERT INTO norda_pcp.bloqueio_lote_entrada (id_bloqueio_lote_entrada, "
            "codigo_empresa, id_setor_industria, id_motivo_bloqueio, id_boletim_ocorrencia_dev, "
            "numero_documento, usuario_bloqueio, data_bloqueio) VALUES (92, 1, 1, 1, 304, "
            "'BO-304', 'cq_qualidade', '2024-03-09 10:00')");
        QCOMPARE(blocos(devolucoes), QString("6|8|7"));
    }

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

QTEST_MAIN(TestConsultasAbas)
#include "tst_consultasabas.moc"
