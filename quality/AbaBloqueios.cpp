/*
 * Runs a tab that lists blocks: hooks on the query check and bind the filters before it opens, and
 * set the release action and the details after it opens or closes. A derived tab hands over its
 * filters and list through liga before it is shown or searched, since the hooks work on both. A
 * search comes from the form through localizar, and either stops with Abort or binds the shared
 * parameters first and the tab's own after them. A release that succeeds asks the form for a new
 * search, so the list shows the new state.
 */
#include "quality/AbaBloqueios.h"

#include "common/Rotinas.h"
#include "common/SqlResource.h"
#include "host/ErrorRouting.h"
#include "host/U_Datamodule_Library.h"
#include "platform/db/Query.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DateEdit.h"
#include "quality/AcoesBloqueio.h"
#include "quality/BarraEmpresa.h"
#include "quality/FiltrosBloqueio.h"
#include "quality/ListaSelecao.h"

#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

AbaBloqueios::AbaBloqueios(AmbienteAba ambiente, const QString& nome, const QString& nomeLista,
                           const QString& recurso, QWidget* parent)
    : QWidget(parent)
    , ambiente_(std::move(ambiente))
    , lista_(new db::Query(Data_Base(), this))
    , pagina_(new QVBoxLayout(this)) {
    setObjectName(nome);
    lista_->setObjectName(nomeLista);
    lista_->setSqlText(sqlResource(recurso));
}

AbaBloqueios::~AbaBloqueios() {
    // The query goes before the grid that shows it.
    if (selecao_)
        selecao_->soltaConsulta();
}

void AbaBloqueios::liga(TFiltrosBloqueio* filtros, TListaSelecao* selecao) {
    filtros_ = filtros;
    selecao_ = selecao;
    // Sits on the query rather than in localizar, so whatever opens the query passes the same
    // checks.
    lista_->beforeOpen = [this](db::Query&) { antesDeAbrir(); };
    lista_->afterOpen = [this](db::Query& q) {
        // The first row decides for the whole list; the tab's rule has to cope with an empty
        // result, since this hook runs then too.
        const bool pode = liberavel(q);
        ambiente_.acoes({false, false, pode});
        selecao_->habilitaDetalhes(pode);
        selecao_->formataColuna("PESO_ETIQUETAS", ",0.000");
    };
    lista_->afterClose = [this](db::Query&) {
        ambiente_.acoes({});
        selecao_->habilitaDetalhes(false);
        selecao_->zerarTotais();
    };
    filtros_->aviso = ambiente_.avisa;
    filtros_->relogio = [] { return DataHoraServidor(); };
    filtros_->localizar = ambiente_.localizar;
    onEvent(selecao_, &TListaSelecao::detalhesPedidos, this, &AbaBloqueios::detalheClick);
}

void AbaBloqueios::preparaExibicao(const ParametrosControle& parametros) {
    parametros_ = parametros;
    filtros_->colore();
    selecao_->habilitaDetalhes(temLinhas(*lista_));
}

void AbaBloqueios::ativada() {
    // Code 0 means no company chosen; a search would just raise the warning in antesDeAbrir.
    if (ambiente_.empresa.codigo() != 0)
        ambiente_.localizar();
}

void AbaBloqueios::localizar() {
    lista_->open();
}

void AbaBloqueios::fechaLista() {
    lista_->close();
}

void AbaBloqueios::limpaFiltros() {
    filtros_->limpa();
    limpaProprios();
}

bool AbaBloqueios::teclaPesquisa(const QObject* campo) {
    return filtros_->teclaPesquisa(campo);
}

void AbaBloqueios::antesDeAbrir() {
    const long long empresa = ambiente_.empresa.codigo();
    if (empresa == 0) {
        ambiente_.avisa("Atenção! Informe o campo Empresa!");
        ambiente_.empresa.foca();
        // Throwing is what stops the open: a plain return would let the query run with no company
        // bound.
        throw Abort();
    }
    if (!filtros_->liga(empresa))
        throw Abort();
    ligaParametros(*lista_);
}

// The ticked blocks, released together; one ticked block names the
// release's document, several leave it to the user.
void AbaBloqueios::desbloquear() {
    if (!temLinhas(*lista_))
        return;
    const int selecionados = selecao_->contarSelecionados();
    if (selecionados == 0)
        return ambiente_.avisa(SemSelecao);
    // Both key lists are emptied before the ticked blocks go in, so that keys of an earlier
    // operation cannot join this release.
    LimpaClausulaIn(ChaveEtiquetas);
    LimpaClausulaIn(ChaveBloqueios);
    std::vector<db::Variant> chaves;
    for (double id : selecao_->chavesSelecionadas())
        chaves.emplace_back(id);
    GravaClausulaIn(ChaveBloqueios, chaves);
    // Ticks were counted above, yet they may yield no key; the release must not open on an empty
    // list.
    if (chaves.empty())
        return ambiente_.avisa(QStringLiteral(
            "ATENÇÃO! É necessário selecionar somente Produto(s) com Status (Produzida | "
            "Devolvida | Recepcionada) para realizar esta operação."));
    if (!ambiente_.confirma(
            QStringLiteral("Confirma o Desbloqueio do(s) Documento(s) selecionado(s)?")))
        return;
    const QString documento = selecionados == 1
                                  ? lista_->field(QStringLiteral("NUMERO_DOCUMENTO")).asString()
                                  : QString();
    if (abreBloqueioDetalhe(window(), Operacao::Desbloqueio, 1, documento,
                            ambiente_.empresa.codigo()))
        ambiente_.localizar();
}

// The detail is released when the click ends, before the search runs again.
void AbaBloqueios::detalheClick() {
    // The row test comes first because the detail reads its block from the current row, which an
    // empty list lacks.
    if (temLinhas(*lista_) && detalheLiberou())
        ambiente_.localizar();
}
