#pragma once

#include "host/C_Form5.h"

#include <QDate>

#include <cstdint>

class ConsultaEtiquetaDados;

namespace ui {
class DataGrid;
}

// "Detalhes Rastreabilidade": where the meat of a label came from, in a
// read-only grid (cxGrid1).
//     auto w = TF_Single_Form5::create<TF_ConsultaEtiquetaDetalhe>(owner);
//     w->exibirDetalhes(idLoteEntrada, dataAbate); // modal, or a warning
class TF_ConsultaEtiquetaDetalhe : public TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_ConsultaEtiquetaDetalhe(QWidget* parent = nullptr);
    ~TF_ConsultaEtiquetaDetalhe() override;

    // Opens Q_LoteEntradaDetalhe; shows the window modally when it has
    // rows, otherwise the warning "Etiqueta informada não possui detalhes!".
    void exibirDetalhes(std::int64_t idLoteEntrada, const QDate& dataAbate);

private:
    ui::DataGrid* cxGrid1;
    ConsultaEtiquetaDados* dados_;
};
