#pragma once

#include "common/C_PesquisaBase.h"

#include <QStringList>

#include <functional>
#include <optional>

class QCheckBox;
class QToolButton;

// What a caller sets before each TF_PesquisaGlobal5Report::Open; back to
// these values after every use.
struct TParametrosPesquisa {
    QString Sql;
    db::Variant ResultField = 1;     // 1 is the first data column (SEL not counted)
    db::Variant DefaultField = 2;    // entry of the column list, from 1
    db::Variant DefaultOperator = 3; // "Contendo"
    QString nomeCampoAtivo;          // the active-flag column, in capitals; empty: none
    pgStyle Style = pgWordSearch;    // kept; the search panel always shows
    bool utilizaMultiplasSelecao = false;
};

// The search dialog that can return several rows: a tick per row in
// multi-select mode, and a filter on an active flag.
class TF_PesquisaGlobal5Report : public TPesquisaColunas {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5Report(QWidget* parent = nullptr);

    TParametrosPesquisa parametrosPesquisa;

    // The chosen values as texts (an empty list when OK found nothing to
    // return); none after Cancela or when the statement failed before showing.
    std::optional<QStringList> Open();

    // Positions of the fixed grid columns.
    static constexpr int grdColunSelecionado = 0;
    static constexpr int grdAtivo = 10;

    QToolButton* B_Localiza;
    QWidget* Panel_Pesquisa;
    QWidget* pnlAtivo;
    QCheckBox* chkAtivos;
    QCheckBox* chkInativos;
    ui::DataGrid* cxGrid1;
    QWidget* pnlMultiplasSelecao;
    QToolButton* b_SelecionarTodos;
    QToolButton* b_DesmarcarTodos;
    QToolButton* b_InverterSelecao;

    void B_LocalizaClick();
    void chkAtivosClick();
    void chkInativosClick();
    void b_SelecionarTodosClick();
    void b_DesmarcarTodosClick();
    void b_InverterSelecaoClick();
    void cxGrid1DblClick(int row);
    void Word_SearchChange(const QString& texto);

protected:
    bool localizar() override;
    ui::DataGrid* grade() const override { return cxGrid1; }
    void aposAbrir() override;
    void showEvent(QShowEvent* event) override;

private:
    void colunasDaGrade();
    void FormShow();
    QStringList linhasBase() const;
    void marcar(const std::function<int(bool marcada)>& marca);
    void coletar(QStringList& lista);
    void restauraParametros() { parametrosPesquisa = TParametrosPesquisa(); }

    int posicaoSel_ = -1;
    int posicaoAtivo_ = -1;
    QString nomeAtivo_;
    bool exibindo_ = false; // the first search, run while the dialog shows
};

extern TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report;
