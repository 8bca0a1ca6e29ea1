/*
 * Sets up the form's three tick lists as configurations of one class: the builders differ in
 * object names, result fields and columns, while ticking, totals and export stay in TListaSelecao.
 * Each one creates the list over the caller's query and layout, gives it its columns and returns
 * it. The list belongs to `aba`, so the returned pointer is good only as long as that widget
 * lives. The builders connect no signal and leave `reabrir` empty, which is the caller's part.
 * Field names are plain strings, so the compiler does not notice one that the statement does not
 * return.
 */
#include "quality/ListasBloqueioProducao.h"

#include "platform/ui/DataGrid.h"
#include "quality/ListaSelecao.h"

using C = ui::GridColumn;

// The keys ticked here are ID_LOTE_ENTRADA values, while the two lists below use
// ID_BLOQUEIO_LOTE_ENTRADA; code that takes chavesSelecionadas() has to know which list it came
// from.
TListaSelecao* listaEtiquetas(db::Query& query, QWidget* aba, QVBoxLayout* pagina) {
    // The braces fill TListaSelecao::Nomes by position: grid, view and detail button, then the
    // key, quantity and weight fields, the caption, and the six bar names. All but the last are
    // QStrings, so swapped entries still compile; exchanging QUANTIDADE_ETIQUETA and PESO would
    // put the weight under the quantity caption.
    auto* l =
        new TListaSelecao(query,
                          {"cxGridLoteEntrada",
                           "cxGridLoteEntradaDBTV",
                           "Spb_DetalhesBloqueio",
                           "ID_LOTE_ENTRADA",
                           "QUANTIDADE_ETIQUETA",
                           "PESO",
                           "Quantidade Selecionada",
                           {"b_SelecionarTodos", "b_DesmarcarTodos", "b_InverterSelecao",
                            "Spb_ExportaExcel", "Lbl_QtdeSelecionado", "Lbl_PesoSelecionado"}},
                          aba, pagina);
    // The footer of QUANTIDADE_ETIQUETA is asked for as a count, where the other two lists ask for
    // a sum of QTDE_ETIQUETAS. The ticked totals in the bar do not depend on this choice: they
    // read the fields named in Nomes above.
    l->colunas({
        C("SELECIONADO", "", 30).tickBox().notCustomizable(),
        C("CODIGO_PRODUTO", "Código", 60),
        C("DESCRICAO_PRODUTO", "Descrição Produto", 180),
        C("NUMERO_CAIXA", "Etiqueta", 90),
        C("QUANTIDADE_ETIQUETA", "Quantidade", 70).withCount(",0"),
        C("PESO", "Peso", 80).withFormat(",0.000").withSum(",0.000"),
        C("NUMERO_DOCUMENTO", "Número Documento", 110),
        C("STATUS", "Status", 100),
        C("DESCRICAO_ENDERECO", "Endereço", 110),
        C("DESCRICAO_CAMARA", "Câmara", 110),
        C("ID_RECEPCAO_ORIGEM", "Ordem Recebimento", 90),
        C("ID_RASTREIO_ORIGEM", "ID Rastreio", 80),
        C("LOTE_ORIGEM", "Lote Origem", 90),
        C("DOCUMENTO_ORIGEM", "Documento Origem", 100),
        C("SIF_ORIGEM", "SIF Origem", 70),
        C("ID_PALLET", "Pallet", 70),
        C("ID_TABELA_PCP", "Ordem Produção", 80),
        C("ID_ORDEM_VENDA", "Ordem Venda", 80),
        C("MERCADO_DESTINO", "Mercado Destino", 80),
        C("DATA_PRODUCAO", "Data Produção", 90),
        C("DATA_ABATE", "Data Abate", 90),
        C("CODIGO_RASTREABILIDADE", "Rastreabilidade", 150),
        C("SIF", "SIF", 60),
        C("DATA_BLOQUEIO", "Data Bloqueio", 120),
        C("USUARIO_BLOQUEIO", "Usuário Bloqueio", 100),
        C("DESCRICAO_SETOR_INDUSTRIA", "Setor Bloqueio", 120),
        C("DESCRICAO_MOTIVO_BLOQUEIO", "Motivo Bloqueio", 120),
        C("ID_LOTE_ENTRADA").hidden(),
        C("ID_RECEPCAO_PRODUTO", "Recepção", 70),
        C("ID_BOLETIM_OCORRENCIA_DEV", "B.O.", 60),
        C("DS_LINHA_PRODUCAO", "Linha de Produção", 160),
        C("SITUACAO_BLOQUEIO").hidden(),
        C("ID_BLOQUEIO_LOTE_ENTRADA").hidden().notCustomizable(),
    });
    return l;
}

// The quantity field holds a number of labels per row, so ticking two rows with 12 and 30 labels
// gives a selected quantity of 42, not 2.
TListaSelecao* listaDocumentosBloqueados(db::Query& query, QWidget* aba, QVBoxLayout* pagina) {
    // The bar names go by role, not by number: SpeedButton3 selects all, SpeedButton2 clears all,
    // SpeedButton1 inverts and SpeedButton4 exports. Sorting them would exchange the names of
    // select all and invert.
    auto* l = new TListaSelecao(query,
                                {"Grid_DocumentosBloqueados",
                                 "View_DocumentosBloqueados",
                                 "Spb_DetalhesDocumentosBloqueio",
                                 "ID_BLOQUEIO_LOTE_ENTRADA",
                                 "QTDE_ETIQUETAS",
                                 "PESO_ETIQUETAS",
                                 "Quantidade Etiquetas Selecionadas",
                                 {"SpeedButton3", "SpeedButton2", "SpeedButton1", "SpeedButton4",
                                  "Lbl_QtdeDocumentoSelecionado", "Lbl_PesoDocumentoSelecionado"}},
                                aba, pagina);
    // The closing `true` is ajustaALargura; the other two lists leave it at its default of false.
    l->colunas(
        {
            C("SELECIONADO", "", 30).tickBox().notCustomizable(),
            C("ID_BLOQUEIO_LOTE_ENTRADA").hidden().notCustomizable(),
            C("CODIGO_SETOR", "Setor", 50),
            C("DESCRICAO_SETOR", "Descrição Setor", 140),
            C("CODIGO_MOTIVO_BLOQUEIO", "Motivo", 50),
            C("DESCRICAO_MOTIVO", "Descrição Motivo", 140),
            C("NUMERO_DOCUMENTO", "Documento", 110),
            C("QTDE_ETIQUETAS", "Quantidade Etiquetas", 90).withSum(",0"),
            C("PESO_ETIQUETAS", "Peso Etiquetas", 100).withFormat(",0.000").withSum(",0.000"),
            C("DATA_BLOQUEIO", "Data", 120),
            C("USUARIO_BLOQUEIO", "Usuário", 90),
            C("OBSERVACAO", "Observação", 200).withMemoPopup(QSize(300, 190)),
        },
        true);
    return l;
}

TListaSelecao* listaDevolucoes(db::Query& query, QWidget* aba, QVBoxLayout* pagina) {
    // Key, total fields and caption are the same as in the documents list; only the object names
    // differ, and here the button numbers 7 to 10 do follow the order of the roles.
    auto* l = new TListaSelecao(query,
                                {"Grid_Devolucao",
                                 "View_Devolucao",
                                 "Spb_DetalhesDevolucaoBloqueio",
                                 "ID_BLOQUEIO_LOTE_ENTRADA",
                                 "QTDE_ETIQUETAS",
                                 "PESO_ETIQUETAS",
                                 "Quantidade Etiquetas Selecionadas",
                                 {"SpeedButton7", "SpeedButton8", "SpeedButton9", "SpeedButton10",
                                  "Lbl_QtdeDevolucaoSelecionado", "Lbl_PesoDevolucaoSelecionado"}},
                                aba, pagina);
    // The two total columns pass a width of 0 and take their size from the samples 99999 and
    // 999999.999, so those samples are what to raise if longer values must fit.
    l->colunas({
        C("SELECIONADO", "", 30).tickBox().notCustomizable(),
        C("CODIGO_SETOR", "Setor", 50),
        C("DESCRICAO_SETOR", "Descrição Setor", 140),
        C("CODIGO_MOTIVO_BLOQUEIO", "Motivo", 50),
        C("DESCRICAO_MOTIVO", "Descrição Motivo", 140),
        C("ID_BOLETIM_OCORRENCIA_DEV", "Boletim Ocorrência", 90),
        C("NUMERO_DOCUMENTO", "Documento", 90),
        C("SITUACAO_DESCRICAO", "Situação", 120),
        C("RESULTADO", "Resultado", 90),
        C("CODIGO_CLIENTE", "Cliente", 60),
        C("RAZAO_CLIENTE", "Razão Social", 160),
        // Sized from their texts: the quantity and the weight stay whole on a
        // 1366-pixel screen.
        C("QTDE_ETIQUETAS", "Quantidade Etiquetas", 0).withSum(",0").wideEnoughFor(99999),
        C("PESO_ETIQUETAS", "Peso Etiquetas", 0)
            .withFormat(",0.000")
            .withSum(",0.000")
            .wideEnoughFor(999999.999),
        C("DATA_BLOQUEIO", "Data", 120),
        C("USUARIO_BLOQUEIO", "Usuário", 90),
        C("OBSERVACAO", "Observação", 200).withMemoPopup(QSize(325, 225)),
        C("NOTA_ENTRADA", "Nota Devolução", 90),
        C("ESPECIE", "Espécie", 60),
        C("SERIE", "Série", 50),
        C("SEQUENCIAL_PEDIDO", "Pedido", 70),
        C("ID_BLOQUEIO_LOTE_ENTRADA").hidden().notCustomizable(),
    });
    return l;
}
