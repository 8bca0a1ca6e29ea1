/*
 * Lays out the filters of a block list, a period, a document number with its operator and any
 * added code fields, and binds the first two to the list's query together with the company.
 * Clicking the period or document box resets its fields and closes the list, so rows chosen by the
 * old filter do not stay. The owner sets aviso and relogio, which are called without a test, and
 * must not open the query when liga() returns false. Code fields are not bound by liga().
 */
#include "quality/FiltrosBloqueio.h"

#include "common/NumEdit.h"
#include "common/Rotinas.h"
#include "host/ErrorRouting.h"
#include "platform/db/Query.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/LinkLabel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace {

QComboBox* listaOperadores(const QString& nome, QWidget* pai) {
    auto* combo = new QComboBox(pai);
    combo->setObjectName(nome);
    // The position of an item is the number liga() sends as OPERACAO, so moving one changes what
    // the statement receives.
    combo->addItems({"Contendo", "Iniciado", "Finalizado", "="});
    combo->setCurrentIndex(-1);
    combo->setEnabled(false);
    return combo;
}

// "Contendo" 0, "Iniciado" 1, "Finalizado" 2, "=" 3; 4 (no condition) without a text.
int operacaoDocumento(QComboBox* operador, QLineEdit* documento) {
    if (documento->text().trimmed().isEmpty())
        return 4;
    // With nothing selected the index is -1, which becomes 0, the same as "Contendo".
    return std::max(0, operador->currentIndex());
}

const QString kTodos = QStringLiteral("<Todos>");

} // namespace

long long CodigoBloqueio::codigo() const {
    // A text field, or a number such as 12.5, gives -1, which keeps it apart from the 0 of an
    // empty numeric field. The component exists only once adicionaCodigo() has run.
    return componente_->codigo().value_or(-1);
}

QString CodigoBloqueio::texto() const {
    return componente_->texto();
}

// `nomes` needs four entries, in the order box, caption, start and end. The dates start disabled,
// matching the unticked box.
LinhaPeriodo::LinhaPeriodo(const QStringList& nomes, const QString& legenda, QWidget* pai,
                           bool comHora)
    : caixa_(new QCheckBox(pai))
    , legenda_(new TLinkLabel(legenda, pai)) {
    const auto tipo = comHora ? ui::DateEdit::Kind::DateTime : ui::DateEdit::Kind::Date;
    inicio_ = new ui::DateEdit(pai, tipo);
    fim_ = new ui::DateEdit(pai, tipo);
    caixa_->setObjectName(nomes[0]);
    legenda_->setObjectName(nomes[1]);
    inicio_->setObjectName(nomes[2]);
    fim_->setObjectName(nomes[3]);
    inicio_->setEnabled(false);
    fim_->setEnabled(false);
    // click() emits clicked, which setChecked() does not, so the caption also triggers the action
    // set by aoClicar().
    QObject::connect(legenda_, &TLinkLabel::clicked, caixa_, &QCheckBox::click);
}

void LinhaPeriodo::poeEmLinha(QGridLayout* grade, int linha, int coluna, int colunas) const {
    auto* fila = linhaDeCampos();
    for (QWidget* w : std::initializer_list<QWidget*>{caixa_, legenda_, inicio_, fim_})
        fila->addWidget(w);
    fila->addStretch(1);
    grade->addLayout(fila, linha, coluna, 1, colunas);
}

void LinhaPeriodo::poeEmColunas(QGridLayout* grade, int linha) const {
    int coluna = 0;
    for (QWidget* w : std::initializer_list<QWidget*>{caixa_, legenda_, inicio_, fim_})
        grade->addWidget(w, linha, coluna++);
}

void LinhaPeriodo::aoClicar(QObject* contexto, const std::function<void()>& acao) const {
    // Listening to clicked rather than toggled means that desmarca() does not run the action.
    QObject::connect(caixa_, &QCheckBox::clicked, contexto, [acao] { guarded(acao); });
}

bool LinhaPeriodo::marcada() const {
    return caixa_->isChecked();
}

void LinhaPeriodo::desmarca() const {
    caixa_->setChecked(false);
}

QDateTime LinhaPeriodo::inicio() const {
    return inicio_->value();
}

QDateTime LinhaPeriodo::fim() const {
    return fim_->value();
}

// The dates are enabled or disabled by the box's present state, so the box must be ticked or
// unticked before this call.
void LinhaPeriodo::limpaDatas() const {
    for (ui::DateEdit* campo : {inicio_, fim_}) {
        campo->clearValue();
        campo->setEnabled(marcada());
    }
}

void LinhaPeriodo::preencheVazias(const QDateTime& valor) const {
    for (ui::DateEdit* campo : {inicio_, fim_})
        if (campo->isEmpty())
            campo->setValue(valor);
}

void LinhaPeriodo::focaInicio() const {
    if (inicio_->isVisible())
        inicio_->setFocus();
}

void LinhaPeriodo::colore() const {
    ui::colourByState(inicio_);
    ui::colourByState(fim_);
}

// An unticked period passes without a look at its dates. Otherwise the start, the end and then
// their order are tested, and the first failure warns and puts the focus on the date to correct. A
// start on the 5th with an end on the 4th is refused; equal values pass.
bool LinhaPeriodo::confere(const QString& oque,
                           const std::function<void(const QString&)>& aviso) const {
    if (!marcada())
        return true;
    if (inicio_->days() <= 0) {
        aviso("ATENÇÃO! É necessário informar a " + oque + " Inicial. Por favor verifique.");
        inicio_->setFocus();
        return false;
    }
    if (fim_->days() <= 0) {
        aviso("ATENÇÃO! É necessário informar a " + oque + " Final. Por favor verifique.");
        fim_->setFocus();
        return false;
    }
    if (inicio_->days() > fim_->days()) {
        aviso("ATENÇÃO! A " + oque + " Final deverá ser maior ou igual a " + oque +
              " Inicial. Por favor verifique.");
        fim_->setFocus();
        return false;
    }
    return true;
}

// `nomesDocumento` lists box, caption, operator and document. The filters fill columns 0 to 3 of
// rows `linha` and `linha + 1`, and adicionaCodigo() places its fields from column 4.
TFiltrosBloqueio::TFiltrosBloqueio(QGridLayout* grade, int linha, const QStringList& nomesPeriodo,
                                   const QString& legendaPeriodo, const QStringList& nomesDocumento,
                                   db::Query& q, QWidget* pai)
    : QObject(pai)
    , lista(&q)
    , periodo_(nomesPeriodo, legendaPeriodo, pai)
    , documentos_(new QCheckBox(pai))
    , legendaDocumento_(new TLinkLabel("Número Documento", pai))
    , operador_(listaOperadores(nomesDocumento[2], pai))
    , documento_(new QLineEdit(pai))
    , pai_(pai) {
    documentos_->setObjectName(nomesDocumento[0]);
    legendaDocumento_->setObjectName(nomesDocumento[1]);
    documento_->setObjectName(nomesDocumento[3]);
    documento_->setEnabled(false);
    connect(legendaDocumento_, &TLinkLabel::clicked, documentos_, &QCheckBox::click);
    periodo_.poeEmColunas(grade, linha);
    int coluna = 0;
    for (QWidget* w :
         std::initializer_list<QWidget*>{documentos_, legendaDocumento_, operador_, documento_})
        grade->addWidget(w, linha + 1, coluna++);

    periodo_.aoClicar(this, [this] { periodoClick(); });
    onEvent(documentos_, &QCheckBox::clicked, this, &TFiltrosBloqueio::documentosClick);
    connect(documento_, &QLineEdit::editingFinished, this, [this] {
        guarded([&] {
            // Leaving a blank document starts no search, and `localizar` may stay unset.
            if (!documento_->text().trimmed().isEmpty() && localizar)
                localizar();
        });
    });
}

// Ticked, both dates take the server's day; either way the list closes.
void TFiltrosBloqueio::periodoClick() {
    periodo_.limpaDatas();
    // Both dates were just emptied, so both are filled. The time is dropped: a server clock at
    // 14:30 gives that day at 00:00. The clock is read only when the box is ticked.
    if (periodo_.marcada())
        periodo_.preencheVazias(QDateTime(db::fromDays(relogio()).date(), QTime(0, 0)));
    periodo_.colore();
    if (periodo_.marcada())
        periodo_.focaInicio();
    lista->close();
}

void TFiltrosBloqueio::documentosClick() {
    const bool marcado = documentos_->isChecked();
    documento_->clear();
    operador_->setEnabled(marcado);
    documento_->setEnabled(marcado);
    // Ticking selects "Contendo" and unticking leaves no operator selected.
    operador_->setCurrentIndex(marcado ? 0 : -1);
    ui::colourByState(operador_);
    ui::colourByState(documento_);
    lista->close();
}

void TFiltrosBloqueio::colore() {
    periodo_.colore();
    ui::colourByState(operador_);
    ui::colourByState(documento_);
}

void TFiltrosBloqueio::documentoEmMaiusculas() {
    QLineEdit* documento = documento_;
    // textEdited comes only from the user's typing, so the setText() below does not call this
    // again. setText() also moves the cursor to the end, so its position is saved and restored,
    // which allows typing in the middle of the text.
    connect(documento, &QLineEdit::textEdited, documento, [documento](const QString& texto) {
        const int cursor = documento->cursorPosition();
        documento->setText(texto.toUpper());
        documento->setCursorPosition(cursor);
    });
}

bool TFiltrosBloqueio::liga(long long empresa) {
    db::Query& q = *lista;
    const bool comPeriodo = periodo_.marcada();
    // Tested before the query is touched, so a bad period leaves the statement as it was.
    if (!periodo_.confere("Data Bloqueio", aviso))
        return false;
    AplicaFiltrosSQL(q, {"P_DATA_BLOQUEIO"},
                     comPeriodo ? QStringList{"P_DATA_BLOQUEIO"} : QStringList{});
    // The dates are bound under the same condition that passes P_DATA_BLOQUEIO above, so the two
    // must change together. Only the day of each date is used.
    if (comPeriodo) {
        q.param("DATA_BLOQUEIO_INI").setDate(periodo_.inicio().date());
        q.param("DATA_BLOQUEIO_FIM").setDate(periodo_.fim().date());
    }
    q.param("CODIGO_EMPRESA").setInteger(empresa);
    q.param("OPERACAO").setInteger(operacaoDocumento(operador_, documento_));
    // An unticked box has an empty document, which was bound above as operation 4, no condition. A
    // ticked box with a blank document is refused, although other parameters are already set by
    // then.
    if (documentos_->isChecked() && documento_->text().trimmed().isEmpty()) {
        aviso("Atenção! Favor informar o documento para a opção \"" + operador_->currentText() +
              "\".");
        return false;
    }
    q.param("NUMERO_DOCUMENTO").setText(documento_->text());
    return true;
}

CodigoBloqueio& TFiltrosBloqueio::adicionaCodigo(QGridLayout* grade, int linha,
                                                 const QString& legenda, const QStringList& nomes) {
    // The rule is held by pointer, so its address survives the growth of codigos_. The component,
    // the lambdas below and the reference returned all rely on that address.
    auto c = std::make_unique<CodigoBloqueio>();
    CodigoBloqueio* codigo = c.get();
    codigo->nomes = {nomes[0], nomes[1], nomes[2], QString()};
    codigo->legenda = legenda;
    codigo->vazio = kTodos;
    codigo->parametro.clear(); // the tab names it
    // A child of the filters: it goes with the rule it reads.
    auto* componente = new CampoCodigo(*codigo, pai_);
    // Only the component moves to the filters; the widgets it made remain children of pai_.
    componente->setParent(this);
    componente->aviso = [this](const QString& texto) { aviso(texto); };
    // The lambdas look up the rule's hooks when they run, so the caller can set them after this
    // method has returned.
    componente->valoresPesquisa = [codigo] {
        return codigo->valoresPesquisa ? codigo->valoresPesquisa() : CampoCodigo::Valores{};
    };
    componente->ligaValidacao = [codigo](db::Query& q) {
        if (codigo->ligaValidacao)
            codigo->ligaValidacao(q);
    };
    componente->ligaEventos();
    codigo->componente_ = componente;
    componente->poeEmColunas(grade, linha, 4);
    codigos_.push_back(std::move(c));
    return *codigos_.back();
}

bool TFiltrosBloqueio::validaCodigo(CodigoBloqueio& c) {
    // An empty or unchecked field passes; only a refusal gives false.
    return c.componente_->valida() != CampoCodigo::Resultado::Recusado;
}

void TFiltrosBloqueio::pesquisaCodigo(CodigoBloqueio& c) {
    c.componente_->pesquisa();
}

// The key counts as taken once the widget is one of the code fields, even if the lookup is then
// refused or cancelled.
bool TFiltrosBloqueio::teclaPesquisa(const QObject* widget) {
    for (const auto& c : codigos_) {
        if (c->componente_->ehCampo(widget)) {
            c->componente_->teclaPesquisa();
            return true;
        }
    }
    return false;
}

void TFiltrosBloqueio::limpa() {
    for (const auto& c : codigos_)
        c->componente_->limpa();
    // The box is unticked first, so that limpaDatas() disables the dates. Neither this nor
    // setChecked() emits clicked, so the click handlers do not run and the list is not closed
    // here.
    periodo_.desmarca();
    periodo_.limpaDatas();
    documentos_->setChecked(false);
    documento_->clear();
    documento_->setEnabled(false);
    operador_->setCurrentIndex(-1);
    operador_->setEnabled(false);
    colore();
}
