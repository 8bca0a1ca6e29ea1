#pragma once

#include "common/C_PesquisaBase.h"

class QToolButton;

// The pick list behind every lookup button: wraps a SELECT, searches by one
// column, sorts by a clicked title, returns one column of the accepted row.
class TF_PesquisaGlobal5 : public TPesquisaColunas {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5(QWidget* parent = nullptr);

    // ResultField, DefaultField and DefaultOperator count from 1. Null when
    // nothing was chosen.
    db::Variant Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                     pgStyle Style, const QString& OrderField = {});

    QToolButton* B_Localiza;
    QWidget* Panel_Pesquisa;
    ui::DataGrid* DBGrid1;

    void B_LocalizaClick();
    void DBGrid1TitleClick(int column);
    void DBGrid1DblClick();
    void Word_SearchChange(const QString& texto);

protected:
    bool localizar() override;
    ui::DataGrid* grade() const override { return DBGrid1; }
    void aposAbrir() override;
    void showEvent(QShowEvent* event) override;

private:
    bool modoPesquisa_ = false;
};

extern TF_PesquisaGlobal5* F_PesquisaGlobal5;
