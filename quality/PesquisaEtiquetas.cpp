/*
 * Turns the filter values of a labels search into the statement sections to switch on and the
 * parameters to bind, without running anything itself. Two static tables, one for codes and one
 * for dates, tie each filter to its section and parameter. The full list of optional sections and
 * the choice of active ones both read these tables, so a new row reaches both. Separately,
 * contextoFiltros reduces the same filters to four numbers, which ContextoFiltros::parametro hands
 * out by name.
 */
#include "quality/PesquisaEtiquetas.h"

#include "platform/db/DbError.h"

#include <algorithm>

using db::Variant;

namespace {

struct SecaoCodigo {
    QString secao, parametro;
};

// Holds an entry for each of the 16 FiltroEtiqueta values. secoesDaPesquisa relies on that: it
// looks them up with at(), which throws std::out_of_range for a missing one.
const std::map<FiltroEtiqueta, SecaoCodigo>& secoesCodigos() {
    using F = FiltroEtiqueta;
    static const std::map<FiltroEtiqueta, SecaoCodigo> secoes{
        {F::Almoxarifado, {"P_ALMOXARIFADO", "CODIGO_ALMOXARIFADO"}},
        {F::LinhaProducao, {"P_LINHA_PRODUCAO", "ID_LINHA_PRODUCAO"}},
        {F::Produto, {"P_PRODUTO", "CODIGO_PRODUTO"}},
        {F::OrdemProducao, {"P_ORDEM_PRODUCAO", "ID_TABELA_PCP"}},
        {F::Camara, {"P_CAMARA", "ID_CAMARA"}},
        {F::Pallet, {"P_PALLET", "ID_PALLET"}},
        {F::Endereco, {"P_ENDERECO", "ID_ENDERECO_ALMOXARIFADO"}},
        {F::OrdemVenda, {"P_ORDEM_VENDA", "ID_ORDEM_VENDA"}},
        {F::Destino, {"P_DESTINO", "ID_DESTINO_ABATE"}},
        {F::Recepcao, {"P_RECEPCAO", "ID_RECEPCAO_PRODUTO"}},
        {F::BO, {"P_BO", "ID_BOLETIM_OCORRENCIA_DEV"}},
        {F::OrdemRecebimento, {"P_ORDEM_RECEBIMENTO", "ID_RECEPCAO_ORIGEM"}},
        {F::RastreioOrigem, {"P_ID_RASTREIO_ORIGEM", "ID_RASTREIO_ORIGEM"}},
        {F::DocumentoOrigem, {"P_DOCUMENTO_ORIGEM", "DOCUMENTO_ORIGEM"}},
        {F::LoteOrigem, {"P_LOTE_ORIGEM", "LOTE_ORIGEM"}},
        {F::SIFOrigem, {"P_SIF_ORIGEM", "SIF_ORIGEM"}},
    };
    return secoes;
}

} // namespace

const std::vector<PeriodoEtiquetas>& periodosEtiquetas() {
    using D = DataEtiqueta;
    // The warnings of production and slaughter dates have always called them
    // "Data Bloqueio".
    static const std::vector<PeriodoEtiquetas> periodos{
        {D::Bloqueio, "DataBloqueio", "Data Bloqueio", "Data Bloqueio", false, true, true, true,
         "P_DATA_BLOQUEIO", "DATA_BLOQUEIO"},
        {D::Producao, "DataProducao", "Data Produção", "Data Bloqueio", false, false, true, true,
         "P_DATA_PRODUCAO", "DATA_PRODUCAO"},
        {D::Embalagem, "DataEmbalagem", "Data Embalagem", "Data Embalagem", true, false, true,
         false, "P_DATA_EMBALAGEM", "DATA_EMBALAGEM"},
        {D::Abate, "DataAbate", "Data Abate", "Data Bloqueio", false, false, false, true,
         "P_DATA_ABATE", "DATA_ABATE"},
    };
    return periodos;
}

// Relies on the table having a row for every DataEtiqueta, as its four rows do; a new enumerator
// needs its row before anything asks for it here.
const PeriodoEtiquetas& periodoEtiquetas(DataEtiqueta data) {
    const auto& periodos = periodosEtiquetas();
    return *std::find_if(periodos.begin(), periodos.end(),
                         [data](const PeriodoEtiquetas& p) { return p.data == data; });
}

// A section is listed once while its values add up, which lets a date range call this twice:
// P_DATA_ABATE enters once, with DATA_ABATE_INI and DATA_ABATE_FIM both bound. With an empty
// parameter name the section goes on alone and `valor` is ignored.
void SecoesAtivas::ativa(const QString& secao, const QString& parametro, const Variant& valor) {
    if (!secoes.contains(secao))
        secoes << secao;
    if (!parametro.isEmpty())
        liga(parametro, valor);
}

// Appends without looking for an earlier value of the same name, so each parameter should be bound
// once per search.
void SecoesAtivas::liga(const QString& parametro, const Variant& valor) {
    valores.emplace_back(parametro, valor);
}

// A filter stays in `codigos` only while it has a value, because secoesDaPesquisa makes an active
// section of every entry. A zero that is not null is a value and does filter.
void FiltrosEtiquetas::defineCodigo(FiltroEtiqueta filtro, const Variant& valor) {
    if (valor.isNull())
        codigos.erase(filtro);
    else
        codigos[filtro] = valor;
}

const QStringList& secoesListaEtiquetas() {
    static const QStringList secoes = [] {
        // These six plus four date sections and 16 code sections make 26 names. A section that
        // secoesDaPesquisa activates by a literal name must be added here by hand; those from the
        // tables follow by themselves.
        QStringList s{"P_EMPRESA",          "P_SEM_LINHA_PRODUCAO", "P_ETIQUETA",
                      "P_ETIQUETAS_ATIVAS", "P_RASTREABILIDADE",    "P_SIF"};
        for (const PeriodoEtiquetas& p : periodosEtiquetas())
            s << p.secao;
        for (const auto& [filtro, secao] : secoesCodigos())
            s << secao.secao;
        return s;
    }();
    return secoes;
}

SecoesAtivas secoesDaPesquisa(const FiltrosEtiquetas& f) {
    SecoesAtivas ativas;
    // Trimming only decides whether the filter is on: blanks alone leave it off, but a filled text
    // is bound as typed, outer spaces included. Traceability and SIF below work the same way.
    if (!f.etiqueta.trimmed().isEmpty())
        ativas.ativa("P_ETIQUETA", "NUMERO_CAIXA", Variant(f.etiqueta));
    for (const auto& [data, intervalo] : f.periodos) {
        const PeriodoEtiquetas& p = periodoEtiquetas(data);
        // The packing pair keeps its time of day; the others are whole days.
        auto valor = [&p](const QDateTime& d) {
            return p.comHora ? Variant(d) : Variant(d.date());
        };
        ativas.ativa(p.secao, p.parametro + "_INI", valor(intervalo.inicio));
        ativas.ativa(p.secao, p.parametro + "_FIM", valor(intervalo.fim));
    }
    // Active in every search, even with the default company 0, which is then bound as 0.
    ativas.ativa("P_EMPRESA", "CODIGO_EMPRESA", Variant(std::int64_t(f.empresa)));
    if (f.semLinhaProducao)
        ativas.ativa("P_SEM_LINHA_PRODUCAO");
    for (const auto& [filtro, valor] : f.codigos) {
        // Labels without a line have no line to filter by.
        if (filtro == FiltroEtiqueta::LinhaProducao && f.semLinhaProducao)
            continue;
        const SecaoCodigo& s = secoesCodigos().at(filtro);
        ativas.ativa(s.secao, s.parametro, valor);
    }
    if (!f.rastreabilidade.trimmed().isEmpty())
        ativas.ativa("P_RASTREABILIDADE", "RASTREABILIDADE", Variant(f.rastreabilidade));
    if (!f.sif.trimmed().isEmpty())
        ativas.ativa("P_SIF", "SIF", Variant(f.sif));
    if (f.somenteAtivas)
        ativas.ativa("P_ETIQUETAS_ATIVAS");
    // Bound in every search and tied to no section. The numbers of Situacao go to the statement as
    // they are (0, 1 or 2), so renumbering the enum changes what is searched.
    ativas.liga("BLOQUEADO", Variant(std::int64_t(f.situacao)));
    ativas.liga("selecionar", Variant(std::int64_t(0)));
    ativas.liga("ATIVA_BLOQUEIO_DEVOLUCAO",
                Variant(std::int64_t(f.ativaBloqueioDevolucao ? 1 : 0)));
    return ativas;
}

namespace {

// A filter that is not set reads as 0, so the context carries 0 rather than null for it.
long long codigoDe(const FiltrosEtiquetas& f, FiltroEtiqueta filtro) {
    const auto i = f.codigos.find(filtro);
    return i == f.codigos.end() ? 0 : i->second.toInt64();
}

} // namespace

// With company 3 chosen both company fields are 3; with none chosen (0) and 7 as
// `empresaDasLinhas` they are 0 and 7. The values go by position, in the order of the struct's
// fields.
ContextoFiltros contextoFiltros(const FiltrosEtiquetas& f, long long empresaDasLinhas) {
    return {f.empresa, f.empresa > 0 ? f.empresa : empresaDasLinhas,
            codigoDe(f, FiltroEtiqueta::Camara), codigoDe(f, FiltroEtiqueta::OrdemRecebimento)};
}

// The name comes without its colon and must match in case. An unknown one throws, so a misspelt
// parameter in a statement shows up at once instead of being bound to nothing.
Variant ContextoFiltros::parametro(const QString& nome) const {
    const std::pair<QLatin1String, long long> valores[] = {
        {QLatin1String("EMPRESA"), empresa},
        {QLatin1String("LC"), empresaDasLinhas},
        {QLatin1String("CAMARA"), camara},
        {QLatin1String("ORDEM_RECEBIMENTO"), ordemRecebimento},
    };
    for (const auto& [parametro, valor] : valores)
        if (nome == parametro)
            return Variant(std::int64_t(valor));
    throw db::Error(QStringLiteral("No value for parameter '%1'").arg(nome));
}
