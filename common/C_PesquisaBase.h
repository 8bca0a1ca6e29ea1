#pragma once

// What the search dialogs have in common: the OK/Cancela toolbar, the
// context menus and keys, the statement on Data_Base, the grid built from the
// result's fields, and (for the members with a column list) the search
// condition by column, operator, case option and typed value.

#include "common/C_PesquisaComum.h"
#include "platform/db/Variant.h"

#include <QDialog>
#include <QHash>
#include <QPointer>

class QAction;
class QButtonGroup;
class QComboBox;
class QLineEdit;
class QMenu;
class QRadioButton;
class QToolButton;

namespace db {
class Query;
}
namespace ui {
class DataGrid;
}

class TPesquisaBase : public QDialog {
    Q_OBJECT
public:
    // Declared fields of the family; only TF_PesquisaGlobal reads the first two.
    int ResultField = 1;
    bool WordSearch = false;
    QPointer<QWidget> TableForm;

    // The dialog's statement on Data_Base, made at first use (the dialogs are
    // created before the data module).
    db::Query& Query();

    QWidget* ToolBar1;
    QToolButton* B_OK;
    QToolButton* B_Cancela;
    QToolButton* B_Tabela;
    QLineEdit* Word_Search;
    QMenu* PopupMenu1; // dialog and grid
    QAction* Localizar1;
    QAction* OK1;
    QAction* Cancela1;
    QMenu* PopupMenu2; // search box
    QAction* Localizar2;

    void B_OKClick();
    void B_CancelaClick();

protected:
    // textoLocalizar: the caption of the search entry of the menus.
    TPesquisaBase(const QString& nome, const QString& textoLocalizar, QWidget* parent);

    // The search command; false when it ended there (nothing else of the
    // action that started it runs).
    virtual bool localizar() = 0;
    virtual ui::DataGrid* grade() const = 0;
    // After every opening of the statement.
    virtual void aposAbrir() {}

    void abrirQuery(); // with the hourglass
    // Shows the dialog modally; with OK, the value of the 1-based column of the
    // current row, else null. The statement is closed either way.
    db::Variant executarEResultado(int resultField);
    void focarGrade();
    // Enter in the search box: search, then the grid takes the focus.
    void localizarPeloTexto();
    void ligarGrade(ui::DataGrid* grid, bool colunasDosCampos, bool menuNaGrade = true);
    void setMenuNoDialogo(bool ativo) { menuNoDialogo_ = ativo; }

    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    db::Query* query_ = nullptr;
    bool menuNoDialogo_ = true;
};

// The members that search by a column of the result chosen from a list.
class TPesquisaColunas : public TPesquisaBase {
    Q_OBJECT
public:
    QComboBox* ComboBox1; // columns
    QComboBox* ComboBox2; // operators
    QRadioButton* RadioMaiuscula;
    QRadioButton* RadioMinuscula;
    QRadioButton* RadioIdentico;
    QWidget* Panel_Caixa;

    // The comparison that follows the column expression; the value it returns
    // is bound to the statement, never written into it.
    static pesquisa::Comparacao Predicado(const QString& operador, const QString& valor);

protected:
    TPesquisaColunas(const QString& nome, const QString& textoLocalizar,
                     const QStringList& operadores, QWidget* parent);

    pesquisa::Caixa caixa() const;
    // The search condition of the controls put into the lines (followed by
    // any closing lines), the typed value bound.
    void aplicarBusca(const QStringList& linhas, const QStringList& linhasFinais = {});
    void aposAbrir() override;
    void lembrarTipos(); // the kinds of the open statement's columns
    db::Variant::Kind tipoDaColuna(const QString& nome) const;

private:
    QButtonGroup* grupoCaixa_;
    QHash<QString, db::Variant::Kind> tipos_;
};
