#pragma once

#include "host/C_Form5.h"
#include "platform/db/Variant.h"
#include "platform/ui/LinkLabel.h"
#include "platform/ui/RadioGroup.h"
#include "quality/FiltrosBloqueio.h"
#include "quality/FiltrosCodigo.h"
#include "quality/ListaSelecao.h"

#include <QGroupBox>
#include <QLabel>
#include <QString>

#include <memory>
#include <vector>

class QCheckBox;
class QGridLayout;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QTabWidget;
class QVBoxLayout;
class QToolButton;
class QWidget;
class TNumEdit;

namespace db {
class Query;
}
namespace ui {
class DataGrid;
class DateEdit;
} // namespace ui

// The quality-control form: labels, blocked documents and returns.
class TF_BloqueioProducao : public TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_BloqueioProducao(QWidget* parent = nullptr);
    ~TF_BloqueioProducao() override;

    // Fields.
    int empresaCorrente = 0;
    bool vExecutandoOnExit = false;
    int V_AtivaBloqueioDevolucao = 0;

    // Toolbar.
    QToolButton* B_Localizar;
    QToolButton* B_Bloquear;
    QToolButton* B_Desbloquear;
    QToolButton* B_ConsultaEtiqueta;
    QToolButton* B_LimparFiltro;

    // Company filter and tabs.
    TNumEdit* edtEmpresa;
    QToolButton* btnEmpresa;
    QLabel* lblEmpresa;
    QTabWidget* PgC_ControleQualidade;
    QWidget* TbS_Etiquetas;
    QWidget* TbS_DocumentosBloqueados;
    QWidget* TbS_Devolucoes;

    // Labels tab filters.
    TRadioGroup* RdG_Situacao;
    TNumEdit* edtAlmoxarifado;
    QToolButton* btnAlmoxarifado;
    QLabel* lblAlmoxarifado;
    TNumEdit* edtLinhaProd;
    QToolButton* btnLinhaProd;
    QLabel* lblLinhaProd;
    TNumEdit* edtProduto;
    QToolButton* btnProduto;
    QLabel* txtProduto;
    TNumEdit* edtOrdemProducao;
    QToolButton* btnOrdemProducao;
    QLabel* txtOrdemProducao;
    QCheckBox* ckbxListarSomenteProdSemLinha;
    TRadioGroup* RdG_SituacaoEtiquetas;
    QCheckBox* ckbDataBloqueio;
    TLinkLabel* lblDataBloqueio;
    ui::DateEdit* edtDataBloqueioIni;
    ui::DateEdit* edtDataBloqueioFim;
    QCheckBox* ckbDataProducao;
    TLinkLabel* lblDataProducao;
    ui::DateEdit* edtDataProducaoIni;
    ui::DateEdit* edtDataProducaoFim;
    QCheckBox* ckbDataEmbalagem;
    TLinkLabel* lblDataEmbalagem;
    ui::DateEdit* edtDataEmbalagemIni;
    ui::DateEdit* edtDataEmbalagemFim;
    QCheckBox* ckbDataAbate;
    TLinkLabel* lblDataAbate;
    ui::DateEdit* edtDataAbateIni;
    ui::DateEdit* edtDataAbateFim;
    QCheckBox* ckbEtiqueta;
    QLineEdit* edtEtiqueta;
    TLinkLabel* lblMostrarMenosMais;
    TLinkLabel* lblMostrarRastreioOrigem;

    QWidget* pnlFiltros2;
    TNumEdit* edtCamara;
    QToolButton* btnCamara;
    QLabel* txtCamara;
    TNumEdit* edtPallet;
    QToolButton* btnPallet;
    QLabel* txtPallet;
    TNumEdit* edtEndereco;
    QToolButton* btnEndereco;
    QLabel* txtEndereco;
    TNumEdit* edtOrdemVenda;
    QToolButton* btnOrdemVenda;
    QLabel* txtOrdemVenda;
    TNumEdit* edtDestino;
    QToolButton* btnDestino;
    QLabel* txtDestino;
    QLineEdit* edtRastreabilidade;
    QLineEdit* edtSIF;
    TNumEdit* edtRecepcao;
    QToolButton* btnRecepcao;
    QLabel* txtRecepcao;
    TNumEdit* edtBO;
    QToolButton* btnBO;
    QLabel* txtBO;

    QWidget* pnlFiltrosRastreioOrigem;
    TNumEdit* edtOrdemRecebimento;
    QToolButton* btnOrdemRecebimento;
    QLabel* txtOrdemRecebimento;
    QLineEdit* edtDocumento;
    QToolButton* btnDocumento;
    QLabel* txtDocumento;
    TNumEdit* edtRastreioOrigem;
    QToolButton* btnRastreioOrigem;
    QLabel* txtRastreioOrigem;
    TNumEdit* edtSIFOrigem;
    QToolButton* btnSIFOrigem;
    QLabel* txtSIFOrigem;
    QLineEdit* edtLoteOrigem;
    QToolButton* btnLoteOrigem;
    QLabel* txtLoteOrigem;

    // Labels list.
    db::Query* Q_LoteEntrada;
    db::Query* Q_Linha;
    ui::DataGrid* cxGridLoteEntrada;
    QToolButton* Spb_DetalhesBloqueio;
    QToolButton* b_SelecionarTodos;
    QToolButton* b_DesmarcarTodos;
    QToolButton* b_InverterSelecao;
    QToolButton* Spb_ExportaExcel;
    QLabel* Lbl_QtdeSelecionado;
    QLabel* Lbl_PesoSelecionado;

    // Blocked documents tab.
    QWidget* Pnl_DadosDocumento;
    QCheckBox* CkB_DataBloqueio;
    TLinkLabel* Label4;
    ui::DateEdit* Edt_DataBloqueioInicio;
    ui::DateEdit* Edt_DataBloqueioFinal;
    QCheckBox* CkB_Documentos;
    TLinkLabel* Label13;
    QComboBox* ComboOperador;
    QLineEdit* Edt_Documento;
    TNumEdit* edtSetorResponsavel;
    QToolButton* btnSetorResponsavel;
    QLabel* Lbl_SetorResponsavel;
    TNumEdit* edtMotivoBloqueio;
    QToolButton* btnMotivoBloqueio;
    QLabel* Lbl_MotivoBloqueio;
    db::Query* Qr_Bloqueio_Lote_Entrada;
    ui::DataGrid* Grid_DocumentosBloqueados;
    QToolButton* Spb_DetalhesDocumentosBloqueio;
    QToolButton* SpeedButton1;
    QToolButton* SpeedButton2;
    QToolButton* SpeedButton3;
    QToolButton* SpeedButton4;
    QLabel* Lbl_QtdeDocumentoSelecionado;
    QLabel* Lbl_PesoDocumentoSelecionado;

    // Returns tab.
    TRadioGroup* RdG_SituacaoDevolucao;
    QCheckBox* CkB_Periodo;
    TLinkLabel* Label10;
    ui::DateEdit* Edt_PeriodoInicio;
    ui::DateEdit* Edt_PeriodoFinal;
    TNumEdit* Edt_Pedido;
    QToolButton* SpB_PedidoDevolucao;
    QLabel* Lbl_DescricaoPedido;
    TNumEdit* Edt_BO;
    QToolButton* SpB_BODevolucao;
    QLabel* Lbl_DescricaoBO;
    QCheckBox* CkB_DocumentoDevolucao;
    TLinkLabel* Label16;
    QComboBox* ComboOperadorDevolucao;
    QLineEdit* Edt_DocumentoDevolucao;
    db::Query* Qr_Bloqueio_Devolucao;
    ui::DataGrid* Grid_Devolucao;
    QToolButton* Spb_DetalhesDevolucaoBloqueio;
    QToolButton* SpeedButton7;
    QToolButton* SpeedButton8;
    QToolButton* SpeedButton9;
    QToolButton* SpeedButton10;
    QLabel* Lbl_QtdeDevolucaoSelecionado;
    QLabel* Lbl_PesoDevolucaoSelecionado;

    // Handlers.
    void FormCreate() override;
    void FormShow() override;
    void FormKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift) override;
    void PgC_ControleQualidadeChange();
    void B_LocalizarClick();
    void B_LimparFiltroClick();
    void RdG_SituacaoClick();
    void ckbDataClick(QCheckBox* Sender);
    void ckbEtiquetaClick();
    void edtEtiquetaExit();
    void ckbxListarSomenteProdSemLinhaClick();
    void lblMostrarMenosMaisClick();
    void lblMostrarRastreioOrigemClick();
    void btnClick(QToolButton* Sender); // the shared code lookup (pesquisarCodigo)
    void btnEmpresaClick();
    void btnAlmoxarifadoClick() { btnClick(btnAlmoxarifado); }
    void btnLinhaProdClick() { btnClick(btnLinhaProd); }
    void btnOrdemProducaoClick() { btnClick(btnOrdemProducao); }
    bool validarCodigo(TNumEdit* Sender); // false: the exit is refused
    void edtEmpresaExit();
    void edtAlmoxarifadoExit() { validarCodigo(edtAlmoxarifado); }
    void edtLinhaProdExit() { validarCodigo(edtLinhaProd); }
    void edtOrdemProducaoExit() { validarCodigo(edtOrdemProducao); }
    void edtOrigemExit(QWidget* Sender);
    void Q_LoteEntradaAfterOpen();
    void Q_LoteEntradaAfterScroll();
    void Q_LoteEntradaAfterClose();
    void cxGridLoteEntradaDblClick();
    void B_BloquearClick();
    void B_DesbloquearClick();
    void Spb_DetalhesBloqueioClick();
    void B_ConsultaEtiquetaClick();
    // Refuses (with its warning) a selection that mode "B" or "D" cannot act on.
    bool validarSelecao(const QString& modo);
    // Writes the ticked rows' keys (1 labels, 9 blocks); false when none or a
    // label's status cannot be blocked.
    bool carregarChavesSelecionadas(const QString& modo);
    void Spb_DetalhesDocumentosBloqueioClick();
    void Spb_DetalhesDevolucaoBloqueioClick();

    // Selection, totals and export, on every list (TListaSelecao).
    void atualizarTotais(int aba) { lista(aba).atualizarTotais(); }
    int contarSelecionados() { return lista(abaAtiva()).contarSelecionados(); }
    void selecionarTodos(int aba) { lista(aba).marcarTodos(); }
    void desmarcarTodos(int aba) { lista(aba).desmarcarTodas(); }
    void inverterSelecao(int aba) { lista(aba).inverter(); }
    void exportarLista(int aba) { lista(aba).exportarParaExcel(); }
    void zerarTotais(int aba) { lista(aba).zerarTotais(); }

    enum Aba { AbaEtiquetas = 0, AbaDocumentos = 1, AbaDevolucoes = 2 };

    // The list of a tab, with its ticks, totals and export.
    TListaSelecao& lista(int aba) { return *listas_[size_t(aba)]; }

private:
    void montaBarraFerramentas();
    QWidget* montaBarraEmpresa();
    QWidget* montaAbaEtiquetas();
    QWidget* montaAbaDocumentos();
    QWidget* montaAbaDevolucoes();
    void montaFiltrosCodigo(FiltroCodigo::Grupo grupo, QGridLayout* grade, QWidget* pai);
    void ligaAbaEtiquetas();
    void ligaFiltrosCodigo();
    void ligaAbasBloqueio();
    void montaSetorMotivo(QGridLayout* grade);
    void montaPedidoBO(QGridLayout* grade);
    bool teclaPesquisaAbas(const QObject* Sender); // F3 in a code field of the blocks tabs

    db::Variant valorDoContexto(const QString& parametro) const;
    void defineCodigo(TNumEdit* campo, double valor);
    void coloreCamposData();
    void preencheDatas(QCheckBox* caixa, ui::DateEdit* inicio, ui::DateEdit* fim, bool comHora);
    bool confereOrigem(const CampoFiltro& campo);
    bool pesquisaEtiquetas();
    bool ligaFiltrosLista(TFiltrosBloqueio& f);
    void Qr_Bloqueio_Lote_EntradaBeforeOpen();
    void Qr_Bloqueio_DevolucaoBeforeOpen();
    bool reabreEtiquetas(int selecionar);
    void fechaListas();
    void estadoBotoesEtiquetas();
    int abaAtiva() const;
    void avisa(const QString& texto);
    bool confirma(const QString& pergunta);
    void abreBloqueioDetalhe(const QString& operacao, int tipoOperacaoDocumento,
                             const QString& documento);

    std::unique_ptr<TFiltrosCodigo> filtros_;
    std::vector<TListaSelecao*> listas_;
    TFiltrosBloqueio* filtrosDocumentos_ = nullptr;
    TFiltrosBloqueio* filtrosDevolucoes_ = nullptr;
    bool pesquisouUmaVez_ = false;
};

extern TF_BloqueioProducao* F_BloqueioProducao;
