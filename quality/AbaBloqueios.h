#pragma once

#include "quality/AbaControle.h"

#include <QWidget>

class QGridLayout;
class QVBoxLayout;
class TFiltrosBloqueio;
class TListaSelecao;

namespace db {
class Query;
}

// What the blocked-documents and returns tabs share: a list of blocks over
// its statement, its filters, the release of the ticked blocks and the
// detail of the current one.
class AbaBloqueios : public QWidget, public AbaControle {
    Q_OBJECT
public:
    ~AbaBloqueios() override;

    void preparaExibicao(const ParametrosControle& parametros) override;
    void ativada() override;
    void localizar() override;
    void bloquear() override {}
    void desbloquear() override;
    void consultaEtiqueta() override {}
    void limpaFiltros() override;
    void fechaLista() override;
    bool teclaPesquisa(const QObject* campo) override;

protected:
    AbaBloqueios(AmbienteAba ambiente, const QString& nome, const QString& nomeLista,
                 const QString& recurso, QWidget* parent);

    // Called by the tab once its filters and list are built.
    void liga(TFiltrosBloqueio* filtros, TListaSelecao* lista);

    db::Query& lista() const { return *lista_; }
    QVBoxLayout* pagina() const { return pagina_; }
    const AmbienteAba& ambiente() const { return ambiente_; }
    const ParametrosControle& parametros() const { return parametros_; }

private:
    // The list's own parameters, once the shared filters are bound.
    virtual void ligaParametros(db::Query& lista) = 0;
    // Whether the first block listed may be released.
    virtual bool liberavel(db::Query& lista) const = 0;
    // The current block's detail, released from there; true when it was.
    virtual bool detalheLiberou() = 0;
    virtual void limpaProprios() {}

    void antesDeAbrir();
    void detalheClick();

    AmbienteAba ambiente_;
    ParametrosControle parametros_;
    db::Query* lista_;
    QVBoxLayout* pagina_;
    TFiltrosBloqueio* filtros_ = nullptr;
    TListaSelecao* selecao_ = nullptr;
};
