/*
 * Lists when a label entered and left each address, with the chamber and the user. The constructor
 * binds the grid to the query in dados_, and abrir later opens that query for one lot. Nothing is
 * shown or reported here: the caller must call abrir first and decide from its result whether to
 * run exec().
 */
#include "inquiry/U_ConsultaEtiquetaEnderecamento.h"

#include "host/U_Datamodule_Library.h"
#include "inquiry/ConsultaEtiquetaDados.h"
#include "platform/db/Query.h"
#include "platform/ui/DataGrid.h"

#include <QVBoxLayout>

TF_ConsultaEtiquetaEnderecamento::TF_ConsultaEtiquetaEnderecamento(QWidget* parent)
    : TF_Single_Form5(parent)
    , dados_(new ConsultaEtiquetaDados(BaseLeitura(), this)) {
    setObjectName(QStringLiteral("F_ConsultaEtiquetaEnderecamento"));
    setWindowTitle(QStringLiteral("Movimentação de Endereçamento"));
    resize(720, 320);

    cxGrid1 = new ui::DataGrid(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->view()->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
    // In this mask mm is the month and nn the minutes; writing mm after hh would name the month
    // again.
    const QString dataHora = QStringLiteral("dd/mm/yyyy hh:nn:ss");
    cxGrid1->setColumns({
        ui::GridColumn(QStringLiteral("DATA_ENTRADA"), QStringLiteral("Data Entrada"), 120)
            .withFormat(dataHora),
        ui::GridColumn(QStringLiteral("DATA_SAIDA"), QStringLiteral("Data Saída"), 120)
            .withFormat(dataHora),
        ui::GridColumn(QStringLiteral("DESCRICAO_CAMARA"), QStringLiteral("Câmara"), 150),
        ui::GridColumn(QStringLiteral("DESCRICAO_ENDERECO"), QStringLiteral("Endereço"), 150),
        ui::GridColumn(QStringLiteral("USUARIO"), QStringLiteral("Usuário"), 100),
    });
    cxGrid1->setGroupingEnabled(false);
    cxGrid1->setGroupPanelVisible(false);
    cxGrid1->setFitColumnsToWidth(true);
    cxGrid1->setQuery(&dados_->enderecamento());
    formLayout()->addWidget(cxGrid1, 1);
}

TF_ConsultaEtiquetaEnderecamento::~TF_ConsultaEtiquetaEnderecamento() = default;

bool TF_ConsultaEtiquetaEnderecamento::abrir(std::int64_t idLoteEntrada) {
    dados_->abrirEnderecamento(idLoteEntrada);
    // The test is made on the query the grid is bound to, so true means the grid has rows to show.
    return !dados_->enderecamento().isEmpty();
}
