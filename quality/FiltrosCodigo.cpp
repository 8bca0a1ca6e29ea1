/*
 * Turns the rows of a form's filter table into working code fields and passes the form's requests
 * on to them. `adiciona` translates a row into a `RegraCodigo`, builds the `CampoCodigo` that
 * reads it and keeps both in one `CampoFiltro`; `campos_` owns the result. Later calls find a
 * field by its widget or its group and leave the checking, lookup and display to its component.
 * `ligaEventos` wires the fields present at that moment, so it comes after the last `adiciona`.
 */
#include "quality/FiltrosCodigo.h"

namespace {

// The check, lookup and refusal of a filter row as a code field's rule.
RegraCodigo regraDoFiltro(const FiltroCodigo& def) {
    RegraCodigo r;
    r.nomes = {QStringLiteral("edt") + def.sufixo, QStringLiteral("btn") + def.sufixo,
               def.descricao, QString()};
    r.legenda = def.legenda;
    r.texto = def.texto;
    r.pesquisa = def.pesquisa;
    r.validacao = def.validacao;
    r.naoCadastrado = def.recusa;
    r.vazio = def.vazio;
    r.zero = def.zero;
    // What the description shows after a refused code: nothing, or the same text as an empty
    // field.
    r.aposRecusa = def.recusaLimpaDescricao ? QString() : def.vazio;
    r.foco = RegraCodigo::Foco::Campo;
    // A filter that depends on the company names the parameter it needs and the warning for when
    // it is missing; otherwise both stay empty.
    if (def.exigeEmpresa) {
        r.exige = QStringLiteral("EMPRESA");
        r.semExigido = QStringLiteral("A empresa deve ser informada para realizar esta pesquisa.");
    }
    return r;
}

} // namespace

bool CampoFiltro::numerico() const {
    return !regra.texto;
}

// A numeric field holding 0 or a negative code counts as not filled.
bool CampoFiltro::preenchido() const {
    return numerico() ? codigo() > 0 : !texto().isEmpty();
}

long long CampoFiltro::codigo() const {
    return componente->valor();
}

QString CampoFiltro::texto() const {
    return componente->texto();
}

void CampoFiltro::mostra(long long codigo, const QString& descricao) {
    componente->mostra(codigo, descricao);
}

void CampoFiltro::habilita(bool habilita) {
    componente->habilita(habilita);
}

void CampoFiltro::defineFoco() {
    componente->foca();
}

void CampoFiltro::antesDe(QWidget* seguinte) const {
    componente->tabAntesDe(seguinte);
}

void CampoFiltro::antesDe(const CampoFiltro& seguinte) const {
    componente->tabAntesDe(*seguinte.componente);
}

void CampoFiltro::depoisDe(QWidget* anterior) const {
    componente->tabDepoisDe(anterior);
}

TFiltrosCodigo::TFiltrosCodigo(Contexto contexto, Aviso aviso, QWidget* focoEmpresa)
    : contexto_(std::move(contexto))
    , aviso_(std::move(aviso))
    , focoEmpresa_(focoEmpresa) {}

CampoFiltro& TFiltrosCodigo::adiciona(const FiltroCodigo& def, QGridLayout* grade, QWidget* pai) {
    auto campo = std::make_unique<CampoFiltro>();
    // Only the address of the row is kept, so the table must outlive the field.
    campo->def = &def;
    campo->regra = regraDoFiltro(def);
    // Owned here, with the rule it reads; the form wires its signals.
    campo->componente = std::make_unique<CampoCodigo>(campo->regra, pai);
    CampoCodigo& c = *campo->componente;
    // Takes the component away from `pai`, which would otherwise delete it as its child while the
    // `unique_ptr` also owns it.
    c.setParent(nullptr);
    c.contexto = contexto_;
    c.aviso = aviso_;
    c.exigidoFocaEm(focoEmpresa_);
    c.poeEm(grade, def.linha, def.coluna, linhaDeCampos());
    // Moving the pointer leaves the `CampoFiltro` where it is on the heap, so the returned
    // reference and the rule read by the component stay valid as the vector grows.
    campos_.push_back(std::move(campo));
    return *campos_.back();
}

CampoFiltro* TFiltrosCodigo::doWidget(const QObject* widget) {
    for (const auto& c : campos_)
        if (c->componente->ehCampoOuBotao(widget))
            return c.get();
    return nullptr;
}

bool TFiltrosCodigo::valida(CampoFiltro& c) {
    // Every result other than a refusal lets the user leave the field.
    return c.componente->valida() != CampoCodigo::Resultado::Recusado;
}

void TFiltrosCodigo::pesquisa(CampoFiltro& c) {
    c.componente->pesquisa();
}

bool TFiltrosCodigo::teclaPesquisa(const QObject* widget) {
    CampoFiltro* c = doWidget(widget);
    // The origin filters, which check nothing, take no F3.
    if (!c || c->def->validacao.isEmpty())
        return false;
    c->componente->teclaPesquisa();
    return true;
}

void TFiltrosCodigo::ligaEventos() {
    for (const auto& c : campos_)
        c->componente->ligaEventos();
}

void TFiltrosCodigo::limpa(FiltroCodigo::Grupo grupo) {
    for (const auto& c : campos_)
        if (c->def->grupo == grupo)
            c->componente->limpa();
}
