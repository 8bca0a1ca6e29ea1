#pragma once

#include "quality/AbaBloqueios.h"

class TRadioGroup;
struct CodigoBloqueio;

// The returns tab: the blocks of returned labels by status, period, document,
// order and B.O.
class AbaDevolucoes : public AbaBloqueios {
    Q_OBJECT
public:
    AbaDevolucoes(AmbienteAba ambiente, QWidget* parent);

private:
    void montaPedidoBO(TFiltrosBloqueio& filtros, QGridLayout* grade);
    void ligaParametros(db::Query& lista) override;
    bool liberavel(db::Query& lista) const override;
    bool detalheLiberou() override;
    void limpaProprios() override;
    void situacaoClick();

    TRadioGroup* situacao_ = nullptr;
    const CodigoBloqueio* pedido_ = nullptr;
    const CodigoBloqueio* bo_ = nullptr;
};
