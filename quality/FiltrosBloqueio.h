#pragma once

#include "platform/db/Variant.h"
#include "quality/CampoCodigo.h"

#include <QDateTime>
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
// disabled. Copies share the widgets.
class LinhaPeriodo {
public:
    LinhaPeriodo(const QStringList& nomes, const QString& legenda, QWidget* pai,
                 bool comHora = false);

    // The four in one row, in the cell at (linha, coluna) spanning `colunas`.
    void poeEmLinha(QGridLayout* grade, int linha, int coluna, int colunas) const;
    // Each in its own column of `linha`, from the first.
    void poeEmColunas(QGridLayout* grade, int linha) const;
    // A click on the box or its caption runs `acao`.
    void aoClicar(QObject* contexto, const std::function<void()>& acao) const;

    bool marcada() const;
    void desmarca() const; // without the click's consequences
    QDateTime inicio() const;
    QDateTime fim() const;
    // Both dates empty, enabled while the box is ticked.
    void limpaDatas() const;
    // The empty dates take `valor`.
    void preencheVazias(const QDateTime& valor) const;
    void focaInicio() const; // while it can take the focus
    void colore() const;     // the dates coloured by their state
    // A ticked period must have both dates, the start not after the end; else
    // a warning through `aviso` and the focus on the date at fault.
    bool confere(const QString& oque, const std::function<void(const QString&)>& aviso) const;

private:
    QCheckBox* caixa_;
    TLinkLabel* legenda_;
    ui::DateEdit *inicio_, *fim_;
};

// A code filter of a blocks tab (sector, reason, order, B.O.): a code field
// whose rule the tab completes after adding it (lookup and check statements,
// parameter, refusals), and the values it binds besides the code.
struct CodigoBloqueio : RegraCodigo {

    // The lookup's parameters, read when it opens (another filter may restrict it).
    std::function<QList<QPair<QString, db::Variant>>()> valoresPesquisa;
    std::function<void(db::Query&)> ligaValidacao; // the check's other parameters

    long long codigo() const; // -1, which matches nothing, for a code no bigint holds
    QString texto() const;    // the code as typed

private:
    friend class TFiltrosBloqueio;
    CampoCodigo* componente_ = nullptr;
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

    db::Query* const lista;

    std::function<void(const QString&)> aviso;
    std::function<double()> relogio; // the server clock, in days
    std::function<void()> localizar; // a typed document number searches at once

    // The period section and the company and document parameters; false when
    // a filter is refused (after its warning).
    bool liga(long long empresa);
    // Every filter of the tab back to its start; the code fields to 0 and "<Todos>".
    void limpa();
    // The dates, operator and document coloured by their state.
    void colore();
    // The document number is typed in upper case.
    void documentoEmMaiusculas();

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

    LinhaPeriodo periodo_;
    QCheckBox* documentos_;
    TLinkLabel* legendaDocumento_;
    QComboBox* operador_;
    QLineEdit* documento_;
    QWidget* pai_;
    std::vector<std::unique_ptr<CodigoBloqueio>> codigos_;
};
