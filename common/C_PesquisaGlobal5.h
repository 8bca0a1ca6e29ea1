#pragma once

#include "common/C_PesquisaBase.h"

#include <QList>
#include <QPair>

class QToolButton;

// The pick list behind every lookup button: wraps a SELECT, searches by one
// column, sorts by a clicked title, returns one column of the accepted row.
class TF_PesquisaGlobal5 : public TPesquisaColunas {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5(QWidget* parent = nullptr);

    // Values the caller's statement takes as bound parameters, by name.
    using Valores = QList<QPair<QString, db::Variant>>;

    // ResultField, DefaultField and DefaultOperator count from 1. Null when
    // nothing was chosen. ValoresParametros bind the statement's own
    // parameters (names it lacks are skipped), which keep their values
    // through every search and sort of this use.
    db::Variant Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                     pgStyle Style, const QString& OrderField = {},
                     const Valores& ValoresParametros = {});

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
