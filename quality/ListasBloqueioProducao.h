#pragma once

class QVBoxLayout;
class QWidget;
class TListaSelecao;

namespace db {
class Query;
}

// The three lists of the quality-control form: each with its object names,
// the fields its totals read and its grid columns.
TListaSelecao* listaEtiquetas(db::Query& query, QWidget* aba, QVBoxLayout* pagina);
TListaSelecao* listaDocumentosBloqueados(db::Query& query, QWidget* aba, QVBoxLayout* pagina);
TListaSelecao* listaDevolucoes(db::Query& query, QWidget* aba, QVBoxLayout* pagina);
