/*
 * Builds the filter panel and list of returned blocks and supplies what AbaBloqueios leaves open:
 * parameters, release rule and detail. The constructor adds the status choice, the shared period
 * and document filters and the two codes, then calls liga once filters and list exist. Order and
 * B.O. watch each other through pointers, so a lookup or check on one uses the code now in the
 * other. A change of status closes the list and, with a company chosen, searches again through the
 * form.
 */
#include "quality/AbaDevolucoes.h"

#include "common/C_PesquisaGlobal5.h"
#include "common/NumEdit.h"
#include "host/C_Form5.h"
#include "host/ErrorRouting.h"
#include "platform/db/Query.h"
#include "platform/ui/RadioGroup.h"
#include "quality/BarraEmpresa.h"
#include "quality/FiltrosBloqueio.h"
#include "quality/ListaSelecao.h"
#include "quality/ListasBloqueioProducao.h"
#include "quality/U_BloqueioProducaoDetalheDevolucao.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QVBoxLayout>

using db::Variant;

AbaDevolucoes::AbaDevolucoes(AmbienteAba ambiente, QWidget* parent)
    : AbaBloqueios(std::move(ambiente), "TbS_Devolucoes", "Qr_Bloqueio_Devolucao",
                   "lista_devolucoes.sql", parent) {
    auto* painel = new QWidget(this);
    auto* grade = new QGridLayout(painel);
    grade->setContentsMargins(0, 0, 0, 0);
    situacao_ =
        new TRadioGroup("Situação", {"Pendente de Análise", "Analisado", "Todos"}, 3, painel);
    situacao_->setObjectName("RdG_SituacaoDevolucao");
    grade->addWidget(situacao_, 0, 0, 1, 4);
    auto* filtros = new TFiltrosBloqueio(
        grade, 1, {"CkB_Periodo", "Label10", "Edt_PeriodoInicio", "Edt_PeriodoFinal"}, "Período",
        {"CkB_DocumentoDevolucao", "Label16", "ComboOperadorDevolucao", "Edt_DocumentoDevolucao"},
        lista(), painel);
    // Return documents are upper case.
    filtros->documentoEmMaiusculas();
    montaPedidoBO(*filtros, grade);
    grade->setColumnStretch(8, 1);
    pagina()->addWidget(painel);
    // The list is created after the panel has joined the page, so it lands below the filters; liga
    // then hooks up the query.
    liga(filtros, listaDevolucoes(lista(), this, pagina()));
    onEvent(situacao_, &TRadioGroup::clicked, this, &AbaDevolucoes::situacaoClick);
}

// Order and B.O. of the returns: each given first restricts the other's
// lookup and must agree with it on leaving.
void AbaDevolucoes::montaPedidoBO(TFiltrosBloqueio& filtros, QGridLayout* grade) {
    CodigoBloqueio& pedido = filtros.adicionaCodigo(
        grade, 1, "Pedido", {"Edt_Pedido", "SpB_PedidoDevolucao", "Lbl_DescricaoPedido"});
    CodigoBloqueio& bo =
        filtros.adicionaCodigo(grade, 2, "B.O.", {"Edt_BO", "SpB_BODevolucao", "Lbl_DescricaoBO"});
    pedido_ = &pedido;
    bo_ = &bo;
    // Both codes exist before the first lambda is made, because the rules of one point at the
    // other. The lambdas hold plain pointers, so the codes must keep their address for as long as
    // the filters can call them.
    const CodigoBloqueio* outroPedido = &pedido;
    const CodigoBloqueio* outroBO = &bo;

    pedido.pesquisa = "lista_pedido_devolucao.sql";
    pedido.valoresPesquisa = [outroBO] {
        // An empty B.O. goes in as 0, not as null, so the statement has to read 0 as no
        // restriction.
        return TF_PesquisaGlobal5::Valores{
            {"ID_BOLETIM_OCORRENCIA_DEV", Variant(std::int64_t(outroBO->codigo()))}};
    };
    pedido.validacao = "pedido_devolucao.sql";
    pedido.parametro = "SEQUENCIAL_PEDIDO";
    pedido.ligaValidacao = [outroBO](db::Query& q) {
        q.param("ID_BOLETIM_OCORRENCIA_DEV").setInteger(outroBO->codigo());
    };
    pedido.naoCadastrado = "Pedido inválido ou não cadastrado.";
    // A text returned here refuses the order and an empty one accepts it. With B.O. 15 given, an
    // order whose row holds 12 is refused and one holding 15 passes; with none given (0), holding
    // a report at all is enough.
    pedido.recusa = [outroPedido, outroBO](db::Query& q) {
        const QString nome = "Pedido " + outroPedido->texto();
        const db::Field boletim = q.field("ID_BOLETIM_OCORRENCIA_DEV");
        if (boletim.isNull())
            return nome + " não pertence a um Boletim de Ocorrência.";
        if (outroBO->codigo() != 0 && boletim.value().toInt64() != outroBO->codigo())
            return nome + " não pertence ao Boletim de Ocorrência " + outroBO->texto() + ".";
        return QString();
    };

    bo.pesquisa = "lista_bo_devolucao.sql";
    bo.valoresPesquisa = [outroPedido] {
        return TF_PesquisaGlobal5::Valores{
            {"SEQUENCIAL_PEDIDO", Variant(std::int64_t(outroPedido->codigo()))}};
    };
    bo.validacao = "bo_devolucao.sql";
    bo.parametro = "ID_BOLETIM_OCORRENCIA_DEV";
    bo.naoCadastrado = "Boletim de Ocorrência inválido ou não cadastrado.";
    bo.recusa = [outroPedido](db::Query& q) {
        const QString nome = "Boletim de Ocorrência " + q.field("DESCRICAO").asString();
        const db::Field pedidoDoBO = q.field("SEQUENCIAL_PEDIDO");
        const long long pedido = outroPedido->codigo();
        // A report without an order belongs to no order given.
        if (pedido != 0 && (pedidoDoBO.isNull() || pedidoDoBO.value().toInt64() != pedido))
            return nome + " não pertence ao Pedido " + outroPedido->texto() + ".";
        // Tested even when no order is given: a report that passed the order test is still refused
        // if this flag is 0.
        if (q.field("GERA_RECEPCAO_FISICA").asInteger() == 0)
            return nome + " não é do tipo de Devolução Física.";
        return QString();
    };
}

void AbaDevolucoes::ligaParametros(db::Query& q) {
    q.param("ID_BOLETIM_OCORRENCIA_DEV").setInteger(bo_->codigo());
    q.param("SEQUENCIAL_PEDIDO").setInteger(pedido_->codigo());
    q.param("SITUACAO").setInteger(situacao_->ItemIndex());
}

// Returns may be released while their labels are not all released.
bool AbaDevolucoes::liberavel(db::Query& q) const {
    // With 10 labels and 4 released, 4 differs from 10 and release is allowed; at 10 of 10 it is
    // not. isEmpty goes first because row 0 is read after it.
    return !q.isEmpty() && q.number(0, q.fieldIndex("QTDE_ETIQUETAS_DESBLOQUEADA")) !=
                               q.number(0, q.fieldIndex("QTDE_ETIQUETAS"));
}

bool AbaDevolucoes::detalheLiberou() {
    auto detalhe = TF_Single_Form5::create<TF_BloqueioProducaoDetalheDevolucao>(window());
    detalhe->abrir(lista().field("ID_BLOQUEIO_LOTE_ENTRADA").value().toInt64());
    detalhe->prepararDesbloqueio();
    return detalhe->exec() == QDialog::Accepted;
}

void AbaDevolucoes::limpaProprios() {
    situacao_->setItemIndex(0);
}

void AbaDevolucoes::situacaoClick() {
    // Closed first, so that without a company no rows of the former status stay on screen.
    lista().close();
    if (ambiente().empresa.codigo() != 0)
        ambiente().localizar();
}
