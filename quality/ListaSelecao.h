#pragma once

#include "platform/ui/GridColumn.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QLabel;
class QToolButton;
class QVBoxLayout;
class QWidget;

namespace db {
class Query;
}
namespace ui {
class DataGrid;
}

// A list with ticks: the grid over its query, the detail button beside it, and
// the bar under it with select all, clear all, invert, export and the running
// totals of the ticked quantity and weight. The tick is the result column
// SELECIONADO (1 ticked, 0 not); ticks live in the client rows only.
//
//     TListaSelecao::Nomes nomes{...};          // object names and result fields
//     auto* lista = new TListaSelecao(*query, nomes, page, pageLayout);
//     lista->colunas({...});
//
// A list whose statement can select every row ticked (the labels list) sets
// `reabrir`: without a grid filter, select all and clear all then run the
// statement again instead of walking the rows. Every other list walks the
// rows its grid shows.
class TListaSelecao : public QObject {
    Q_OBJECT
public:
    struct Nomes {
        QString grid, view, detalhes;    // object names of the grid, its view, the detail button
        QString chave, quantidade, peso; // result fields: row key, quantity, weight
        QString tituloQuantidade;        // caption over the quantity total
        QStringList barra; // select all, clear all, invert, export, quantity and weight labels
    };

    // Builds the grid, the detail button and the bar into `page`, owned by `parent`.
    TListaSelecao(db::Query& query, const Nomes& nomes, QWidget* parent, QVBoxLayout* page);

    db::Query* const query;

    // The grid's columns, with the footer of totals; the user's arrangement of
    // them comes back, and each change of it is kept (per user, QSettings).
    void colunas(std::vector<ui::GridColumn> colunas, bool ajustaALargura = false);
    void formataColuna(const QString& campo, const QString& formato);
    void habilitaDetalhes(bool habilita);
    // The rows the grid shows, in display order.
    std::vector<int> linhasVisiveis() const;
    // The query goes before the grid that shows it: the owner calls this first.
    void soltaConsulta();

    // Closes and reopens the statement with every row ticked (1) or not (0);
    // false when there is nothing to run again yet.
    std::function<bool(int selecionar)> reabrir;

    void atualizarTotais();
    void atualizarStatus();
    void zerarTotais();
    int contarSelecionados() const;
    void marcarTodos();
    void desmarcarTodas();
    void inverter();
    void exportarParaExcel();
    // The ids of the ticked rows the grid shows, in display order, each once.
    std::vector<double> chavesSelecionadas() const;

signals:
    void detalhesPedidos(); // the detail button
    void linhaAberta();     // a double click on a row

private:
    void lembrarColunas();
    QWidget* montarBarra(QWidget* parent, const QString& tituloQuantidade,
                         const QStringList& nomes);
    std::vector<int> percorrerLinhasVisiveis();
    void marcarLinhas(const std::vector<int>& linhas, const std::function<int(int)>& novoValor,
                      int terminaEm = -1);
    void mostrarTotais(double quantidade, double peso);
    void marcarTodasLinhas();
    void desmarcarTodasLinhas();
    void inverterMarcas();
    bool reabreSemFiltro() const;

    QString chave_, quantidade_, peso_;
    ui::DataGrid* grid = nullptr;
    QToolButton* detalhes = nullptr;
    QToolButton* selecionarTodos = nullptr;
    QToolButton* desmarcarTodos = nullptr;
    QToolButton* inverterSelecao = nullptr;
    QToolButton* exportar = nullptr;
    QLabel* lblQuantidade = nullptr;
    QLabel* lblPeso = nullptr;
    QLabel* lblStatus = nullptr; // under the grid: the rows listed
};
