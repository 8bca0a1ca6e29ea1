/*
 * Describes the code filters of the labels tab as one table, each row pairing a FiltroCodigo with
 * the FiltroEtiqueta it sets. Small lambdas build the rows in layers: one gives the common fields
 * and a default refusal message, the next adds the validation and search statements, and a third
 * adds what the origin filters need. Exceptions are then set on named copies before the vector is
 * put together. The table is built on the first call and shared, read-only, from then on.
 */
#include "quality/TabelaFiltrosEtiquetas.h"

using Grupo = FiltroCodigo::Grupo;

namespace {

using F = FiltroEtiqueta;

// Takes the name suffix, not the caption, so the message for "Camara" reads "ATENÇÃO! Camara não
// localizada.Por favor verifique.", without the accent that the caption has.
QString naoLocalizada(const QString& sufixo) {
    return "ATENÇÃO! " + sufixo + " não localizada" + ".Por favor verifique.";
}

} // namespace

const std::vector<LinhaFiltro>& tabelaFiltrosEtiquetas() {
    static const std::vector<LinhaFiltro> tabela = [] {
        // The arguments fill the first seven fields of FiltroCodigo by position, so their order
        // must stay that of the struct. `linha` and `coluna` place the filter within its `grupo`;
        // no two filters of a group share a pair, and a new one needs a free pair.
        auto codigo = [](const QString& sufixo, const QString& legenda, const QString& descricao,
                         const QString& vazio, Grupo grupo, int linha, int coluna) {
            FiltroCodigo f{sufixo, legenda, descricao, vazio, grupo, linha, coluna};
            f.recusa = naoLocalizada(sufixo);
            return f;
        };
        // Works on a copy and returns it, so calls can be nested; a result that is not used
        // changes nothing.
        auto com = [](FiltroCodigo f, const QString& validacao, const QString& pesquisa) {
            f.validacao = validacao;
            f.pesquisa = pesquisa;
            return f;
        };
        FiltroCodigo almoxarifado = com(codigo("Almoxarifado", "Almoxarifado", "lblAlmoxarifado",
                                               "<Todos>", Grupo::Principal, 1, 0),
                                        "valida_almoxarifado.sql", "pesquisa_almoxarifado.sql");
        // Must come after codigo(), which has already filled `recusa` with the default text. This
        // filter, the production line and the production order are the three with a message of
        // their own, and they alone turn recusaLimpaDescricao off.
        almoxarifado.recusa = "Almoxarifado inválido ou não cadastrado no Sistema!";
        almoxarifado.recusaLimpaDescricao = false;
        almoxarifado.exigeEmpresa = true;
        FiltroCodigo linha = com(codigo("LinhaProd", "Linha de Produção", "lblLinhaProd", "<Todas>",
                                        Grupo::Principal, 2, 0),
                                 "valida_linha_producao.sql", "pesquisa_linha_producao.sql");
        linha.recusa = "Linha de produção inválida ou não cadastrada no Sistema!";
        linha.recusaLimpaDescricao = false;
        FiltroCodigo ordemProducao =
            com(codigo("OrdemProducao", "Ordem de Produção", "txtOrdemProducao", "<Todas>",
                       Grupo::Principal, 2, 2),
                "valida_ordem_producao.sql", "pesquisa_ordem_producao.sql");
        ordemProducao.recusa = "Ordem de produção inválida ou não cadastrada no Sistema!";
        ordemProducao.recusaLimpaDescricao = false;
        // Used by four filters: document, lot, SIF and tracking id. They pass an empty validation
        // statement and name a result column here instead. The message opening stops right after a
        // quotation mark, so whatever completes it has to supply the value and the closing mark.
        auto origem = [&](FiltroCodigo f, const QString& coluna, const QString& abertura) {
            f.colunaOrigem = coluna;
            f.aberturaOrigem = abertura;
            return f;
        };
        FiltroCodigo documento = origem(
            com(codigo("Documento", "Documento", "txtDocumento", "<Todos>", Grupo::Origem, 0, 2),
                {}, "pesquisa_documento_origem.sql"),
            "DOCUMENTO", "Atenção! O Documento Origem \"");
        // Only the document and the lot are marked as text; the SIF and the tracking id, also
        // origin filters, keep the field's default.
        documento.texto = true;
        FiltroCodigo lote = origem(com(codigo("LoteOrigem", "Lote Origem", "txtLoteOrigem",
                                              "<Todos>", Grupo::Origem, 1, 2),
                                       {}, "pesquisa_lote_origem.sql"),
                                   "LOTE", "Atenção! O Lote Origem \"");
        lote.texto = true;
        FiltroCodigo sifOrigem = origem(
            com(codigo("SIFOrigem", "SIF Origem", "txtSIFOrigem", "<Todos>", Grupo::Origem, 2, 0),
                {}, "pesquisa_sif_origem.sql"),
            "SIF", "Atenção! O SIF Origem \"");
        // Starts as "<Todas>", but a zero typed gives "<Todos>", as the field's
        // name ends in a small "o".
        FiltroCodigo ordemRecebimento =
            com(codigo("OrdemRecebimento", "Ordem Recebimento", "txtOrdemRecebimento", "<Todas>",
                       Grupo::Origem, 0, 0),
                "valida_recepcao.sql", "pesquisa_recepcao.sql");
        // Shares both statements with the Recepcao filter but sets another FiltroEtiqueta, so the
        // search goes by ID_RECEPCAO_ORIGEM instead of ID_RECEPCAO_PRODUTO.
        ordemRecebimento.zero = "<Todos>";
        // The named filters are copied in here, so any change to them has to be made above this
        // point. The 16 rows cover every FiltroEtiqueta, in the order of the enum. The enumerator,
        // not the suffix, links a row to its section: "LinhaProd" goes with LinhaProducao and
        // "Documento" with DocumentoOrigem.
        return std::vector<LinhaFiltro>{
            {almoxarifado, F::Almoxarifado},
            {linha, F::LinhaProducao},
            {com(codigo("Produto", "Produto", "txtProduto", "<Todos>", Grupo::Principal, 1, 2),
                 "valida_produto.sql", "pesquisa_produto.sql"),
             F::Produto},
            {ordemProducao, F::OrdemProducao},
            {com(codigo("Camara", "Câmara", "txtCamara", "<Todas>", Grupo::Mais, 0, 0),
                 "valida_camara.sql", "pesquisa_camara.sql"),
             F::Camara},
            {com(codigo("Pallet", "Pallet", "txtPallet", "<Todas>", Grupo::Mais, 1, 0),
                 "valida_pallet.sql", "pesquisa_pallet.sql"),
             F::Pallet},
            {com(codigo("Endereco", "Endereço", "txtEndereco", "<Todos>", Grupo::Mais, 2, 0),
                 "valida_endereco.sql", "pesquisa_endereco.sql"),
             F::Endereco},
            {com(codigo("OrdemVenda", "Ordem de Venda", "txtOrdemVenda", "<Todas>", Grupo::Mais, 3,
                        0),
                 "valida_ordem_venda.sql", "pesquisa_ordem_venda.sql"),
             F::OrdemVenda},
            {com(codigo("Destino", "Mercado Destino", "txtDestino", "<Todos>", Grupo::Mais, 4, 0),
                 "valida_destino.sql", "pesquisa_destino.sql"),
             F::Destino},
            {com(codigo("Recepcao", "Recepção", "txtRecepcao", "<Todas>", Grupo::Mais, 2, 2),
                 "valida_recepcao.sql", "pesquisa_recepcao.sql"),
             F::Recepcao},
            {com(codigo("BO", "B.O.", "txtBO", "<Todos>", Grupo::Mais, 3, 2), "valida_bo.sql",
                 "pesquisa_bo.sql"),
             F::BO},
            {ordemRecebimento, F::OrdemRecebimento},
            {origem(com(codigo("RastreioOrigem", "ID Rastreio Origem", "txtRastreioOrigem",
                               "<Todos>", Grupo::Origem, 1, 0),
                        {}, "pesquisa_rastreio_origem.sql"),
                    "ID_RECEPCAO_ITEM_RASTREADO", "Atenção! O Rastreio Origem \""),
             F::RastreioOrigem},
            {documento, F::DocumentoOrigem},
            {lote, F::LoteOrigem},
            {sifOrigem, F::SIFOrigem, true},
        };
    }();
    return tabela;
}
