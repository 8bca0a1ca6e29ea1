// The label inquiry's statements on the demo plant: one label per history
// source line by line, the label rows and their order, the barcode layout
// and decoding, the traceability details and the addressing moves.

#include "host/BaseLeitura.h"
#include "inquiry/ConsultaEtiquetaDados.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "tests/support/ModuleSession.h"

#include <QtTest>

using namespace testing;

namespace {

// One cell as the window would get it: null apart from text, blanks kept
// visible inside brackets.
QString celula(const db::Query& q, int row, const char* coluna) {
    // Columns are looked up by name rather than position, so the order of a statement's select
    // list does not matter to these tests.
    const int c = q.fieldIndex(QLatin1String(coluna));
    // The null test comes before the value is read, so a null cell prints as bare null and stays
    // distinct from empty text, "[]", and from a single blank, "[ ]". The history rows depend on
    // this: a production leaves LINHA_5 as "[ ]", while a block leaves LINHA_1 as null.
    if (q.isNull(row, c))
        return QStringLiteral("null");
    const db::Variant v = q.value(row, c);
    // Only real date-time values take this path, and they print without brackets. An expected date
    // inside brackets therefore says that the column delivers text: DATA_ETIQUETA is compared as
    // "[01/03/2024 08:20:00]", DATA_PRODUCAO as "29/02/2024 00:00:00".
    if (v.kind() == db::Variant::Kind::DateTime)
        return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    return QLatin1Char('[') + v.toString() + QLatin1Char(']');
}

// Flattens one history row into ten parts joined by " | ": the operation, its time, the six detail
// lines, the status and the colour. Operation, status and colour are read as plain text, without
// brackets or a null marker; the time and the lines go through celula. The expected strings are
// positional, so a change to the parts or their order here touches each row of
// historyOfEachSource_data.
QString evento(const db::Query& q, int row) {
    QStringList partes{q.text(row, q.fieldIndex(QStringLiteral("OPERACAO"))),
                       celula(q, row, "DATA_OPERACAO")};
    // Each line adds a part even when it is null, which keeps the status and colour in the ninth
    // and tenth places.
    for (const char* linha : {"LINHA_1", "LINHA_2", "LINHA_3", "LINHA_4", "LINHA_5", "LINHA_6"})
        partes << celula(q, row, linha);
    partes << q.text(row, q.fieldIndex(QStringLiteral("STATUS")))
           << q.text(row, q.fieldIndex(QStringLiteral("COR")));
    return partes.join(QStringLiteral(" | "));
}

// Collects one column from top to bottom through celula. Comparing the whole list checks the row
// count and the row order in one go, and an empty result gives an empty list.
QStringList coluna(const db::Query& q, const char* nome) {
    QStringList valores;
    for (int row = 0; row < q.recordCount(); ++row)
        valores << celula(q, row, nome);
    return valores;
}

} // namespace

// The fixture opens one database and one ConsultaEtiquetaDados for the whole run, and the test
// slots share them. A test opens the query it needs through an abrir method and then reads the
// result through the matching accessor. Rows that a test inserts are not removed here, so new test
// data needs numbers and layouts that no other test relies on.
class TestConsultaEtiquetaDados : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> t;
    // Members are destroyed in reverse order of declaration: the inquiry first, then its reading
    // session, the host session and last the test database. Each is built on the one above it, so
    // the declarations must keep this order.
    std::unique_ptr<db::Database> host;
    std::unique_ptr<TBaseLeitura> leitura; // the host's session: no replica set
    std::unique_ptr<ConsultaEtiquetaDados> dados;

    // Opens the history of a label number and returns its events as evento strings, newest first.
    // It also checks the numbering of the rows on the way, so the expected lists need not carry
    // the sequence. A number without history gives an empty list.
    QStringList historico(const QString& numero) {
        dados->abrirOperacoes(numero);
        const db::Query& q = dados->operacoes();
        QStringList eventos;
        for (int row = 0; row < q.recordCount(); ++row) {
            // numbered in time order, listed newest first
            const int sequencia =
                q.value(row, q.fieldIndex(QStringLiteral("SEQUENCIA_OPERACAO"))).toInt();
            // With three rows the sequence must read 3, 2, 1 from the top: row 0 expects 3 - 0,
            // row 2 expects 3 - 2. On a gap, a duplicate or a wrong order the message becomes the
            // only element of the list, so the comparison in the calling test fails and shows
            // which row was off.
            if (sequencia != q.recordCount() - row)
                return {QStringLiteral("sequence %1 on row %2").arg(sequencia).arg(row)};
            eventos << evento(q, row);
        }
        return eventos;
    }

private slots:
    // Qt Test runs this once before the other slots. Each object takes the previous one by
    // reference, so the steps have to stay in this order.
    void initTestCase() {
        // The default locale is set before the session and queries exist, so whatever formats
        // through a default QLocale agrees with the Brazilian texts expected below, such as the
        // decimal comma in "[25,8]".
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        t = std::make_unique<TestDatabase>();
        // Some source rows of the demo sit in company 2; this test reads the
        // statements, not the company rights, so the plant user gets it here.
        t->superExec(QStringLiteral("INSERT INTO norda.usuario_empresa (usuario, codigo_empresa) "
                                    "VALUES ('cq_qualidade', 2)"));
        host = hostSession(*t, 1);
        leitura = std::make_unique<TBaseLeitura>(*host);
        dados = std::make_unique<ConsultaEtiquetaDados>(*leitura);
    }

    // findChild matches the object name among the children of dados, nested ones included, so the
    // queries must be parented under it as well as named. The name doubles as the failure message
    // and tells which query was not found.
    void queriesCarryTheComponentNames() {
        for (const char* nome : {"Q_ParametoCodigoBarras", "Q_LoteEntrada", "Q_Operacoes",
                                 "Q_LoteEntradaDetalhe", "Q_Enderecamento"})
            QVERIFY2(dados->findChild<db::Query*>(QLatin1String(nome)), nome);
    }

    // Each row gives a label number and its full history, newest event first, in the format of
    // evento. The number that opens most row names is the history source the row exercises; events
    // from other sources appear too when the label has them, which also tests how sources are
    // merged by time.
    void historyOfEachSource_data() {
        QTest::addColumn<QString>("numero");
        QTest::addColumn<QStringList>("esperado");
        // The production event shared by the labels of order 5001. Only the time differs between
        // them, so it is left as %1 and filled with arg. The last two lines are single blanks, not
        // nulls.
        const QString producao5001 =
            "Produção | %1 | [O.P.: 5001] | [Linha de Produção: 1 - Desossa Bovinos] | "
            "[Descrição: OP Desossa 01/03/2024] | [Família: 10 - Cortes Bovinos] | [ ] | [ ] | "
            "Produzida | 0";
        QTest::newRow("1 production reversal, reversed-only number")
            << "100070"
            << QStringList{"Estorno Produção | 02/03/2024 10:00:00 | [Usuário: cq_supervisor] | "
                           "[Motivo: 1 - Erro de apontamento de produção] | "
                           "[Almoxarifado: 101 - Câmaras Frias Matriz] | [ ] | "
                           "[OP: 5001 - OP Desossa 01/03/2024] | [ ] | Estornada | 1"};
        // In the two removal sources the customer or supplier code is joined to the name by a bare
        // dash, "1002-Distribuidora", while shipping and invoicing put blanks around it. The
        // comparison is exact, so this difference is part of what is tested.
        QTest::newRow("2 removed with a return report")
            << "100071"
            << QStringList{
                   "Excluída - Devolução Física | 08/03/2024 09:30:00 | "
                   "[Usuário: cq_supervisor] | [Almoxarifado: 101 - Câmaras Frias Matriz] | "
                   "[B.O.: 302] | [Cliente: 1002-Distribuidora Horizonte S.A.] | [ ] | [ ] | "
                   "Excluída | 1"};
        QTest::newRow("3 removed with a reception")
            << "100072"
            << QStringList{
                   "Excluída - Recepção de Produtos | 03/03/2024 15:00:00 | "
                   "[Usuário: cq_qualidade] | [Almoxarifado: 101 - Câmaras Frias Matriz] | "
                   "[Recepção Nro.: 6002] | [Fornecedor: 502-Frigorífico Parceiro Sul S.A.] | "
                   "[ ] | [ ] | Excluída | 1"};
        // One block that was later released yields two events, the release and the block itself,
        // each with its own time, reason label, status and colour. Together with the production
        // the label has three events, numbered 3, 2, 1 from the top.
        QTest::newRow("4 released last, on top with colour 0")
            << "100022"
            << QStringList{"Produção Desbloqueada | 06/03/2024 11:00:00 | null | null | "
                           "[Usuário: cq_qualidade] | null | [Setor Responsável: 10 - Qualidade] | "
                           "[Motivo Desbloqueio: 12 - Reinspeção aprovada] | Desbloqueada | 0",
                           "Produção Bloqueada | 05/03/2024 10:00:00 | null | null | "
                           "[Usuário: cq_qualidade] | null | [Setor Responsável: 10 - Qualidade] | "
                           "[Motivo Bloqueio: 1 - Temperatura fora do padrão] | Bloqueada | 1",
                           producao5001.arg("01/03/2024 08:45:00")};
        // Both events carry 10:00:00, so time alone cannot order them. The release must still come
        // out above the block and take the higher sequence number; otherwise the label would look
        // blocked at the top of its history.
        QTest::newRow("4 released in the second it was blocked")
            << "100026"
            << QStringList{"Produção Desbloqueada | 08/03/2024 10:00:00 | null | null | "
                           "[Usuário: cq_qualidade] | null | [Setor Responsável: 30 - Expedição] | "
                           "[Motivo Desbloqueio: 12 - Reinspeção aprovada] | Desbloqueada | 0",
                           "Produção Bloqueada | 08/03/2024 10:00:00 | null | null | "
                           "[Usuário: cq_qualidade] | null | [Setor Responsável: 30 - Expedição] | "
                           "[Motivo Bloqueio: 2 - Embalagem danificada] | Bloqueada | 1",
                           "Produção | 02/03/2024 12:00:00 | [O.P.: 5002] | "
                           "[Linha de Produção: 2 - Abate Bovinos] | "
                           "[Descrição: OP Abate Exportação 02/03/2024] | [Família: 20 - Quartos "
                           "Bovinos] | "
                           "[ ] | [ ] | Produzida | 0"};
        // Two blocks, of which only the first was released, give three events plus the production.
        // The open block adds no release row and, being the latest, puts colour 1 on top.
        QTest::newRow("4 blocked again last, red")
            << "100025"
            << QStringList{
                   "Produção Bloqueada | 07/03/2024 14:00:00 | null | null | "
                   "[Usuário: cq_supervisor] | null | [Setor Responsável: 10 - Qualidade] | "
                   "[Motivo Bloqueio: 3 - Suspeita de contaminação] | Bloqueada | 1",
                   "Produção Desbloqueada | 03/03/2024 08:30:00 | null | null | "
                   "[Usuário: cq_qualidade] | null | [Setor Responsável: 20 - Produção] | "
                   "[Motivo Desbloqueio: 12 - Reinspeção aprovada] | Desbloqueada | 0",
                   "Produção Bloqueada | 02/03/2024 08:00:00 | null | null | "
                   "[Usuário: cq_qualidade] | null | [Setor Responsável: 20 - Produção] | "
                   "[Motivo Bloqueio: 2 - Embalagem danificada] | Bloqueada | 1",
                   producao5001.arg("01/03/2024 11:00:00")};
        QTest::newRow("5 reception with its posted invoice")
            << "100003"
            << QStringList{
                   "Recepção | 28/02/2024 14:00:00 | [Nota Fiscal: NFE - 45001 - Série: 1] | "
                   "[Categoria: 1 - Compra de matéria-prima] | "
                   "[Fornecedor: 1 - Fazenda Boa Esperança Ltda] | [Recepção Nro: 6001] | "
                   "[ ] | [ ] | Recepcionada | 0"};
        // Two scans of the same requisition come out as one event. The reception without an
        // invoice keeps its captions with nothing after them, "[Nota Fiscal: ]" and "[Categoria:
        // ]", so a missing invoice neither drops the event nor turns those lines null.
        QTest::newRow("6 reception without invoice; 11 requisition scanned twice, merged")
            << "100009"
            << QStringList{
                   "Requisição | 03/03/2024 15:00:00 | [Nro Requisição: 801] | "
                   "[Usuário: almox01] | [ ] | [ ] | [ ] | [ ] | Requisitada | 2",
                   "Recepção | 03/03/2024 10:00:00 | [Nota Fiscal: ] | [Categoria: ] | "
                   "[Fornecedor: 2 - Frigorífico Parceiro Sul S.A.] | [Recepção Nro: 6002] | "
                   "[ ] | [ ] | Recepcionada | 0"};
        // This variant of the reception names a customer where the ordinary one names a supplier,
        // writes the invoice without the NFE prefix, and uses the fifth line for the cancellation
        // date.
        QTest::newRow("7 reception of a cancelled outbound invoice")
            << "100060"
            << QStringList{"Recepção - NFe Cancelada | 04/03/2024 07:30:00 | "
                           "[Nota Fiscal: 6603 Série: 3] | "
                           "[Categoria: 3 - Transferência entre filiais] | "
                           "[Cliente: 3 - Cooperativa Vale do Rio] | [Recepção Nro: 6003] | "
                           "[Data Cancelamento: 03/03/2024] | [ ] | Recepcionada | 0"};
        QTest::newRow("8 shipped, not invoiced")
            << "100004"
            << QStringList{"Expedição | 02/03/2024 14:00:00 | [Pedido Nro: 9004] | "
                           "[Categoria: 1 - Venda mercado interno] | "
                           "[Cliente: 1001 - Supermercados Aurora Ltda] | [ ] | "
                           "[Usuário: expedicao01] | [ ] | Expedida | 0",
                           producao5001.arg("01/03/2024 09:00:00")};
        // A label on two invoices gets one sale event for each: 17:00 above 16:05, followed by the
        // shipment at 14:10 and the production at 09:05, so the sequence runs from 4 down to 1.
        QTest::newRow("9 two invoices, with and without electronic invoice")
            << "100005"
            << QStringList{
                   "Faturamento | 02/03/2024 17:00:00 | [Nota Fiscal: NFE - 5502 - Série: 1] | "
                   "[Categoria: 2 - Exportação] | "
                   "[Cliente: 1001 - Distribuidora Horizonte S.A.] | [Pedido Nro: 9001] | "
                   "[ ] | [ ] | Vendida | 2",
                   "Faturamento | 02/03/2024 16:05:00 | [Nota Fiscal: NFE - 5501 - Série: 1] | "
                   "[Categoria: 2 - Exportação] | "
                   "[Cliente: 1001 - Supermercados Aurora Ltda] | [Pedido Nro: 9001] | "
                   "[ ] | [ ] | Vendida | 2",
                   "Expedição | 02/03/2024 14:10:00 | [Pedido Nro: 9001] | "
                   "[Categoria: 2 - Exportação] | [Cliente: 1001 - Supermercados Aurora Ltda] | "
                   "[ ] | [Usuário: expedicao01] | [ ] | Expedida | 0",
                   producao5001.arg("01/03/2024 09:05:00")};
        QTest::newRow("10 customer return")
            << "100006"
            << QStringList{
                   "Devolução | 01/03/2024 09:10:00 | [Nota Fiscal: NFE - 880001 - Série: 1] | "
                   "[Categoria: 2 - Devolução de venda] | "
                   "[Cliente: 1001 - Supermercados Aurora Ltda] | [B.O.: 301] | [ ] | [ ] | "
                   "Devolvida | 0"};
        QTest::newRow("12 cancelled by an inventory count")
            << "100008"
            << QStringList{
                   "Cancelada em Inventário | 04/03/2024 18:30:00 | [Nro Inventário: 901] | "
                   "[Almoxarifado: 101 - Câmaras Frias Matriz] | [ ] | [ ] | [ ] | [ ] | "
                   "Cancelada | 1",
                   "Produção | 02/03/2024 07:45:00 | [O.P.: 5002] | "
                   "[Linha de Produção: 2 - Abate Bovinos] | "
                   "[Descrição: OP Abate Exportação 02/03/2024] | "
                   "[Família: 20 - Quartos Bovinos] | [ ] | [ ] | Produzida | 0"};
        // The event is placed at 08:00:00, while the movement time of 07:40:00 appears only as
        // text in the sixth line. The two times differ on purpose, so taking one for the other
        // shows up.
        QTest::newRow("13 consumed by deboning")
            << "100064"
            << QStringList{
                   "Consumo em O.P. | 04/03/2024 08:00:00 | [O.P.: 1] | "
                   "[Linha de Produção: 1 - Desossa Bovinos] | "
                   "[Descrição: Desossa de quartos de terceiros] | "
                   "[Família: 10 - Cortes Bovinos] | [Usuário: desossa01] | "
                   "[Data Movimentação: 04/03/2024 07:40:00] | Consumida Produção | 2",
                   "Recepção | 28/02/2024 16:00:00 | [Nota Fiscal: NFE - 45001 - Série: 1] | "
                   "[Categoria: 1 - Compra de matéria-prima] | "
                   "[Fornecedor: 1 - Fazenda Boa Esperança Ltda] | [Recepção Nro: 6001] | "
                   "[ ] | [ ] | Recepcionada | 0"};
        // The reasons of one label share a single event, one per detail line; with six lines the
        // seventh reason is dropped. The event falls on 01/03 at midnight and must stand above the
        // production of 29/02, which a sort on day-first text would reverse.
        QTest::newRow("14 seven disqualifications, six shown")
            << "100061"
            << QStringList{"Desclassificação Quartos | 01/03/2024 00:00:00 | [Motivo - Hematoma] | "
                           "[Motivo - Contaminação biliar] | [Motivo - Abscesso] | "
                           "[Motivo - Fratura] | [Motivo - Edema] | [Motivo - Parasitose] | "
                           "Quarto Desclassificado | 2",
                           "Produção | 29/02/2024 09:00:00 | [O.P.: 5005] | "
                           "[Linha de Produção: 2 - Abate Bovinos] | "
                           "[Descrição: OP Quarteio e Desossa 29/02/2024] | "
                           "[Família: 20 - Quartos Bovinos] | [ ] | [ ] | Produzida | 0"};
        // Reasons are grouped by label, not by number: one label has Fratura, the other Hematoma
        // and Cisticercose, and they stay in separate events. Unused lines are null here, unlike
        // the blanks of a production. Both disqualifications are dated midnight, so they rank
        // below the productions of the same morning.
        QTest::newRow("14 and 15 two labels of one number, each with its own reasons")
            << "100013"
            << QStringList{producao5001.arg("02/03/2024 09:31:00"),
                           producao5001.arg("02/03/2024 09:30:00"),
                           "Desclassificação Quartos | 02/03/2024 00:00:00 | [Motivo - Fratura] | "
                           "null | null | null | null | null | Quarto Desclassificado | 2",
                           "Desclassificação Quartos | 02/03/2024 00:00:00 | [Motivo - Hematoma] | "
                           "[Motivo - Cisticercose] | null | null | null | null | "
                           "Quarto Desclassificado | 2"};
        QTest::newRow("16 reclassified by a closed transformation, after a block")
            << "100024"
            << QStringList{
                   "Reclassificação | 06/03/2024 17:45:00 | [Transformação Loja: 951] | "
                   "[Almoxarifado Destino: 102 - Expedição Matriz] | "
                   "[Produto Destino: 1006 - Coxão Mole Bovino] | [ ] | "
                   "[Quantidade de Peças: 12] | [ ] | Reclassificado | 0",
                   "Produção Desbloqueada | 05/03/2024 16:00:00 | null | null | "
                   "[Usuário: cq_supervisor] | null | [Setor Responsável: 10 - Qualidade] | "
                   "[Motivo Desbloqueio: 11 - Análise laboratorial aprovada] | "
                   "Desbloqueada | 0",
                   "Produção Bloqueada | 04/03/2024 09:00:00 | null | null | "
                   "[Usuário: cq_qualidade] | null | [Setor Responsável: 20 - Produção] | "
                   "[Motivo Bloqueio: 2 - Embalagem danificada] | Bloqueada | 1"};
        QTest::newRow("16 open transformation: its date")
            << "100019"
            << QStringList{"Reclassificação | 07/03/2024 10:00:00 | [Transformação Loja: 952] | "
                           "[Almoxarifado Destino: 102 - Expedição Matriz] | "
                           "[Produto Destino: 1008 - Músculo Bovino] | [ ] | "
                           "[Quantidade de Peças: 3] | [ ] | Reclassificado | 0",
                           producao5001.arg("01/03/2024 10:30:00")};
        // The reversal is listed at the time it was made, 08:18, not at the print time of the
        // reversed label, which labelRowsLiveFirstThenReversed reads as 08:10. The live label from
        // 08:20 is therefore on top.
        QTest::newRow("live label and an earlier reversed print of its number")
            << "100002"
            << QStringList{producao5001.arg("01/03/2024 08:20:00"),
                           "Estorno Produção | 01/03/2024 08:18:00 | [Usuário: cq_qualidade] | "
                           "[Motivo: 2 - Etiqueta reimpressa] | "
                           "[Almoxarifado: 101 - Câmaras Frias Matriz] | [ ] | "
                           "[OP: 5001 - OP Desossa 01/03/2024] | [ ] | Estornada | 1"};
        // No rows means the loop in historico never runs, so the result is an empty list and not
        // the sequence message.
        QTest::newRow("unknown number") << "999999" << QStringList{};
    }

    // Runs once for each row of historyOfEachSource_data; Qt Test pairs the two by the _data
    // suffix, so they must be renamed together.
    void historyOfEachSource() {
        QFETCH(QString, numero);
        QFETCH(QStringList, esperado);
        QCOMPARE(historico(numero), esperado);
    }

    void labelRowsLiveFirstThenReversed() {
        // The blanks around the number are deliberate: the label must be found as if they were not
        // there.
        dados->abrirLoteEntrada(QStringLiteral(" 100002 "));
        const db::Query& q = dados->loteEntrada();
        // Three lines of order 5001 for each print: the live one first.
        QCOMPARE(coluna(q, "ID_LOTE_ENTRADA"),
                 QStringList({"[2]", "[2]", "[2]", "[73]", "[73]", "[73]"}));
        // Label 2 was printed at 08:20 and the reversed label 73 at 08:10, so the dates confirm
        // which print each group of rows belongs to.
        QCOMPARE(coluna(q, "DATA_ETIQUETA").first(), QString("[01/03/2024 08:20:00]"));
        QCOMPARE(coluna(q, "DATA_ETIQUETA").last(), QString("[01/03/2024 08:10:00]"));
        QCOMPARE(coluna(q, "SIGLA").first(), QString("null"));
    }

    void labelRowsByTimeNotText() {
        // Day-first text would put 29/02 after 02/03; as times 02/03 is newer.
        t->superExec("INSERT INTO norda_pcp.lote_entrada (id_lote_entrada, numero_caixa, "
                     "sequencial_produto, "
                     "codigo_almoxarifado, data_producao, data_etiqueta, peso) VALUES "
                     "(901, 'ORDEM', 1, 101, '2024-02-29', '2024-02-29 10:00:00', 10), "
                     "(902, 'ORDEM', 1, 101, '2024-03-02', '2024-03-02 08:00:00', 10)");
        // The reversed print is the newest of the three. It must still come last, which shows that
        // live before reversed ranks above the date.
        t->superExec("INSERT INTO norda_pcp.lote_entrada_estorno (id_lote_entrada, numero_caixa, "
                     "sequencial_produto, codigo_almoxarifado, data_producao, data_etiqueta, peso, "
                     "data_estorno, usuario_estorno) VALUES "
                     "(903, 'ORDEM', 1, 101, '2024-03-05', '2024-03-05 08:00:00', 10, "
                     "'2024-03-05 09:00:00', 'cq_qualidade')");
        dados->abrirLoteEntrada(QStringLiteral("ORDEM"));
        // Among the live labels 902, from 02/03, precedes 901, from 29/02; then comes the reversed
        // 903 despite its date of 05/03. The inserts name no order, and each label still gives
        // exactly one row.
        QCOMPARE(coluna(dados->loteEntrada(), "ID_LOTE_ENTRADA"),
                 QStringList({"[902]", "[901]", "[903]"}));
    }

    // Each row names a label, one column and the text celula must give for it on the first row of
    // the result.
    void labelRowFields_data() {
        QTest::addColumn<QString>("numero");
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("product") << "100061"
                                 << "DESCRICAO"
                                 << "[1009 - Quarto Traseiro Bovino com Osso]";
        QTest::newRow("warehouse") << "100061"
                                   << "ALMOXARIFADO"
                                   << "[102 - Expedição Matriz]";
        QTest::newRow("lot") << "100001"
                             << "NUMERO_LOTE"
                             << "[L240301 - Lote Desossa 01/03]";
        QTest::newRow("lot without description") << "100013"
                                                 << "NUMERO_LOTE"
                                                 << "[L240302 - ]";
        // The lot is built as code, " - " and description, and missing parts leave only the
        // separator. A label without a lot thus reads "[ - ]" rather than null, and a lot without
        // a description ends in the separator.
        QTest::newRow("no lot") << "100002"
                                << "NUMERO_LOTE"
                                << "[ - ]";
        // DATA_PRODUCAO shows the slaughter date when there is one and falls back to the
        // production date, as the next row checks with 100002.
        QTest::newRow("slaughter date") << "100001"
                                        << "DATA_PRODUCAO"
                                        << "29/02/2024 00:00:00";
        QTest::newRow("production date without slaughter") << "100002"
                                                           << "DATA_PRODUCAO"
                                                           << "01/03/2024 00:00:00";
        QTest::newRow("gross weight") << "100001"
                                      << "PESO_BRUTO"
                                      << "[25,8]";
        // Label 100001 weighs 25,8 gross and 25,35 net, a difference of 0,45. Without a tare the
        // gross weight is null; it does not fall back to the net weight.
        QTest::newRow("gross weight without tare") << "100011"
                                                   << "PESO_BRUTO"
                                                   << "null";
        QTest::newRow("net weight") << "100001"
                                    << "PESO_LIQUIDO"
                                    << "[25,35]";
        QTest::newRow("pallet incomplete") << "100001"
                                           << "SITUACAO_PALLET"
                                           << "[INCOMPLETO]";
        QTest::newRow("pallet complete") << "100015"
                                         << "SITUACAO_PALLET"
                                         << "[COMPLETO]";
        QTest::newRow("no pallet") << "100002"
                                   << "SITUACAO_PALLET"
                                   << "null";
        QTest::newRow("address") << "100001"
                                 << "ENDERECO"
                                 << "[Rua A - Nível 1]";
        QTest::newRow("chamber") << "100001"
                                 << "CAMARA"
                                 << "[Câmara 01 Resfriados]";
        // The market can come from several places: the label itself, a side of its quartering, or
        // the slaughter lot. This row and the next three each use a label answered by a different
        // one, with side B borrowing from side A. A label with none of them, or a reversed one,
        // gives null.
        QTest::newRow("market of the label") << "100066"
                                             << "SIGLA"
                                             << "[UE]";
        QTest::newRow("market of side A, reversed quartering left out") << "100061"
                                                                        << "SIGLA"
                                                                        << "[UE]";
        QTest::newRow("side B without its own: side A's") << "100067"
                                                          << "SIGLA"
                                                          << "[UE]";
        QTest::newRow("market of the slaughter lot") << "100068"
                                                     << "SIGLA"
                                                     << "[CHN]";
        QTest::newRow("no market") << "100001"
                                   << "SIGLA"
                                   << "null";
        QTest::newRow("reversed label: no market") << "100070"
                                                   << "SIGLA"
                                                   << "null";
        // Label 100015 matches two order lines and therefore has two rows; only the first is read
        // here. It must be the label's own line, 8, and not the lower-numbered 4.
        QTest::newRow("own order line first") << "100015"
                                              << "SEQUENCIAL_PRODUTO_LINHA"
                                              << "[8]";
        QTest::newRow("order of the line") << "100015"
                                           << "ID_TABELA_PCP"
                                           << "[5002]";
        QTest::newRow("no order") << "100011"
                                  << "ID_TABELA_PCP"
                                  << "null";
    }

    void labelRowFields() {
        QFETCH(QString, numero);
        QFETCH(QString, campo);
        QFETCH(QString, esperado);
        dados->abrirLoteEntrada(numero);
        // A failed check leaves the test at once, so row 0 is read only when it exists.
        QVERIFY(!dados->loteEntrada().isEmpty());
        // The byte array made by toLatin1 is a temporary that lives until the end of this
        // expression, which is long enough for celula. Keeping the pointer in a variable for a
        // later statement would leave it dangling.
        QCOMPARE(celula(dados->loteEntrada(), 0, campo.toLatin1().constData()), esperado);
    }

    void twoProductLinesTwoRows() {
        dados->abrirLoteEntrada(QStringLiteral("100015"));
        QCOMPARE(coluna(dados->loteEntrada(), "SEQUENCIAL_PRODUTO_LINHA"),
                 QStringList({"[8]", "[4]"}));
        // An empty number finds nothing. Opening it right after a number with two rows also shows
        // that the earlier result does not linger.
        dados->abrirLoteEntrada(QString());
        QVERIFY(dados->loteEntrada().isEmpty());
    }

    void barcodeLayout() {
        // The reference is taken once, before anything is opened; each later call refills this
        // same query object.
        db::Query& q = dados->parametroCodigoBarras();
        dados->abrirParametroCodigoBarras(QString(), 14); // every item with a column
        QCOMPARE(coluna(q, "COLUNA_RELACIONADA"),
                 QStringList({"[NUMERO_CAIXA]", "[CODIGO_FABRICA]", "[PESO]"}));
        dados->abrirParametroCodigoBarras(QStringLiteral("NUMERO_CAIXA"), 14);
        QCOMPARE(q.recordCount(), 1);
        // Position 3 with six digits, applied to the 14-character text "00100062010125", cuts out
        // "100062", the number decodingWithTheFactoryCode expects for company 1.
        QCOMPARE(q.field(QStringLiteral("POSICAO")).asInteger(), 3);
        QCOMPARE(q.field(QStringLiteral("QTD_DIGITOS")).asInteger(), 6);
        // The layout for 22 characters has no factory code item, and no layout exists for 7
        // characters. Both cases give an empty result rather than an error.
        dados->abrirParametroCodigoBarras(QStringLiteral("CODIGO_FABRICA"), 22);
        QVERIFY(q.isEmpty());
        dados->abrirParametroCodigoBarras(QString(), 7);
        QVERIFY(q.isEmpty());
    }

    // A company without a row counts as 0, the same as one with the flag off. Company 2, with the
    // flag on, is the one whose number is cut two digits longer in decodingWithTheFactoryCode.
    void labelNumberFlag() {
        QCOMPARE(dados->imprimeEmpresa(db::Variant(1)), 0);
        QCOMPARE(dados->imprimeEmpresa(db::Variant(2)), 1);
        QCOMPARE(dados->imprimeEmpresa(db::Variant(3)), 0); // no row
    }

    // Positions count from 1. Besides the cut text, the rows fix what the flag means: it turns
    // false when the text is too short for the cut, not when the cut is empty.
    void cutFromText_data() {
        QTest::addColumn<QString>("dados");
        QTest::addColumn<int>("posicao");
        QTest::addColumn<int>("digitos");
        QTest::addColumn<bool>("valido");
        QTest::addColumn<QString>("numero");
        QTest::newRow("whole") << "100001" << 1 << 6 << true << "100001";
        QTest::newRow("middle") << "00100062010125" << 3 << 8 << true << "10006201";
        // Four plus three minus one ends on character 6, the last one, so the cut is still valid.
        QTest::newRow("up to the end") << "ABCDEF" << 4 << 3 << true << "DEF";
        // One more digit would end on character 7 of 6. The result is invalid and the number stays
        // empty; the three characters that do exist are not returned.
        QTest::newRow("one short") << "ABCDEF" << 4 << 4 << false << "";
        // Zero digits give a valid but empty number, so a caller cannot take the flag alone as
        // proof that a number was read.
        QTest::newRow("no layout") << "ABCDEF" << 0 << 0 << true << "";
        QTest::newRow("position 0 reads as 1") << "ABCDEF" << 0 << 2 << true << "AB";
    }

    void cutFromText() {
        // The column name makes this a local QString that hides the member dados inside this test.
        // That works because recortaNumeroCaixa is a free function and needs no inquiry object.
        QFETCH(QString, dados);
        QFETCH(int, posicao);
        QFETCH(int, digitos);
        QFETCH(bool, valido);
        QFETCH(QString, numero);
        const NumeroCaixaLido lido = recortaNumeroCaixa(dados, posicao, digitos);
        QCOMPARE(lido.valido, valido);
        QCOMPARE(lido.numeroCaixa, numero);
    }

    void decodingWithTheFactoryCode() {
        // Company 2 prints the factory code: two more digits from the same start.
        NumeroCaixaLido lido = dados->numeroCaixa(QStringLiteral("00100062010125"), db::Variant(2));
        QVERIFY(lido.parametrizado && lido.valido);
        // Six digits plus two from position 3 give "10006201".
        QCOMPARE(lido.numeroCaixa, QString("10006201"));
        dados->abrirLoteEntrada(lido.numeroCaixa);
        // The longer number has to open label 62 as it stands. Reading through value(0) gives an
        // empty string when no row was found, so a miss fails the comparison instead of indexing
        // out of range.
        QCOMPARE(coluna(dados->loteEntrada(), "ID_LOTE_ENTRADA").value(0), QString("[62]"));

        // The same text read for company 1 gives six digits, which shows that the company changes
        // the cut and not only the layout chosen by length.
        lido = dados->numeroCaixa(QStringLiteral("00100062010125"), db::Variant(1));
        QCOMPARE(lido.numeroCaixa, QString("100062"));
        // This text has 22 characters and so uses another layout; here the number occupies
        // characters 5 to 10.
        lido = dados->numeroCaixa(QStringLiteral("1001100001002535240301"), db::Variant(1));
        QCOMPARE(lido.numeroCaixa, QString("100001"));

        lido = dados->numeroCaixa(QStringLiteral("1234567"), db::Variant(1));
        // No layout fits 7 characters, so parametrizado is false while valido stays true and the
        // number is empty. Callers have to look at parametrizado first to tell this case from a
        // number that was read.
        QVERIFY(!lido.parametrizado);
        QVERIFY(lido.valido);
        QVERIFY(lido.numeroCaixa.isEmpty());

        // Adds a layout for 8 characters whose number starts at 5 with 6 digits. It would end on
        // character 10, beyond the text, so the reading below has a layout but is not valid, the
        // opposite of the case above.
        t->superExec("INSERT INTO norda_pcp.parametro_codigo_barras VALUES (9, 8, 'curta')");
        t->superExec("INSERT INTO norda_pcp.item_parametro_codigo_barras VALUES "
                     "(91, 9, 'NUMERO_CAIXA', 5, 6)");
        lido = dados->numeroCaixa(QStringLiteral("12345678"), db::Variant(1));
        QVERIFY(lido.parametrizado);
        QVERIFY(!lido.valido);
    }

    // Each row gives a label id, the slaughter date passed along with it and the expected lines of
    // date, reception lot, origin and weight. The rows cover the different ways the statement
    // finds the origin of a label.
    void traceabilityDetails_data() {
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QDate>("dataAbate");
        QTest::addColumn<QStringList>("esperado");
        // The dates returned are those of the two receptions, not the 04/03 passed in. The SIF
        // part of the origin appears for the first supplier only; for the second it is left out
        // together with its caption.
        QTest::newRow("quarters bought from third parties")
            << qint64(66) << QDate(2024, 3, 4)
            << QStringList{
                   "26/02/2024 00:00:00 | [6001] | [1 - Fazenda Boa Esperança Ltda - SIF: 4567] | "
                   "[61,25]",
                   "01/03/2024 00:00:00 | [6002] | [2 - Frigorífico Parceiro Sul S.A.] | [58,9]"};
        QTest::newRow("bone-in: the label's quartering")
            << qint64(61) << QDate(2024, 2, 29)
            << QStringList{"29/02/2024 00:00:00 | [1] | [Fazenda Boa Esperança - Campo Grande/MS] "
                           "| [64,3]"};
        QTest::newRow("boneless without a chain: that day's deboning")
            << qint64(1) << QDate(2024, 2, 29)
            << QStringList{
                   "29/02/2024 00:00:00 | [1] | [Fazenda Boa Esperança - Campo Grande/MS] | [62,4]",
                   "29/02/2024 00:00:00 | [2] | [Sítio Dois Irmãos - Terenos/MS] | [60,15]"};
        // The date is the same as in the previous row, where that day's deboning gave two lots. A
        // label with its own chain must not fall back to them, so nothing is expected.
        QTest::newRow("boneless with a chain of its own")
            << qint64(69) << QDate(2024, 2, 29) << QStringList{};
        // The date passed in is 03/03 but the lot found is dated 04/03: the search follows the day
        // of the order and not the argument.
        QTest::newRow("offal: lots of the order's day bought for its company, weighed")
            << qint64(41) << QDate(2024, 3, 3)
            << QStringList{"04/03/2024 00:00:00 | [1] | [Fazenda Santa Luzia - Lages/SC] | [12,7]"};
    }

    void traceabilityDetails() {
        QFETCH(qint64, id);
        QFETCH(QDate, dataAbate);
        QFETCH(QStringList, esperado);
        dados->abrirLoteEntradaDetalhe(id, dataAbate);
        const db::Query& q = dados->loteEntradaDetalhe();
        QStringList linhas;
        // The four columns are joined by celula and " | " as in evento, so a null would show as
        // null in its place and the row order is checked along with the values.
        for (int row = 0; row < q.recordCount(); ++row)
            linhas << QStringList{celula(q, row, "DATA_ABATE"), celula(q, row, "LOTE_RECEPCAO"),
                                  celula(q, row, "PROCEDENCIA"), celula(q, row, "PESO")}
                          .join(" | ");
        QCOMPARE(linhas, esperado);
    }

    void addressingMoves() {
        // Taken before the first opening and reused for the three labels below, since each call to
        // abrirEnderecamento refills the same query.
        const db::Query& q = dados->enderecamento();
        dados->abrirEnderecamento(1);
        // Moves are listed oldest first, the reverse of the history.
        QCOMPARE(coluna(q, "DATA_ENTRADA"),
                 QStringList({"01/03/2024 08:30:00", "03/03/2024 07:00:00"}));
        // The first move ends at the moment the second begins, 03/03 at 07:00. The last move has
        // no exit, which stays null.
        QCOMPARE(coluna(q, "DATA_SAIDA"), QStringList({"03/03/2024 07:00:00", "null"}));
        // The second move has no chamber of its own: its address's.
        QCOMPARE(coluna(q, "DESCRICAO_CAMARA"),
                 QStringList({"[Câmara 01 Resfriados]", "[Câmara 01 Resfriados]"}));
        QCOMPARE(coluna(q, "DESCRICAO_ENDERECO"),
                 QStringList({"[Rua A - Nível 1]", "[Rua A - Nível 2]"}));
        QCOMPARE(coluna(q, "USUARIO"), QStringList({"[camara01]", "[camara02]"}));

        // A move without an address shows the label's current one.
        dados->abrirEnderecamento(10);
        QCOMPARE(coluna(q, "DESCRICAO_CAMARA"), QStringList({"[Câmara 02 Congelados]"}));
        QCOMPARE(coluna(q, "DESCRICAO_ENDERECO"), QStringList({"[Rua A - Nível 1]"}));

        // A label without moves gives an empty result, with nothing left over from label 10.
        dados->abrirEnderecamento(2);
        QVERIFY(q.isEmpty());
    }
};

// Supplies main and runs the slots in the order they are declared. The class uses Q_OBJECT inside
// a source file, so the moc output has to be included after it; without that include the program
// would not link.
QTEST_MAIN(TestConsultaEtiquetaDados)
#include "tst_consultaetiquetadados.moc"
