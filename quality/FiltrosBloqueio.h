#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QToolButton;
class QWidget;
class TLinkLabel;
class TNumEdit;

namespace db {
class Query;
}
namespace ui {
class DateEdit;
}

// A check box, its caption link (a click on it clicks the box) and a start
// and end date, named as given (box, caption, start, end); the dates start
// disabled.
struct LinhaPeriodo {
    QCheckBox* caixa;
    TLinkLabel* legenda;
    ui::DateEdit *inicio, *fim;
};
LinhaPeriodo linhaPeriodo(const QStringList& nomes, const QString& legenda, QWidget* pai,
                          bool comHora = false);
QHBoxLayout* emLinha(std::initializer_list<QWidget*> widgets);

// A ticked period must have both dates, the start not after the end; else a
// warning through `aviso` and the focus on the date at fault.
bool confereDatas(QCheckBox* caixa, ui::DateEdit* inicio, ui::DateEdit* fim, const QString& oque,
                  const std::function<void(const QString&)>& aviso);

// The period and document filters of a blocks tab (blocked documents,
// returns) over its list's statement: the period row at `linha` of the grid
// and the document row (box, caption, operator, number) under it.
class TFiltrosBloqueio : public QObject {
    Q_OBJECT
public:
    TFiltrosBloqueio(QGridLayout* grade, int linha, const QStringList& nomesPeriodo,
                     const QString& legendaPeriodo, const QStringList& nomesDocumento,
                     db::Query& lista, QWidget* pai);

    LinhaPeriodo periodo;
    QCheckBox* documentos;
    TLinkLabel* legendaDocumento;
    QComboBox* operador;
    QLineEdit* documento;
    db::Query* const lista;

    std::function<void(const QString&)> aviso;
    std::function<double()> relogio; // the server clock, in days
    std::function<void()> localizar; // a typed document number searches at once

    // The period section and the company and document parameters; false when
    // a filter is refused (after its warning).
    bool liga(long long empresa);
    void limpa();

private:
    void periodoClick();
    void documentosClick();
};

// A code field of a blocks tab with its caption, button and description, at
// columns 4 to 7 of `linha`; names: field, button, description.
void codigoBloqueio(QGridLayout* grade, int linha, const QString& legenda, TNumEdit*& campo,
                    QToolButton*& botao, QLabel*& descricao, const QStringList& nomes,
                    QWidget* pai);
