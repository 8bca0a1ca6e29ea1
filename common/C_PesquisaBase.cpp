/*
 * Runs modal dialogs that show a statement's rows in a grid and hand back a value from the chosen
 * row. Derived classes supply the grid and the search step; buttons, menus and keys here lead to
 * the same few methods. A search edits the statement, abrirQuery closes and reopens it, and
 * aposAbrir then lets the derived class read the new result. The column variant remembers each
 * field's kind at that point, and the next search condition is built from those kinds, so a
 * statement has to be opened before non-text columns are compared correctly.
 */
#include "common/C_PesquisaBase.h"

#include "host/ErrorRouting.h"
#include "host/U_Datamodule_Library.h"
#include "platform/db/Query.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/TextValidator.h"

#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QToolButton>

namespace {

// The bar must already have its layout, because the button is appended to it here; the order of
// calls is the order from left to right.
QToolButton* botaoDaBarra(QWidget* barra, const QString& nome, const QString& texto) {
    auto* b = new QToolButton(barra);
    b->setObjectName(nome);
    b->setText(texto);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setAutoRaise(true);
    b->setFixedSize(70, 26);
    barra->layout()->addWidget(b);
    return b;
}

QAction* acao(QMenu* menu, const QString& nome, const QString& texto, const QKeySequence& tecla) {
    QAction* a = menu->addAction(texto);
    a->setObjectName(nome);
    // Shown in the menu only: the dialog handles the keys itself, since
    // Enter means one thing in the search box and another elsewhere.
    a->setShortcut(tecla);
    a->setShortcutContext(Qt::WidgetShortcut);
    return a;
}

// Qt reports the main Enter key as Key_Return and the keypad one as Key_Enter, so both are tested.
bool ehEnter(int tecla) {
    return tecla == Qt::Key_Return || tecla == Qt::Key_Enter;
}

} // namespace

// ---- TPesquisaBase -------------------------------------------------------------------

TPesquisaBase::TPesquisaBase(const QString& nome, const QString& textoLocalizar, QWidget* parent)
    : QDialog(parent)
    , ToolBar1(new QWidget(this))
    , Word_Search(new QLineEdit(this))
    , PopupMenu1(new QMenu(this))
    , PopupMenu2(new QMenu(this)) {
    setObjectName(nome);
    setWindowTitle(QStringLiteral("Pesquisa "));
    // A pasted NUL would cut the searched text short on its way to the server.
    Word_Search->setValidator(new ui::PrintableTextValidator(Word_Search));

    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    // A plain child widget does not paint its palette's Window colour unless this is set, so the
    // white below would not show.
    ToolBar1->setAutoFillBackground(true);
    QPalette branco = ToolBar1->palette();
    branco.setColor(QPalette::Window, Qt::white);
    ToolBar1->setPalette(branco);
    auto* barra = new QHBoxLayout(ToolBar1);
    barra->setContentsMargins(2, 5, 2, 6);
    barra->setSpacing(0);
    B_OK = botaoDaBarra(ToolBar1, QStringLiteral("B_OK"), QStringLiteral("&OK"));
    B_Cancela = botaoDaBarra(ToolBar1, QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"));
    B_Tabela = botaoDaBarra(ToolBar1, QStringLiteral("B_Tabela"), QStringLiteral("&Tabela"));
    B_Tabela->hide();
    barra->addStretch(1);

    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    Word_Search->installEventFilter(this);
    // Replaces the line edit's built-in menu with a signal, which opens PopupMenu2 below.
    Word_Search->setContextMenuPolicy(Qt::CustomContextMenu);

    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Localizar1 = acao(PopupMenu1, QStringLiteral("Localizar1"), textoLocalizar, Qt::Key_F3);
    PopupMenu1->addSeparator();
    OK1 = acao(PopupMenu1, QStringLiteral("OK1"), QStringLiteral("OK"), Qt::Key_Return);
    Cancela1 =
        acao(PopupMenu1, QStringLiteral("Cancela1"), QStringLiteral("Cancela"), Qt::Key_Escape);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    Localizar2 = acao(PopupMenu2, QStringLiteral("Localizar2"),
                      QString(textoLocalizar).remove(QLatin1Char('&')), Qt::Key_Return);

    onEvent(B_OK, &QToolButton::clicked, this, &TPesquisaBase::B_OKClick);
    onEvent(B_Cancela, &QToolButton::clicked, this, &TPesquisaBase::B_CancelaClick);
    onEvent(OK1, &QAction::triggered, this, &TPesquisaBase::B_OKClick);
    onEvent(Cancela1, &QAction::triggered, this, &TPesquisaBase::B_CancelaClick);
    // The result of localizar is dropped, so this entry leaves the focus where it is, while
    // Localizar2 goes through localizarPeloTexto and can move it to the grid.
    connect(Localizar1, &QAction::triggered, this, [this] { guarded([this] { localizar(); }); });
    onEvent(Localizar2, &QAction::triggered, this, &TPesquisaBase::localizarPeloTexto);
    connect(Word_Search, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenu2->popup(Word_Search->mapToGlobal(p)); });
}

// Makes the statement again when Data_Base() gives another object than the one it was built on.
// The old one is deleted with its text and parameters, so don't keep the reference across a change
// of database. It calls the virtual grade(), so the first call must come after the derived
// constructor has made its grid.
db::Query& TPesquisaBase::Query() {
    db::Database& base = Data_Base();
    if (!query_ || query_->database() != &base) {
        delete query_;
        query_ = new db::Query(base, this);
        query_->setObjectName(QStringLiteral("Query"));
        grade()->setQuery(query_);
    }
    return *query_;
}

void TPesquisaBase::B_OKClick() {
    accept();
}

void TPesquisaBase::B_CancelaClick() {
    reject();
}

// The value is read before the close, while the row is still there. Cancel, a closed statement, no
// current row or a column outside 1 to fieldCount all give null. With four fields, resultField 3
// reads index 2, and 0 or 5 gives null.
db::Variant TPesquisaBase::executarEResultado(int resultField) {
    db::Query& q = Query();
    db::Variant resultado = db::Variant::null();
    if (exec() == QDialog::Accepted && q.active() && q.currentRow() >= 0 && resultField >= 1 &&
        resultField <= q.fieldCount())
        resultado = q.value(q.currentRow(), resultField - 1);
    q.close();
    return resultado;
}

// The close makes open run the statement again with its present text and parameters. If open
// throws, aposAbrir is skipped and the hourglass still ends with the block.
void TPesquisaBase::abrirQuery() {
    pesquisa::CursorAmpulheta ampulheta;
    db::Query& q = Query();
    q.close();
    q.open();
    aposAbrir();
}

void TPesquisaBase::focarGrade() {
    grade()->view()->setFocus(Qt::OtherFocusReason);
}

// When localizar returns false the focus stays in the search box.
void TPesquisaBase::localizarPeloTexto() {
    if (localizar())
        focarGrade();
}

// Meant for the derived constructor, once its grid exists. With menuNaGrade false the grid doesn't
// get PopupMenu1.
void TPesquisaBase::ligarGrade(ui::DataGrid* grid, bool colunasDosCampos, bool menuNaGrade) {
    grid->setSortingEnabled(false); // a title click re-runs the statement instead
    grid->setGroupingEnabled(false);
    grid->setFilteringEnabled(false);
    grid->setHotTrackTitles(true);
    QFont negrito = grid->view()->header()->font();
    negrito.setBold(true);
    grid->view()->header()->setFont(negrito);
    grid->setAutoColumns(colunasDosCampos); // titles are the result's column names
    if (menuNaGrade)
        grid->setContextMenu(PopupMenu1);
}

// Enter and Escape are taken here and don't reach QDialog's own default-button handling. Enter
// typed in the search box doesn't arrive, since eventFilter consumes it first.
void TPesquisaBase::keyPressEvent(QKeyEvent* event) {
    const int tecla = event->key();
    if (ehEnter(tecla)) {
        guarded([this] { B_OKClick(); });
    } else if (tecla == Qt::Key_Escape) {
        guarded([this] { B_CancelaClick(); });
    } else if (tecla == Qt::Key_F3 && event->modifiers() == Qt::NoModifier) {
        // A disabled Localizar1 turns F3 off too; the key is still accepted and does nothing. F3
        // with a modifier goes to QDialog instead.
        if (Localizar1->isEnabled())
            guarded([this] { localizar(); });
    } else {
        QDialog::keyPressEvent(event);
        return;
    }
    event->accept();
}

// Returning true stops the key. Otherwise the line edit would pass Enter on to the dialog, where
// keyPressEvent would treat it as OK and close it instead of searching.
bool TPesquisaBase::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Word_Search && event->type() == QEvent::KeyPress &&
        ehEnter(static_cast<QKeyEvent*>(event)->key())) {
        guarded([this] { localizarPeloTexto(); });
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TPesquisaBase::contextMenuEvent(QContextMenuEvent* event) {
    if (menuNoDialogo_)
        PopupMenu1->popup(event->globalPos());
}

// ---- TPesquisaColunas ----------------------------------------------------------------

TPesquisaColunas::TPesquisaColunas(const QString& nome, const QString& textoLocalizar,
                                   const QStringList& operadores, QWidget* parent)
    : TPesquisaBase(nome, textoLocalizar, parent)
    , ComboBox1(new QComboBox(this))
    , ComboBox2(new QComboBox(this))
    , Panel_Caixa(new QWidget(this))
    , grupoCaixa_(new QButtonGroup(this)) {
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->addItems(operadores);
    Panel_Caixa->setObjectName(QStringLiteral("Panel_Caixa"));
    auto* layout = new QVBoxLayout(Panel_Caixa);
    layout->setContentsMargins(4, 0, 4, 0);
    layout->setSpacing(0);
    // Creates the button, adds it to the exclusive group and appends it to the panel, so the three
    // calls below also set the order from top to bottom.
    auto radio = [&](const char* nomeRadio, const QString& texto) {
        auto* r = new QRadioButton(texto, Panel_Caixa);
        r->setObjectName(QLatin1String(nomeRadio));
        grupoCaixa_->addButton(r);
        layout->addWidget(r);
        return r;
    };
    RadioMaiuscula = radio("RadioMaiuscula", QStringLiteral("&Maiúsculas"));
    RadioMinuscula = radio("RadioMinuscula", QStringLiteral("Mi&núsculas"));
    RadioIdentico = radio("RadioIdentico", QStringLiteral("&Idêntico"));
    // The same option that caixa() falls back to when neither of the others is checked.
    RadioMaiuscula->setChecked(true);
}

pesquisa::Comparacao TPesquisaColunas::Predicado(const QString& operador, const QString& valor) {
    return pesquisa::predicado(operador, valor);
}

pesquisa::Caixa TPesquisaColunas::caixa() const {
    if (RadioMinuscula->isChecked())
        return pesquisa::Caixa::Minusculas;
    if (RadioIdentico->isChecked())
        return pesquisa::Caixa::Identico;
    return pesquisa::Caixa::Maiusculas;
}

// Changes the statement without opening it; the caller does that with abrirQuery. For column NOME,
// "Contendo", upper case and typed "abc", the line is WHERE Upper("NOME") LIKE :VALOR_PESQUISA and
// the bound value is %ABC%. Both sides use the same case option, or they would not match.
void TPesquisaColunas::aplicarBusca(const QStringList& linhas, const QStringList& linhasFinais) {
    const QString coluna = ComboBox1->currentText();
    const pesquisa::Caixa cx = caixa();
    const pesquisa::Comparacao comparacao =
        Predicado(ComboBox2->currentText(), pesquisa::valorPorCaixa(Word_Search->text(), cx));
    const QString condicao =
        QStringLiteral("WHERE ") +
        pesquisa::expressaoColuna(coluna, tipoDaColuna(coluna), cx, comparacao.like) +
        QLatin1Char(' ') + comparacao.sql;
    db::Query& q = Query();
    q.setSql(pesquisa::comCondicao(linhas, condicao) + linhasFinais);
    // Comes after setSql, because the parameter belongs to the text just set.
    q.param(pesquisa::ParametroValor).setText(comparacao.valor);
}

void TPesquisaColunas::aposAbrir() {
    lembrarTipos();
}

// Clears first so that columns of an earlier statement don't linger. If two columns share a name,
// the later one's kind stays.
void TPesquisaColunas::lembrarTipos() {
    const db::Query& q = Query();
    tipos_.clear();
    for (int i = 0; i < q.fieldCount(); ++i)
        tipos_.insert(q.fieldName(i), q.fieldKind(i));
}

// A name not seen in the last opened result counts as text, so expressaoColuna adds no conversion
// for it.
db::Variant::Kind TPesquisaColunas::tipoDaColuna(const QString& nome) const {
    return tipos_.value(nome, db::Variant::Kind::Text);
}
