#pragma once

#include "quality/FiltrosCodigo.h"
#include "quality/PesquisaEtiquetas.h"

#include <vector>

// One row of the labels tab's code filters: its field and the filter of the
// search it fills.
struct LinhaFiltro {
    FiltroCodigo filtro;
    FiltroEtiqueta chave;
    bool ligaComoTexto = false; // a numeric field the search binds as typed
};

// The table of the labels tab's code filters: one row per field, in the order
// the search checks them.
const std::vector<LinhaFiltro>& tabelaFiltrosEtiquetas();
