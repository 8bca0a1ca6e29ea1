#pragma once

#include "platform/db/Variant.h"
#include "quality/CampoCodigo.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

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

// A code filter of a blocks tab (sector, reason, order, B.O.): a code field
// whose rule the tab completes after adding it (lookup and check statements,
// parameter, refusals), and the values it binds besides the code.
struct CodigoBloqueio : RegraCodigo {
    TNumEdit* campo = nullptr;
    QToolButton* botao = nullptr;
    QLabel* descricao = nullptr;
    CampoCodigo* componente = nullptr;

    // The lookup's parameters, read when it opens (another filter may restrict it).
    std::function<QList<QPair<QString, db::Variant>>()> valoresPesquisa;
    std::function<void(db::Query&)> ligaValidacao; // the check's other parameters

    long long codigo() const; // -1, which matches nothing, for a code no bigint holds
};

// The filters of a blocks tab (blocked documents, returns) over its list's
// statement: the period row at `linha` of the grid, the document row (box,
// caption, operator, number) under it, and the tab's code fields.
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
    // Every filter of the tab back to its start; the code fields to 0 and "<Todos>".
    void limpa();

    // A code field with its caption, button and description at columns 4 to 7
    // of `linha`; names: field, button, description. Checked on leaving it,
    // looked up by its button or F3.
    CodigoBloqueio& adicionaCodigo(QGridLayout* grade, int linha, const QString& legenda,
                                   const QStringList& nomes);
    // Leaving a code field: its description, or the warning (false, the focus stays).
    bool validaCodigo(CodigoBloqueio& c);
    // The lookup button: the chosen code goes into the field, which is then checked.
    void pesquisaCodigo(CodigoBloqueio& c);
    // F3 in a code field of the tab clicks its button; true when the key was taken.
    bool teclaPesquisa(const QObject* widget);

private:
    void periodoClick();
    void documentosClick();

    QWidget* pai_;
    std::vector<std::unique_ptr<CodigoBloqueio>> codigos_;
};
