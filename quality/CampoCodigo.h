#pragma once

#include "platform/db/Variant.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

#include <functional>
#include <optional>

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QToolButton;
class QWidget;
class TCustomNumEdit;
class TNumEdit;

namespace db {
class Query;
}

// How one code field is named, looked up, checked and refused: a row of a
// form's or dialog's table. Everything is read when it is used, so a row may
// be completed after its field was made.
struct RegraCodigo {
    // The look of the pieces: the filters' "..." button and bold caption
    // starting at `vazio`, or the dialogs' magnifier and empty caption.
    enum class Estilo { Filtro, Dialogo };
    // Where the focus goes after a refusal.
    enum class Foco {
        Campo,     // back to the field
        SeVisivel, // back to the field while it can take it
        Mantido,   // left where the user put it
    };

    struct Nomes {
        QString campo, botao, descricao;
        QString legenda; // the caption's object name, when it has one
    };
    Nomes nomes;
    QString legenda; // the caption's text
    Estilo estilo = Estilo::Filtro;
    bool texto = false; // a text field instead of a numeric code

    QString pesquisa; // lookup statement resource; its first column is the code
    // Statement resource reading DESCRICAO by the code in `parametro`; a field
    // without one only tells empty from filled.
    QString validacao;
    QString parametro = QStringLiteral("CHAVE");
    QString naoCadastrado; // the refusal when it finds no row (or no bigint holds the code)
    // The refusal of a row whose ATIVO is 0; %1 is its DESCRICAO.
    QString inativo;
    // The further refusals, in order, of the row found; empty accepts it.
    std::function<QString(db::Query&)> recusa;

    QString vazio;      // the description of an empty field
    QString zero;       // the description after an empty field was checked, when not `vazio`
    QString aposRecusa; // the description after a refusal
    Foco foco = Foco::SeVisivel;
    bool zeroEhCodigo = false; // only a blank field is empty: a typed 0 is looked up

    // A parameter of the statements that must be above 0 (the company): without
    // it the field counts as empty and the lookup is refused with `semExigido`.
    QString exige;
    QString semExigido;
    // F3 (not the button): a lookup that fails shows this critical box instead
    // of the general error handling.
    QString falhaPesquisa;

    const QString& descricaoVazia() const { return zero.isEmpty() ? vazio : zero; }
};

// One code field on screen: the edit, its lookup button (or F3), the
// description beside it and the check on leaving the field, all as its rule
// says. Leaving the field and clicking the button are wired already.
class CampoCodigo : public QObject {
    Q_OBJECT
public:
    enum class Resultado {
        Vazio,    // nothing typed (or no company): the empty description
        Aceito,   // the row's description shown
        Recusado, // warned; the description as `aposRecusa`
        Ignorado, // the field is not checked now (see `ativo`)
    };
    using Contexto = std::function<db::Variant(const QString& parametro)>;
    using Valores = QList<QPair<QString, db::Variant>>;

    // Makes the caption, edit, button and description as the rule's style says.
    CampoCodigo(const RegraCodigo& regra, QWidget* pai);
    // Over pieces a dialog made itself (a data-aware edit and caption).
    CampoCodigo(const RegraCodigo& regra, TCustomNumEdit* campo, QToolButton* botao,
                QLabel* descricao);
    ~CampoCodigo() override;

    // Where its statements' other parameters come from, by name.
    Contexto contexto;
    // Further values for the lookup, read when it opens.
    std::function<Valores()> valoresPesquisa;
    // Binds what else the check's statement needs, after the context.
    std::function<void(db::Query&)> ligaValidacao;
    // The warnings; by default a warning box over the field's window.
    std::function<void(const QString&)> aviso;
    // Where the focus goes when the lookup is refused for want of `exige`.
    void exigidoFocaEm(QWidget* foco) { focoExigido_ = foco; }
    // When set and false, leaving the field checks nothing.
    std::function<bool()> ativo;
    // After the row was accepted (its statement still open) and after the
    // field was found empty or refused.
    std::function<void(db::Query&)> aoAceitar;
    std::function<void()> aoLimpar;
    // Puts the code chosen in the lookup where the field reads it; false stops
    // there. By default the field's text.
    std::function<bool(const db::Variant&)> poeCodigo;

    // Whether Tab stops on the lookup button between the field and the next.
    enum class Tab { SoCampo, PeloBotao };

    const RegraCodigo& regra() const { return *regra_; }

    // The code typed; none when no bigint holds it.
    std::optional<long long> codigo() const;
    // The number typed, whole; 0 for a text field.
    long long valor() const;
    QString texto() const;
    bool vazio() const;
    // Without a check: a code above 0, or some text.
    bool preenchido() const;

    // Leaving the field: the description, or the warning with the focus as
    // the rule says.
    Resultado valida();
    // The button: the code chosen goes into the field, which is then checked.
    void pesquisa();
    // F3 in the field.
    void teclaPesquisa();
    // F3 in the field's window: looks up when the field has the focus there.
    bool teclaPesquisaSeFocado();
    // Empty, its description back to the start.
    void limpa();
    // A code and the description to show beside it, with no check.
    void mostra(long long codigo, const QString& descricao);
    void habilita(bool habilita); // the field, its button and its description
    void mudaLegenda(const QString& texto);
    void foca();
    void focaSePuder(); // only while the field is shown and enabled

    bool ehCampo(const QObject* widget) const;
    bool ehCampoOuBotao(const QObject* widget) const;

    // Tab and Enter go from the field to `seguinte`, or come from `anterior`.
    void tabAntesDe(QWidget* seguinte, Tab tab = Tab::SoCampo) const;
    void tabAntesDe(const CampoCodigo& seguinte, Tab tab = Tab::SoCampo) const;
    void tabDepoisDe(QWidget* anterior) const;

    // Leaving the field checks it, the button looks up; each through guarded().
    void ligaEventos();

    // The caption at (linha, coluna) and the edit, button and description in
    // `celula` at (linha, coluna + 1).
    void poeEm(QGridLayout* grade, int linha, int coluna, QHBoxLayout* celula);
    // The caption, edit, button and description in four cells from `coluna`.
    void poeEmColunas(QGridLayout* grade, int linha, int coluna);

private:
    TNumEdit* numero() const; // null for text fields and data-aware edits
    Resultado recusa(const QString& texto);
    long long exigido() const; // the value of `exige`; 1 without one
    void avisa(const QString& texto);

    const RegraCodigo* regra_;
    QLineEdit* campo_ = nullptr;
    TCustomNumEdit* numerico_ = nullptr;
    QToolButton* botao_ = nullptr;
    QLabel* descricao_ = nullptr;
    QLabel* legenda_ = nullptr;
    QWidget* focoExigido_ = nullptr;
};

// The pieces of a code filter, also for the form's other code fields.
TNumEdit* campoCodigo(const QString& nome, QWidget* pai);
QToolButton* botaoPesquisaCodigo(const QString& nome, QWidget* pai);
QLabel* rotuloDescricao(const QString& nome, const QString& texto, QWidget* pai);
// A row of controls in one cell of a filter grid, spaced as usual across
// whatever spacing the grid keeps between its rows.
QHBoxLayout* linhaDeCampos();
