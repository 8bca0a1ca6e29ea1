#pragma once

#include "quality/FiltrosCodigo.h"

#include <vector>

class QLabel;
class QLineEdit;
class QToolButton;
class TF_BloqueioProducao;
class TNumEdit;

// One row of the labels tab's code filters and the form's fields it fills.
struct LinhaFiltro {
    FiltroCodigo filtro;
    TNumEdit* TF_BloqueioProducao::*numero;
    QLineEdit* TF_BloqueioProducao::*texto;
    QToolButton* TF_BloqueioProducao::*botao;
    QLabel* TF_BloqueioProducao::*descricao;
};

// The table of the labels tab's code filters: one row per field, in the order
// the search checks them.
const std::vector<LinhaFiltro>& tabelaFiltrosEtiquetas();
