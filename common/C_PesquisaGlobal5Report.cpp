/*
 * Runs a search dialog that returns a list of texts, taken from one row or from ticked rows. The
 * caller fills parametrosPesquisa and calls Open, which opens the wrapped statement, maps its
 * fields onto the fixed grid columns, runs the dialog and collects the result. Showing the dialog
 * already runs a first localizar, the same search that the button and the two check boxes start.
 * colunasDaGrade sets the flag column's name and position, so it must run after the query opens
 * and before a search filters by that flag.
 */
#include "common/C_PesquisaGlobal5Report.h"

#include "host/ErrorRouting.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/ui/DataGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QScopeGuard>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report = nullptr;

namespace {

// Grid columns 1 to 9 hold data, between the tick column at 0 and the flag column at 10.
constexpr int colunasDeDados = 9;

// The button is added to the layout of pai, so that layout must exist before the call.
QToolButton* botaoPlano(QWidget* pai, const char* nome, const QString& dica,
                        QStyle::StandardPixmap figura) {
    auto* b = new QToolButton(pai);
    b->setObjectName(QLatin1String(nome));
    b->setToolTip(dica);
    b->setAutoRaise(true);
    b->setIcon(pai->style()->standardIcon(figura));
    b->setFixedSize(26, 26);
    pai->layout()->addWidget(b);
    return b;
}

// The order of the push_back calls fixes the positions that grdColunSelecionado and grdAtivo rely
// on: ticks at 0, nine data columns at 1 to 9, the flag at 10. The names run one ahead, so Column2
// sits at position 1.
std::vector<ui::GridColumn> colunasFixas() {
    std::vector<ui::GridColumn> colunas;
    ui::GridColumn sel(QString(), QString(), 41);
    sel.named(QStringLiteral("grdColunSelecionado")).tickBox();
    colunas.push_back(sel);
    for (int i = 2; i <= 10; ++i) {
        ui::GridColumn c(QString(), QString(), 100);
        c.named(QStringLiteral("cxGrid1DBTableView1Column%1").arg(i));
        colunas.push_back(c);
    }
    ui::GridColumn ativo(QString(), QString(), 40);
    ativo.named(QStringLiteral("grdAtivo")).hidden().notCustomizable();
    colunas.push_back(ativo);
    return colunas;
}

} // namespace

TF_PesquisaGlobal5Report::TF_PesquisaGlobal5Report(QWidget* parent)
    : TPesquisaColunas(QStringLiteral("F_PesquisaGlobal5Report"), QStringLiteral("&Localizar"),
                       {"Iniciado", "Finalizado", "Contendo", "=", "<", "<=", ">", ">=", "<>"},
                       parent)
    , B_Localiza(new QToolButton(ToolBar1))
    , Panel_Pesquisa(new QWidget(this))
    , pnlAtivo(new QWidget(Panel_Pesquisa))
    , chkAtivos(new QCheckBox(QStringLiteral("Ativos"), pnlAtivo))
    , chkInativos(new QCheckBox(QStringLiteral("Inativos"), pnlAtivo))
    , cxGrid1(new ui::DataGrid(this))
    , pnlMultiplasSelecao(new QWidget(this)) {
    B_Localiza->setObjectName(QStringLiteral("B_Localiza"));
    B_Localiza->setText(QStringLiteral("&Localizar"));
    B_Localiza->setToolTip(QStringLiteral("Localiza um registro"));
    B_Localiza->setAutoRaise(true);
    B_Localiza->setFixedSize(70, 26);
    B_Localiza->setEnabled(false);
    static_cast<QHBoxLayout*>(ToolBar1->layout())->insertWidget(2, B_Localiza);

    Panel_Pesquisa->setObjectName(QStringLiteral("Panel_Pesquisa"));
    auto* painel = new QVBoxLayout(Panel_Pesquisa);
    painel->setContentsMargins(4, 4, 4, 4);
    painel->setSpacing(2);
    auto* linha = new QHBoxLayout;
    linha->addWidget(ComboBox1, 3);
    linha->addWidget(ComboBox2, 2);
    linha->addWidget(Word_Search, 4);
    linha->addWidget(Panel_Caixa);
    painel->addLayout(linha);
    pnlAtivo->setObjectName(QStringLiteral("pnlAtivo"));
    chkAtivos->setObjectName(QStringLiteral("chkAtivos"));
    chkInativos->setObjectName(QStringLiteral("chkInativos"));
    chkAtivos->setChecked(true);
    auto* ativo = new QHBoxLayout(pnlAtivo);
    ativo->setContentsMargins(0, 0, 0, 0);
    ativo->addWidget(chkAtivos);
    ativo->addWidget(chkInativos);
    ativo->addStretch(1);
    painel->addWidget(pnlAtivo);

    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    ligarGrade(cxGrid1, false);
    cxGrid1->setColumns(colunasFixas());
    // While the flag filter is in use, rows whose flag text is not 1 are written in red. The flag
    // is read from the model, so its grid column can stay hidden.
    cxGrid1->setRowStyle([this](int row, QColor& texto, QColor&) {
        texto = Qt::black;
        if (!pnlAtivo->isHidden() && cxGrid1->model()->displayText(row, grdAtivo) != "1")
            texto = Qt::red;
    });
    // Both colour groups get the same highlight, so the selected row keeps its look when the
    // window is no longer the active one.
    QPalette cores = cxGrid1->view()->palette();
    for (auto grupo : {QPalette::Active, QPalette::Inactive}) {
        cores.setColor(grupo, QPalette::Highlight, QColor(10, 36, 106));
        cores.setColor(grupo, QPalette::HighlightedText, Qt::white);
    }
    cxGrid1->view()->setPalette(cores);

    pnlMultiplasSelecao->setObjectName(QStringLiteral("pnlMultiplasSelecao"));
    auto* multi = new QHBoxLayout(pnlMultiplasSelecao);
    multi->setContentsMargins(4, 2, 4, 2);
    b_SelecionarTodos = botaoPlano(pnlMultiplasSelecao, "b_SelecionarTodos",
                                   QStringLiteral("Selecionar Todos"), QStyle::SP_DialogYesButton);
    b_DesmarcarTodos = botaoPlano(pnlMultiplasSelecao, "b_DesmarcarTodos",
                                  QStringLiteral("Desmarcar Todos"), QStyle::SP_DialogNoButton);
    b_InverterSelecao = botaoPlano(pnlMultiplasSelecao, "b_InverterSelecao",
                                   QStringLiteral("Inverter Seleção"), QStyle::SP_BrowserReload);
    multi->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ToolBar1);
    layout->addWidget(Panel_Pesquisa);
    layout->addWidget(cxGrid1, 1);
    layout->addWidget(pnlMultiplasSelecao);
    resize(526, 380);

    using R = TF_PesquisaGlobal5Report;
    onEvent(B_Localiza, &QToolButton::clicked, this, &R::B_LocalizaClick);
    onEvent(chkAtivos, &QCheckBox::clicked, this, &R::chkAtivosClick);
    onEvent(chkInativos, &QCheckBox::clicked, this, &R::chkInativosClick);
    onEvent(b_SelecionarTodos, &QToolButton::clicked, this, &R::b_SelecionarTodosClick);
    onEvent(b_DesmarcarTodos, &QToolButton::clicked, this, &R::b_DesmarcarTodosClick);
    onEvent(b_InverterSelecao, &QToolButton::clicked, this, &R::b_InverterSelecaoClick);
    onEvent(cxGrid1, &ui::DataGrid::rowDoubleClicked, this, &R::cxGrid1DblClick);
    onEvent(Word_Search, &QLineEdit::textChanged, this, &R::Word_SearchChange);
}

// Gives the statement without any search or filter. localizar starts from it again, so the
// conditions of one search do not carry over into the next.
QStringList TF_PesquisaGlobal5Report::linhasBase() const {
    return {QStringLiteral("SELECT T.*  FROM ("), parametrosPesquisa.Sql, QStringLiteral(") T "),
            pesquisa::MarcadorWhere, pesquisa::MarcadorOrderBy};
}

// A std::exception from the try block is not passed on: once collecting has begun the texts
// gathered so far are returned, before that nullopt. Success and failure both reset
// parametrosPesquisa, so a caller must fill it again before the next call.
std::optional<QStringList> TF_PesquisaGlobal5Report::Open() {
    QStringList coletados;
    bool coletando = false;
    try {
        TParametrosPesquisa& p = parametrosPesquisa;
        const bool multi = p.utilizaMultiplasSelecao;
        pnlMultiplasSelecao->setVisible(multi);
        cxGrid1->setColumnVisible(grdColunSelecionado, multi);
        // The query is not open yet, so this looks for the word in the statement's text, in any
        // letter case, and not among its fields.
        if (p.nomeCampoAtivo.isEmpty() && p.Sql.toUpper().contains(QLatin1String("ATIVO")))
            p.nomeCampoAtivo = QStringLiteral("ATIVO");
        pnlAtivo->setVisible(!p.nomeCampoAtivo.isEmpty());

        db::Query& q = Query();
        q.close();
        q.setSql(linhasBase());
        abrirQuery();

        B_Localiza->show();
        Panel_Pesquisa->show();
        Localizar1->setEnabled(true);
        // Needs the open query for the field names, and must fill ComboBox1 before an entry can be
        // selected.
        colunasDaGrade();
        // The flag column, and SEL in multi-select mode, have left the list by now and are not
        // counted. The default of 2 selects entry 1, and the default operator 3 selects entry 2.
        ComboBox1->setCurrentIndex(p.DefaultField.toInt() - 1);
        ComboBox2->setCurrentIndex(p.DefaultOperator.toInt() - 1);

        std::optional<QStringList> resultado;
        // exec shows the dialog, and the show event runs the first search. The rows collected
        // afterwards come from the last search, not from the opening above.
        if (exec() == QDialog::Accepted) {
            coletando = true;
            coletar(coletados);
            resultado = coletados;
        }
        restauraParametros();
        q.close();
        return resultado;
    } catch (const std::exception&) {
        restauraParametros();
        if (Query().active())
            Query().close();
        if (coletando)
            return coletados;
        return std::nullopt;
    }
}

// Binds the fixed grid columns by position to the open statement's columns
// and fills the column list.
void TF_PesquisaGlobal5Report::colunasDaGrade() {
    const TParametrosPesquisa& p = parametrosPesquisa;
    const bool multi = p.utilizaMultiplasSelecao;
    db::Query& q = Query();
    ComboBox1->clear();
    // Positions from an earlier statement would point at the wrong fields, so both go back to -1,
    // meaning not found.
    posicaoSel_ = posicaoAtivo_ = -1;
    for (int c = grdColunSelecionado; c <= colunasDeDados; ++c) {
        cxGrid1->setColumnField(c, QString());
        cxGrid1->setColumnCaption(c, QString());
    }
    for (int pos = 0; pos < q.fieldCount(); ++pos) {
        const QString nome = q.fieldName(pos);
        ComboBox1->addItem(nome);
        // Only the field name is raised to capitals here, so nomeCampoAtivo matches only if it is
        // in capitals already. The first match is kept.
        if (posicaoAtivo_ < 0 && nome.toUpper() == p.nomeCampoAtivo)
            posicaoAtivo_ = pos;
        if (multi && posicaoSel_ < 0 && nome.toUpper() == QLatin1String("SEL"))
            posicaoSel_ = pos;
        // Columns beyond the grid's nine data columns are not shown.
        const int c = multi ? pos : pos + 1;
        // In multi-select mode field 0 belongs to the tick column, so field and grid positions are
        // equal and fields 0 to 9 fit. Otherwise column 0 stays unbound, field 0 goes to column 1
        // and fields 0 to 8 fit.
        if (c <= colunasDeDados) {
            cxGrid1->setColumnField(c, nome);
            cxGrid1->setColumnCaption(c, nome);
        }
    }
    // The flag column as the statement reports it; the caller's name when the
    // statement has none (the server then says so).
    nomeAtivo_ = posicaoAtivo_ >= 0 ? q.fieldName(posicaoAtivo_) : p.nomeCampoAtivo;
    cxGrid1->setColumnField(grdAtivo, nomeAtivo_);
    // Taken out after the loop, since a list index equals a field position only while the list is
    // complete.
    if (posicaoAtivo_ >= 0)
        ComboBox1->removeItem(posicaoAtivo_);

    // m includes the tick column. CODIGO, NOME, ATIVO without ticks leave 2 entries, so m is 3 and
    // columns 1 and 2 show. SEL, CODIGO, NOME, ATIVO with ticks leave 3, as SEL is still listed,
    // and again columns 1 and 2 show.
    const int m = ComboBox1->count() + (multi ? 0 : 1);
    for (int c = 1; c <= colunasDeDados; ++c)
        cxGrid1->setColumnVisible(c, c <= m - 1);
    // The loop above captioned column 0 with the name of field 0, which is cleared from the tick
    // column.
    if (multi)
        cxGrid1->setColumnCaption(grdColunSelecionado, QString());

    // More than three entries size the columns by content, with at least 50 for column 1, so a
    // fitted 32 becomes 50. Fewer entries start from equal widths and share the grid's width.
    if (ComboBox1->count() > 3) {
        cxGrid1->setFitColumnsToWidth(false);
        cxGrid1->fitColumnsToContents();
        cxGrid1->setColumnWidth(1, std::max(50, cxGrid1->columnWidth(1)));
    } else {
        for (int c = 1; c <= colunasDeDados; ++c)
            cxGrid1->setColumnWidth(c, 100);
        cxGrid1->setFitColumnsToWidth(true);
    }

    // SEL leaves the list last because the counts above include it. If the flag stood before it,
    // SEL has moved up by one: with the flag at field 0 and SEL at field 1, it is now entry 0.
    if (posicaoSel_ >= 0)
        ComboBox1->removeItem(posicaoAtivo_ >= 0 && posicaoAtivo_ < posicaoSel_ ? posicaoSel_ - 1
                                                                                : posicaoSel_);
}

void TF_PesquisaGlobal5Report::coletar(QStringList& lista) {
    const TParametrosPesquisa& p = parametrosPesquisa;
    const bool multi = p.utilizaMultiplasSelecao;
    db::Query& q = Query();
    // With no rows the list stays empty, and Open returns that empty list, not nullopt.
    if (!q.active() || q.isEmpty())
        return;
    // ResultField counts data columns from 1. Without ticks 1 means field 0; with ticks SEL takes
    // field 0, so 1 stays field 1.
    const int campo = p.ResultField.toInt() - (multi ? 0 : 1);
    // Thrown before anything is added, so the catch in Open returns an empty list.
    if (campo < 0 || campo >= q.fieldCount())
        throw db::Error(QStringLiteral("Field index out of range"));
    // Without ticks the current row is the choice. In multi-select mode a lone row is returned
    // even when it is not ticked; among several rows only those whose tick reads 1 are.
    if (!multi)
        lista << q.value(q.currentRow(), campo).toString();
    else if (q.recordCount() == 1)
        lista << q.value(0, campo).toString();
    else
        for (int row = 0; row < q.recordCount(); ++row)
            if (q.number(row, grdColunSelecionado) == 1)
                lista << q.value(row, campo).toString();
}

void TF_PesquisaGlobal5Report::aposAbrir() {
    lembrarTipos();
}

void TF_PesquisaGlobal5Report::showEvent(QShowEvent* event) {
    TPesquisaColunas::showEvent(event);
    guarded([this] { FormShow(); });
}

// Sets the filter back to active rows and runs the first search. setChecked does not emit clicked,
// so the check box handlers do not start searches of their own.
void TF_PesquisaGlobal5Report::FormShow() {
    Word_Search->setFocus(Qt::OtherFocusReason);
    Word_Search->selectAll();
    chkAtivos->setChecked(true);
    chkInativos->setChecked(false);
    exibindo_ = true;
    // Clears the flag even if localizar throws; otherwise later single hits would still be put off
    // to the timer.
    const auto fim = qScopeGuard([this] { exibindo_ = false; });
    localizar();
}

void TF_PesquisaGlobal5Report::B_LocalizaClick() {
    localizar();
}

void TF_PesquisaGlobal5Report::chkAtivosClick() {
    localizar();
}

void TF_PesquisaGlobal5Report::chkInativosClick() {
    localizar();
}

// Builds the statement anew with the search and the flag filter, then reopens it. True is left for
// a search that found no rows.
bool TF_PesquisaGlobal5Report::localizar() {
    const bool filtraAtivo = !pnlAtivo->isHidden();
    // With both boxes off there is no flag value to look for, so the user is told and the present
    // rows stay as they are.
    if (filtraAtivo && !chkAtivos->isChecked() && !chkInativos->isChecked()) {
        QMessageBox caixa(QMessageBox::Information, QStringLiteral("Informação"),
                          QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"),
                          QMessageBox::Ok, this);
        caixa.setObjectName(QStringLiteral("MensagemSituacao"));
        caixa.exec();
        return false;
    }
    pesquisa::CursorAmpulheta ampulheta;
    QStringList finais;
    if (filtraAtivo) {
        const QString coluna = pesquisa::identificador(nomeAtivo_);
        // One box alone asks for flag 1 or flag 0. Both together add an empty entry, which puts no
        // condition on the flag.
        if (chkAtivos->isChecked() && !chkInativos->isChecked())
            finais << QStringLiteral(" AND ") + coluna + QStringLiteral(" = 1 ");
        else if (chkInativos->isChecked() && !chkAtivos->isChecked())
            finais << QStringLiteral(" AND ") + coluna + QStringLiteral(" = 0 ");
        else
            finais << QString();
    }
    aplicarBusca(linhasBase(), finais);
    abrirQuery();
    db::Query& q = Query();
    if (q.recordCount() >= 2) {
        q.first();
        return false;
    }
    if (q.recordCount() == 1) {
        // While showing, the modal loop has not started yet: accept from inside it.
        if (exibindo_)
            QTimer::singleShot(0, this, [this] {
                // The dialog may have been closed before the timer fires, and then there is
                // nothing left to accept.
                if (isVisible())
                    B_OKClick();
            });
        else
            B_OKClick();
        return false;
    }
    return true;
}

// Writes the answer of marca into the tick of the rows that visibleRows returns; other rows keep
// theirs. marca learns whether the row is ticked now, which lets one loop serve for selecting,
// clearing and inverting.
void TF_PesquisaGlobal5Report::marcar(const std::function<int(bool marcada)>& marca) {
    db::Query& q = Query();
    if (!q.active() || q.isEmpty())
        return;
    // Remembered so that the user's place in the list is restored after the loop.
    const int atual = q.currentRow();
    for (int row : cxGrid1->visibleRows())
        q.setCell(row, grdColunSelecionado,
                  db::Variant(marca(q.number(row, grdColunSelecionado) == 1)));
    q.moveTo(atual);
}

void TF_PesquisaGlobal5Report::b_SelecionarTodosClick() {
    marcar([](bool) { return 1; });
}

void TF_PesquisaGlobal5Report::b_DesmarcarTodosClick() {
    marcar([](bool) { return 0; });
}

void TF_PesquisaGlobal5Report::b_InverterSelecaoClick() {
    marcar([](bool marcada) { return marcada ? 0 : 1; });
}

void TF_PesquisaGlobal5Report::cxGrid1DblClick(int row) {
    db::Query& q = Query();
    if (!q.active() || q.isEmpty())
        return;
    // Ticks the row first, because coletar goes by the ticks when several rows are listed. Rows
    // ticked earlier are returned along with it.
    if (parametrosPesquisa.utilizaMultiplasSelecao && row >= 0)
        q.setCell(row, grdColunSelecionado, db::Variant(1));
    B_OKClick();
}

void TF_PesquisaGlobal5Report::Word_SearchChange(const QString& texto) {
    B_Localiza->setEnabled(!texto.isEmpty());
}
