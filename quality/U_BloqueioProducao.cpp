#include "quality/U_BloqueioProducao.h"

#include "common/C_PesquisaGlobal5.h"
#include "common/NumEdit.h"
#include "common/Rotinas.h"
#include "host/ErrorRouting.h"
#include "host/U_Datamodule_Library.h"
#include "platform/db/Query.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DateEdit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using db::Variant;

TF_BloqueioProducao* F_BloqueioProducao = nullptr;

namespace {

// The labels list: the label row wrapped as TMP, with the return-block and
// situation conditions always present and one optional section per filter.
const QStringList kSqlLoteEntrada = {
    "SELECT TMP.*",
    "  FROM (SELECT CAST(:selecionar AS integer) SELECIONADO,",
    "               LE.ID_LOTE_ENTRADA,",
    "               PR.CODIGO_PRODUTO,",
    "               PR.DESCRICAO DESCRICAO_PRODUTO,",
    "               LE.NUMERO_CAIXA,",
    "               EA.DESCRICAO DESCRICAO_ENDERECO,",
    "               CA.DESCRICAO DESCRICAO_CAMARA,",
    "               LE.ID_PALLET,",
    "               LE.ID_TABELA_PCP,",
    "               LE.ID_ORDEM_VENDA,",
    "               COALESCE(DA.SIGLA, 'MI') MERCADO_DESTINO,",
    "               LE.DATA_PRODUCAO,",
    "               CASE",
    "                 WHEN COALESCE(LE.BLOQUEADO,0) = 0 AND LE.EXPEDIDO = 0 AND LE.CANCELADO = 0",
    "                  AND LE.ID_ITEM_RECEPCAO_PRODUTO IS NULL AND LE.ID_ITEM_LOTE_DEVOLUCAO IS "
    "NULL",
    "                 THEN 'Produzida'",
    "                 WHEN COALESCE(LE.BLOQUEADO,0) = 0 AND LE.EXPEDIDO = 0 AND LE.CANCELADO = 0",
    "                  AND LE.ID_ITEM_RECEPCAO_PRODUTO IS NOT NULL",
    "                 THEN 'Recepcionada'",
    "                 WHEN COALESCE(LE.BLOQUEADO,0) = 0 AND LE.EXPEDIDO = 1",
    "                  AND LE.ID_ITEM_PEDIDO_LOTE IS NOT NULL AND COALESCE(LE.LIBERADO_SAIDA,0) = "
    "0",
    "                 THEN 'Expedida'",
    "                 WHEN COALESCE(LE.BLOQUEADO,0) = 0 AND LE.EXPEDIDO = 1",
    "                  AND LE.ID_ITEM_PEDIDO_LOTE IS NOT NULL AND COALESCE(LE.LIBERADO_SAIDA,0) = "
    "1",
    "                 THEN 'Vendida'",
    "                 WHEN COALESCE(LE.BLOQUEADO,0) = 0 AND LE.EXPEDIDO = 0 AND LE.CANCELADO = 0",
    "                  AND LE.ID_ITEM_LOTE_DEVOLUCAO IS NOT NULL",
    "                 THEN 'Devolvida'",
    "                 WHEN COALESCE(LE.BLOQUEADO,0) = 0 AND LE.CANCELADO = 1",
    "                  AND PD.ID_PESAGEM_DESOSSA IS NOT NULL",
    "                 THEN 'Consumida Produção'",
    "                 WHEN COALESCE(LE.BLOQUEADO,0) = 0 AND LE.CANCELADO = 1 THEN 'Cancelada'",
    "                 WHEN COALESCE(LE.BLOQUEADO,0) = 0 AND LE.ID_ITEM_RECEPCAO_PRODUTO IS NOT "
    "NULL",
    "                 THEN 'Requisitada'",
    "                 WHEN COALESCE(LE.BLOQUEADO,0) = 1 THEN 'Bloqueada'",
    "               END STATUS,",
    "               LE.DATA_ABATE,",
    // A blank traceability text is no text (as the original server read it).
    "               SUBSTR(CASE",
    "                        WHEN NULLIF(TRIM(IT.RASTREABILIDADE), '') IS NULL THEN",
    "                          PKG_PARAMETROS.FORMATA_COD_RASTREABILIDADE(",
    "                            COALESCE(LP.CODIGO_EMPRESA, AL.CODIGO_EMPRESA),",
    "                            COALESCE(LP.SIF, E.SIF),",
    "                            COALESCE(LE.DATA_ABATE, LE.DATA_PRODUCAO))",
    "                        ELSE",
    "                          PKG_PARAMETROS.REFORMATA_COD_RASTREABILIDADE(",
    "                            COALESCE(E.CODIGO_EMPRESA, AL.CODIGO_EMPRESA), "
    "IT.RASTREABILIDADE)",
    "                      END, 1, 20) CODIGO_RASTREABILIDADE,",
    "               COALESCE(LE.CODIGO_SIF, LP.SIF, E.SIF) SIF,",
    "               CASE WHEN COALESCE(LE.BLOQUEADO,0) = 1 THEN H.DATA_OPERACAO END DATA_BLOQUEIO,",
    "               CASE WHEN COALESCE(LE.BLOQUEADO,0) = 1 THEN H.USUARIO END USUARIO_BLOQUEIO,",
    "               CASE WHEN COALESCE(LE.BLOQUEADO,0) = 1 THEN H.DESCRICAO_SETOR_INDUSTRIA END",
    "                 DESCRICAO_SETOR_INDUSTRIA,",
    "               CASE WHEN COALESCE(LE.BLOQUEADO,0) = 1 THEN H.DESCRICAO_MOTIVO_BLOQUEIO END",
    "                 DESCRICAO_MOTIVO_BLOQUEIO,",
    "               IP.ID_RECEPCAO_PRODUTO,",
    "               LD.ID_BOLETIM_OCORRENCIA_DEV,",
    "               LE.ID_LINHA_PRODUCAO,",
    "               CASE WHEN LE.ID_LINHA_PRODUCAO IS NULL THEN 'SEM LINHA DE PRODUÇÃO'",
    "                    ELSE LE.ID_LINHA_PRODUCAO || ' - ' || LP.DESCRICAO END DS_LINHA_PRODUCAO,",
    "               COUNT(*) OVER (PARTITION BY LE.NUMERO_CAIXA) QUANTIDADE_ETIQUETA,",
    "               LE.PESO,",
    "               COALESCE(LE.BLOQUEADO,0) SITUACAO_BLOQUEIO,",
    "               H.ID_HIST_BLOQUEIO_LOTE_ENTRADA,",
    "               H.ID_BLOQUEIO_LOTE_ENTRADA,",
    "               CASE WHEN COALESCE(LE.BLOQUEADO,0) = 1 THEN H.NUMERO_DOCUMENTO END "
    "NUMERO_DOCUMENTO,",
    "               H.OBSERVACAO_PARECER,",
    "               LE.ID_RECEPCAO_ORIGEM,",
    "               LE.ID_RASTREIO_ORIGEM,",
    "               IR.DOCUMENTO DOCUMENTO_ORIGEM,",
    "               IR.LOTE LOTE_ORIGEM,",
    "               IR.SIF SIF_ORIGEM",
    "          FROM NORDA_PCP.LOTE_ENTRADA LE",
    "          JOIN NORDA_MAT.ALMOXARIFADO AL ON LE.CODIGO_ALMOXARIFADO = AL.CODIGO_ALMOXARIFADO",
    "          JOIN NORDA_VEN.PRODUTO PR ON LE.SEQUENCIAL_PRODUTO = PR.SEQUENCIAL_PRODUTO",
    "          LEFT JOIN NORDA_PCP.V_HIST_BLOQUEIO_LOTE_ENTRADA H",
    "            ON LE.ID_LOTE_ENTRADA = H.ID_LOTE_ENTRADA",
    "          LEFT JOIN NORDA_FIS.EMPRESA E ON AL.CODIGO_EMPRESA = E.CODIGO_EMPRESA",
    "          LEFT JOIN NORDA_PCP.LINHA_PRODUCAO LP ON LE.ID_LINHA_PRODUCAO = "
    "LP.ID_LINHA_PRODUCAO",
    "          LEFT JOIN NORDA_PCP.ITEM_TABELA_PCP IT",
    "            ON LE.SEQUENCIAL_PRODUTO = IT.SEQUENCIAL_PRODUTO AND LE.ID_TABELA_PCP = "
    "IT.ID_TABELA_PCP",
    "          LEFT JOIN NORDA_VEN.ORDEM_VENDA OV ON LE.ID_ORDEM_VENDA = OV.ID_ORDEM_VENDA",
    "          LEFT JOIN NORDA_PEC.DESTINO_ABATE DA ON OV.ID_DESTINO_ABATE = DA.ID_DESTINO_ABATE",
    "          LEFT JOIN NORDA_MAT.CAMARA CA ON LE.ID_CAMARA = CA.ID_CAMARA",
    "          LEFT JOIN NORDA_MAT.ENDERECO_ALMOXARIFADO EA",
    "            ON LE.ID_ENDERECO_ALMOXARIFADO = EA.ID_ENDERECO_ALMOXARIFADO",
    "          LEFT JOIN NORDA_VEN.ITEM_RECEPCAO_PRODUTO IP",
    "            ON LE.ID_ITEM_RECEPCAO_PRODUTO = IP.ID_ITEM_RECEPCAO_PRODUTO",
    "          LEFT JOIN NORDA_VEN.ITEM_LOTE_DEVOLUCAO ID",
    "            ON LE.ID_ITEM_LOTE_DEVOLUCAO = ID.ID_ITEM_LOTE_DEVOLUCAO",
    "          LEFT JOIN NORDA_VEN.LOTE_DEVOLUCAO LD ON ID.ID_LOTE_DEVOLUCAO = "
    "LD.ID_LOTE_DEVOLUCAO",
    "          LEFT JOIN NORDA_PEC.PESAGEM_DESOSSA PD ON LE.ID_LOTE_ENTRADA = PD.ID_LOTE_ENTRADA",
    "          LEFT JOIN NORDA_PCP.RECEPCAO_ITEM_RASTREADO IR",
    "            ON LE.ID_RASTREIO_ORIGEM = IR.ID_RECEPCAO_ITEM_RASTREADO",
    "         WHERE ((CAST(:ATIVA_BLOQUEIO_DEVOLUCAO AS integer) = 1",
    "                 AND NOT EXISTS (SELECT 1",
    "                                   FROM NORDA_PCP.BLOQUEIO_LOTE_ENTRADA B",
    "                                  WHERE B.ID_BLOQUEIO_LOTE_ENTRADA = "
    "H.ID_BLOQUEIO_LOTE_ENTRADA",
    "                                    AND B.ID_BOLETIM_OCORRENCIA_DEV = "
    "LD.ID_BOLETIM_OCORRENCIA_DEV",
    "                                    AND H.BLOQUEADO = 1))",
    "                OR CAST(:ATIVA_BLOQUEIO_DEVOLUCAO AS integer) = 0)",
    "           AND ((COALESCE(LE.BLOQUEADO,0) = CAST(:BLOQUEADO AS integer))",
    "                OR (CAST(:BLOQUEADO AS integer) = 2))",
    "           /*P_EMPRESA(I)*/ AND AL.CODIGO_EMPRESA = :CODIGO_EMPRESA /*P_EMPRESA(F)*/",
    "           /*P_ALMOXARIFADO(I)*/ AND LE.CODIGO_ALMOXARIFADO = :CODIGO_ALMOXARIFADO "
    "/*P_ALMOXARIFADO(F)*/",
    "           /*P_LINHA_PRODUCAO(I)*/ AND LE.ID_LINHA_PRODUCAO = :ID_LINHA_PRODUCAO "
    "/*P_LINHA_PRODUCAO(F)*/",
    "           /*P_SEM_LINHA_PRODUCAO(I)*/ AND LE.ID_LINHA_PRODUCAO IS NULL "
    "/*P_SEM_LINHA_PRODUCAO(F)*/",
    "           /*P_DATA_BLOQUEIO(I)*/ AND H.DATA_OPERACAO BETWEEN :DATA_BLOQUEIO_INI",
    "                                  AND :DATA_BLOQUEIO_FIM + 0.99999",
    "                                  AND COALESCE(LE.BLOQUEADO,0) = 1 /*P_DATA_BLOQUEIO(F)*/",
    "           /*P_DATA_PRODUCAO(I)*/ AND LE.DATA_PRODUCAO BETWEEN :DATA_PRODUCAO_INI",
    "                                  AND :DATA_PRODUCAO_FIM /*P_DATA_PRODUCAO(F)*/",
    "           /*P_DATA_EMBALAGEM(I)*/ AND LE.DATA_ETIQUETA BETWEEN :DATA_EMBALAGEM_INI",
    "                                   AND :DATA_EMBALAGEM_FIM /*P_DATA_EMBALAGEM(F)*/",
    "           /*P_DATA_ABATE(I)*/ AND LE.DATA_ABATE BETWEEN :DATA_ABATE_INI",
    "                               AND :DATA_ABATE_FIM /*P_DATA_ABATE(F)*/",
    "           /*P_CAMARA(I)*/ AND LE.ID_CAMARA = :ID_CAMARA /*P_CAMARA(F)*/",
    "           /*P_ENDERECO(I)*/ AND LE.ID_ENDERECO_ALMOXARIFADO = :ID_ENDERECO_ALMOXARIFADO "
    "/*P_ENDERECO(F)*/",
    "           /*P_PALLET(I)*/ AND LE.ID_PALLET = :ID_PALLET /*P_PALLET(F)*/",
    "           /*P_ORDEM_PRODUCAO(I)*/ AND LE.ID_TABELA_PCP = :ID_TABELA_PCP "
    "/*P_ORDEM_PRODUCAO(F)*/",
    "           /*P_ORDEM_VENDA(I)*/ AND LE.ID_ORDEM_VENDA = :ID_ORDEM_VENDA /*P_ORDEM_VENDA(F)*/",
    "           /*P_DESTINO(I)*/ AND DA.ID_DESTINO_ABATE = :ID_DESTINO_ABATE /*P_DESTINO(F)*/",
    "           /*P_PRODUTO(I)*/ AND PR.CODIGO_PRODUTO = :CODIGO_PRODUTO /*P_PRODUTO(F)*/",
    "           /*P_ETIQUETA(I)*/ AND LE.NUMERO_CAIXA = :NUMERO_CAIXA /*P_ETIQUETA(F)*/",
    "           /*P_RECEPCAO(I)*/ AND IP.ID_RECEPCAO_PRODUTO = :ID_RECEPCAO_PRODUTO "
    "/*P_RECEPCAO(F)*/",
    "           /*P_BO(I)*/ AND LD.ID_BOLETIM_OCORRENCIA_DEV = :ID_BOLETIM_OCORRENCIA_DEV "
    "/*P_BO(F)*/",
    "           /*P_ETIQUETAS_ATIVAS(I)*/ AND LE.EXPEDIDO = 0 AND LE.CANCELADO = 0",
    "                                     AND PD.ID_PESAGEM_DESOSSA IS NULL "
    "/*P_ETIQUETAS_ATIVAS(F)*/",
    "           /*P_ORDEM_RECEBIMENTO(I)*/ AND LE.ID_RECEPCAO_ORIGEM = :ID_RECEPCAO_ORIGEM "
    "/*P_ORDEM_RECEBIMENTO(F)*/",
    "           /*P_ID_RASTREIO_ORIGEM(I)*/ AND LE.ID_RASTREIO_ORIGEM = :ID_RASTREIO_ORIGEM "
    "/*P_ID_RASTREIO_ORIGEM(F)*/",
    "           /*P_DOCUMENTO_ORIGEM(I)*/ AND IR.DOCUMENTO = :DOCUMENTO_ORIGEM "
    "/*P_DOCUMENTO_ORIGEM(F)*/",
    "           /*P_LOTE_ORIGEM(I)*/ AND IR.LOTE = :LOTE_ORIGEM /*P_LOTE_ORIGEM(F)*/",
    "           /*P_SIF_ORIGEM(I)*/ AND IR.SIF = :SIF_ORIGEM /*P_SIF_ORIGEM(F)*/",
    "       ) TMP",
    " WHERE 1 = 1",
    "   /*P_RASTREABILIDADE(I)*/ AND TMP.CODIGO_RASTREABILIDADE = :RASTREABILIDADE "
    "/*P_RASTREABILIDADE(F)*/",
    "   /*P_SIF(I)*/ AND TMP.SIF = :SIF /*P_SIF(F)*/",
    " ORDER BY TMP.CODIGO_PRODUTO, TMP.DATA_PRODUCAO",
};

const QStringList kSecoesLoteEntrada = {
    "P_EMPRESA",
    "P_ALMOXARIFADO",
    "P_LINHA_PRODUCAO",
    "P_SEM_LINHA_PRODUCAO",
    "P_DATA_BLOQUEIO",
    "P_DATA_PRODUCAO",
    "P_DATA_EMBALAGEM",
    "P_DATA_ABATE",
    "P_CAMARA",
    "P_ENDERECO",
    "P_PALLET",
    "P_ORDEM_PRODUCAO",
    "P_ORDEM_VENDA",
    "P_DESTINO",
    "P_PRODUTO",
    "P_ETIQUETA",
    "P_RECEPCAO",
    "P_BO",
    "P_ETIQUETAS_ATIVAS",
    "P_ORDEM_RECEBIMENTO",
    "P_ID_RASTREIO_ORIGEM",
    "P_DOCUMENTO_ORIGEM",
    "P_LOTE_ORIGEM",
    "P_SIF_ORIGEM",
    "P_RASTREABILIDADE",
    "P_SIF",
};

const QStringList kSqlLinha = {
    "SELECT L.ID_LINHA_PRODUCAO, L.ID_LINHA_PRODUCAO || ' - ' || L.DESCRICAO DESCRICAO,",
    "       L.CODIGO_EMPRESA",
    "  FROM NORDA_PCP.LINHA_PRODUCAO L",
    " WHERE L.ATIVA = 1",
    "   AND L.CODIGO_EMPRESA IN (SELECT CODIGO_EMPRESA FROM NORDA.EMPRESAS_PERMITIDAS)",
    " ORDER BY L.ID_LINHA_PRODUCAO",
};

// The description statements of the generic code fields, by suffix.
QString validationStatement(const QString& suffix) {
    if (suffix == "Endereco")
        return "SELECT DESCRICAO FROM NORDA_MAT.ENDERECO_ALMOXARIFADO "
               "WHERE ID_ENDERECO_ALMOXARIFADO = :CHAVE";
    if (suffix == "Camara")
        return "SELECT DESCRICAO || ' - ' || CODIGO_CAMARA DESCRICAO FROM NORDA_MAT.CAMARA "
               "WHERE CODIGO_CAMARA = :CHAVE";
    if (suffix == "Pallet")
        return "SELECT DATA_ABERTURA DESCRICAO FROM NORDA_PCP.PALLET WHERE ID_PALLET = :CHAVE";
    if (suffix == "Destino")
        return "SELECT '(' || SIGLA || ') ' || DESCRICAO DESCRICAO FROM NORDA_PEC.DESTINO_ABATE "
               "WHERE TIPO_DESTINO = 'D' AND ATIVO = 1 AND ID_DESTINO_ABATE = :CHAVE";
    if (suffix == "OrdemVenda")
        return "SELECT OV.DESCRICAO FROM NORDA_VEN.ORDEM_VENDA OV "
               "JOIN NORDA_FIS.PAIS P ON OV.PAIS_DESTINO = P.ID_PAIS "
               "WHERE OV.CODIGO_EMPRESA = CASE WHEN CAST(:LC AS integer) = 0 "
               "THEN OV.CODIGO_EMPRESA ELSE CAST(:LC AS integer) END "
               "AND OV.ID_ORDEM_VENDA = :CHAVE";
    if (suffix == "Produto")
        return "SELECT DESCRICAO FROM NORDA_VEN.PRODUTO WHERE CODIGO_PRODUTO = :CHAVE";
    if (suffix == "Recepcao" || suffix == "OrdemRecebimento")
        return "SELECT E.NOME DESCRICAO FROM NORDA_VEN.RECEPCAO_PRODUTO P "
               "LEFT JOIN NORDA_VEN.ENTIDADE E ON P.ID_ENTIDADE = E.ID_ENTIDADE "
               "WHERE P.ID_RECEPCAO_PRODUTO = :CHAVE";
    if (suffix == "BO")
        return "SELECT O.DATA DESCRICAO FROM NORDA_VEN.BOLETIM_OCORRENCIA_DEV O "
               "JOIN NORDA_FIN.CLIENTE C ON O.CODIGO_CLIENTE = C.CODIGO_CLIENTE "
               "WHERE O.ID_BOLETIM_OCORRENCIA_DEV = :CHAVE";
    return {};
}

// "DECODE(LC, 0, column, LC)": no restriction while the lookup company is 0.
QString byLookupCompany(const QString& column, int lc) {
    return lc == 0 ? column : QString::number(lc);
}

QString originBase(int lc, int receivingOrder) {
    QString sql =
        " FROM NORDA_PCP.RECEPCAO_ITEM_RASTREADO O"
        " JOIN NORDA_VEN.RECEPCAO_PRODUTO P ON O.ID_RECEPCAO_PRODUTO = P.ID_RECEPCAO_PRODUTO"
        " LEFT JOIN NORDA_VEN.ENTIDADE E ON P.ID_ENTIDADE = E.ID_ENTIDADE"
        " WHERE P.CODIGO_EMPRESA = " +
        byLookupCompany("P.CODIGO_EMPRESA", lc);
    if (receivingOrder > 0)
        sql += " AND O.ID_RECEPCAO_PRODUTO = " + QString::number(receivingOrder);
    return sql;
}

QString originColumns(const QStringList& order) {
    static const QMap<QString, QString> columns = {
        {"ID Rastreio Origem", "O.ID_RECEPCAO_ITEM_RASTREADO \"ID Rastreio Origem\""},
        {"ID Ordem Recebimento", "O.ID_RECEPCAO_PRODUTO \"ID Ordem Recebimento\""},
        {"Documento", "O.DOCUMENTO \"Documento\""},
        {"SIF", "O.SIF \"SIF\""},
        {"Lote", "O.LOTE \"Lote\""},
        {"Fornecedor", "P.ID_ENTIDADE \"Fornecedor\""},
        {"Razão Social", "E.NOME \"Razão Social\""},
        {"Cidade", "E.CIDADE || '-' || E.UF \"Cidade\""},
    };
    QStringList list;
    for (const QString& title : order)
        list << columns.value(title);
    return "SELECT " + list.join(", ");
}

QLabel* description(const QString& name, const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    label->setStyleSheet("color: navy;");
    label->setMinimumWidth(160);
    return label;
}

QToolButton* lookupButton(const QString& name, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText("...");
    b->setFixedSize(22, 21);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

TNumEdit* codeField(const QString& name, QWidget* parent) {
    auto* e = new TNumEdit(parent);
    e->setObjectName(name);
    e->setDecimals(0);
    e->setShowSeparator(false);
    e->setAlignment(Qt::AlignRight);
    e->setFixedWidth(70);
    return e;
}

QString formatTotal(double value, int decimals) {
    return QLocale().toString(value, 'f', decimals);
}

} // namespace

// ---- construction -----------------------------------------------------------

TF_BloqueioProducao::TF_BloqueioProducao(QWidget* parent)
    : TF_Single_Form5(parent) {
    setObjectName("F_BloqueioProducao");
    setWindowTitle("Controle de Qualidade");
    setWindowState(Qt::WindowMaximized);

    Q_LoteEntrada = new db::Query(Data_Base(), this);
    Q_LoteEntrada->setObjectName("Q_LoteEntrada");
    Q_LoteEntrada->setSql(kSqlLoteEntrada);
    Q_Linha = new db::Query(Data_Base(), this);
    Q_Linha->setObjectName("Q_Linha");
    Q_Linha->setSql(kSqlLinha);
    Qr_Bloqueio_Lote_Entrada = new db::Query(Data_Base(), this);
    Qr_Bloqueio_Lote_Entrada->setObjectName("Qr_Bloqueio_Lote_Entrada");
    Qr_Bloqueio_Devolucao = new db::Query(Data_Base(), this);
    Qr_Bloqueio_Devolucao->setObjectName("Qr_Bloqueio_Devolucao");

    buildToolBar();
    auto* body = new QWidget(this);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(buildCompanyBar());
    PgC_ControleQualidade = new QTabWidget(body);
    PgC_ControleQualidade->setObjectName("PgC_ControleQualidade");
    PgC_ControleQualidade->addTab(buildLabelsTab(), "Etiquetas");
    PgC_ControleQualidade->addTab(buildDocumentsTab(), "Documentos Bloqueados");
    PgC_ControleQualidade->addTab(buildReturnsTab(), "Devoluções");
    layout->addWidget(PgC_ControleQualidade, 1);
    formLayout()->addWidget(body, 1);

    configureLabelsGrid();
    wireLabelsTab();
    wireOtherTabs();
}

TF_BloqueioProducao::~TF_BloqueioProducao() {
    // The queries go before the grids that show them.
    for (TListaSelecao& l : listas_)
        l.grid->setQuery(nullptr);
}

void TF_BloqueioProducao::buildToolBar() {
    B_Localizar = newToolButton("B_Localizar", "&Localizar", QIcon(), "Localizar ");
    B_Bloquear =
        newToolButton("B_Bloquear", "&Bloquear", QIcon(), "Bloquear Registros Selecionados");
    B_Desbloquear = newToolButton("B_Desbloquear", "&Desbloquear", QIcon(),
                                  "Desbloquear Registros Selecionados");
    B_ConsultaEtiqueta = newToolButton("B_ConsultaEtiqueta", "&Consulta Etiqueta", QIcon(),
                                       "Consulta Etiqueta Selecionada");
    B_LimparFiltro =
        newToolButton("B_LimparFiltro", "&Limpar Filtros", QIcon(), "Limpar Filtros da Tela");
    B_ConsultaEtiqueta->setEnabled(false);
    B_ConsultaEtiqueta->setFixedWidth(110);
    B_LimparFiltro->setFixedWidth(90);
    onEvent(B_Localizar, &QToolButton::clicked, this, &TF_BloqueioProducao::B_LocalizarClick);
    onEvent(B_LimparFiltro, &QToolButton::clicked, this, &TF_BloqueioProducao::B_LimparFiltroClick);
}

QWidget* TF_BloqueioProducao::buildCompanyBar() {
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel("Empresa", bar));
    edtEmpresa = codeField("edtEmpresa", bar);
    edtEmpresa->setShowSeparator(true);
    btnEmpresa = lookupButton("btnEmpresa", bar);
    lblEmpresa = description("lblEmpresa", "<Todas>", bar);
    row->addWidget(edtEmpresa);
    row->addWidget(btnEmpresa);
    row->addWidget(lblEmpresa);
    row->addStretch(1);
    return bar;
}

QWidget* TF_BloqueioProducao::buildLabelsTab() {
    TbS_Etiquetas = new QWidget(this);
    TbS_Etiquetas->setObjectName("TbS_Etiquetas");
    auto* page = new QVBoxLayout(TbS_Etiquetas);
    page->setContentsMargins(2, 2, 2, 2);

    // One code filter: caption, field, lookup button and description.
    auto addCode = [this](QGridLayout* grid, int row, int col, const QString& caption,
                          const QString& suffix, const QString& descriptionName,
                          const QString& emptyText, QWidget* parent) {
        auto* edt = codeField("edt" + suffix, parent);
        auto* btn = lookupButton("btn" + suffix, parent);
        auto* txt = description(descriptionName, emptyText, parent);
        grid->addWidget(new QLabel(caption, parent), row, col);
        auto* cell = new QHBoxLayout;
        cell->addWidget(edt);
        cell->addWidget(btn);
        cell->addWidget(txt, 1);
        grid->addLayout(cell, row, col + 1);
        codeFilters_.push_back({edt, btn, txt, suffix, emptyText});
        return edt;
    };

    // Top filters.
    auto* top = new QWidget(TbS_Etiquetas);
    auto* topGrid = new QGridLayout(top);
    topGrid->setContentsMargins(0, 0, 0, 0);
    RdG_Situacao = new TRadioGroup("Situação", {"Desbloqueados", "Bloqueados", "Todos"}, 3, top);
    RdG_Situacao->setObjectName("RdG_Situacao");
    topGrid->addWidget(RdG_Situacao, 0, 0, 1, 2);
    edtAlmoxarifado =
        addCode(topGrid, 1, 0, "Almoxarifado", "Almoxarifado", "lblAlmoxarifado", "<Todos>", top);
    edtLinhaProd =
        addCode(topGrid, 2, 0, "Linha de Produção", "LinhaProd", "lblLinhaProd", "<Todas>", top);
    edtProduto = addCode(topGrid, 1, 2, "Produto", "Produto", "txtProduto", "<Todos>", top);
    edtOrdemProducao = addCode(topGrid, 2, 2, "Ordem de Produção", "OrdemProducao",
                               "txtOrdemProducao", "<Todas>", top);
    ckbxListarSomenteProdSemLinha =
        new QCheckBox("Listar somente produtos sem linha de produção", top);
    ckbxListarSomenteProdSemLinha->setObjectName("ckbxListarSomenteProdSemLinha");
    topGrid->addWidget(ckbxListarSomenteProdSemLinha, 3, 0, 1, 2);
    RdG_SituacaoEtiquetas = new TRadioGroup("", {"Etiquetas Ativas", "Todas"}, 2, top);
    RdG_SituacaoEtiquetas->setObjectName("RdG_SituacaoEtiquetas");
    topGrid->addWidget(RdG_SituacaoEtiquetas, 0, 2, 1, 2);

    // Date filters: check box, caption link, start and end, on one row.
    auto addDates = [](const QString& suffix, const QString& caption, ui::DateEdit::Kind kind,
                       QCheckBox*& box, TLinkLabel*& label, ui::DateEdit*& start,
                       ui::DateEdit*& end, QWidget* parent) {
        box = new QCheckBox(parent);
        box->setObjectName("ckb" + suffix);
        label = new TLinkLabel(caption, parent);
        label->setObjectName("lbl" + suffix);
        start = new ui::DateEdit(parent, kind);
        start->setObjectName("edt" + suffix + "Ini");
        end = new ui::DateEdit(parent, kind);
        end->setObjectName("edt" + suffix + "Fim");
        start->setEnabled(false);
        end->setEnabled(false);
        auto* row = new QHBoxLayout;
        row->addWidget(box);
        row->addWidget(label);
        row->addWidget(start);
        row->addWidget(end);
        row->addStretch(1);
        return row;
    };
    topGrid->addLayout(addDates("DataBloqueio", "Data Bloqueio", ui::DateEdit::Kind::Date,
                                ckbDataBloqueio, lblDataBloqueio, edtDataBloqueioIni,
                                edtDataBloqueioFim, top),
                       3, 2, 1, 2);
    page->addWidget(top);

    // Date filters, the label number and the links.
    auto* dates = new QWidget(TbS_Etiquetas);
    auto* dateGrid = new QGridLayout(dates);
    dateGrid->setContentsMargins(0, 0, 0, 0);
    dateGrid->addLayout(addDates("DataProducao", "Data Produção", ui::DateEdit::Kind::Date,
                                 ckbDataProducao, lblDataProducao, edtDataProducaoIni,
                                 edtDataProducaoFim, dates),
                        0, 0, 1, 4);
    dateGrid->addLayout(addDates("DataEmbalagem", "Data Embalagem", ui::DateEdit::Kind::DateTime,
                                 ckbDataEmbalagem, lblDataEmbalagem, edtDataEmbalagemIni,
                                 edtDataEmbalagemFim, dates),
                        1, 0, 1, 4);
    dateGrid->addLayout(addDates("DataAbate", "Data Abate", ui::DateEdit::Kind::Date, ckbDataAbate,
                                 lblDataAbate, edtDataAbateIni, edtDataAbateFim, dates),
                        2, 0, 1, 4);
    ckbEtiqueta = new QCheckBox("Etiqueta", dates);
    ckbEtiqueta->setObjectName("ckbEtiqueta");
    edtEtiqueta = new QLineEdit(dates);
    edtEtiqueta->setObjectName("edtEtiqueta");
    edtEtiqueta->setEnabled(false);
    dateGrid->addWidget(ckbEtiqueta, 3, 0, 1, 2);
    dateGrid->addWidget(edtEtiqueta, 3, 2, 1, 2);
    lblMostrarMenosMais = new TLinkLabel("Mostrar Mais", dates);
    lblMostrarMenosMais->setObjectName("lblMostrarMenosMais");
    lblMostrarRastreioOrigem = new TLinkLabel("Mostrar Rastreio Origem", dates);
    lblMostrarRastreioOrigem->setObjectName("lblMostrarRastreioOrigem");
    dateGrid->addWidget(lblMostrarMenosMais, 0, 5);
    dateGrid->addWidget(lblMostrarRastreioOrigem, 1, 5);
    dateGrid->setColumnStretch(4, 1);
    page->addWidget(dates);

    // Further filters.
    pnlFiltros2 = new QWidget(TbS_Etiquetas);
    pnlFiltros2->setObjectName("pnlFiltros2");
    auto* more = new QGridLayout(pnlFiltros2);
    more->setContentsMargins(0, 0, 0, 0);
    edtCamara = addCode(more, 0, 0, "Câmara", "Camara", "txtCamara", "<Todas>", pnlFiltros2);
    edtPallet = addCode(more, 1, 0, "Pallet", "Pallet", "txtPallet", "<Todas>", pnlFiltros2);
    edtEndereco =
        addCode(more, 2, 0, "Endereço", "Endereco", "txtEndereco", "<Todos>", pnlFiltros2);
    edtOrdemVenda = addCode(more, 3, 0, "Ordem de Venda", "OrdemVenda", "txtOrdemVenda", "<Todas>",
                            pnlFiltros2);
    edtDestino =
        addCode(more, 4, 0, "Mercado Destino", "Destino", "txtDestino", "<Todos>", pnlFiltros2);
    edtRastreabilidade = new QLineEdit(pnlFiltros2);
    edtRastreabilidade->setObjectName("edtRastreabilidade");
    edtSIF = new QLineEdit(pnlFiltros2);
    edtSIF->setObjectName("edtSIF");
    more->addWidget(new QLabel("Rastreabilidade", pnlFiltros2), 0, 2);
    more->addWidget(edtRastreabilidade, 0, 3);
    more->addWidget(new QLabel("SIF", pnlFiltros2), 1, 2);
    more->addWidget(edtSIF, 1, 3);
    edtRecepcao =
        addCode(more, 2, 2, "Recepção", "Recepcao", "txtRecepcao", "<Todas>", pnlFiltros2);
    edtBO = addCode(more, 3, 2, "B.O.", "BO", "txtBO", "<Todos>", pnlFiltros2);
    pnlFiltros2->setVisible(false);
    page->addWidget(pnlFiltros2);

    // Origin filters.
    pnlFiltrosRastreioOrigem = new QWidget(TbS_Etiquetas);
    pnlFiltrosRastreioOrigem->setObjectName("pnlFiltrosRastreioOrigem");
    auto* origin = new QGridLayout(pnlFiltrosRastreioOrigem);
    origin->setContentsMargins(0, 0, 0, 0);
    edtOrdemRecebimento = addCode(origin, 0, 0, "Ordem Recebimento", "OrdemRecebimento",
                                  "txtOrdemRecebimento", "<Todas>", pnlFiltrosRastreioOrigem);
    edtRastreioOrigem = addCode(origin, 1, 0, "ID Rastreio Origem", "RastreioOrigem",
                                "txtRastreioOrigem", "<Todos>", pnlFiltrosRastreioOrigem);
    edtSIFOrigem = addCode(origin, 2, 0, "SIF Origem", "SIFOrigem", "txtSIFOrigem", "<Todos>",
                           pnlFiltrosRastreioOrigem);
    auto addTextWithLookup = [&](int row, const QString& caption, const QString& suffix,
                                 QLineEdit*& edt, QToolButton*& btn, QLabel*& txt) {
        edt = new QLineEdit(pnlFiltrosRastreioOrigem);
        edt->setObjectName("edt" + suffix);
        edt->setAlignment(Qt::AlignRight);
        edt->setFixedWidth(110);
        btn = lookupButton("btn" + suffix, pnlFiltrosRastreioOrigem);
        txt = description("txt" + suffix, "<Todos>", pnlFiltrosRastreioOrigem);
        origin->addWidget(new QLabel(caption, pnlFiltrosRastreioOrigem), row, 2);
        auto* cell = new QHBoxLayout;
        cell->addWidget(edt);
        cell->addWidget(btn);
        cell->addWidget(txt, 1);
        origin->addLayout(cell, row, 3);
    };
    addTextWithLookup(0, "Documento", "Documento", edtDocumento, btnDocumento, txtDocumento);
    addTextWithLookup(1, "Lote Origem", "LoteOrigem", edtLoteOrigem, btnLoteOrigem, txtLoteOrigem);
    pnlFiltrosRastreioOrigem->setVisible(false);
    page->addWidget(pnlFiltrosRastreioOrigem);

    // Pointers of the generic table, by name.
    for (const CodeFilter& f : codeFilters_) {
        if (f.suffix == "Almoxarifado")
            btnAlmoxarifado = f.btn, lblAlmoxarifado = f.txt;
        else if (f.suffix == "LinhaProd")
            btnLinhaProd = f.btn, lblLinhaProd = f.txt;
        else if (f.suffix == "Produto")
            btnProduto = f.btn, txtProduto = f.txt;
        else if (f.suffix == "OrdemProducao")
            btnOrdemProducao = f.btn, txtOrdemProducao = f.txt;
        else if (f.suffix == "Camara")
            btnCamara = f.btn, txtCamara = f.txt;
        else if (f.suffix == "Pallet")
            btnPallet = f.btn, txtPallet = f.txt;
        else if (f.suffix == "Endereco")
            btnEndereco = f.btn, txtEndereco = f.txt;
        else if (f.suffix == "OrdemVenda")
            btnOrdemVenda = f.btn, txtOrdemVenda = f.txt;
        else if (f.suffix == "Destino")
            btnDestino = f.btn, txtDestino = f.txt;
        else if (f.suffix == "Recepcao")
            btnRecepcao = f.btn, txtRecepcao = f.txt;
        else if (f.suffix == "BO")
            btnBO = f.btn, txtBO = f.txt;
        else if (f.suffix == "OrdemRecebimento")
            btnOrdemRecebimento = f.btn, txtOrdemRecebimento = f.txt;
        else if (f.suffix == "RastreioOrigem")
            btnRastreioOrigem = f.btn, txtRastreioOrigem = f.txt;
        else if (f.suffix == "SIFOrigem")
            btnSIFOrigem = f.btn, txtSIFOrigem = f.txt;
    }

    // The list with its detail button and selection bar.
    TListaSelecao& etiquetas =
        buildList(TbS_Etiquetas, page, AbaEtiquetas, Q_LoteEntrada,
                  {"cxGridLoteEntrada",
                   "cxGridLoteEntradaDBTV",
                   "Spb_DetalhesBloqueio",
                   "ID_LOTE_ENTRADA",
                   "QUANTIDADE_ETIQUETA",
                   "PESO",
                   "Quantidade Selecionada",
                   {"b_SelecionarTodos", "b_DesmarcarTodos", "b_InverterSelecao",
                    "Spb_ExportaExcel", "Lbl_QtdeSelecionado", "Lbl_PesoSelecionado"}});
    cxGridLoteEntrada = etiquetas.grid;
    Spb_DetalhesBloqueio = etiquetas.detalhes;
    b_SelecionarTodos = etiquetas.selecionarTodos;
    b_DesmarcarTodos = etiquetas.desmarcarTodos;
    b_InverterSelecao = etiquetas.inverterSelecao;
    Spb_ExportaExcel = etiquetas.exportar;
    Lbl_QtdeSelecionado = etiquetas.lblQuantidade;
    Lbl_PesoSelecionado = etiquetas.lblPeso;
    return TbS_Etiquetas;
}

TListaSelecao& TF_BloqueioProducao::buildList(QWidget* tab, QVBoxLayout* page, int aba,
                                              db::Query* query, const ListaNomes& nomes) {
    TListaSelecao& l = lista(aba);
    l.query = query;
    l.chave = nomes.chave;
    l.quantidade = nomes.quantidade;
    l.peso = nomes.peso;
    auto* area = new QHBoxLayout;
    l.grid = new ui::DataGrid(tab);
    l.grid->setObjectName(nomes.grid);
    l.grid->view()->setObjectName(nomes.view);
    area->addWidget(l.grid, 1);
    l.detalhes = lookupButton(nomes.detalhes, tab);
    l.detalhes->setToolTip("Detalhes do Bloqueio");
    area->addWidget(l.detalhes, 0, Qt::AlignTop);
    page->addLayout(area, 1);
    page->addWidget(buildSelectionBar(l, nomes.tituloQuantidade, nomes.barra));
    return l;
}

QWidget* TF_BloqueioProducao::buildSelectionBar(TListaSelecao& l, const QString& quantityCaption,
                                                const QStringList& names) {
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    auto button = [bar, row](const QString& name, const QString& hint, const QString& text) {
        auto* b = new QToolButton(bar);
        b->setObjectName(name);
        b->setToolTip(hint);
        b->setText(text);
        b->setAutoRaise(true);
        row->addWidget(b);
        return b;
    };
    l.selecionarTodos = button(names[0], "Selecionar Todos", "☑");
    l.desmarcarTodos = button(names[1], "Desmarcar Todos", "☐");
    l.inverterSelecao = button(names[2], "Inverter Seleção", "⇄");
    l.exportar = button(names[3], "Exportar para Excel", "XLS");
    row->addStretch(1);
    auto total = [bar, row](const QString& name, const QString& caption, const QString& start) {
        auto* box = new QVBoxLayout;
        box->addWidget(new QLabel(caption, bar));
        auto* value = new QLabel(start, bar);
        value->setObjectName(name);
        value->setAlignment(Qt::AlignRight);
        value->setMinimumWidth(120);
        box->addWidget(value);
        row->addLayout(box);
        return value;
    };
    l.lblQuantidade = total(names[4], quantityCaption, formatTotal(0, 2));
    l.lblPeso = total(names[5], "Peso Selecionado", formatTotal(0, 3));
    return bar;
}

namespace {

// The open blocks of a company, one row per block (DISTINCT folds the rows of
// the block's history records).
const QStringList kSqlDocumentos = {
    "SELECT DISTINCT TMP.*",
    "  FROM (SELECT 0 SELECIONADO,",
    "               B.ID_BLOQUEIO_LOTE_ENTRADA, B.CODIGO_EMPRESA, B.ID_SETOR_INDUSTRIA,",
    "               B.ID_MOTIVO_BLOQUEIO, B.ID_BOLETIM_OCORRENCIA_DEV, B.NUMERO_DOCUMENTO,",
    "               B.OBSERVACAO, B.USUARIO_BLOQUEIO, B.DATA_BLOQUEIO, B.PARECER_DESBLOQUEIO,",
    "               B.USUARIO_DESBLOQUEIO, B.DATA_DESBLOQUEIO,",
    "               SETOR.CODIGO_SETOR, SETOR.DESCRICAO DESCRICAO_SETOR,",
    "               MOTIVO.CODIGO_MOTIVO_BLOQUEIO, MOTIVO.DESCRICAO DESCRICAO_MOTIVO,",
    "               SUM(LE.PESO) OVER (PARTITION BY B.ID_BLOQUEIO_LOTE_ENTRADA) PESO_ETIQUETAS,",
    "               COUNT(HBLE.ID_HIST_BLOQUEIO_LOTE_ENTRADA)",
    "                 OVER (PARTITION BY B.ID_BLOQUEIO_LOTE_ENTRADA) QTDE_ETIQUETAS",
    "          FROM NORDA_PCP.BLOQUEIO_LOTE_ENTRADA B",
    "          JOIN NORDA_PCP.HIST_BLOQUEIO_LOTE_ENTRADA HBLE",
    "            ON B.ID_BLOQUEIO_LOTE_ENTRADA = HBLE.ID_BLOQUEIO_LOTE_ENTRADA",
    "          JOIN NORDA_PCP.LOTE_ENTRADA LE ON HBLE.ID_LOTE_ENTRADA = LE.ID_LOTE_ENTRADA",
    "          JOIN NORDA_PCP.MOTIVO_BLOQUEIO MOTIVO ON B.ID_MOTIVO_BLOQUEIO = "
    "MOTIVO.ID_MOTIVO_BLOQUEIO",
    "          JOIN NORDA_PCP.SETOR_INDUSTRIA SETOR ON B.ID_SETOR_INDUSTRIA = "
    "SETOR.ID_SETOR_INDUSTRIA",
    "         WHERE MOTIVO.CODIGO_MOTIVO_BLOQUEIO = CASE WHEN COALESCE(:CODIGO_MOTIVO_BLOQUEIO,0) "
    "= 0",
    "                 THEN MOTIVO.CODIGO_MOTIVO_BLOQUEIO ELSE :CODIGO_MOTIVO_BLOQUEIO END",
    "           AND SETOR.CODIGO_SETOR = CASE WHEN COALESCE(:CODIGO_SETOR,0) = 0",
    "                 THEN SETOR.CODIGO_SETOR ELSE :CODIGO_SETOR END",
    "           AND B.CODIGO_EMPRESA = :CODIGO_EMPRESA",
    "           AND ((CAST(:ATIVA_BLOQUEIO_DEVOLUCAO AS integer) = 1",
    "                 AND B.ID_BOLETIM_OCORRENCIA_DEV IS NULL)",
    "                OR CAST(:ATIVA_BLOQUEIO_DEVOLUCAO AS integer) = 0)",
    "           AND CASE CAST(:OPERACAO AS integer)",
    "                 WHEN 0 THEN B.NUMERO_DOCUMENTO LIKE '%' || CAST(:NUMERO_DOCUMENTO AS text) "
    "|| '%'",
    "                 WHEN 1 THEN B.NUMERO_DOCUMENTO LIKE CAST(:NUMERO_DOCUMENTO AS text) || '%'",
    "                 WHEN 2 THEN B.NUMERO_DOCUMENTO LIKE '%' || CAST(:NUMERO_DOCUMENTO AS text)",
    "                 WHEN 3 THEN B.NUMERO_DOCUMENTO = CAST(:NUMERO_DOCUMENTO AS text)",
    "                 ELSE TRUE END",
    "           /*P_DATA_BLOQUEIO(I)*/ AND B.DATA_BLOQUEIO BETWEEN :DATA_BLOQUEIO_INI",
    "                                  AND :DATA_BLOQUEIO_FIM + 0.99999 /*P_DATA_BLOQUEIO(F)*/",
    "           AND B.DATA_DESBLOQUEIO IS NULL",
    "           AND LE.CANCELADO = 0) TMP",
    " WHERE 1 = 1",
    " ORDER BY TMP.DATA_BLOQUEIO, TMP.CODIGO_EMPRESA",
};

// The return blocks of a company with their progress.
const QStringList kSqlDevolucoes = {
    "SELECT TMP.SELECIONADO, TMP.ID_BLOQUEIO_LOTE_ENTRADA, TMP.CODIGO_EMPRESA,",
    "       TMP.ID_SETOR_INDUSTRIA, TMP.CODIGO_SETOR, TMP.DESCRICAO_SETOR, TMP.ID_MOTIVO_BLOQUEIO,",
    "       TMP.CODIGO_MOTIVO_BLOQUEIO, TMP.DESCRICAO_MOTIVO, TMP.ID_BOLETIM_OCORRENCIA_DEV,",
    "       TMP.NUMERO_DOCUMENTO, TMP.OBSERVACAO, TMP.USUARIO_BLOQUEIO, TMP.DATA_BLOQUEIO,",
    "       TMP.PARECER_DESBLOQUEIO, TMP.USUARIO_DESBLOQUEIO, TMP.DATA_DESBLOQUEIO, TMP.SITUACAO,",
    "       CASE TMP.SITUACAO WHEN 0 THEN 'Pendente de análise' ELSE 'Analisado' END",
    "         SITUACAO_DESCRICAO,",
    "       TMP.QTDE_ETIQUETAS, TMP.QTDE_ETIQUETAS_DESBLOQUEADA, TMP.PESO_ETIQUETAS,",
    "       CASE WHEN TMP.QTDE_ETIQUETAS_DESBLOQUEADA = 0 THEN 'Não liberado'",
    "            WHEN TMP.QTDE_ETIQUETAS_DESBLOQUEADA <> TMP.QTDE_ETIQUETAS THEN 'Liberado "
    "parcial'",
    "            ELSE 'Liberado Integral' END RESULTADO,",
    "       TMP.CODIGO_CLIENTE, TMP.RAZAO_CLIENTE, TMP.NOME_FANTASIA_CLIENTE, "
    "TMP.SEQUENCIAL_PEDIDO,",
    "       TMP.SEQUENCIAL_NOTA_ENTRADA, TMP.NOTA_ENTRADA, TMP.SERIE, TMP.ESPECIE,",
    "       TMP.SEQUENCIAL_NOTA_SAIDA, TMP.ID_ARMAZEM_EXPORTACAO, TMP.ID_REMESSA_ARMAZENAGEM",
    "  FROM (SELECT 0 SELECIONADO,",
    "               B.ID_BLOQUEIO_LOTE_ENTRADA, B.CODIGO_EMPRESA, B.ID_SETOR_INDUSTRIA,",
    "               B.ID_MOTIVO_BLOQUEIO, B.ID_BOLETIM_OCORRENCIA_DEV, B.NUMERO_DOCUMENTO,",
    "               B.OBSERVACAO, B.USUARIO_BLOQUEIO, B.DATA_BLOQUEIO, B.PARECER_DESBLOQUEIO,",
    "               B.USUARIO_DESBLOQUEIO, B.DATA_DESBLOQUEIO,",
    "               SETOR.CODIGO_SETOR, SETOR.DESCRICAO DESCRICAO_SETOR,",
    "               MOTIVO.CODIGO_MOTIVO_BLOQUEIO, MOTIVO.DESCRICAO DESCRICAO_MOTIVO,",
    "               CASE WHEN B.DATA_DESBLOQUEIO IS NULL THEN 0 ELSE 1 END SITUACAO,",
    "               (SELECT COUNT(DISTINCT H.ID_LOTE_ENTRADA)",
    "                  FROM NORDA_PCP.HIST_BLOQUEIO_LOTE_ENTRADA H",
    "                 WHERE H.ID_BLOQUEIO_LOTE_ENTRADA = B.ID_BLOQUEIO_LOTE_ENTRADA) "
    "QTDE_ETIQUETAS,",
    "               (SELECT COUNT(DISTINCT H.ID_LOTE_ENTRADA)",
    "                  FROM NORDA_PCP.HIST_BLOQUEIO_LOTE_ENTRADA H",
    "                 WHERE H.ID_BLOQUEIO_LOTE_ENTRADA = B.ID_BLOQUEIO_LOTE_ENTRADA",
    "                   AND H.BLOQUEADO = 0) QTDE_ETIQUETAS_DESBLOQUEADA,",
    "               (SELECT SUM(L.PESO)",
    "                  FROM NORDA_PCP.HIST_BLOQUEIO_LOTE_ENTRADA H",
    "                  JOIN NORDA_PCP.LOTE_ENTRADA L ON H.ID_LOTE_ENTRADA = L.ID_LOTE_ENTRADA",
    "                 WHERE H.ID_BLOQUEIO_LOTE_ENTRADA = B.ID_BLOQUEIO_LOTE_ENTRADA",
    "                   AND H.BLOQUEADO = 1) PESO_ETIQUETAS,",
    "               BO_DEV.CODIGO_CLIENTE, BO_DEV.SEQUENCIAL_PEDIDO, "
    "BO_DEV.SEQUENCIAL_NOTA_ENTRADA,",
    "               BO_DEV.SEQUENCIAL_NOTA_SAIDA, BO_DEV.ID_ARMAZEM_EXPORTACAO,",
    "               BO_DEV.ID_REMESSA_ARMAZENAGEM,",
    "               NT.NOTA_ENTRADA, NT.SERIE, NT.ESPECIE,",
    "               C.RAZAO_SOCIAL RAZAO_CLIENTE, C.NOME_FANTAZIA NOME_FANTASIA_CLIENTE",
    "          FROM NORDA_PCP.BLOQUEIO_LOTE_ENTRADA B",
    "          JOIN NORDA_PCP.MOTIVO_BLOQUEIO MOTIVO ON B.ID_MOTIVO_BLOQUEIO = "
    "MOTIVO.ID_MOTIVO_BLOQUEIO",
    "          JOIN NORDA_PCP.SETOR_INDUSTRIA SETOR ON B.ID_SETOR_INDUSTRIA = "
    "SETOR.ID_SETOR_INDUSTRIA",
    "          JOIN NORDA_VEN.BOLETIM_OCORRENCIA_DEV BO_DEV",
    "            ON B.ID_BOLETIM_OCORRENCIA_DEV = BO_DEV.ID_BOLETIM_OCORRENCIA_DEV",
    "          JOIN NORDA_FIN.CLIENTE C ON BO_DEV.CODIGO_CLIENTE = C.CODIGO_CLIENTE",
    "          LEFT JOIN NORDA_MAT.NOTA_ENTRADA NT",
    "            ON BO_DEV.SEQUENCIAL_NOTA_ENTRADA = NT.SEQUENCIAL_NOTA_ENTRADA",
    "         WHERE BO_DEV.SEQUENCIAL_PEDIDO = CASE WHEN COALESCE(:SEQUENCIAL_PEDIDO,0) = 0",
    "                 THEN BO_DEV.SEQUENCIAL_PEDIDO ELSE :SEQUENCIAL_PEDIDO END",
    "           AND B.ID_BOLETIM_OCORRENCIA_DEV = CASE WHEN COALESCE(:ID_BOLETIM_OCORRENCIA_DEV,0) "
    "= 0",
    "                 THEN B.ID_BOLETIM_OCORRENCIA_DEV ELSE :ID_BOLETIM_OCORRENCIA_DEV END",
    "           AND B.CODIGO_EMPRESA = :CODIGO_EMPRESA",
    "           AND CASE CAST(:OPERACAO AS integer)",
    "                 WHEN 0 THEN B.NUMERO_DOCUMENTO LIKE '%' || CAST(:NUMERO_DOCUMENTO AS text) "
    "|| '%'",
    "                 WHEN 1 THEN B.NUMERO_DOCUMENTO LIKE CAST(:NUMERO_DOCUMENTO AS text) || '%'",
    "                 WHEN 2 THEN B.NUMERO_DOCUMENTO LIKE '%' || CAST(:NUMERO_DOCUMENTO AS text)",
    "                 WHEN 3 THEN B.NUMERO_DOCUMENTO = CAST(:NUMERO_DOCUMENTO AS text)",
    "                 ELSE TRUE END",
    "           /*P_DATA_BLOQUEIO(I)*/ AND B.DATA_BLOQUEIO BETWEEN :DATA_BLOQUEIO_INI",
    "                                  AND :DATA_BLOQUEIO_FIM + 0.99999 /*P_DATA_BLOQUEIO(F)*/",
    "       ) TMP",
    " WHERE (COALESCE(TMP.SITUACAO,0) = CAST(:SITUACAO AS integer)",
    "        OR CAST(:SITUACAO AS integer) = 2)",
    " ORDER BY TMP.DATA_BLOQUEIO, TMP.CODIGO_EMPRESA",
};

QComboBox* operatorList(const QString& name, QWidget* parent) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->addItems({"Contendo", "Iniciado", "Finalizado", "="});
    combo->setCurrentIndex(-1);
    combo->setEnabled(false);
    return combo;
}

} // namespace

QWidget* TF_BloqueioProducao::buildDocumentsTab() {
    TbS_DocumentosBloqueados = new QWidget(this);
    TbS_DocumentosBloqueados->setObjectName("TbS_DocumentosBloqueados");
    auto* page = new QVBoxLayout(TbS_DocumentosBloqueados);
    Pnl_DadosDocumento = new QWidget(TbS_DocumentosBloqueados);
    Pnl_DadosDocumento->setObjectName("Pnl_DadosDocumento");
    auto* filters = new QGridLayout(Pnl_DadosDocumento);
    filters->setContentsMargins(0, 0, 0, 0);
    CkB_DataBloqueio = new QCheckBox(Pnl_DadosDocumento);
    CkB_DataBloqueio->setObjectName("CkB_DataBloqueio");
    Label4 = new TLinkLabel("Data Bloqueio", Pnl_DadosDocumento);
    Label4->setObjectName("Label4");
    Edt_DataBloqueioInicio = new ui::DateEdit(Pnl_DadosDocumento);
    Edt_DataBloqueioInicio->setObjectName("Edt_DataBloqueioInicio");
    Edt_DataBloqueioFinal = new ui::DateEdit(Pnl_DadosDocumento);
    Edt_DataBloqueioFinal->setObjectName("Edt_DataBloqueioFinal");
    Edt_DataBloqueioInicio->setEnabled(false);
    Edt_DataBloqueioFinal->setEnabled(false);
    CkB_Documentos = new QCheckBox(Pnl_DadosDocumento);
    CkB_Documentos->setObjectName("CkB_Documentos");
    Label13 = new TLinkLabel("Número Documento", Pnl_DadosDocumento);
    Label13->setObjectName("Label13");
    ComboOperador = operatorList("ComboOperador", Pnl_DadosDocumento);
    Edt_Documento = new QLineEdit(Pnl_DadosDocumento);
    Edt_Documento->setObjectName("Edt_Documento");
    Edt_Documento->setEnabled(false);
    edtSetorResponsavel = codeField("edtSetorResponsavel", Pnl_DadosDocumento);
    btnSetorResponsavel = lookupButton("btnSetorResponsavel", Pnl_DadosDocumento);
    Lbl_SetorResponsavel = description("Lbl_SetorResponsavel", "<Todos>", Pnl_DadosDocumento);
    edtMotivoBloqueio = codeField("edtMotivoBloqueio", Pnl_DadosDocumento);
    btnMotivoBloqueio = lookupButton("btnMotivoBloqueio", Pnl_DadosDocumento);
    Lbl_MotivoBloqueio = description("Lbl_MotivoBloqueio", "<Todos>", Pnl_DadosDocumento);
    int col = 0;
    for (QWidget* w : std::initializer_list<QWidget*>{
             CkB_DataBloqueio, Label4, Edt_DataBloqueioInicio, Edt_DataBloqueioFinal})
        filters->addWidget(w, 0, col++);
    col = 0;
    for (QWidget* w :
         std::initializer_list<QWidget*>{CkB_Documentos, Label13, ComboOperador, Edt_Documento})
        filters->addWidget(w, 1, col++);
    filters->addWidget(new QLabel("Setor Responsável", Pnl_DadosDocumento), 0, 4);
    filters->addWidget(edtSetorResponsavel, 0, 5);
    filters->addWidget(btnSetorResponsavel, 0, 6);
    filters->addWidget(Lbl_SetorResponsavel, 0, 7);
    filters->addWidget(new QLabel("Motivo Bloqueio", Pnl_DadosDocumento), 1, 4);
    filters->addWidget(edtMotivoBloqueio, 1, 5);
    filters->addWidget(btnMotivoBloqueio, 1, 6);
    filters->addWidget(Lbl_MotivoBloqueio, 1, 7);
    filters->setColumnStretch(8, 1);
    page->addWidget(Pnl_DadosDocumento);

    Qr_Bloqueio_Lote_Entrada->setSql(kSqlDocumentos);
    TListaSelecao& documentos =
        buildList(TbS_DocumentosBloqueados, page, AbaDocumentos, Qr_Bloqueio_Lote_Entrada,
                  {"Grid_DocumentosBloqueados",
                   "View_DocumentosBloqueados",
                   "Spb_DetalhesDocumentosBloqueio",
                   "ID_BLOQUEIO_LOTE_ENTRADA",
                   "QTDE_ETIQUETAS",
                   "PESO_ETIQUETAS",
                   "Quantidade Etiquetas Selecionadas",
                   {"SpeedButton3", "SpeedButton2", "SpeedButton1", "SpeedButton4",
                    "Lbl_QtdeDocumentoSelecionado", "Lbl_PesoDocumentoSelecionado"}});
    Grid_DocumentosBloqueados = documentos.grid;
    Spb_DetalhesDocumentosBloqueio = documentos.detalhes;
    SpeedButton3 = documentos.selecionarTodos;
    SpeedButton2 = documentos.desmarcarTodos;
    SpeedButton1 = documentos.inverterSelecao;
    SpeedButton4 = documentos.exportar;
    Lbl_QtdeDocumentoSelecionado = documentos.lblQuantidade;
    Lbl_PesoDocumentoSelecionado = documentos.lblPeso;

    using C = ui::GridColumn;
    Grid_DocumentosBloqueados->setColumns({
        C("SELECIONADO", "", 30).tickBox().notCustomizable(),
        C("ID_BLOQUEIO_LOTE_ENTRADA").hidden().notCustomizable(),
        C("CODIGO_SETOR", "Setor", 50),
        C("DESCRICAO_SETOR", "Descrição Setor", 140),
        C("CODIGO_MOTIVO_BLOQUEIO", "Motivo", 50),
        C("DESCRICAO_MOTIVO", "Descrição Motivo", 140),
        C("NUMERO_DOCUMENTO", "Documento", 110),
        C("QTDE_ETIQUETAS", "Quantidade Etiquetas", 90).withSum(",0"),
        C("PESO_ETIQUETAS", "Peso Etiquetas", 100).withFormat(",0.000").withSum(",0.000"),
        C("DATA_BLOQUEIO", "Data", 120),
        C("USUARIO_BLOQUEIO", "Usuário", 90),
        C("OBSERVACAO", "Observação", 200),
    });
    Grid_DocumentosBloqueados->setFitColumnsToWidth(true);
    Grid_DocumentosBloqueados->setFooterVisible(true);
    return TbS_DocumentosBloqueados;
}

QWidget* TF_BloqueioProducao::buildReturnsTab() {
    TbS_Devolucoes = new QWidget(this);
    TbS_Devolucoes->setObjectName("TbS_Devolucoes");
    auto* page = new QVBoxLayout(TbS_Devolucoes);
    auto* panel = new QWidget(TbS_Devolucoes);
    auto* filters = new QGridLayout(panel);
    filters->setContentsMargins(0, 0, 0, 0);
    RdG_SituacaoDevolucao =
        new TRadioGroup("Situação", {"Pendente de Análise", "Analisado", "Todos"}, 3, panel);
    RdG_SituacaoDevolucao->setObjectName("RdG_SituacaoDevolucao");
    filters->addWidget(RdG_SituacaoDevolucao, 0, 0, 1, 4);
    CkB_Periodo = new QCheckBox(panel);
    CkB_Periodo->setObjectName("CkB_Periodo");
    Label10 = new TLinkLabel("Período", panel);
    Label10->setObjectName("Label10");
    Edt_PeriodoInicio = new ui::DateEdit(panel);
    Edt_PeriodoInicio->setObjectName("Edt_PeriodoInicio");
    Edt_PeriodoFinal = new ui::DateEdit(panel);
    Edt_PeriodoFinal->setObjectName("Edt_PeriodoFinal");
    Edt_PeriodoInicio->setEnabled(false);
    Edt_PeriodoFinal->setEnabled(false);
    Edt_Pedido = codeField("Edt_Pedido", panel);
    SpB_PedidoDevolucao = lookupButton("SpB_PedidoDevolucao", panel);
    Lbl_DescricaoPedido = description("Lbl_DescricaoPedido", "<Todos>", panel);
    Edt_BO = codeField("Edt_BO", panel);
    SpB_BODevolucao = lookupButton("SpB_BODevolucao", panel);
    Lbl_DescricaoBO = description("Lbl_DescricaoBO", "<Todos>", panel);
    CkB_DocumentoDevolucao = new QCheckBox(panel);
    CkB_DocumentoDevolucao->setObjectName("CkB_DocumentoDevolucao");
    Label16 = new TLinkLabel("Número Documento", panel);
    Label16->setObjectName("Label16");
    ComboOperadorDevolucao = operatorList("ComboOperadorDevolucao", panel);
    Edt_DocumentoDevolucao = new QLineEdit(panel);
    Edt_DocumentoDevolucao->setObjectName("Edt_DocumentoDevolucao");
    Edt_DocumentoDevolucao->setEnabled(false);
    connect(Edt_DocumentoDevolucao, &QLineEdit::textEdited, Edt_DocumentoDevolucao,
            [this](const QString& text) {
                const int caret = Edt_DocumentoDevolucao->cursorPosition();
                Edt_DocumentoDevolucao->setText(text.toUpper());
                Edt_DocumentoDevolucao->setCursorPosition(caret);
            });
    int col = 0;
    for (QWidget* w :
         std::initializer_list<QWidget*>{CkB_Periodo, Label10, Edt_PeriodoInicio, Edt_PeriodoFinal})
        filters->addWidget(w, 1, col++);
    col = 0;
    for (QWidget* w : std::initializer_list<QWidget*>{
             CkB_DocumentoDevolucao, Label16, ComboOperadorDevolucao, Edt_DocumentoDevolucao})
        filters->addWidget(w, 2, col++);
    filters->addWidget(new QLabel("Pedido", panel), 1, 4);
    filters->addWidget(Edt_Pedido, 1, 5);
    filters->addWidget(SpB_PedidoDevolucao, 1, 6);
    filters->addWidget(Lbl_DescricaoPedido, 1, 7);
    filters->addWidget(new QLabel("B.O.", panel), 2, 4);
    filters->addWidget(Edt_BO, 2, 5);
    filters->addWidget(SpB_BODevolucao, 2, 6);
    filters->addWidget(Lbl_DescricaoBO, 2, 7);
    filters->setColumnStretch(8, 1);
    page->addWidget(panel);

    Qr_Bloqueio_Devolucao->setSql(kSqlDevolucoes);
    TListaSelecao& devolucoes =
        buildList(TbS_Devolucoes, page, AbaDevolucoes, Qr_Bloqueio_Devolucao,
                  {"Grid_Devolucao",
                   "View_Devolucao",
                   "Spb_DetalhesDevolucaoBloqueio",
                   "ID_BLOQUEIO_LOTE_ENTRADA",
                   "QTDE_ETIQUETAS",
                   "PESO_ETIQUETAS",
                   "Quantidade Etiquetas Selecionadas",
                   {"SpeedButton7", "SpeedButton8", "SpeedButton9", "SpeedButton10",
                    "Lbl_QtdeDevolucaoSelecionado", "Lbl_PesoDevolucaoSelecionado"}});
    Grid_Devolucao = devolucoes.grid;
    Spb_DetalhesDevolucaoBloqueio = devolucoes.detalhes;
    SpeedButton7 = devolucoes.selecionarTodos;
    SpeedButton8 = devolucoes.desmarcarTodos;
    SpeedButton9 = devolucoes.inverterSelecao;
    SpeedButton10 = devolucoes.exportar;
    Lbl_QtdeDevolucaoSelecionado = devolucoes.lblQuantidade;
    Lbl_PesoDevolucaoSelecionado = devolucoes.lblPeso;

    using C = ui::GridColumn;
    Grid_Devolucao->setColumns({
        C("SELECIONADO", "", 30).tickBox().notCustomizable(),
        C("CODIGO_SETOR", "Setor", 50),
        C("DESCRICAO_SETOR", "Descrição Setor", 140),
        C("CODIGO_MOTIVO_BLOQUEIO", "Motivo", 50),
        C("DESCRICAO_MOTIVO", "Descrição Motivo", 140),
        C("ID_BOLETIM_OCORRENCIA_DEV", "Boletim Ocorrência", 90),
        C("NUMERO_DOCUMENTO", "Documento", 110),
        C("SITUACAO_DESCRICAO", "Situação", 120),
        C("RESULTADO", "Resultado", 110),
        C("CODIGO_CLIENTE", "Cliente", 60),
        C("RAZAO_CLIENTE", "Razão Social", 160),
        C("QTDE_ETIQUETAS", "Quantidade Etiquetas", 90).withSum(",0"),
        C("PESO_ETIQUETAS", "Peso Etiquetas", 100).withFormat(",0.000").withSum(",0.000"),
        C("DATA_BLOQUEIO", "Data", 120),
        C("USUARIO_BLOQUEIO", "Usuário", 90),
        C("OBSERVACAO", "Observação", 200),
        C("NOTA_ENTRADA", "Nota Devolução", 90),
        C("ESPECIE", "Espécie", 60),
        C("SERIE", "Série", 50),
        C("SEQUENCIAL_PEDIDO", "Pedido", 70),
        C("ID_BLOQUEIO_LOTE_ENTRADA").hidden().notCustomizable(),
    });
    Grid_Devolucao->setFooterVisible(true);
    return TbS_Devolucoes;
}

void TF_BloqueioProducao::configureLabelsGrid() {
    using C = ui::GridColumn;
    cxGridLoteEntrada->setColumns({
        C("SELECIONADO", "", 30).tickBox().notCustomizable(),
        C("CODIGO_PRODUTO", "Código", 60),
        C("DESCRICAO_PRODUTO", "Descrição Produto", 180),
        C("NUMERO_CAIXA", "Etiqueta", 90),
        C("QUANTIDADE_ETIQUETA", "Quantidade", 70).withCount(",0"),
        C("PESO", "Peso", 80).withFormat(",0.000").withSum(",0.000"),
        C("NUMERO_DOCUMENTO", "Número Documento", 110),
        C("STATUS", "Status", 100),
        C("DESCRICAO_ENDERECO", "Endereço", 110),
        C("DESCRICAO_CAMARA", "Câmara", 110),
        C("ID_RECEPCAO_ORIGEM", "Ordem Recebimento", 90),
        C("ID_RASTREIO_ORIGEM", "ID Rastreio", 80),
        C("LOTE_ORIGEM", "Lote Origem", 90),
        C("DOCUMENTO_ORIGEM", "Documento Origem", 100),
        C("SIF_ORIGEM", "SIF Origem", 70),
        C("ID_PALLET", "Pallet", 70),
        C("ID_TABELA_PCP", "Ordem Produção", 80),
        C("ID_ORDEM_VENDA", "Ordem Venda", 80),
        C("MERCADO_DESTINO", "Mercado Destino", 80),
        C("DATA_PRODUCAO", "Data Produção", 90),
        C("DATA_ABATE", "Data Abate", 90),
        C("CODIGO_RASTREABILIDADE", "Rastreabilidade", 150),
        C("SIF", "SIF", 60),
        C("DATA_BLOQUEIO", "Data Bloqueio", 120),
        C("USUARIO_BLOQUEIO", "Usuário Bloqueio", 100),
        C("DESCRICAO_SETOR_INDUSTRIA", "Setor Bloqueio", 120),
        C("DESCRICAO_MOTIVO_BLOQUEIO", "Motivo Bloqueio", 120),
        C("ID_LOTE_ENTRADA").hidden(),
        C("ID_RECEPCAO_PRODUTO", "Recepção", 70),
        C("ID_BOLETIM_OCORRENCIA_DEV", "B.O.", 60),
        C("DS_LINHA_PRODUCAO", "Linha de Produção", 160),
        C("SITUACAO_BLOQUEIO").hidden(),
        C("ID_BLOQUEIO_LOTE_ENTRADA").hidden().notCustomizable(),
    });
    cxGridLoteEntrada->setFooterVisible(true);
}

void TF_BloqueioProducao::wireLabelsTab() {
    // Every grid: the query, the context menu, ticks and the selection bar.
    for (int aba = 0; aba < 3; ++aba) {
        TListaSelecao& l = lista(aba);
        l.grid->setQuery(l.query);
        auto* menu = new QMenu(l.grid);
        QAction* filtros = menu->addAction("Ativar Filtros Dinâmicos");
        filtros->setObjectName(l.grid->objectName() + "AtivarFiltros");
        filtros->setCheckable(true);
        ui::DataGrid* grid = l.grid;
        connect(filtros, &QAction::toggled, grid,
                [grid](bool on) { grid->setFilterRowVisible(on); });
        l.grid->setContextMenu(menu);
        connect(l.grid, &ui::DataGrid::editValueChanged, this,
                [this, aba] { guarded([&] { atualizarTotais(aba); }); });
        connect(l.selecionarTodos, &QToolButton::clicked, this,
                [this, aba] { guarded([&] { selecionarTodos(aba); }); });
        connect(l.desmarcarTodos, &QToolButton::clicked, this,
                [this, aba] { guarded([&] { desmarcarTodos(aba); }); });
        connect(l.inverterSelecao, &QToolButton::clicked, this,
                [this, aba] { guarded([&] { inverterSelecao(aba); }); });
        connect(l.exportar, &QToolButton::clicked, this,
                [this, aba] { guarded([&] { exportarLista(aba); }); });
        l.query->afterClose = [this, aba](db::Query&) { zerarTotais(aba); };
    }

    Q_LoteEntrada->afterOpen = [this](db::Query&) { Q_LoteEntradaAfterOpen(); };
    Q_LoteEntrada->afterScroll = [this](db::Query&) { Q_LoteEntradaAfterScroll(); };
    Q_LoteEntrada->afterClose = [this](db::Query&) { Q_LoteEntradaAfterClose(); };
    connect(cxGridLoteEntrada, &ui::DataGrid::rowDoubleClicked, this,
            [this] { guarded([&] { cxGridLoteEntradaDblClick(); }); });

    onEvent(PgC_ControleQualidade, &QTabWidget::currentChanged, this,
            &TF_BloqueioProducao::PgC_ControleQualidadeChange);
    onEvent(RdG_Situacao, &TRadioGroup::clicked, this, &TF_BloqueioProducao::RdG_SituacaoClick);
    onEvent(RdG_SituacaoEtiquetas, &TRadioGroup::clicked, this,
            &TF_BloqueioProducao::RdG_SituacaoClick);
    for (QCheckBox* box : {ckbDataBloqueio, ckbDataProducao, ckbDataEmbalagem, ckbDataAbate})
        connect(box, &QCheckBox::clicked, this,
                [this, box] { guarded([&] { ckbDataClick(box); }); });
    const std::pair<TLinkLabel*, QCheckBox*> captions[] = {{lblDataBloqueio, ckbDataBloqueio},
                                                           {lblDataProducao, ckbDataProducao},
                                                           {lblDataEmbalagem, ckbDataEmbalagem},
                                                           {lblDataAbate, ckbDataAbate}};
    for (const auto& [label, box] : captions)
        connect(label, &TLinkLabel::clicked, box, &QCheckBox::click);
    onEvent(ckbEtiqueta, &QCheckBox::clicked, this, &TF_BloqueioProducao::ckbEtiquetaClick);
    onEvent(edtEtiqueta, &QLineEdit::editingFinished, this, &TF_BloqueioProducao::edtEtiquetaExit);
    onEvent(ckbxListarSomenteProdSemLinha, &QCheckBox::clicked, this,
            &TF_BloqueioProducao::ckbxListarSomenteProdSemLinhaClick);
    onEvent(lblMostrarMenosMais, &TLinkLabel::clicked, this,
            &TF_BloqueioProducao::lblMostrarMenosMaisClick);
    onEvent(lblMostrarRastreioOrigem, &TLinkLabel::clicked, this,
            &TF_BloqueioProducao::lblMostrarRastreioOrigemClick);

    // Lookups and exits.
    onEvent(btnEmpresa, &QToolButton::clicked, this, &TF_BloqueioProducao::btnEmpresaClick);
    onEvent(edtEmpresa, &TNumEdit::OnExit, this, &TF_BloqueioProducao::edtEmpresaExit);
    for (const CodeFilter& f : codeFilters_) {
        QToolButton* btn = f.btn;
        TNumEdit* edt = f.edt;
        if (f.suffix == "Almoxarifado") {
            onEvent(btn, &QToolButton::clicked, this, &TF_BloqueioProducao::btnAlmoxarifadoClick);
            onEvent(edt, &TNumEdit::OnExit, this, &TF_BloqueioProducao::edtAlmoxarifadoExit);
        } else if (f.suffix == "LinhaProd") {
            onEvent(btn, &QToolButton::clicked, this, &TF_BloqueioProducao::btnLinhaProdClick);
            onEvent(edt, &TNumEdit::OnExit, this, &TF_BloqueioProducao::edtLinhaProdExit);
        } else if (f.suffix == "OrdemProducao") {
            onEvent(btn, &QToolButton::clicked, this, &TF_BloqueioProducao::btnOrdemProducaoClick);
            onEvent(edt, &TNumEdit::OnExit, this, &TF_BloqueioProducao::edtOrdemProducaoExit);
        } else {
            connect(btn, &QToolButton::clicked, this,
                    [this, btn] { guarded([&] { btnClick(btn); }); });
            if (f.suffix == "RastreioOrigem" || f.suffix == "SIFOrigem")
                connect(edt, &TNumEdit::OnExit, this,
                        [this, edt] { guarded([&] { edtOrigemExit(edt); }); });
            else
                connect(edt, &TNumEdit::OnExit, this,
                        [this, edt] { guarded([&] { validarCodigo(edt); }); });
        }
    }
    for (QToolButton* btn : {btnDocumento, btnLoteOrigem})
        connect(btn, &QToolButton::clicked, this, [this, btn] { guarded([&] { btnClick(btn); }); });
    for (QLineEdit* edt : {edtDocumento, edtLoteOrigem})
        connect(edt, &QLineEdit::editingFinished, this,
                [this, edt] { guarded([&] { edtOrigemExit(edt); }); });
}

// ---- start-up and tabs --------------------------------------------------------

void TF_BloqueioProducao::FormCreate() {
    TF_Single_Form5::FormCreate();
    B_Bloquear->setEnabled(false);
    B_Desbloquear->setEnabled(false);
}

void TF_BloqueioProducao::FormShow() {
    db::Query parametros(Data_Base());
    parametros.setSql({"select COALESCE(ATIVA_BLOQUEIO_DEVOLUCAO,0) ATIVA",
                       "  from NORDA_VEN.PARAMETROS where CODIGO_EMPRESA = :codigo_empresa"});
    parametros.param("codigo_empresa").setInteger(EmpresaAtual().toInt());
    parametros.open();
    V_AtivaBloqueioDevolucao = parametros.isEmpty() ? 0 : parametros.field("ATIVA").asInteger();
    PgC_ControleQualidade->setTabVisible(AbaDevolucoes, V_AtivaBloqueioDevolucao == 1);

    TF_Single_Form5::FormShow();

    vExecutandoOnExit = false;
    lblMostrarMenosMais->setText("Mostar Mais");
    pnlFiltros2->setVisible(false);

    Q_Linha->close();
    Q_Linha->open();
    empresaCorrente = Q_Linha->isEmpty() ? 0 : Q_Linha->field("CODIGO_EMPRESA").asInteger();

    {
        const QSignalBlocker quiet(PgC_ControleQualidade);
        PgC_ControleQualidade->setCurrentIndex(AbaEtiquetas);
    }
    colourDateFields();
    Spb_DetalhesBloqueio->setEnabled(!Q_LoteEntrada->isEmpty());
    Spb_DetalhesDocumentosBloqueio->setEnabled(!Qr_Bloqueio_Lote_Entrada->isEmpty());
    Spb_DetalhesDevolucaoBloqueio->setEnabled(false);
    setWindowState(windowState() | Qt::WindowMaximized);
}

int TF_BloqueioProducao::activeTab() const {
    return PgC_ControleQualidade->currentIndex();
}

void TF_BloqueioProducao::PgC_ControleQualidadeChange() {
    if (activeTab() == AbaEtiquetas) {
        B_Bloquear->setEnabled(false);
        B_Desbloquear->setEnabled(false);
        B_ConsultaEtiqueta->setEnabled(false);
        Spb_DetalhesBloqueio->setEnabled(false);
        Q_LoteEntrada->close();
        if (edtEmpresa->Value() != 0 && edtAlmoxarifado->Value() != 0)
            B_LocalizarClick();
        return;
    }
    B_Bloquear->setEnabled(false);
    Spb_DetalhesBloqueio->setEnabled(false);
    B_ConsultaEtiqueta->setEnabled(false);
    if (edtEmpresa->Value() != 0)
        B_LocalizarClick();
}

void TF_BloqueioProducao::FormKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift) {
    TF_Single_Form5::FormKeyDown(Sender, Key, Shift);
    if (Key != Qt::Key_F3)
        return;
    // F3 in a code field clicks its lookup button; the origin filters have none.
    if (Sender == edtEmpresa) {
        btnEmpresa->click();
        return;
    }
    const CodeFilter* f = filterOf(Sender);
    if (!f || f->suffix == "RastreioOrigem" || f->suffix == "SIFOrigem")
        return;
    f->btn->click();
}

const TF_BloqueioProducao::CodeFilter* TF_BloqueioProducao::filterOf(QObject* widget) const {
    for (const CodeFilter& f : codeFilters_)
        if (f.edt == widget || f.btn == widget)
            return &f;
    return nullptr;
}

void TF_BloqueioProducao::warn(const QString& text) {
    QMessageBox::warning(this, windowTitle(), text, QMessageBox::Ok);
}

void TF_BloqueioProducao::colourDateFields() {
    for (QWidget* w : std::initializer_list<QWidget*>{
             edtDataBloqueioIni, edtDataBloqueioFim, edtDataProducaoIni, edtDataProducaoFim,
             edtDataEmbalagemIni, edtDataEmbalagemFim, edtDataAbateIni, edtDataAbateFim,
             edtEtiqueta, Edt_DataBloqueioInicio, Edt_DataBloqueioFinal, ComboOperador,
             Edt_Documento, Edt_PeriodoInicio, Edt_PeriodoFinal, ComboOperadorDevolucao,
             Edt_DocumentoDevolucao})
        ui::colourByState(w);
}

void TF_BloqueioProducao::closeLists() {
    Q_LoteEntrada->close();
    Qr_Bloqueio_Lote_Entrada->close();
    Qr_Bloqueio_Devolucao->close();
}

// ---- lookups and validation ---------------------------------------------------

db::Variant TF_BloqueioProducao::pesquisar(const QString& sql, int defaultOperator,
                                           const QString& orderField) {
    return F_PesquisaGlobal5->Open(sql, 1, 2, defaultOperator, pgWordSearch, orderField);
}

QString TF_BloqueioProducao::lookupStatement(QToolButton* button) const {
    const int lc = empresaCorrente;
    const QString name = button->objectName();
    if (name == "btnProduto")
        return "SELECT CODIGO_PRODUTO \"Código\", DESCRICAO \"Descrição\" FROM NORDA_VEN.PRODUTO "
               "ORDER BY DESCRICAO";
    if (name == "btnCamara")
        return "SELECT * FROM (SELECT CODIGO_CAMARA \"Código\", DESCRICAO || ' - ' || "
               "CODIGO_CAMARA "
               "\"Câmara\", NUMERO_CAMARA \"Número Câmara\" FROM NORDA_MAT.CAMARA) TMP "
               "ORDER BY \"Câmara\"";
    if (name == "btnPallet")
        return "SELECT ID_PALLET \"Código\", DATA_ABERTURA \"Data Abertura\" FROM NORDA_PCP.PALLET "
               "ORDER BY DATA_ABERTURA DESC";
    if (name == "btnEndereco") {
        QString sql =
            "SELECT E.ID_ENDERECO_ALMOXARIFADO \"Código\", E.DESCRICAO \"Descrição\" "
            "FROM NORDA_MAT.ENDERECO_ALMOXARIFADO E "
            "JOIN NORDA_MAT.ALMOXARIFADO A ON E.CODIGO_ALMOXARIFADO = A.CODIGO_ALMOXARIFADO "
            "WHERE A.CODIGO_EMPRESA = " +
            byLookupCompany("A.CODIGO_EMPRESA", lc);
        const long long camara = static_cast<long long>(edtCamara->Value());
        if (camara > 0)
            sql += " AND E.ID_CAMARA = " + QString::number(camara);
        return sql + " ORDER BY E.ID_ENDERECO_ALMOXARIFADO";
    }
    if (name == "btnOrdemVenda")
        return "SELECT OV.ID_ORDEM_VENDA \"Código\", OV.DESCRICAO \"Descrição\" "
               "FROM NORDA_VEN.ORDEM_VENDA OV JOIN NORDA_FIS.PAIS P ON OV.PAIS_DESTINO = P.ID_PAIS "
               "WHERE OV.CODIGO_EMPRESA = " +
               byLookupCompany("OV.CODIGO_EMPRESA", lc) + " ORDER BY OV.DATA_CRIACAO DESC";
    if (name == "btnDestino")
        return "SELECT ID_DESTINO_ABATE \"Código\", SIGLA \"Sigla\", DESCRICAO \"Descrição\" "
               "FROM NORDA_PEC.DESTINO_ABATE WHERE TIPO_DESTINO = 'D' AND ATIVO = 1";
    if (name == "btnRecepcao" || name == "btnOrdemRecebimento")
        return "SELECT P.ID_RECEPCAO_PRODUTO \"Recepção Produto\", P.DATA_RECEPCAO \"Data "
               "Recepção\", "
               "P.NUMERO_NOTA_ENTRADA \"Nota Entrada\", P.ID_ENTIDADE \"Fornecedor\", "
               "E.NOME \"Razão Social\" FROM NORDA_VEN.RECEPCAO_PRODUTO P "
               "LEFT JOIN NORDA_VEN.ENTIDADE E ON P.ID_ENTIDADE = E.ID_ENTIDADE "
               "WHERE P.CODIGO_EMPRESA = " +
               byLookupCompany("P.CODIGO_EMPRESA", lc) + " ORDER BY P.ID_RECEPCAO_PRODUTO DESC";
    if (name == "btnBO")
        return "SELECT O.ID_BOLETIM_OCORRENCIA_DEV \"Número\", O.DATA \"Data\", "
               "O.CODIGO_CLIENTE \"Cliente\", C.RAZAO_SOCIAL \"Razão Social\" "
               "FROM NORDA_VEN.BOLETIM_OCORRENCIA_DEV O "
               "JOIN NORDA_FIN.CLIENTE C ON O.CODIGO_CLIENTE = C.CODIGO_CLIENTE";
    const int receivingOrder = static_cast<int>(edtOrdemRecebimento->Value());
    const QString base = originBase(lc, receivingOrder);
    if (name == "btnRastreioOrigem")
        return originColumns({"ID Rastreio Origem", "ID Ordem Recebimento", "Documento", "SIF",
                              "Lote", "Fornecedor", "Razão Social", "Cidade"}) +
               base + " ORDER BY O.ID_RECEPCAO_ITEM_RASTREADO DESC";
    if (name == "btnDocumento")
        return originColumns({"Documento", "ID Ordem Recebimento", "ID Rastreio Origem", "SIF",
                              "Lote", "Fornecedor", "Razão Social", "Cidade"}) +
               base + " ORDER BY O.ID_RECEPCAO_PRODUTO DESC, O.DOCUMENTO";
    if (name == "btnSIFOrigem")
        return originColumns({"SIF", "ID Ordem Recebimento", "ID Rastreio Origem", "Documento",
                              "Lote", "Fornecedor", "Razão Social", "Cidade"}) +
               base + " ORDER BY O.ID_RECEPCAO_PRODUTO DESC, O.SIF";
    if (name == "btnLoteOrigem")
        return originColumns({"Lote", "ID Ordem Recebimento", "ID Rastreio Origem", "Documento",
                              "SIF", "Fornecedor", "Razão Social", "Cidade"}) +
               base + " ORDER BY O.ID_RECEPCAO_PRODUTO DESC, O.LOTE";
    return {};
}

void TF_BloqueioProducao::btnClick(QToolButton* Sender) {
    const QString sql = lookupStatement(Sender);
    if (!Sender->isEnabled() || sql.isEmpty())
        return;
    const QString suffix = Sender->objectName().mid(3);
    QWidget* field = findChild<QWidget*>("edt" + suffix);
    if (field)
        field->setFocus();
    const Variant chosen = pesquisar(sql, 3, QString());
    if (chosen.isNull() || !field)
        return;
    if (auto* numeric = qobject_cast<TNumEdit*>(field)) {
        numeric->setText(chosen.toString());
        if (suffix == "RastreioOrigem" || suffix == "SIFOrigem")
            edtOrigemExit(numeric);
        else
            validarCodigo(numeric);
    } else if (auto* text = qobject_cast<QLineEdit*>(field)) {
        text->setText(chosen.toString());
        edtOrigemExit(text);
    }
}

void TF_BloqueioProducao::btnEmpresaClick() {
    const Variant chosen = pesquisar(
        "SELECT * FROM (SELECT codigo_empresa \"Código\", razao_social \"Razão Social\" "
        "FROM NORDA_FIS.EMPRESA WHERE norda.permissao_empresa(codigo_empresa) = 1 "
        "UNION SELECT 0 \"Código\", '<Todas>' \"Razão Social\" FROM DUAL) TMP ORDER BY \"Código\"",
        1, QString());
    if (chosen.isNull())
        return;
    edtEmpresa->setText(chosen.toString());
    edtEmpresaExit();
}

void TF_BloqueioProducao::btnAlmoxarifadoClick() {
    const long long empresa = static_cast<long long>(edtEmpresa->Value());
    if (empresa <= 0) {
        warn("A empresa deve ser informada para realizar esta pesquisa.");
        edtEmpresa->setFocus();
        return;
    }
    edtAlmoxarifado->setFocus();
    const Variant chosen = pesquisar("SELECT codigo_almoxarifado \"Código\", nome \"Almoxarifado\" "
                                     "FROM NORDA_MAT.V_ALMOXARIFADO WHERE codigo_empresa = " +
                                         QString::number(empresa) + " ORDER BY codigo_almoxarifado",
                                     3, QString());
    if (chosen.isNull())
        return;
    edtAlmoxarifado->setValue(chosen.toDouble());
    edtAlmoxarifadoExit();
}

void TF_BloqueioProducao::btnLinhaProdClick() {
    const long long empresa = static_cast<long long>(edtEmpresa->Value());
    QString sql = "SELECT ID_LINHA_PRODUCAO \"Código\", ID_LINHA_PRODUCAO || ' - ' || DESCRICAO "
                  "\"Descrição\" FROM NORDA_PCP.LINHA_PRODUCAO WHERE ATIVA = 1 AND CODIGO_EMPRESA "
                  "IN (SELECT CODIGO_EMPRESA FROM NORDA.EMPRESAS_PERMITIDAS)";
    if (empresa != 0)
        sql += " AND CODIGO_EMPRESA = " + QString::number(empresa);
    edtLinhaProd->setFocus();
    const Variant chosen = pesquisar(sql + " ORDER BY ID_LINHA_PRODUCAO", 3, QString());
    if (chosen.isNull())
        return;
    edtLinhaProd->setValue(chosen.toDouble());
    edtLinhaProdExit();
}

void TF_BloqueioProducao::btnOrdemProducaoClick() {
    const long long empresa = static_cast<long long>(edtEmpresa->Value());
    QString sql = "SELECT TP.ID_TABELA_PCP \"Código\", TP.DESCRICAO \"Descrição\", "
                  "TP.DATA_PROGRAMACAO \"Data Programação\", LP.DESCRICAO \"Linha Produção\" "
                  "FROM NORDA_PCP.TABELA_PCP TP JOIN NORDA_PCP.LINHA_PRODUCAO LP "
                  "ON TP.ID_LINHA_PRODUCAO = LP.ID_LINHA_PRODUCAO WHERE TP.CODIGO_EMPRESA IN "
                  "(SELECT CODIGO_EMPRESA FROM NORDA.EMPRESAS_PERMITIDAS)";
    if (empresa != 0)
        sql += " AND TP.CODIGO_EMPRESA = " + QString::number(empresa);
    edtOrdemProducao->setFocus();
    const Variant chosen = pesquisar(sql + " ORDER BY TP.DATA_PROGRAMACAO DESC", 3, QString());
    if (chosen.isNull())
        return;
    edtOrdemProducao->setValue(chosen.toDouble());
    edtOrdemProducaoExit();
}

bool TF_BloqueioProducao::validarCodigo(TNumEdit* Sender) {
    const CodeFilter* f = filterOf(Sender);
    if (!f)
        return true;
    const QString text = Sender->text().trimmed();
    if (text.isEmpty() || text == "0") {
        f->txt->setText(f->emptyText);
        return true;
    }
    db::Query q(Data_Base());
    q.setSqlText(validationStatement(f->suffix));
    q.param("CHAVE").setInteger(static_cast<long long>(Sender->Value()));
    if (db::Param* lc = q.findParam("LC"))
        lc->setInteger(empresaCorrente);
    q.open();
    if (q.isEmpty()) {
        warn("ATENÇÃO! " + f->suffix + " não localizada" + ".Por favor verifique.");
        f->txt->clear();
        Sender->setFocus();
        return false;
    }
    f->txt->setText(q.field("DESCRICAO").asString());
    return true;
}

void TF_BloqueioProducao::edtEmpresaExit() {
    const double empresa = double(edtEmpresa->Value());
    if (empresa == 0) {
        lblEmpresa->setText("<Todas>");
        return;
    }
    const Variant nome =
        BuscaValor("NORDA_FIS.EMPRESA", "Razao_Social", "Codigo_empresa", "", Variant(empresa));
    if (nome.isNull()) {
        warn("Empresa não Encontrada!");
        edtEmpresa->clear();
        lblEmpresa->clear();
        edtEmpresa->setFocus();
        return;
    }
    lblEmpresa->setText(nome.toString());
}

void TF_BloqueioProducao::edtAlmoxarifadoExit() {
    const double empresa = double(edtEmpresa->Value());
    const double almoxarifado = double(edtAlmoxarifado->Value());
    if (almoxarifado == 0 || empresa == 0) {
        lblAlmoxarifado->setText("<Todos>");
        return;
    }
    const Variant nome =
        BuscaValor("NORDA_MAT.V_ALMOXARIFADO", "NOME", "CODIGO_ALMOXARIFADO",
                   "CODIGO_EMPRESA = " + QString::number(static_cast<long long>(empresa)),
                   Variant(almoxarifado));
    if (nome.isNull()) {
        warn("Almoxarifado inválido ou não cadastrado no Sistema!");
        edtAlmoxarifado->setFocus();
        lblAlmoxarifado->setText("<Todos>");
        return;
    }
    lblAlmoxarifado->setText(nome.toString());
}

void TF_BloqueioProducao::edtLinhaProdExit() {
    const double linha = double(edtLinhaProd->Value());
    if (linha == 0) {
        lblLinhaProd->setText("<Todas>");
        return;
    }
    const Variant nome = BuscaValor("NORDA_PCP.LINHA_PRODUCAO", "DESCRICAO", "ID_LINHA_PRODUCAO",
                                    "", Variant(linha));
    if (nome.isNull()) {
        warn("Linha de produção inválida ou não cadastrada no Sistema!");
        edtLinhaProd->setFocus();
        lblLinhaProd->setText("<Todas>");
        return;
    }
    lblLinhaProd->setText(nome.toString());
}

void TF_BloqueioProducao::edtOrdemProducaoExit() {
    const double ordem = double(edtOrdemProducao->Value());
    if (ordem == 0) {
        txtOrdemProducao->setText("<Todas>");
        return;
    }
    const Variant nome =
        BuscaValor("NORDA_PCP.TABELA_PCP", "DESCRICAO", "ID_TABELA_PCP", "", Variant(ordem));
    if (nome.isNull()) {
        warn("Ordem de produção inválida ou não cadastrada no Sistema!");
        edtOrdemProducao->setFocus();
        txtOrdemProducao->setText("<Todas>");
        return;
    }
    txtOrdemProducao->setText(nome.toString());
}

void TF_BloqueioProducao::edtOrigemExit(QWidget* Sender) {
    if (auto* numeric = qobject_cast<TNumEdit*>(Sender)) {
        QLabel* txt = numeric == edtRastreioOrigem ? txtRastreioOrigem : txtSIFOrigem;
        txt->setText(numeric->Value() <= 0 ? "<Todos>" : QString());
    } else if (auto* text = qobject_cast<QLineEdit*>(Sender)) {
        QLabel* txt = text == edtDocumento ? txtDocumento : txtLoteOrigem;
        txt->setText(text->text().isEmpty() ? "<Todos>" : QString());
    }
}

void TF_BloqueioProducao::setCode(TNumEdit* field, double value) {
    field->setValue(value);
    if (field == edtEmpresa)
        edtEmpresaExit();
    else if (field == edtAlmoxarifado)
        edtAlmoxarifadoExit();
    else if (field == edtLinhaProd)
        edtLinhaProdExit();
    else if (field == edtOrdemProducao)
        edtOrdemProducaoExit();
    else
        validarCodigo(field);
}

void TF_BloqueioProducao::clearCode(TNumEdit* field) {
    setCode(field, 0);
}

// ---- filters -------------------------------------------------------------------

void TF_BloqueioProducao::RdG_SituacaoClick() {
    Q_LoteEntrada->close();
    if (edtEmpresa->Value() != 0 && edtAlmoxarifado->Value() != 0)
        B_LocalizarClick();
}

void TF_BloqueioProducao::fillDatePair(QCheckBox* box, ui::DateEdit* start, ui::DateEdit* end,
                                       bool withTime) {
    if (!box->isChecked())
        return;
    const QDateTime now = db::fromDays(DataHoraServidor());
    const QDateTime value = withTime ? now : QDateTime(now.date(), QTime(0, 0));
    for (ui::DateEdit* field : {start, end})
        if (field->isEmpty())
            field->setValue(value);
}

void TF_BloqueioProducao::ckbDataClick(QCheckBox* Sender) {
    const QString y = Sender->objectName().mid(3);
    auto* start = findChild<ui::DateEdit*>("edt" + y + "Ini");
    auto* end = findChild<ui::DateEdit*>("edt" + y + "Fim");
    Q_LoteEntrada->close();
    start->clearValue();
    end->clearValue();
    if (Sender->isChecked()) {
        start->setEnabled(true);
        end->setEnabled(true);
        if (ckbEtiqueta->isChecked()) {
            ckbEtiqueta->setChecked(false);
            ckbEtiquetaClick();
        }
        if (start->isVisible())
            start->setFocus();
        fillDatePair(ckbDataBloqueio, edtDataBloqueioIni, edtDataBloqueioFim, false);
        fillDatePair(ckbDataProducao, edtDataProducaoIni, edtDataProducaoFim, false);
        fillDatePair(ckbDataEmbalagem, edtDataEmbalagemIni, edtDataEmbalagemFim, true);
    } else {
        start->setEnabled(false);
        end->setEnabled(false);
    }
    colourDateFields();
}

void TF_BloqueioProducao::ckbEtiquetaClick() {
    if (ckbEtiqueta->isChecked()) {
        for (QCheckBox* box : {ckbDataBloqueio, ckbDataProducao, ckbDataAbate}) {
            if (box->isChecked()) {
                box->setChecked(false);
                ckbDataClick(box);
            }
        }
        edtEtiqueta->clear();
        edtEtiqueta->setEnabled(true);
        ckbEtiqueta->setFocus();
    } else {
        edtEtiqueta->clear();
        edtEtiqueta->setEnabled(false);
    }
    ui::colourByState(edtEtiqueta);
}

void TF_BloqueioProducao::ckbxListarSomenteProdSemLinhaClick() {
    const bool semLinha = ckbxListarSomenteProdSemLinha->isChecked();
    edtLinhaProd->setEnabled(!semLinha);
    btnLinhaProd->setEnabled(!semLinha);
    lblLinhaProd->setEnabled(!semLinha);
    if (semLinha) {
        edtLinhaProd->setValue(0);
        lblLinhaProd->setText("<Todas>");
    }
}

void TF_BloqueioProducao::lblMostrarMenosMaisClick() {
    if (lblMostrarMenosMais->text() != "Mostar Menos") {
        pnlFiltros2->setFixedHeight(168);
        pnlFiltros2->setVisible(true);
        lblMostrarMenosMais->setText("Mostar Menos");
    } else {
        pnlFiltros2->setVisible(false);
        lblMostrarMenosMais->setText("Mostar Mais");
    }
}

void TF_BloqueioProducao::lblMostrarRastreioOrigemClick() {
    if (lblMostrarRastreioOrigem->text() != "Ocultar Rastreio Origem") {
        pnlFiltrosRastreioOrigem->setFixedHeight(121);
        pnlFiltrosRastreioOrigem->setVisible(true);
        lblMostrarRastreioOrigem->setText("Ocultar Rastreio Origem");
    } else {
        pnlFiltrosRastreioOrigem->setVisible(false);
        lblMostrarRastreioOrigem->setText("Mostrar Rastreio Origem");
    }
}

void TF_BloqueioProducao::edtEtiquetaExit() {
    const QString typed = edtEtiqueta->text();
    if (typed.isEmpty())
        return;
    const QString trimmed = typed.trimmed();
    const bool pallet = trimmed.startsWith(QLatin1Char('P'));
    const QString number = pallet ? trimmed.mid(1) : typed;

    db::Query q(Data_Base());
    q.setSql({"select AL.CODIGO_EMPRESA, LE.CODIGO_ALMOXARIFADO, LE.SEQUENCIAL_PRODUTO,",
              "       P.CODIGO_PRODUTO", "  from NORDA_PCP.LOTE_ENTRADA LE",
              "  join NORDA_MAT.ALMOXARIFADO AL ON LE.CODIGO_ALMOXARIFADO = AL.CODIGO_ALMOXARIFADO",
              "  join NORDA_VEN.PRODUTO P ON LE.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO",
              " where LE.CANCELADO = 0", "   and LE.EXPEDIDO = 0",
              pallet ? "   and LE.ID_PALLET = :NUMERO" : "   and LE.NUMERO_CAIXA = :NUMERO"});
    q.param("NUMERO").setText(number);
    // A pallet code that is no number matches no pallet; the server is not asked.
    bool palletNumber = true;
    if (pallet)
        number.toLongLong(&palletNumber);
    if (palletNumber)
        q.open();
    if (!palletNumber || q.isEmpty()) {
        warn("ATENÇÃO! Etiqueta não localizada. Por favor verifique.");
        edtEtiqueta->clear();
        clearCode(edtEmpresa);
        clearCode(edtAlmoxarifado);
        clearCode(edtProduto);
        return;
    }
    setCode(edtEmpresa, q.field("CODIGO_EMPRESA").asFloat());
    setCode(edtAlmoxarifado, q.field("CODIGO_ALMOXARIFADO").asFloat());
    setCode(edtProduto, q.field("CODIGO_PRODUTO").asFloat());
    if (pallet) {
        setCode(edtPallet, number.toDouble());
        edtEtiqueta->clear();
    }
    if (!vExecutandoOnExit) {
        vExecutandoOnExit = true;
        try {
            B_LocalizarClick();
            if (pallet)
                clearCode(edtPallet);
        } catch (...) {
            // The search has shown its own messages; nothing more to say here.
        }
    }
    vExecutandoOnExit = false;
}

// ---- search ----------------------------------------------------------------------

void TF_BloqueioProducao::B_LocalizarClick() {
    closeLists();
    if (activeTab() == AbaDocumentos) {
        Qr_Bloqueio_Lote_Entrada->open();
        return;
    }
    if (activeTab() == AbaDevolucoes) {
        Qr_Bloqueio_Devolucao->open();
        return;
    }
    searchLabels();
}

bool TF_BloqueioProducao::checkDateRange(QCheckBox* box, ui::DateEdit* start, ui::DateEdit* end,
                                         const QString& what) {
    if (!box->isChecked())
        return true;
    if (start->days() <= 0) {
        warn("ATENÇÃO! É necessário informar a " + what + " Inicial. Por favor verifique.");
        start->setFocus();
        return false;
    }
    if (end->days() <= 0) {
        warn("ATENÇÃO! É necessário informar a " + what + " Final. Por favor verifique.");
        end->setFocus();
        return false;
    }
    if (start->days() > end->days()) {
        warn("ATENÇÃO! A " + what + " Final deverá ser maior ou igual a " + what +
             " Inicial. Por favor verifique.");
        end->setFocus();
        return false;
    }
    return true;
}

bool TF_BloqueioProducao::checkOrigin(double value, const QString& text, const QString& keyColumn,
                                      const QString& opening) {
    const long long receivingOrder = static_cast<long long>(edtOrdemRecebimento->Value());
    const Variant count =
        BuscaValor("NORDA_PCP.RECEPCAO_ITEM_RASTREADO", "count(1) qtde", keyColumn,
                   "ID_RECEPCAO_PRODUTO = " + QString::number(receivingOrder),
                   text.isNull() ? Variant(value) : Variant(text));
    if (count.toInt() > 0)
        return true;
    warn(opening + (text.isNull() ? QString::number(static_cast<long long>(value)) : text) +
         "\" não pertence a Ordem de Recebimento \"" + QString::number(receivingOrder) + "\"!");
    return false;
}

bool TF_BloqueioProducao::searchLabels() {
    db::Query& q = *Q_LoteEntrada;
    AlternaFiltroSQL(q, kSecoesLoteEntrada, false);
    bool filtered = false;
    auto on = [&](const QString& section, bool countsAsFilter = true) {
        AlternaFiltroSQL(q, {section}, true);
        filtered = filtered || countsAsFilter;
    };
    auto code = [](TNumEdit* field) { return static_cast<long long>(field->Value()); };

    if (!edtEtiqueta->text().trimmed().isEmpty()) {
        edtEtiquetaExit();
        on("P_ETIQUETA");
        q.param("NUMERO_CAIXA").setText(edtEtiqueta->text());
    }
    if (code(edtEmpresa) == 0) {
        warn("Atenção! Informe o campo Empresa!");
        edtEmpresa->setFocus();
        return false;
    }
    if (code(edtAlmoxarifado) == 0) {
        warn("Atenção! Informe o campo Almoxarifado!");
        edtAlmoxarifado->setFocus();
        return false;
    }

    struct Range {
        QCheckBox* box;
        ui::DateEdit *start, *end;
        QString section, what, param;
    };
    const Range ranges[] = {
        {ckbDataBloqueio, edtDataBloqueioIni, edtDataBloqueioFim, "P_DATA_BLOQUEIO",
         "Data Bloqueio", "DATA_BLOQUEIO"},
        {ckbDataProducao, edtDataProducaoIni, edtDataProducaoFim, "P_DATA_PRODUCAO",
         "Data Bloqueio", "DATA_PRODUCAO"},
        {ckbDataEmbalagem, edtDataEmbalagemIni, edtDataEmbalagemFim, "P_DATA_EMBALAGEM",
         "Data Embalagem", "DATA_EMBALAGEM"},
        {ckbDataAbate, edtDataAbateIni, edtDataAbateFim, "P_DATA_ABATE", "Data Bloqueio",
         "DATA_ABATE"},
    };
    for (const Range& r : ranges) {
        if (!r.box->isChecked())
            continue;
        if (!checkDateRange(r.box, r.start, r.end, r.what))
            return false;
        on(r.section);
        // The packing pair keeps its time of day; the others are whole days.
        if (r.start->kind() == ui::DateEdit::Kind::DateTime) {
            q.param(r.param + "_INI").setDateTime(r.start->value());
            q.param(r.param + "_FIM").setDateTime(r.end->value());
        } else {
            q.param(r.param + "_INI").setDate(r.start->value().date());
            q.param(r.param + "_FIM").setDate(r.end->value().date());
        }
    }

    struct Code {
        TNumEdit* field;
        QString section, param;
    };
    on("P_EMPRESA");
    q.param("CODIGO_EMPRESA").setInteger(code(edtEmpresa));
    on("P_ALMOXARIFADO");
    q.param("CODIGO_ALMOXARIFADO").setInteger(code(edtAlmoxarifado));
    if (ckbxListarSomenteProdSemLinha->isChecked()) {
        on("P_SEM_LINHA_PRODUCAO", false);
    } else if (code(edtLinhaProd) > 0) {
        on("P_LINHA_PRODUCAO");
        q.param("ID_LINHA_PRODUCAO").setInteger(code(edtLinhaProd));
    }
    const Code codes[] = {
        {edtCamara, "P_CAMARA", "ID_CAMARA"},
        {edtEndereco, "P_ENDERECO", "ID_ENDERECO_ALMOXARIFADO"},
        {edtPallet, "P_PALLET", "ID_PALLET"},
        {edtOrdemProducao, "P_ORDEM_PRODUCAO", "ID_TABELA_PCP"},
        {edtOrdemVenda, "P_ORDEM_VENDA", "ID_ORDEM_VENDA"},
        {edtDestino, "P_DESTINO", "ID_DESTINO_ABATE"},
        {edtProduto, "P_PRODUTO", "CODIGO_PRODUTO"},
    };
    for (const Code& c : codes) {
        if (code(c.field) > 0) {
            on(c.section);
            q.param(c.param).setInteger(code(c.field));
        }
    }
    if (!edtRastreabilidade->text().trimmed().isEmpty()) {
        on("P_RASTREABILIDADE");
        q.param("RASTREABILIDADE").setText(edtRastreabilidade->text());
    }
    if (!edtSIF->text().trimmed().isEmpty()) {
        on("P_SIF");
        q.param("SIF").setText(edtSIF->text());
    }
    if (code(edtRecepcao) > 0) {
        on("P_RECEPCAO");
        q.param("ID_RECEPCAO_PRODUTO").setInteger(code(edtRecepcao));
    }
    if (code(edtBO) > 0) {
        on("P_BO");
        q.param("ID_BOLETIM_OCORRENCIA_DEV").setInteger(code(edtBO));
    }
    if (RdG_SituacaoEtiquetas->ItemIndex() == 0)
        on("P_ETIQUETAS_ATIVAS", false);
    if (code(edtOrdemRecebimento) > 0) {
        on("P_ORDEM_RECEBIMENTO");
        q.param("ID_RECEPCAO_ORIGEM").setInteger(code(edtOrdemRecebimento));
    }

    // Origin filters, each checked against the receiving order before it applies.
    const bool checkOrder = code(edtOrdemRecebimento) > 0;
    if (code(edtRastreioOrigem) > 0) {
        if (checkOrder &&
            !checkOrigin(double(code(edtRastreioOrigem)), QString(), "ID_RECEPCAO_ITEM_RASTREADO",
                         "Atenção! O Rastreio Origem \""))
            return false;
        on("P_ID_RASTREIO_ORIGEM");
        q.param("ID_RASTREIO_ORIGEM").setInteger(code(edtRastreioOrigem));
    }
    if (!edtDocumento->text().isEmpty()) {
        if (checkOrder &&
            !checkOrigin(0, edtDocumento->text(), "DOCUMENTO", "Atenção! O Documento Origem \""))
            return false;
        on("P_DOCUMENTO_ORIGEM");
        q.param("DOCUMENTO_ORIGEM").setText(edtDocumento->text());
    }
    if (!edtLoteOrigem->text().isEmpty()) {
        if (checkOrder &&
            !checkOrigin(0, edtLoteOrigem->text(), "LOTE", "Atenção! O Lote Origem \""))
            return false;
        on("P_LOTE_ORIGEM");
        q.param("LOTE_ORIGEM").setText(edtLoteOrigem->text());
    }
    if (code(edtSIFOrigem) > 0) {
        if (checkOrder &&
            !checkOrigin(double(code(edtSIFOrigem)), QString(), "SIF", "Atenção! O SIF Origem \""))
            return false;
        on("P_SIF_ORIGEM");
        q.param("SIF_ORIGEM").setText(edtSIFOrigem->text());
    }

    if (!filtered &&
        QMessageBox::question(this, windowTitle(),
                              "ATENÇÃO! Não foi utilizado nenhum filtro de consulta, isto poderá "
                              "deixar a consulta lenta. Deseja prosseguir?",
                              QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return false;

    q.param("BLOQUEADO").setInteger(RdG_Situacao->ItemIndex());
    q.param("selecionar").setInteger(0);
    q.param("ATIVA_BLOQUEIO_DEVOLUCAO").setInteger(V_AtivaBloqueioDevolucao);
    q.open();
    searchedOnce_ = true;
    return true;
}

// ---- list states -----------------------------------------------------------------

void TF_BloqueioProducao::labelButtonStates() {
    const bool rows = Q_LoteEntrada->active() && !Q_LoteEntrada->isEmpty();
    if (!rows) {
        for (QWidget* w : std::initializer_list<QWidget*>{B_ConsultaEtiqueta, B_Bloquear,
                                                          B_Desbloquear, Spb_DetalhesBloqueio})
            w->setEnabled(false);
        return;
    }
    const bool bloqueada = Q_LoteEntrada->field("SITUACAO_BLOQUEIO").asInteger() == 1;
    const bool todos = RdG_Situacao->ItemIndex() == 2;
    B_ConsultaEtiqueta->setEnabled(true);
    B_Bloquear->setEnabled(todos || !bloqueada);
    B_Desbloquear->setEnabled(todos || bloqueada);
    Spb_DetalhesBloqueio->setEnabled(bloqueada);
}

void TF_BloqueioProducao::Q_LoteEntradaAfterOpen() {
    cxGridLoteEntrada->setColumnFormat(cxGridLoteEntrada->columnIndex("PESO"), ",0.000");
    labelButtonStates();
}

void TF_BloqueioProducao::Q_LoteEntradaAfterScroll() {
    labelButtonStates();
}

void TF_BloqueioProducao::Q_LoteEntradaAfterClose() {
    labelButtonStates();
    zerarTotais(AbaEtiquetas);
}

void TF_BloqueioProducao::cxGridLoteEntradaDblClick() {
    if (B_ConsultaEtiqueta->isEnabled())
        B_ConsultaEtiqueta->click();
}

void TF_BloqueioProducao::B_LimparFiltroClick() {
    RdG_Situacao->setItemIndex(0);
    for (TNumEdit* field : {edtAlmoxarifado, edtLinhaProd, edtProduto, edtOrdemProducao, edtCamara,
                            edtEndereco, edtPallet, edtOrdemVenda, edtRecepcao, edtBO, edtDestino})
        field->setValue(0);
    edtRastreabilidade->clear();
    edtSIF->clear();
    for (QLabel* txt : {lblAlmoxarifado, txtProduto, txtEndereco, txtBO, txtDestino})
        txt->setText("<Todos>");
    for (QLabel* txt :
         {lblLinhaProd, txtOrdemProducao, txtCamara, txtPallet, txtOrdemVenda, txtRecepcao})
        txt->setText("<Todas>");
    RdG_SituacaoEtiquetas->setItemIndex(0);
    if (ckbxListarSomenteProdSemLinha->isChecked()) {
        ckbxListarSomenteProdSemLinha->setChecked(false);
        ckbxListarSomenteProdSemLinhaClick();
    }
    for (QCheckBox* box : {ckbDataBloqueio, ckbDataProducao, ckbDataAbate}) {
        box->setChecked(false);
        ckbDataClick(box);
    }
    ckbEtiqueta->setChecked(false);
    ckbEtiquetaClick();

    // The other tabs' filters.
    CkB_DataBloqueio->setChecked(false);
    Edt_DataBloqueioInicio->clearValue();
    Edt_DataBloqueioFinal->clearValue();
    Edt_DataBloqueioInicio->setEnabled(false);
    Edt_DataBloqueioFinal->setEnabled(false);
    CkB_Documentos->setChecked(false);
    Edt_Documento->clear();
    Edt_Documento->setEnabled(false);
    ComboOperador->setCurrentIndex(-1);
    ComboOperador->setEnabled(false);
    edtSetorResponsavel->setValue(0);
    Lbl_SetorResponsavel->setText("<Todos>");
    edtMotivoBloqueio->setValue(0);
    Lbl_MotivoBloqueio->setText("<Todos>");
    RdG_SituacaoDevolucao->setItemIndex(0);
    CkB_Periodo->setChecked(false);
    Edt_PeriodoInicio->clearValue();
    Edt_PeriodoFinal->clearValue();
    Edt_PeriodoInicio->setEnabled(false);
    Edt_PeriodoFinal->setEnabled(false);
    CkB_DocumentoDevolucao->setChecked(false);
    Edt_DocumentoDevolucao->clear();
    Edt_DocumentoDevolucao->setEnabled(false);
    ComboOperadorDevolucao->setCurrentIndex(-1);
    ComboOperadorDevolucao->setEnabled(false);
    Edt_Pedido->setValue(0);
    Lbl_DescricaoPedido->setText("<Todos>");
    Edt_BO->setValue(0);
    Lbl_DescricaoBO->setText("<Todos>");
    colourDateFields();
    closeLists();
}
