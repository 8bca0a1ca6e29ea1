#pragma once

// The labels search without widgets: the labels tab's filters as values and
// the statement's active sections and bound values they give.

#include "platform/db/Variant.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <map>
#include <utility>
#include <vector>

// The code filters of the labels tab, each one section of the statement.
enum class FiltroEtiqueta {
    Almoxarifado,
    LinhaProducao,
    Produto,
    OrdemProducao,
    Camara,
    Pallet,
    Endereco,
    OrdemVenda,
    Destino,
    Recepcao,
    BO,
    OrdemRecebimento,
    RastreioOrigem,
    DocumentoOrigem,
    LoteOrigem,
    SIFOrigem,
};

// The date filters of the labels tab.
enum class DataEtiqueta { Bloqueio, Producao, Embalagem, Abate };

// One row of the table of date filters: its widgets, its warnings and its
// section of the statement.
struct PeriodoEtiquetas {
    DataEtiqueta data;
    QString nome;             // ckb<nome>, lbl<nome>, edt<nome>Ini and edt<nome>Fim
    QString legenda;          // the caption link
    QString oque;             // what the date warnings call it
    bool comHora;             // the dates keep their time of day
    bool noTopo;              // beside the status, over the other dates
    bool sugereHoje;          // ticking any date box fills its empty dates with today
    bool etiquetaDesmarca;    // ticking the label box (and clearing) unticks it
    QString secao, parametro; // parametro_INI and parametro_FIM
};
const std::vector<PeriodoEtiquetas>& periodosEtiquetas();
const PeriodoEtiquetas& periodoEtiquetas(DataEtiqueta data);

// A search statement's active optional sections and its bound values.
struct SecoesAtivas {
    QStringList secoes;
    std::vector<std::pair<QString, db::Variant>> valores;
    void ativa(const QString& secao, const QString& parametro = {}, const db::Variant& valor = {});
    void liga(const QString& parametro, const db::Variant& valor);
};

// What the labels tab's filters hold.
struct FiltrosEtiquetas {
    struct Intervalo {
        QDateTime inicio, fim;
    };
    enum class Situacao { Desbloqueadas = 0, Bloqueadas = 1, Todas = 2 };

    long long empresa = 0;
    Situacao situacao = Situacao::Desbloqueadas;
    bool somenteAtivas = true;           // "Etiquetas Ativas": not shipped, cancelled nor consumed
    bool semLinhaProducao = false;       // only labels without a production line
    bool ativaBloqueioDevolucao = false; // the company's parameter: returns are blocked apart
    QString etiqueta;                    // a label number, as typed
    QString rastreabilidade, sif;        // as typed
    std::map<DataEtiqueta, Intervalo> periodos; // the ticked ones
    // The code filters filled in: a code, or the text as typed.
    std::map<FiltroEtiqueta, db::Variant> codigos;

    void defineCodigo(FiltroEtiqueta filtro, const db::Variant& valor); // null: not filtered
};

// Every optional section of the labels statement.
const QStringList& secoesListaEtiquetas();

// The labels statement's active sections and values for `filtros`, ticks
// off (:selecionar 0). Company and warehouse are the caller's to require.
SecoesAtivas secoesDaPesquisa(const FiltrosEtiquetas& filtros);

// The values the code filters' statements take besides the code itself.
struct ContextoFiltros {
    long long empresa = 0;
    long long empresaDasLinhas =
        0; // the lookups' company: the one chosen, else the user's first line's
    long long camara = 0;
    long long ordemRecebimento = 0;

    // The value of a statement's parameter :EMPRESA, :LC, :CAMARA or :ORDEM_RECEBIMENTO.
    db::Variant parametro(const QString& nome) const;
};
ContextoFiltros contextoFiltros(const FiltrosEtiquetas& filtros, long long empresaDasLinhas);
