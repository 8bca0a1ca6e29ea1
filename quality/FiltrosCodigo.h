#pragma once

#include "platform/db/Variant.h"
#include "quality/CampoCodigo.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QObject;
class QToolButton;
class QWidget;
class TNumEdit;

// One row of a form's table of code filters: everything the form needs to
// build, wire, look up, check, clear and search by one code field.
struct FiltroCodigo {
    enum class Grupo { Principal, Mais, Origem }; // the panel; the clear button spares Origem

    QString sufixo;    // the field edt<sufixo> and its lookup button btn<sufixo>
    QString legenda;   // the caption before the field
    QString descricao; // object name of the description beside the button
    QString vazio;     // the description of an empty field: "<Todos>" or "<Todas>"
    Grupo grupo;
    int linha, coluna; // place in the panel's grid

    // The check on leaving the field: a statement resource that reads
    // DESCRICAO by :CHAVE, and the warning when it finds nothing. Without a
    // check (the origin filters) the description only tells empty apart, and
    // F3 does nothing.
    QString validacao;
    QString recusa;
    bool recusaLimpaDescricao = true; // else the description shows `vazio`
    bool exigeEmpresa = false;        // looked up and checked within a company only

    QString pesquisa; // the lookup statement resource; its first column is the code

    const QString& descricaoVazia() const { return zero.isEmpty() ? vazio : zero; }

    bool texto = false; // a text field instead of a numeric code
    // Origin filters with a receiving order: the column that must belong to it
    // and the warning's opening.
    QString colunaOrigem, aberturaOrigem;
    QString zero; // the description after a zero code, when it is not `vazio`
};

// One row on screen, made by TFiltrosCodigo: a code field whose rule is the row.
struct CampoFiltro {
    const FiltroCodigo* def = nullptr;
    RegraCodigo regra;

    bool numerico() const;   // else a text field
    bool preenchido() const; // a code above 0, or some text
    long long codigo() const;
    QString texto() const;

    // A code and the description to show beside it, with no check.
    void mostra(long long codigo, const QString& descricao);
    void habilita(bool habilita); // the field, its button and its description
    void defineFoco();
    // Tab and Enter go from the field to `seguinte`, or come from `anterior`.
    void antesDe(QWidget* seguinte) const;
    void antesDe(const CampoFiltro& seguinte) const;
    void depoisDe(QWidget* anterior) const;

private:
    friend class TFiltrosCodigo;
    std::unique_ptr<CampoCodigo> componente;
};

// The code filters of a form, driven by their table rows.
class TFiltrosCodigo {
public:
    // Values of the statements' parameters other than :CHAVE (:EMPRESA, :LC...).
    using Contexto = std::function<db::Variant(const QString& parametro)>;
    using Aviso = std::function<void(const QString& texto)>;

    TFiltrosCodigo(Contexto contexto, Aviso aviso, QWidget* focoEmpresa);

    // Builds the caption, field, button and description into the grid.
    CampoFiltro& adiciona(const FiltroCodigo& def, QGridLayout* grade, QWidget* pai);
    CampoFiltro* doWidget(const QObject* widget);
    const std::vector<std::unique_ptr<CampoFiltro>>& campos() const { return campos_; }

    // Leaving the field: its description, or the warning (false, the focus stays).
    bool valida(CampoFiltro& campo);
    // The lookup button: the chosen code goes into the field, which is then checked.
    void pesquisa(CampoFiltro& campo);
    // F3 in a checked field clicks its button; true when the key was taken.
    bool teclaPesquisa(const QObject* widget);
    // The clear button: every field of the group empty, its description reset.
    void limpa(FiltroCodigo::Grupo grupo);
    // Leaving each field checks it, its button looks it up.
    void ligaEventos();

private:
    Contexto contexto_;
    Aviso aviso_;
    QWidget* focoEmpresa_;
    std::vector<std::unique_ptr<CampoFiltro>> campos_;
};
