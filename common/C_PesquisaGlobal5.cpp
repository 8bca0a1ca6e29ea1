/*
 * Runs a pick list over a caller's SELECT, with optional bound values and a starting order. Open
 * wraps the statement, binds the values, loads the rows, fills the search lists and ends in
 * executarEResultado. Searches and title clicks then change the query text and reopen it without
 * binding again. A search that leaves one row accepts it at once, while two or more rows put the
 * list on its first row.
 */
#include "common/C_PesquisaGlobal5.h"

#include "host/ErrorRouting.h"
#include "platform/db/Query.h"
#include "platform/ui/DataGrid.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

TF_PesquisaGlobal5* F_PesquisaGlobal5 = nullptr;

TF_PesquisaGlobal5::TF_PesquisaGlobal5(QWidget* parent)
    : TPesquisaColunas(QStringLiteral("F_PesquisaGlobal5"), QStringLiteral("&Localizar"),
                       {"Iniciado", "Finalizado", "Contendo", "=", "<", "<=", ">", ">=", "<>"},
                       parent)
    , B_Localiza(new QToolButton(ToolBar1))
    , Panel_Pesquisa(new QWidget(this))
    , DBGrid1(new ui::DataGrid(this)) {
    B_Localiza->setObjectName(QStringLiteral("B_Localiza"));
    B_Localiza->setText(QStringLiteral("&Localizar"));
    B_Localiza->setToolTip(QStringLiteral("Localiza um registro"));
    B_Localiza->setAutoRaise(true);
    B_Localiza->setFixedSize(70, 26);
    // Stays disabled until Word_SearchChange sees text in the search box.
    B_Localiza->setEnabled(false);
    // The cast is unchecked and relies on ToolBar1 already having a QHBoxLayout. Index 2 makes the
    // button the third item.
    static_cast<QHBoxLayout*>(ToolBar1->layout())->insertWidget(2, B_Localiza);

    Panel_Pesquisa->setObjectName(QStringLiteral("Panel_Pesquisa"));
    auto* painel = new QHBoxLayout(Panel_Pesquisa);
    painel->setContentsMargins(4, 4, 4, 4);
    painel->addWidget(ComboBox1, 3);
    painel->addWidget(ComboBox2, 2);
    painel->addWidget(Word_Search, 4);
    painel->addWidget(Panel_Caixa);

    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    ligarGrade(DBGrid1, true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ToolBar1);
    layout->addWidget(Panel_Pesquisa);
    layout->addWidget(DBGrid1, 1);
    resize(540, 438);
    move(200, 120); // a fixed place, not centred

    onEvent(B_Localiza, &QToolButton::clicked, this, &TF_PesquisaGlobal5::B_LocalizaClick);
    onEvent(Word_Search, &QLineEdit::textChanged, this, &TF_PesquisaGlobal5::Word_SearchChange);
    onEvent(DBGrid1, &ui::DataGrid::titleClicked, this, &TF_PesquisaGlobal5::DBGrid1TitleClick);
    connect(DBGrid1, &ui::DataGrid::rowDoubleClicked, this,
            [this] { guarded([this] { DBGrid1DblClick(); }); });
}

db::Variant TF_PesquisaGlobal5::Open(const QString& SQL, int ResultField, int DefaultField,
                                     int DefaultOperator, pgStyle Style, const QString& OrderField,
                                     const Valores& ValoresParametros) {
    db::Query& q = Query();
    q.close();
    // The server wants a name for the wrapped statement.
    QStringList linhas{QStringLiteral("SELECT * FROM ("), SQL, QStringLiteral(") T"),
                       pesquisa::MarcadorWhere, pesquisa::MarcadorOrderBy};
    const QString ordem = OrderField.trimmed();
    // The ORDER BY becomes a line of its own after the order marker. A blank OrderField adds no
    // line.
    if (!ordem.isEmpty())
        linhas << QStringLiteral("ORDER BY ") + pesquisa::identificador(ordem);
    q.setSql(linhas);
    // Binding follows setSql, which brings in the statement with its parameters, and precedes
    // abrirQuery, which needs their values.
    for (const auto& [nome, valor] : ValoresParametros)
        if (db::Param* parametro = q.findParam(nome))
            parametro->setValue(valor);
    abrirQuery();

    // Kept in a member because showEvent needs it and does not receive Style.
    modoPesquisa_ = Style == pgWordSearch;
    B_Localiza->setVisible(modoPesquisa_);
    Panel_Pesquisa->setVisible(modoPesquisa_);
    Localizar1->setEnabled(modoPesquisa_);
    if (modoPesquisa_) {
        ComboBox1->clear();
        for (int i = 0; i < q.fieldCount(); ++i)
            ComboBox1->addItem(q.fieldName(i));
        ComboBox1->setCurrentIndex(DefaultField - 1);
        for (int i = 0; i < ComboBox1->count(); ++i) {
            if (!pesquisa::ehRowId(ComboBox1->itemText(i)))
                continue;
            // The chosen column stays chosen; ROWID itself leaves no choice.
            const int escolhida = ComboBox1->currentIndex();
            ComboBox1->removeItem(i);
            // Removing an entry moves the later ones up by one. With fields ROWID, NOME, CIDADE
            // and DefaultField 3, escolhida is 2 and i is 0, so the index becomes 1, which is
            // still CIDADE.
            ComboBox1->setCurrentIndex(escolhida == i  ? -1
                                       : escolhida > i ? escolhida - 1
                                                       : escolhida);
            break;
        }
        ComboBox2->setCurrentIndex(DefaultOperator - 1);
    }

    return executarEResultado(ResultField);
}

void TF_PesquisaGlobal5::B_LocalizaClick() {
    localizar();
}

bool TF_PesquisaGlobal5::localizar() {
    pesquisa::CursorAmpulheta ampulheta;
    db::Query& q = Query();
    aplicarBusca(q.sql());
    abrirQuery();
    if (q.recordCount() >= 2) {
        q.first();
        return false;
    }
    // A single hit is taken as the answer without waiting for the user. An empty result goes on to
    // return true.
    if (q.recordCount() == 1) {
        B_OKClick();
        return false;
    }
    return true;
}

void TF_PesquisaGlobal5::DBGrid1TitleClick(int column) {
    if (column < 0 || column >= DBGrid1->columnCount())
        return;
    pesquisa::CursorAmpulheta ampulheta;
    db::Query& q = Query();
    q.setSql(pesquisa::comOrdem(q.sql(), DBGrid1->column(column).field));
    abrirQuery();
}

void TF_PesquisaGlobal5::DBGrid1DblClick() {
    B_OKClick();
}

void TF_PesquisaGlobal5::Word_SearchChange(const QString& texto) {
    B_Localiza->setEnabled(!texto.isEmpty());
}

// Hides ROWID in the grid only. The field stays in the query, so the positions of the other fields
// do not move.
void TF_PesquisaGlobal5::aposAbrir() {
    TPesquisaColunas::aposAbrir();
    for (int c = 0; c < DBGrid1->columnCount(); ++c)
        if (pesquisa::ehRowId(DBGrid1->column(c).field))
            DBGrid1->setColumnVisible(c, false);
}

void TF_PesquisaGlobal5::showEvent(QShowEvent* event) {
    TPesquisaColunas::showEvent(event);
    // Outside a word search the panel with the search box is hidden, so the grid takes the focus
    // instead.
    if (modoPesquisa_) {
        Word_Search->setFocus(Qt::OtherFocusReason);
        Word_Search->selectAll();
    } else {
        focarGrade();
    }
}
