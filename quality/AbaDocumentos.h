/*
 * Declares a tab whose constructor builds filters and list, while its private overrides answer
 * AbaBloqueios with parameters, release rule and detail.
 */
#pragma once

#include "quality/AbaBloqueios.h"

struct CodigoBloqueio;

// The blocked-documents tab: blocks by period, document, sector and reason.
class AbaDocumentos : public AbaBloqueios {
    Q_OBJECT
public:
    AbaDocumentos(AmbienteAba ambiente, QWidget* parent);

private:
    void montaSetorMotivo(TFiltrosBloqueio& filtros, QGridLayout* grade);
    void ligaParametros(db::Query& lista) override;
    bool liberavel(db::Query& lista) const override;
    bool detalheLiberou() override;

    // Point to codes set up by montaSetorMotivo; null until it has run.
    const CodigoBloqueio* setor_ = nullptr;
    const CodigoBloqueio* motivo_ = nullptr;
};
