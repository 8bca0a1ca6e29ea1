#pragma once

// What the quality-control form and its tabs know of each other: the tab's
// side the toolbar calls, and the form's side a tab calls.

#include <QString>

#include <functional>

class BarraEmpresa;
class QObject;

// The toolbar's actions a tab's list allows now.
struct EstadoAcoes {
    bool consultaEtiqueta = false;
    bool bloquear = false;
    bool desbloquear = false;
};

// Read by the form when it shows, for every tab.
struct ParametrosControle {
    bool ativaBloqueioDevolucao = false; // the company blocks returns apart
    long long empresaDasLinhas = 0;      // the company of the user's first production line
};

// What the form gives a tab.
struct AmbienteAba {
    BarraEmpresa& empresa;
    // Runs a search as the toolbar's does: every list closed first, under the
    // wait box the user can cancel.
    std::function<void(const std::function<void()>& pesquisa)> pesquisa;
    // The toolbar's search of the current tab.
    std::function<void()> localizar;
    std::function<void(const EstadoAcoes&)> acoes;
    std::function<void(const QString&)> avisa;
    std::function<bool(const QString&)> confirma;
};

// A tab, as the form's toolbar and keys reach it.
class AbaControle {
public:
    virtual ~AbaControle() = default;

    virtual void preparaExibicao(const ParametrosControle& parametros) = 0;
    virtual void ativada() = 0; // became the current tab
    virtual void localizar() = 0;
    virtual void bloquear() = 0;
    virtual void desbloquear() = 0;
    virtual void consultaEtiqueta() = 0;
    virtual void limpaFiltros() = 0;
    virtual void fechaLista() = 0;
    // F3 in one of the tab's code fields clicks its lookup; true when the key was taken.
    virtual bool teclaPesquisa(const QObject* campo) = 0;
};
