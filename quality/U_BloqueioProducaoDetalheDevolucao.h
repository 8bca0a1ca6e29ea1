#pragma once

#include "quality/U_BloqueioProducaoDetalheDocumento.h"

class QLabel;
class QToolButton;

// "Detalhes Bloqueio" of a customer return: the block record with the return's
// report, order and invoice, its analysis situation and result, and the labels
// it still holds. The user ticks labels and "&Desbloquear" frees only those,
// so a return is released in one or more steps; each step overwrites the block
// record with its sector, reason, opinion, user and time.
//
// Opened by the returns tab as the document detail is by its tab.
class TF_BloqueioProducaoDetalheDevolucao : public TF_BloqueioProducaoDetalheDocumento {
    Q_OBJECT
public:
    explicit TF_BloqueioProducaoDetalheDevolucao(QWidget* parent = nullptr);
    ~TF_BloqueioProducaoDetalheDevolucao() override;

private:
    QGroupBox* GroupBox_Situacao;
    TDBText* DBText_Situacao;
    TDBText* DBText_Resultado;
    QGroupBox* GroupBox_Devolucao;
    TDBText* DBText_BoletimOcorrencia;
    TDBText* DBText_Pedido;
    TDBText* DBText_NotaDevolucao;
    TDBText* DBText_Especie;
    TDBText* DBText_Serie;
    QToolButton* SpeedButton7;  // select all
    QToolButton* SpeedButton8;  // clear all
    QToolButton* SpeedButton9;  // invert
    QToolButton* SpeedButton10; // export
    QLabel* Lbl_QtdeDevolucaoSelecionado;
    QLabel* Lbl_PesoDevolucaoSelecionado;

    void B_DesbloqueioClick() override;
    void Qr_Lote_EntradaAfterOpen() override;
    void SpeedButton7Click();
    void SpeedButton8Click();
    void SpeedButton9Click();
    void SpeedButton10Click();
    void View_LoteEntradaSELECIONADOPropertiesEditValueChanged();

    enum class Marcacao { Todos = 0, Nenhum = 1, Inverter = 2 };

    void construirSituacao();
    void construirBarraSelecao();
    // Ticks, unticks or flips the rows the grid shows, then shows their totals.
    void marcarEtiquetas(Marcacao modo);
    // The ticked rows the grid shows: their quantity and weight.
    void totalizarSelecao();
    // Key 10 of the key table: the ids of the ticked rows the grid shows; their number.
    int gravarSelecao();
    std::vector<int> linhasMarcadas() const;
};
