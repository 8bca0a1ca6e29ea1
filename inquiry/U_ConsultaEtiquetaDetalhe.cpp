/*
 * Opens the entry-lot query for one label and either shows its rows modally or warns that there
 * are none. The constructor lays out the grid and binds it to the query held by dados_ while that
 * query is not yet opened by this form. exibirDetalhes then opens it with the lot and slaughter
 * date, and the same bound query decides between window and warning.
 */
#include "inquiry/U_ConsultaEtiquetaDetalhe.h"

#include "host/U_Datamodule_Library.h"
#include "inquiry/ConsultaEtiquetaDados.h"
#include "platform/db/Query.h"
#include "platform/ui/DataGrid.h"

#include <QVBoxLayout>

#include <QMessageBox>

TF_ConsultaEtiquetaDetalhe::TF_ConsultaEtiquetaDetalhe(QWidget* parent)
    : TF_Single_Form5(parent)
    , dados_(new ConsultaEtiquetaDados(BaseLeitura(), this)) {
    setObjectName(QStringLiteral("F_ConsultaEtiquetaDetalhe"));
    setWindowTitle(QStringLiteral("Detalhes Rastreabilidade"));
    resize(720, 320);

    cxGrid1 = new ui::DataGrid(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->view()->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
    cxGrid1->setColumns({
        ui::GridColumn(QStringLiteral("DATA_ABATE"), QStringLiteral("Data Abate"), 90)
            .withFormat(QStringLiteral("dd/mm/yyyy")),
        ui::GridColumn(QStringLiteral("LOTE_RECEPCAO"), QStringLiteral("Lote/Recepção"), 90),
        ui::GridColumn(QStringLiteral("PROCEDENCIA"), QStringLiteral("Procedência"), 320),
        ui::GridColumn(QStringLiteral("PESO"), QStringLiteral("Peso"), 90)
            .withFormat(QStringLiteral("##,###,##0.000")),
    });
    cxGrid1->setGroupingEnabled(false);
    cxGrid1->setGroupPanelVisible(false);
    // The columns ask for 90 + 90 + 320 + 90 = 590 of the window's 720, hence the fitting.
    cxGrid1->setFitColumnsToWidth(true);
    cxGrid1->setQuery(&dados_->loteEntradaDetalhe());
    formLayout()->addWidget(cxGrid1, 1);
}

TF_ConsultaEtiquetaDetalhe::~TF_ConsultaEtiquetaDetalhe() = default;

void TF_ConsultaEtiquetaDetalhe::exibirDetalhes(std::int64_t idLoteEntrada,
                                                const QDate& dataAbate) {
    dados_->abrirLoteEntradaDetalhe(idLoteEntrada, dataAbate);
    if (!dados_->loteEntradaDetalhe().isEmpty()) {
        exec();
        return;
    }
    // The form itself has not been shown on this path, so the box takes the form's parent as its
    // own and borrows just the title.
    QMessageBox::warning(parentWidget(), windowTitle(),
                         QStringLiteral("Etiqueta informada não possui detalhes!"),
                         QMessageBox::Ok);
}
