#pragma once

#include "host/C_Form5.h"

#include <QPointer>
#include <QString>

class QFrame;
class QToolButton;
class TRelatorioInconsistencias;

namespace db {
class Query;
}
namespace ui {
class DataGrid;
}

// Lists the accounting inconsistencies that the server recorded for the
// failed online accounting check, and prints them.
class TF_ProcessarContabilizacaoInconsistencia : public TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_ProcessarContabilizacaoInconsistencia(QWidget* parent = nullptr);
    ~TF_ProcessarContabilizacaoInconsistencia() override;

    QFrame* ToolButton1 = nullptr; // the divider before B_Imprime
    QToolButton* B_Imprime = nullptr;
    ui::DataGrid* cxGrid1 = nullptr;
    db::Query* Q_Inconsistencia = nullptr;
    TRelatorioInconsistencias* Relatorio = nullptr;

    // Report header texts, filled on creation.
    QString sEmpresaContabil;
    QString sPeriodoContabil;

    void FormCreate() override;
    void FormShow() override;
    void B_ImprimeClick();
    void RelatorioBeforePrint();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ajustaDescricao();
};

// The form of the accounting error being handled; null once it is destroyed.
extern QPointer<TF_ProcessarContabilizacaoInconsistencia> F_ProcessarContabilizacaoInconsistencia;
