/*
 * Runs a pick list over any SELECT the caller passes in. Open wraps the statement, loads the rows,
 * fills the two search lists and leaves the rest to executarEResultado, whose value it returns.
 * The text held by Query() is the shared state: a search hands it to aplicarBusca, a title click
 * rewrites it through comOrdem, and both then load the rows again with abrirQuery. Open has to
 * come first, because it writes the text with the two marker lines that later searches and sorts
 * start from.
 */
#include "common/C_PesquisaGlobal2.h"

#include "host/ErrorRouting.h"
#include "platform/db/Query.h"
#include "platform/ui/DataGrid.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

TF_PesquisaGlobal2* F_PesquisaGlobal2 = nullptr;

TF_PesquisaGlobal2::TF_PesquisaGlobal2(QWidget* parent)
    : TPesquisaColunas(QStringLiteral("F_PesquisaGlobal2"), QStringLiteral("&Pesquisar"),
                       {"Contendo", "Iniciado", "Finalizado", "=", "<", "<=", ">", ">=", "<>"},
                       parent)
    , Panel_Pesquisa(new QWidget(this))
    , B_Pesquisa(new QToolButton(Panel_Pesquisa))
    , DBGrid1(new ui::DataGrid(this)) {
    Localizar2->setText(QStringLiteral("&Localizar"));

    B_Pesquisa->setObjectName(QStringLiteral("B_Pesquisa"));
    B_Pesquisa->setText(QStringLiteral("&Pesquisar"));
    B_Pesquisa->setMinimumSize(70, 24);

    Panel_Pesquisa->setObjectName(QStringLiteral("Panel_Pesquisa"));
    auto* painel = new QHBoxLayout(Panel_Pesquisa);
    painel->setContentsMargins(4, 4, 4, 4);
    painel->addWidget(ComboBox1, 3);
    painel->addWidget(ComboBox2, 2);
    painel->addWidget(Word_Search, 4);
    painel->addWidget(B_Pesquisa);
    painel->addWidget(Panel_Caixa);

    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    ligarGrade(DBGrid1, true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ToolBar1);
    layout->addWidget(Panel_Pesquisa);
    layout->addWidget(DBGrid1, 1);
    resize(705, 440); // centred on the screen when shown

    onEvent(B_Pesquisa, &QToolButton::clicked, this, &TF_PesquisaGlobal2::B_PesquisaClick);
    onEvent(DBGrid1, &ui::DataGrid::titleClicked, this, &TF_PesquisaGlobal2::DBGrid1TitleClick);
    connect(DBGrid1, &ui::DataGrid::rowDoubleClicked, this,
            [this] { guarded([this] { DBGrid1DblClick(); }); });
}

db::Variant TF_PesquisaGlobal2::Open(const QString& SQL, int ResultField, int DefaultField,
                                     int DefaultOperator, pgStyle Style) {
    db::Query& q = Query();
    // The query may still hold the rows of an earlier use, so it is closed before its text is
    // replaced.
    q.close();
    // The server wants a name for the wrapped statement.
    q.setSql({QStringLiteral("SELECT * FROM ("), SQL, QStringLiteral(") T"),
              pesquisa::MarcadorWhere, pesquisa::MarcadorOrderBy});
    abrirQuery();

    const bool modoPesquisa = Style == pgWordSearch;
    Panel_Pesquisa->setVisible(modoPesquisa);
    Localizar1->setEnabled(modoPesquisa);
    if (modoPesquisa) {
        ComboBox1->clear();
        // Field names are known once the statement is open, so this follows abrirQuery. Entries
        // keep the field order.
        for (int i = 0; i < q.fieldCount(); ++i)
            ComboBox1->addItem(q.fieldName(i));
        // Callers count from 1 and the combo box from 0, so DefaultField 2 selects entry 1. A 0
        // becomes -1, which leaves nothing selected.
        ComboBox1->setCurrentIndex(DefaultField - 1);
        ComboBox2->setCurrentIndex(DefaultOperator - 1);
    }

    return executarEResultado(ResultField);
}

void TF_PesquisaGlobal2::B_PesquisaClick() {
    localizar();
}

bool TF_PesquisaGlobal2::localizar() {
    pesquisa::CursorAmpulheta ampulheta;
    db::Query& q = Query();
    // The text goes in as it stands, with whatever an earlier title click put there.
    aplicarBusca(q.sql());
    abrirQuery();
    return true;
}

void TF_PesquisaGlobal2::DBGrid1TitleClick(int column) {
    if (column < 0 || column >= DBGrid1->columnCount())
        return;
    pesquisa::CursorAmpulheta ampulheta;
    db::Query& q = Query();
    q.setSql(pesquisa::comOrdem(q.sql(), DBGrid1->column(column).field));
    abrirQuery();
}

void TF_PesquisaGlobal2::DBGrid1DblClick() {
    B_OKClick();
}

void TF_PesquisaGlobal2::showEvent(QShowEvent* event) {
    TPesquisaColunas::showEvent(event);
    // With the search panel hidden by Open, the box inside it cannot take the focus.
    if (Word_Search->isVisibleTo(this) && Word_Search->isEnabled())
        Word_Search->setFocus(Qt::OtherFocusReason);
}
