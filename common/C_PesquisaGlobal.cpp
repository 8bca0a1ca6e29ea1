/*
 * Shows the result of a SELECT supplied by the caller and returns one column of the accepted row,
 * keeping the whole row for later reads. Opening the dialog triggers the show event, which
 * prepares the search panel and runs the statement; a search binds a new pattern and runs it
 * again. The caller's text and settings must therefore be in place before Open. A title click
 * takes another path: it rewrites the grid's SQL text with a new sort, and puts the former text
 * and parameters back if the database refuses it.
 */
#include "common/C_PesquisaGlobal.h"

#include "host/ErrorRouting.h"
#include "platform/db/Query.h"
#include "platform/ui/DataGrid.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QToolButton>

#include <optional>

// Starts null, so a dialog must be assigned before it is used through this pointer.
TF_PesquisaGlobal* F_PesquisaGlobal = nullptr;

TF_PesquisaGlobal::TF_PesquisaGlobal(QWidget* parent)
    : TPesquisaBase(QStringLiteral("F_PesquisaGlobal"), QStringLiteral("&Pesquisar"), parent)
    , Panel_Pesquisa(new QWidget(this))
    , Label1(new QLabel(QStringLiteral("Modo de Pesquisa:"), Panel_Pesquisa))
    , RadioButton1(new QRadioButton(QStringLiteral("Conteúdo"), Panel_Pesquisa))
    , RadioButton2(new QRadioButton(QStringLiteral("Iniciado por"), Panel_Pesquisa))
    , RadioButton3(new QRadioButton(QStringLiteral("Finalizado por"), Panel_Pesquisa))
    , B_Pesquisa(new QToolButton(Panel_Pesquisa))
    , DBGrid1(new ui::DataGrid(this)) {
    // Replaces the caption that the base constructor took from textoLocalizar, for the search box
    // menu only.
    Localizar2->setText(QStringLiteral("&Localizar"));
    setMenuNoDialogo(false); // its menu belongs to the grid only

    Label1->setObjectName(QStringLiteral("Label1"));
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    RadioButton3->setObjectName(QStringLiteral("RadioButton3"));
    RadioButton1->setToolTip(
        QStringLiteral("Considera o conteúdo do campo para executar a pesquisa"));
    RadioButton2->setToolTip(
        QStringLiteral("Considera o início do campo para executar a pesquisa"));
    RadioButton3->setToolTip(QStringLiteral("Considera o final do campo para executar a pesquisa"));
    RadioButton1->setChecked(true);
    B_Pesquisa->setObjectName(QStringLiteral("B_Pesquisa"));
    B_Pesquisa->setText(QStringLiteral("&Pesquisar"));
    B_Pesquisa->setMinimumSize(70, 24);

    Panel_Pesquisa->setObjectName(QStringLiteral("Panel_Pesquisa"));
    auto* painel = new QGridLayout(Panel_Pesquisa);
    painel->setContentsMargins(4, 4, 4, 4);
    painel->addWidget(Label1, 0, 0, 1, 3);
    painel->addWidget(RadioButton1, 1, 0);
    painel->addWidget(RadioButton2, 1, 1);
    painel->addWidget(RadioButton3, 1, 2);
    // The search box was created by the base class on the dialog; this layout moves it into the
    // panel, so hiding the panel hides the box too.
    painel->addWidget(Word_Search, 2, 0, 1, 2);
    painel->addWidget(B_Pesquisa, 2, 2);

    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    ligarGrade(DBGrid1, true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ToolBar1);
    layout->addWidget(Panel_Pesquisa);
    layout->addWidget(DBGrid1, 1);
    resize(426, 336); // centred on the screen when shown

    onEvent(B_Pesquisa, &QToolButton::clicked, this, &TF_PesquisaGlobal::B_PesquisaClick);
    onEvent(DBGrid1, &ui::DataGrid::titleClicked, this, &TF_PesquisaGlobal::DBGrid1TitleClick);
    connect(DBGrid1, &ui::DataGrid::rowDoubleClicked, this,
            [this] { guarded([this] { DBGrid1DblClick(); }); });
}

// exec shows the dialog, and FormShow opens the statement during that call. The row is copied into
// Results before the close. OK without a current row stores one null per field, while Cancel
// leaves the row of the previous OK in Results.
db::Variant TF_PesquisaGlobal::Open() {
    db::Query& q = Query();
    db::Variant resultado = db::Variant::null();
    if (exec() == QDialog::Accepted) {
        const int linha = q.active() ? q.currentRow() : -1;
        Results.clear();
        for (int i = 0; i < q.fieldCount(); ++i)
            Results.push_back(linha >= 0 ? q.value(linha, i) : db::Variant::null());
        resultado = GetResults(ResultField);
    }
    q.close();
    return resultado;
}

// Counts from 1: index 1 reads Results[0], and 0 or anything past the last column gives null.
db::Variant TF_PesquisaGlobal::GetResults(int index) const {
    if (index < 1 || index > int(Results.size()))
        return db::Variant::null();
    return Results[size_t(index - 1)];
}

void TF_PesquisaGlobal::showEvent(QShowEvent* event) {
    TPesquisaBase::showEvent(event);
    guarded([this] { FormShow(); });
}

void TF_PesquisaGlobal::FormShow() {
    // Also switches off F3, which keyPressEvent allows only while this action is enabled.
    Localizar1->setEnabled(WordSearch);
    Word_Search->clear();
    Panel_Pesquisa->setVisible(WordSearch);
    if (WordSearch) {
        Word_Search->setFocus(Qt::OtherFocusReason);
        // Must run before abrirQuery, so the parameter has a value at the first opening. The box
        // has just been cleared, so the pattern is %%, which matches any text but not NULL.
        valorDaPesquisa();
    } else {
        focarGrade();
    }
    abrirQuery();
}

// Binds the typed text trimmed and with a to z in upper case. Typed "ana" gives %ANA%, ANA% or
// %ANA for the three modes, the first also being the fallback. The caller's SELECT must have a
// parameter named WordSearch.
void TF_PesquisaGlobal::valorDaPesquisa() {
    const QString v = pesquisa::aparado(pesquisa::maiusculasAZ(Word_Search->text()));
    const QString percent = QStringLiteral("%");
    QString valor = percent + v + percent;
    if (RadioButton2->isChecked())
        valor = v + percent;
    else if (RadioButton3->isChecked())
        valor = percent + v;
    Query().param(QStringLiteral("WordSearch")).setText(valor);
}

void TF_PesquisaGlobal::B_PesquisaClick() {
    localizar();
}

// Returning true lets localizarPeloTexto move the focus to the grid after Enter in the search box.
bool TF_PesquisaGlobal::localizar() {
    valorDaPesquisa();
    abrirQuery();
    return true;
}

void TF_PesquisaGlobal::DBGrid1TitleClick(int column) {
    OrdenaGridPorColuna(DBGrid1, column);
}

void TF_PesquisaGlobal::DBGrid1DblClick() {
    B_OKClick();
}

// ---- OrdenaGridPorColuna -------------------------------------------------------------

namespace {

// The pieces hold the text around the keywords without the keywords themselves; blanks next to
// them remain, so users trim.
struct PartesDoSql {
    QString cabeca, condicao, ordem;
};

// Cuts the statement at its first "where" and first "order by" (letter case
// ignored); the final line break belongs to no part.
PartesDoSql partes(const QString& s) {
    // Positions found in the lower-case copy are used to cut the original, so both must have the
    // same length.
    const QString baixo = s.toLower();
    const qsizetype w = baixo.indexOf(QLatin1String("where"));
    const qsizetype o = baixo.indexOf(QLatin1String("order by"));
    const qsizetype fim = s.size() - 1;
    // The 5 and 8 added below skip "where" and "order by". The limit at 0 matters when "order by"
    // comes before "where": mid with a negative length would return everything to the end.
    auto trecho = [&](qsizetype de, qsizetype ate) {
        return s.mid(de, std::max<qsizetype>(0, ate - de));
    };
    // In "select * from T where A=1 order by B" plus a line break, w is 16, o is 26 and fim is 36,
    // which gives the condition " A=1 " and the order " B".
    PartesDoSql p;
    if (w >= 0 && o < 0)
        p = {s.left(w), trecho(w + 5, fim), {}};
    else if (w < 0 && o >= 0)
        p = {s.left(o), {}, trecho(o + 8, fim)};
    else if (w >= 0 && o >= 0)
        p = {s.left(w), trecho(w + 5, o), trecho(o + 8, fim)};
    else
        p = {s, {}, {}};
    return p;
}

// Matches by name and skips parameters that the present text no longer has. It has to follow
// setSql, since the parameters it looks up are those of the text set there.
void devolveParametros(db::Query& q, const std::vector<db::Param>& guardados) {
    for (const db::Param& guardado : guardados)
        if (db::Param* p = q.findParam(guardado.name()))
            *p = guardado;
}

} // namespace

void OrdenaGridPorColuna(ui::DataGrid* Grid, int Column) {
    // Held in an optional so the hourglass can be ended early, before the error box waits for the
    // user.
    std::optional<pesquisa::CursorAmpulheta> ampulheta(std::in_place);
    db::Query* q = Grid ? Grid->query() : nullptr;
    if (!q || Column < 0 || Column >= Grid->columnCount())
        return;
    // This copy and that of the parameters are what the error branch restores, so both are taken
    // before the statement is touched.
    const QStringList linhas = q->sql();
    // The line break added at the end is the last character that partes leaves out of the
    // condition and the order.
    const QString s = linhas.join(QLatin1Char('\n')) + QLatin1Char('\n');
    const std::vector<db::Param> guardados = q->params();

    const PartesDoSql p = partes(s);
    const QString coluna = pesquisa::identificador(Grid->column(Column).field);
    // Ascending after ascending on the same column turns descending; a
    // statement already ordered by exactly this column counts as ascending.
    const bool desc = s.contains(QStringLiteral(" order by ") + coluna +
                                 QStringLiteral(" ASC /* ORDER ASC */")) ||
                      p.ordem.trimmed() == coluna;
    // The old order is dropped, not extended. From an unsorted statement, the first click on NOME
    // adds order by "NOME" ASC with its comment, the second finds exactly that text and writes
    // DESC, and the third finds no ASC text and goes back to ASC. The strings searched for and
    // written must stay identical, or the direction stops alternating.
    QString n = p.cabeca;
    if (!p.condicao.trimmed().isEmpty())
        n += QStringLiteral(" where ") + p.condicao.trimmed();
    n += QStringLiteral(" order by ") + coluna +
         (desc ? QStringLiteral(" DESC /* ORDER DESC */") : QStringLiteral(" ASC /* ORDER ASC */"));

    // The statement becomes a single list entry, whatever number of lines it had before.
    q->setSql({n});
    devolveParametros(*q, guardados);
    try {
        q->close();
        q->open();
    } catch (const std::exception&) {
        ampulheta.reset();
        QMessageBox caixa(QMessageBox::Critical, QStringLiteral("Erro"),
                          QStringLiteral("Erro no filtro!"), QMessageBox::Ok, Grid->window());
        caixa.setObjectName(QStringLiteral("MensagemErroFiltro"));
        caixa.exec();
        // Runs after the box is closed: the former text, then its parameters, then a new opening
        // to bring the previous rows back. An exception from this second opening isn't caught here
        // and goes to the caller.
        q->setSql(linhas);
        devolveParametros(*q, guardados);
        q->close();
        q->open();
    }
}
