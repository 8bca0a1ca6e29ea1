#pragma once

#include "common/C_PesquisaBase.h"

class QToolButton;

// A pick list like TF_PesquisaGlobal5 with the search button on the search
// panel: no initial ORDER BY, ROWID shown, a one-row result stays listed.
class TF_PesquisaGlobal2 : public TPesquisaColunas {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal2(QWidget* parent = nullptr);

    // ResultField, DefaultField and DefaultOperator count from 1. Null when
    // nothing was chosen.
    db::Variant Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                     pgStyle Style);

    QWidget* Panel_Pesquisa;
    QToolButton* B_Pesquisa;
    ui::DataGrid* DBGrid1;

    void B_PesquisaClick();
    void DBGrid1TitleClick(int column);
    void DBGrid1DblClick();

protected:
    bool localizar() override;
    ui::DataGrid* grade() const override { return DBGrid1; }
    void showEvent(QShowEvent* event) override;
};

extern TF_PesquisaGlobal2* F_PesquisaGlobal2;
