#pragma once

#include "common/C_PesquisaBase.h"

#include <vector>

class QLabel;
class QRadioButton;
class QToolButton;

// The oldest pick list: the caller fills Query with its own SELECT (using the
// parameter WordSearch when WordSearch is set) and sets ResultField first.
class TF_PesquisaGlobal : public TPesquisaBase {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal(QWidget* parent = nullptr);

    // The value of column ResultField (from 1) of the accepted row; null otherwise.
    db::Variant Open();
    // The index-th column (from 1) of the row chosen by the last OK.
    db::Variant GetResults(int index) const;

    std::vector<db::Variant> Results;

    QWidget* Panel_Pesquisa;
    QLabel* Label1;
    QRadioButton* RadioButton1; // Conteúdo
    QRadioButton* RadioButton2; // Iniciado por
    QRadioButton* RadioButton3; // Finalizado por
    QToolButton* B_Pesquisa;
    ui::DataGrid* DBGrid1;

    void B_PesquisaClick();
    void DBGrid1TitleClick(int column);
    void DBGrid1DblClick();

protected:
    bool localizar() override;
    ui::DataGrid* grade() const override { return DBGrid1; }
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void valorDaPesquisa();
};

// Sorts a grid's query by the clicked column, alternating ascending and
// descending, keeping the statement's own condition and parameters.
void OrdenaGridPorColuna(ui::DataGrid* Grid, int Column);

extern TF_PesquisaGlobal* F_PesquisaGlobal;
