#pragma once

#include "host/C_Form5.h"

#include <cstdint>

class ConsultaEtiquetaDados;

namespace ui {
class DataGrid;
}

// "Movimentação de Endereçamento": the addressing moves of one label in a
// read-only grid (cxGrid1) filling the window.
//     auto w = TF_Single_Form5::create<TF_ConsultaEtiquetaEnderecamento>(owner);
//     if (w->abrir(idLoteEntrada)) w->exec();
class TF_ConsultaEtiquetaEnderecamento : public TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_ConsultaEtiquetaEnderecamento(QWidget* parent = nullptr);
    ~TF_ConsultaEtiquetaEnderecamento() override;

    // Opens Q_Enderecamento for the label; false when it has no moves.
    bool abrir(std::int64_t idLoteEntrada);

private:
    ui::DataGrid* cxGrid1;
    ConsultaEtiquetaDados* dados_;
};
