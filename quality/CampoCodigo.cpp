/*
 * Runs one code field from its RegraCodigo row: the edit, the lookup button and the description
 * beside it. A lookup writes the chosen code into the edit and then runs the same check as leaving
 * the field. That check, unless switched off, finds the field empty, accepted or refused, sets the
 * description and, for rules with a validation statement, calls the owner's aoAceitar or aoLimpar.
 * The rule is kept by pointer and read at each use, so it must outlive the field. Signals reach
 * the field only after ligaEventos().
 */
#include "quality/CampoCodigo.h"

#include "common/C_PesquisaGlobal5.h"
#include "common/NumEdit.h"
#include "common/SqlResource.h"
#include "host/ErrorRouting.h"
#include "host/U_Datamodule_Library.h"
#include "platform/db/Query.h"
#include "quality/DialogoBloqueio.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QStyle>
#include <QToolButton>

#include <cmath>

// The layout has no parent yet; the caller passes on its ownership by adding it to another layout,
// as poeEm() does with its cell.
QHBoxLayout* linhaDeCampos() {
    auto* linha = new QHBoxLayout;
    linha->setSpacing(QApplication::style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing));
    return linha;
}

TNumEdit* campoCodigo(const QString& nome, QWidget* pai) {
    auto* e = new TNumEdit(pai);
    e->setObjectName(nome);
    e->setDecimals(0);
    e->setShowSeparator(false);
    e->setAlignment(Qt::AlignRight);
    e->setFixedWidth(70);
    return e;
}

QToolButton* botaoPesquisaCodigo(const QString& nome, QWidget* pai) {
    auto* b = new QToolButton(pai);
    b->setObjectName(nome);
    b->setText(QStringLiteral("..."));
    b->setFixedSize(22, 21);
    // Without focus, a click does not pull the cursor out of the edit, which would run the leave
    // check before the lookup opens.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QLabel* rotuloDescricao(const QString& nome, const QString& texto, QWidget* pai) {
    QLabel* rotulo = bloqueio::textoDescricao(nome, pai);
    rotulo->setText(texto);
    return rotulo;
}

namespace {

QLineEdit* campoTexto(const QString& nome, QWidget* pai) {
    auto* e = new QLineEdit(pai);
    e->setObjectName(nome);
    e->setAlignment(Qt::AlignRight);
    e->setFixedWidth(110);
    return e;
}

} // namespace

CampoCodigo::CampoCodigo(const RegraCodigo& regra, QWidget* pai)
    : QObject(pai)
    , regra_(&regra) {
    const RegraCodigo::Nomes& nomes = regra.nomes;
    if (regra.texto) {
        campo_ = campoTexto(nomes.campo, pai);
    } else {
        TNumEdit* numero = campoCodigo(nomes.campo, pai);
        // numerico_ stays null for a text field, and codigo(), valor(), vazio() and preenchido()
        // branch on that.
        campo_ = numero;
        numerico_ = numero;
    }
    if (regra.estilo == RegraCodigo::Estilo::Filtro) {
        botao_ = botaoPesquisaCodigo(nomes.botao, pai);
        descricao_ = rotuloDescricao(nomes.descricao, regra.vazio, pai);
    } else {
        botao_ = bloqueio::botaoPesquisa(nomes.botao, pai);
        descricao_ = bloqueio::textoDescricao(nomes.descricao, pai);
    }
    legenda_ = new QLabel(regra.legenda, pai);
    legenda_->setObjectName(nomes.legenda);
}

// The edit becomes the parent, so this object goes when the edit is destroyed. No caption is made
// here: legenda_ stays null, which is why poeEm() and mudaLegenda() test it.
CampoCodigo::CampoCodigo(const RegraCodigo& regra, TCustomNumEdit* campo, QToolButton* botao,
                         QLabel* descricao)
    : QObject(campo)
    , regra_(&regra)
    , campo_(campo)
    , numerico_(campo)
    , botao_(botao)
    , descricao_(descricao) {}

CampoCodigo::~CampoCodigo() = default;

// Call it once, since a second call would connect the lambdas again and run each check twice. A
// text edit is checked on editingFinished, which Qt also emits on Enter.
void CampoCodigo::ligaEventos() {
    connect(botao_, &QToolButton::clicked, this, [this] { guarded([this] { pesquisa(); }); });
    if (numerico_)
        connect(numerico_, &TCustomNumEdit::OnExit, this,
                [this] { guarded([this] { valida(); }); });
    else
        connect(campo_, &QLineEdit::editingFinished, this,
                [this] { guarded([this] { valida(); }); });
}

TNumEdit* CampoCodigo::numero() const {
    return qobject_cast<TNumEdit*>(campo_);
}

std::optional<long long> CampoCodigo::codigo() const {
    if (!numerico_)
        return std::nullopt;
    const long double valor = numerico_->textValue();
    // Codes are whole numbers that a bigint parameter can carry.
    if (valor != std::floor(valor) || std::fabs(valor) >= 9.0e18L)
        return std::nullopt;
    return static_cast<long long>(valor);
}

// Decimals are cut off, so 12.7 gives 12 here where codigo() gives none.
long long CampoCodigo::valor() const {
    return numerico_ ? static_cast<long long>(numerico_->textValue()) : 0;
}

QString CampoCodigo::texto() const {
    return campo_->text();
}

bool CampoCodigo::vazio() const {
    // With zeroEhCodigo a typed "0" is text and so not empty; without it, a value of 0 counts as
    // empty.
    if (!numerico_ || regra_->zeroEhCodigo)
        return campo_->text().trimmed().isEmpty();
    return numerico_->textValue() == 0;
}

// The 1 means that nothing is missing, so a rule without `exige`, or a field without a context,
// passes the tests in valida() and pesquisa().
long long CampoCodigo::exigido() const {
    return regra_->exige.isEmpty() || !contexto ? 1 : contexto(regra_->exige).toInt();
}

bool CampoCodigo::preenchido() const {
    if (!numerico_)
        return !campo_->text().isEmpty();
    return static_cast<long long>(numerico_->textValue()) > 0;
}

void CampoCodigo::avisa(const QString& texto) {
    if (aviso)
        return aviso(texto);
    QWidget* janela = campo_->window();
    QMessageBox::warning(janela, janela->windowTitle(), texto, QMessageBox::Ok);
}

// The default warning box blocks, so the description changes only once the user has closed it. The
// focus is set last, so that aoLimpar cannot move it away afterwards. The typed code is left in
// the edit unless aoLimpar removes it.
CampoCodigo::Resultado CampoCodigo::recusa(const QString& texto) {
    avisa(texto);
    descricao_->setText(regra_->aposRecusa);
    if (aoLimpar)
        aoLimpar();
    if (regra_->foco == RegraCodigo::Foco::Campo)
        foca();
    else if (regra_->foco == RegraCodigo::Foco::SeVisivel)
        focaSePuder();
    return Resultado::Recusado;
}

CampoCodigo::Resultado CampoCodigo::valida() {
    if (ativo && !ativo())
        return Resultado::Ignorado;
    const RegraCodigo& r = *regra_;
    // With no statement to run, a filled field gets a blank description and an empty one gets
    // `vazio`. Neither aoAceitar nor aoLimpar is called on this path.
    if (r.validacao.isEmpty()) {
        const bool cheio = preenchido();
        descricao_->setText(cheio ? QString() : r.vazio);
        return cheio ? Resultado::Aceito : Resultado::Vazio;
    }
    // A required value of 0 makes the field count as empty even when a code was typed, so no
    // statement runs and no warning appears.
    if (vazio() || exigido() == 0) {
        descricao_->setText(r.descricaoVazia());
        if (aoLimpar)
            aoLimpar();
        return Resultado::Vazio;
    }
    const std::optional<long long> chave = codigo();
    if (!chave)
        return recusa(r.naoCadastrado);
    db::Query q(Data_Base());
    q.setSqlText(sqlResource(r.validacao));
    // The loop walks a copy of the list, so setting values in the query cannot disturb it. The
    // code goes to the parameter named by the rule, ignoring case, and the context answers for the
    // others. If `parametro` is empty no name matches, and the code must come from the context or
    // ligaValidacao.
    for (const db::Param& p : std::vector<db::Param>(q.params())) {
        if (p.name().compare(r.parametro, Qt::CaseInsensitive) == 0)
            q.param(p.name()).setInteger(*chave);
        else if (contexto)
            q.param(p.name()).setValue(contexto(p.name()));
    }
    if (ligaValidacao)
        ligaValidacao(q);
    q.open();
    if (q.isEmpty())
        return recusa(r.naoCadastrado);
    // ATIVO is read only when the rule has a text for inactive rows, so other statements need not
    // return that column.
    if (!r.inativo.isEmpty() && q.field(QStringLiteral("ATIVO")).asInteger() == 0)
        return recusa(r.inativo.arg(q.field(QStringLiteral("DESCRICAO")).asString()));
    if (const QString texto = r.recusa ? r.recusa(q) : QString(); !texto.isEmpty())
        return recusa(texto);
    descricao_->setText(q.field(QStringLiteral("DESCRICAO")).asString());
    if (aoAceitar)
        aoAceitar(q);
    return Resultado::Aceito;
}

void CampoCodigo::pesquisa() {
    const RegraCodigo& r = *regra_;
    // A disabled button ignores click(), but teclaPesquisa() can call this method directly, so the
    // state is tested here as well.
    if (!botao_->isEnabled() || r.pesquisa.isEmpty())
        return;
    if (exigido() <= 0) {
        avisa(r.semExigido);
        if (focoExigido_)
            focoExigido_->setFocus();
        return;
    }
    // The button takes no focus, so without this the cursor would stay in whichever field had it.
    campo_->setFocus();
    const QString sql = sqlResource(r.pesquisa);
    TF_PesquisaGlobal5::Valores valores;
    if (contexto) {
        // This query is never opened; it only yields the statement's parameter names. The context
        // is asked for each of them, so it has to cope with every name the lookup uses.
        db::Query leitura(Data_Base());
        leitura.setSqlText(sql);
        for (const db::Param& p : leitura.params())
            valores << qMakePair(p.name(), contexto(p.name()));
    }
    if (valoresPesquisa)
        valores << valoresPesquisa();
    const db::Variant escolhido =
        F_PesquisaGlobal5->Open(sql, 1, 2, 3, pgWordSearch, QString(), valores);
    if (escolhido.isNull())
        return;
    // A hook that returns false ends the lookup here, before the check. Otherwise the check runs
    // at once on the new code.
    if (poeCodigo) {
        if (!poeCodigo(escolhido))
            return;
    } else {
        campo_->setText(escolhido.toString());
    }
    valida();
}

void CampoCodigo::teclaPesquisa() {
    // Without a failure text, click() goes through the guarded handler wired in ligaEventos().
    // With one, pesquisa() is called directly, because guarded() would otherwise stand between the
    // exception and the catch blocks below.
    if (regra_->falhaPesquisa.isEmpty())
        return botao_->click();
    try {
        pesquisa();
    } catch (const Abort&) {
        throw; // already told the user
    } catch (...) {
        QWidget* janela = campo_->window();
        QMessageBox::critical(janela, janela->windowTitle(), regra_->falhaPesquisa,
                              QMessageBox::Ok);
    }
}

bool CampoCodigo::teclaPesquisaSeFocado() {
    // This asks the field's own window for its focus widget, not the application, so focus in
    // another window does not count.
    if (campo_->window()->focusWidget() != campo_)
        return false;
    teclaPesquisa();
    return true;
}

// A data-aware edit makes numero() return null, so it is emptied as text rather than set to 0. The
// description returns to `vazio`, not to `zero`, and this method calls neither valida() nor
// aoLimpar.
void CampoCodigo::limpa() {
    if (TNumEdit* n = numero())
        n->setValue(0);
    else
        campo_->clear();
    descricao_->setText(regra_->vazio);
}

void CampoCodigo::poeEm(QGridLayout* grade, int linha, int coluna, QHBoxLayout* celula) {
    if (legenda_)
        grade->addWidget(legenda_, linha, coluna);
    celula->addWidget(campo_);
    celula->addWidget(botao_);
    // The stretch of 1 gives the description the width the edit and button leave over.
    celula->addWidget(descricao_, 1);
    grade->addLayout(celula, linha, coluna + 1);
}

void CampoCodigo::poeEmColunas(QGridLayout* grade, int linha, int coluna) {
    for (QWidget* w : std::initializer_list<QWidget*>{legenda_, campo_, botao_, descricao_})
        grade->addWidget(w, linha, coluna++);
}

void CampoCodigo::mostra(long long codigo, const QString& descricao) {
    if (TNumEdit* n = numero())
        n->setValue(codigo);
    else
        campo_->setText(QString::number(codigo));
    descricao_->setText(descricao);
}

void CampoCodigo::habilita(bool habilita) {
    campo_->setEnabled(habilita);
    botao_->setEnabled(habilita);
    descricao_->setEnabled(habilita);
}

void CampoCodigo::mudaLegenda(const QString& texto) {
    if (legenda_)
        legenda_->setText(texto);
}

void CampoCodigo::foca() {
    campo_->setFocus();
}

void CampoCodigo::focaSePuder() {
    // Qt also reports a field as not visible while a parent, such as a tab page in the background,
    // is hidden.
    if (campo_->isVisible() && campo_->isEnabled())
        campo_->setFocus();
}

bool CampoCodigo::ehCampo(const QObject* widget) const {
    return widget == campo_;
}

bool CampoCodigo::ehCampoOuBotao(const QObject* widget) const {
    return widget == campo_ || widget == botao_;
}

// With PeloBotao the chain is field, button, `seguinte`; otherwise the field is linked straight to
// `seguinte`.
void CampoCodigo::tabAntesDe(QWidget* seguinte, Tab tab) const {
    QWidget* ultimo = campo_;
    if (tab == Tab::PeloBotao) {
        QWidget::setTabOrder(campo_, botao_);
        ultimo = botao_;
    }
    QWidget::setTabOrder(ultimo, seguinte);
}

void CampoCodigo::tabAntesDe(const CampoCodigo& seguinte, Tab tab) const {
    tabAntesDe(seguinte.campo_, tab);
}

void CampoCodigo::tabDepoisDe(QWidget* anterior) const {
    QWidget::setTabOrder(anterior, campo_);
}
