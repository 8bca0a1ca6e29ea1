#include "quality/TabelaFiltrosEtiquetas.h"

#include "quality/U_BloqueioProducao.h"

using Grupo = FiltroCodigo::Grupo;

namespace {

using F = TF_BloqueioProducao;

QString naoLocalizada(const QString& sufixo) {
    return "ATENÇÃO! " + sufixo + " não localizada" + ".Por favor verifique.";
}

} // namespace

const std::vector<LinhaFiltro>& tabelaFiltrosEtiquetas() {
    static const std::vector<LinhaFiltro> tabela = [] {
        auto codigo = [](const QString& sufixo, const QString& legenda, const QString& descricao,
                         const QString& vazio, Grupo grupo, int linha, int coluna) {
            FiltroCodigo f{sufixo, legenda, descricao, vazio, grupo, linha, coluna};
            f.recusa = naoLocalizada(sufixo);
            return f;
        };
        auto com = [](FiltroCodigo f, const QString& validacao, const QString& pesquisa,
                      const QString& secao, const QString& parametro) {
            f.validacao = validacao;
            f.pesquisa = pesquisa;
            f.secao = secao;
            f.parametro = parametro;
            return f;
        };
        FiltroCodigo almoxarifado = com(codigo("Almoxarifado", "Almoxarifado", "lblAlmoxarifado",
                                               "<Todos>", Grupo::Principal, 1, 0),
                                        "valida_almoxarifado.sql", "pesquisa_almoxarifado.sql",
                                        "P_ALMOXARIFADO", "CODIGO_ALMOXARIFADO");
        almoxarifado.recusa = "Almoxarifado inválido ou não cadastrado no Sistema!";
        almoxarifado.recusaLimpaDescricao = false;
        almoxarifado.exigeEmpresa = true;
        FiltroCodigo linha = com(codigo("LinhaProd", "Linha de Produção", "lblLinhaProd", "<Todas>",
                                        Grupo::Principal, 2, 0),
                                 "valida_linha_producao.sql", "pesquisa_linha_producao.sql",
                                 "P_LINHA_PRODUCAO", "ID_LINHA_PRODUCAO");
        linha.recusa = "Linha de produção inválida ou não cadastrada no Sistema!";
        linha.recusaLimpaDescricao = false;
        FiltroCodigo ordemProducao =
            com(codigo("OrdemProducao", "Ordem de Produção", "txtOrdemProducao", "<Todas>",
                       Grupo::Principal, 2, 2),
                "valida_ordem_producao.sql", "pesquisa_ordem_producao.sql", "P_ORDEM_PRODUCAO",
                "ID_TABELA_PCP");
        ordemProducao.recusa = "Ordem de produção inválida ou não cadastrada no Sistema!";
        ordemProducao.recusaLimpaDescricao = false;
        auto origem = [&](FiltroCodigo f, const QString& coluna, const QString& abertura) {
            f.colunaOrigem = coluna;
            f.aberturaOrigem = abertura;
            return f;
        };
        FiltroCodigo documento = origem(
            com(codigo("Documento", "Documento", "txtDocumento", "<Todos>", Grupo::Origem, 0, 2),
                {}, "pesquisa_documento_origem.sql", "P_DOCUMENTO_ORIGEM", "DOCUMENTO_ORIGEM"),
            "DOCUMENTO", "Atenção! O Documento Origem \"");
        documento.texto = true;
        FiltroCodigo lote =
            origem(com(codigo("LoteOrigem", "Lote Origem", "txtLoteOrigem", "<Todos>",
                              Grupo::Origem, 1, 2),
                       {}, "pesquisa_lote_origem.sql", "P_LOTE_ORIGEM", "LOTE_ORIGEM"),
                   "LOTE", "Atenção! O Lote Origem \"");
        lote.texto = true;
        FiltroCodigo sifOrigem = origem(
            com(codigo("SIFOrigem", "SIF Origem", "txtSIFOrigem", "<Todos>", Grupo::Origem, 2, 0),
                {}, "pesquisa_sif_origem.sql", "P_SIF_ORIGEM", "SIF_ORIGEM"),
            "SIF", "Atenção! O SIF Origem \"");
        sifOrigem.ligaComoTexto = true;
        return std::vector<LinhaFiltro>{
            {almoxarifado, &F::edtAlmoxarifado, nullptr, &F::btnAlmoxarifado, &F::lblAlmoxarifado},
            {linha, &F::edtLinhaProd, nullptr, &F::btnLinhaProd, &F::lblLinhaProd},
            {com(codigo("Produto", "Produto", "txtProduto", "<Todos>", Grupo::Principal, 1, 2),
                 "valida_produto.sql", "pesquisa_produto.sql", "P_PRODUTO", "CODIGO_PRODUTO"),
             &F::edtProduto, nullptr, &F::btnProduto, &F::txtProduto},
            {ordemProducao, &F::edtOrdemProducao, nullptr, &F::btnOrdemProducao,
             &F::txtOrdemProducao},
            {com(codigo("Camara", "Câmara", "txtCamara", "<Todas>", Grupo::Mais, 0, 0),
                 "valida_camara.sql", "pesquisa_camara.sql", "P_CAMARA", "ID_CAMARA"),
             &F::edtCamara, nullptr, &F::btnCamara, &F::txtCamara},
            {com(codigo("Pallet", "Pallet", "txtPallet", "<Todas>", Grupo::Mais, 1, 0),
                 "valida_pallet.sql", "pesquisa_pallet.sql", "P_PALLET", "ID_PALLET"),
             &F::edtPallet, nullptr, &F::btnPallet, &F::txtPallet},
            {com(codigo("Endereco", "Endereço", "txtEndereco", "<Todos>", Grupo::Mais, 2, 0),
                 "valida_endereco.sql", "pesquisa_endereco.sql", "P_ENDERECO",
                 "ID_ENDERECO_ALMOXARIFADO"),
             &F::edtEndereco, nullptr, &F::btnEndereco, &F::txtEndereco},
            {com(codigo("OrdemVenda", "Ordem de Venda", "txtOrdemVenda", "<Todas>", Grupo::Mais, 3,
                        0),
                 "valida_ordem_venda.sql", "pesquisa_ordem_venda.sql", "P_ORDEM_VENDA",
                 "ID_ORDEM_VENDA"),
             &F::edtOrdemVenda, nullptr, &F::btnOrdemVenda, &F::txtOrdemVenda},
            {com(codigo("Destino", "Mercado Destino", "txtDestino", "<Todos>", Grupo::Mais, 4, 0),
                 "valida_destino.sql", "pesquisa_destino.sql", "P_DESTINO", "ID_DESTINO_ABATE"),
             &F::edtDestino, nullptr, &F::btnDestino, &F::txtDestino},
            {com(codigo("Recepcao", "Recepção", "txtRecepcao", "<Todas>", Grupo::Mais, 2, 2),
                 "valida_recepcao.sql", "pesquisa_recepcao.sql", "P_RECEPCAO",
                 "ID_RECEPCAO_PRODUTO"),
             &F::edtRecepcao, nullptr, &F::btnRecepcao, &F::txtRecepcao},
            {com(codigo("BO", "B.O.", "txtBO", "<Todos>", Grupo::Mais, 3, 2), "valida_bo.sql",
                 "pesquisa_bo.sql", "P_BO", "ID_BOLETIM_OCORRENCIA_DEV"),
             &F::edtBO, nullptr, &F::btnBO, &F::txtBO},
            {com(codigo("OrdemRecebimento", "Ordem Recebimento", "txtOrdemRecebimento", "<Todas>",
                        Grupo::Origem, 0, 0),
                 "valida_recepcao.sql", "pesquisa_recepcao.sql", "P_ORDEM_RECEBIMENTO",
                 "ID_RECEPCAO_ORIGEM"),
             &F::edtOrdemRecebimento, nullptr, &F::btnOrdemRecebimento, &F::txtOrdemRecebimento},
            {origem(com(codigo("RastreioOrigem", "ID Rastreio Origem", "txtRastreioOrigem",
                               "<Todos>", Grupo::Origem, 1, 0),
                        {}, "pesquisa_rastreio_origem.sql", "P_ID_RASTREIO_ORIGEM",
                        "ID_RASTREIO_ORIGEM"),
                    "ID_RECEPCAO_ITEM_RASTREADO", "Atenção! O Rastreio Origem \""),
             &F::edtRastreioOrigem, nullptr, &F::btnRastreioOrigem, &F::txtRastreioOrigem},
            {documento, nullptr, &F::edtDocumento, &F::btnDocumento, &F::txtDocumento},
            {lote, nullptr, &F::edtLoteOrigem, &F::btnLoteOrigem, &F::txtLoteOrigem},
            {sifOrigem, &F::edtSIFOrigem, nullptr, &F::btnSIFOrigem, &F::txtSIFOrigem},
        };
    }();
    return tabela;
}
