/*
 * Collects and checks what a block or a release needs, then stores it in one operation. Two code
 * fields, sector and reason, turn a typed code into an internal id kept in idSetor_ and idMotivo_
 * through callbacks set in adicionaCampo. operacao_ decides the captions, which reasons count and
 * which texts are compulsory, so it must be set before FormShow. The button runs validarOperacao,
 * which leaves by throwing Abort when something is missing, then executar, and closes the dialog
 * with the outcome.
 */
#include "quality/U_BloqueioProducaoDetalhe.h"

#include "common/C_PesquisaComum.h"
#include "common/C_PesquisaGlobal5.h"
#include "common/DBControles.h"
#include "common/SqlResource.h"
#include "host/ModuleApplication.h"
#include "host/U_Datamodule_Library.h"
#include "platform/db/Query.h"
#include "platform/ui/DateEdit.h"
#include "quality/CampoCodigo.h"
#include "quality/DialogoBloqueio.h"
#include "quality/GravacaoBloqueio.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QToolButton>

using db::Variant;

namespace {

// The dialog's code fields, checked by the operation's active rows; a refusal
// names the field and leaves the focus where the user put it.
RegraCodigo regraDetalhe(const QString& nome, const QString& legenda, const QString& validacao,
                         const QString& pesquisa) {
    RegraCodigo r;
    // The four widget names come from one stem: "SetorResponsavel" gives edtSetorResponsavel,
    // btnSetorResponsavel, txtSetorResponsavel and lblSetorResponsavel. idResolvido rebuilds the
    // "edt" name to find the field, so the prefix must change in both places.
    r.nomes = {QStringLiteral("edt") + nome, QStringLiteral("btn") + nome,
               QStringLiteral("txt") + nome, QStringLiteral("lbl") + nome};
    r.legenda = legenda;
    r.estilo = RegraCodigo::Estilo::Dialogo;
    r.pesquisa = pesquisa;
    r.validacao = validacao;
    r.naoCadastrado =
        QStringLiteral("ATENÇÃO! ") + nome + QStringLiteral(" não localizada.Por favor verifique.");
    r.foco = RegraCodigo::Foco::Mantido;
    r.falhaPesquisa = QStringLiteral("Falha na pesquisa do Campo (") + nome + QStringLiteral(").");
    return r;
}

// The first statement checks a typed code, the second feeds the lookup list; the same holds for
// the reason below.
const RegraCodigo RegraSetor =
    regraDetalhe(QStringLiteral("SetorResponsavel"), QStringLiteral("Setor Responsável"),
                 QStringLiteral("detalhe_setor.sql"), QStringLiteral("lista_setor.sql"));
const RegraCodigo RegraMotivo =
    regraDetalhe(QStringLiteral("MotivoBloqueio"), QStringLiteral("Motivo Bloqueio"),
                 QStringLiteral("detalhe_motivo.sql"), QStringLiteral("lista_motivo.sql"));

QLabel* rotulo(const QString& nome, const QString& texto, QWidget* parent) {
    auto* l = new QLabel(texto, parent);
    l->setObjectName(nome);
    return l;
}

} // namespace

TF_BloqueioProducaoDetalhe::TF_BloqueioProducaoDetalhe(QWidget* parent)
    : TF_Single_Form5(parent) {
    setObjectName(QStringLiteral("F_BloqueioProducaoDetalhe"));
    setWindowTitle(QStringLiteral("Bloquear Produção"));
    resize(520, 330);

    B_Bloquear = newToolButton(QStringLiteral("B_Bloquear"), QStringLiteral("&Bloquear"), QIcon(),
                               QStringLiteral("Bloquear Produção"));
    QFont negrito = B_Bloquear->font();
    negrito.setBold(true);
    B_Bloquear->setFont(negrito);
    B_Bloquear->setStyleSheet(QStringLiteral("color: navy;"));
    // A click leaves the focus in the field being edited, so leaving the field cannot be relied on
    // to check it; validarOperacao validates both codes itself.
    B_Bloquear->setFocusPolicy(Qt::NoFocus);

    auto* corpo = new QWidget(this);
    corpo->setObjectName(QStringLiteral("Panel_Corpo"));
    auto* grade = new QGridLayout(corpo);
    grade->setContentsMargins(8, 8, 8, 8);

    // Row counter of the grid: sector takes row 0, reason 1, document number 2 and the note 3. It
    // is not advanced after the note's label, so label and memo share row 3, which is also the row
    // that stretches.
    int linha = 0;
    setor_ = adicionaCampo(RegraSetor, grade, linha++, idSetor_);
    motivo_ = adicionaCampo(RegraMotivo, grade, linha++, idMotivo_);
    Label1 = rotulo(QStringLiteral("Label1"), QStringLiteral("Número Documento"), corpo);
    Edt_NumeroDocumento = new QLineEdit(corpo);
    Edt_NumeroDocumento->setObjectName(QStringLiteral("Edt_NumeroDocumento"));
    Edt_NumeroDocumento->setMaxLength(100);
    Lbl_ObservacaoParecer =
        rotulo(QStringLiteral("Lbl_ObservacaoParecer"), QStringLiteral("Observação"), corpo);
    Memo_Observacao = new TMemo(corpo);
    Memo_Observacao->setObjectName(QStringLiteral("Memo_Observacao"));
    Memo_Observacao->setMaxLength(2000);
    Memo_Observacao->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo_Observacao->setTabChangesFocus(false); // Tab types a tab character

    grade->addWidget(Label1, linha, 0);
    grade->addWidget(Edt_NumeroDocumento, linha++, 1);
    grade->addWidget(Lbl_ObservacaoParecer, linha, 0, Qt::AlignTop);
    grade->addWidget(Memo_Observacao, linha, 1);
    grade->setRowStretch(linha, 1);
    grade->setColumnStretch(1, 1);
    formLayout()->addWidget(corpo, 1);

    // The Tab chain runs sector, reason, document number, note, passing through the lookup buttons
    // of the two code fields.
    setor_->tabAntesDe(*motivo_, CampoCodigo::Tab::PeloBotao);
    motivo_->tabAntesDe(Edt_NumeroDocumento, CampoCodigo::Tab::PeloBotao);
    setTabOrder(Edt_NumeroDocumento, Memo_Observacao);

    Q_ExecutaBloqueioDesbloqueio = new db::Query(Data_Base(), this);
    Q_ExecutaBloqueioDesbloqueio->setObjectName(QStringLiteral("Q_ExecutaBloqueioDesbloqueio"));
    Q_ExecutaBloqueioDesbloqueio->setSqlText(
        sqlResource(QStringLiteral("executa_bloqueio_desbloqueio.sql")));
    Q_Transacao = new db::Query(Data_Base(), this);
    Q_Transacao->setObjectName(QStringLiteral("Q_Transacao"));
    Q_Transacao->setSqlText(sqlResource(QStringLiteral("transacao.sql")));

    onEvent(B_Bloquear, &QToolButton::clicked, this, &TF_BloqueioProducaoDetalhe::B_BloquearClick);
}

// A code field in `linha` of the grid; its internal id goes to `id`: the row's
// SEQUENCIAL when the statement reads one, else the code.
CampoCodigo* TF_BloqueioProducaoDetalhe::adicionaCampo(const RegraCodigo& regra, QGridLayout* grade,
                                                       int linha, qint64& id) {
    // The parent is the widget that owns the grid, so the grid must already be installed on it
    // when a field is added.
    auto* campo = new CampoCodigo(regra, grade->parentWidget());
    campo->poeEm(grade, linha, 0, new QHBoxLayout);
    // Reasons of the other operation are no reasons here.
    campo->contexto = [this](const QString& parametro) {
        return bloqueio::parametroDaOperacao(parametro, operacao_);
    };
    // `id` refers to a member of the form (idSetor_ or idMotivo_), so it stays valid for as long
    // as the field can call back; a reference to a local would not.
    campo->aoAceitar = [this, campo, &id](db::Query& q) {
        const int sequencial = q.fieldIndex(QStringLiteral("SEQUENCIAL"));
        // For example, code 12 whose row has SEQUENCIAL 57 stores 57; if the statement has no such
        // column, 12 itself is stored, and a missing code becomes 0.
        id = sequencial >= 0 ? q.field(sequencial).value().toInt64()
                             : std::int64_t(campo->codigo().value_or(0));
        // One flag for both fields: it tells the outcome of whichever was validated or cleared
        // last, not that both are good.
        validou_ = true;
    };
    campo->aoLimpar = [this, &id] {
        id = 0;
        validou_ = false;
    };
    // Wired last, once the three callbacks above are in place.
    campo->ligaEventos();
    return campo;
}

TF_BloqueioProducaoDetalhe::~TF_BloqueioProducaoDetalhe() = default;

// Takes the name without its prefix: "MotivoBloqueio" is compared as "edtMotivoBloqueio". An
// unknown name gives 0, the same as a field with no accepted code.
qint64 TF_BloqueioProducaoDetalhe::idResolvido(const QString& campo) const {
    if (QStringLiteral("edt") + campo == RegraSetor.nomes.campo)
        return idSetor_;
    if (QStringLiteral("edt") + campo == RegraMotivo.nomes.campo)
        return idMotivo_;
    return 0;
}

void TF_BloqueioProducaoDetalhe::setNumeroDocumento(const QString& documento) {
    Edt_NumeroDocumento->setText(documento);
}

void TF_BloqueioProducaoDetalhe::FormCreate() {
    TF_Single_Form5::FormCreate();
    // Resets to a block, so a setOperacao made before FormCreate is lost; callers that want a
    // release set it afterwards.
    operacao_ = Operacao::Bloqueio;
}

void TF_BloqueioProducaoDetalhe::FormShow() {
    TF_Single_Form5::FormShow();
    // Captions are worked out anew at each showing, for both operations, so nothing from an
    // earlier showing with the other operation is left behind.
    const bool b = bloqueio();
    setWindowTitle(b ? QStringLiteral("Bloquear Produção")
                     : QStringLiteral("Desbloquear Produção"));
    B_Bloquear->setText(b ? QStringLiteral("&Bloquear") : QStringLiteral("Des&bloquear"));
    B_Bloquear->setToolTip(b ? QStringLiteral("Bloquear Produção")
                             : QStringLiteral("Desbloquear Produção"));
    motivo_->mudaLegenda(b ? QStringLiteral("Motivo Bloqueio")
                           : QStringLiteral("Motivo Desbloqueio"));
    Lbl_ObservacaoParecer->setText(b ? QStringLiteral("Observação") : QStringLiteral("Parecer"));
    // On a release the number is locked, but bindExecucao still sends its text; that is how a
    // number given through setNumeroDocumento gets stored.
    Edt_NumeroDocumento->setEnabled(b);
    // Must follow setEnabled, because the colour is taken from the state just set.
    ui::colourByState(Edt_NumeroDocumento);
}

void TF_BloqueioProducaoDetalhe::FormKeyDown(QObject* Sender, int& Key,
                                             Qt::KeyboardModifiers Shift) {
    TF_Single_Form5::FormKeyDown(Sender, Key, Shift);
    if (Key != Qt::Key_F3)
        return;
    for (CampoCodigo* campo : {setor_, motivo_})
        campo->teclaPesquisaSeFocado();
}

void TF_BloqueioProducaoDetalhe::avisar(const QString& texto) {
    QMessageBox::warning(this, windowTitle(), texto, QMessageBox::Ok);
}

// Returns only when everything is in order; each refusal leaves by Abort, so the caller needs no
// result to test. The order of the checks decides which message the user sees first.
void TF_BloqueioProducaoDetalhe::validarOperacao() {
    const auto recusar = [this](const QString& texto) {
        avisar(texto);
        throw Abort();
    };
    // A code refused has been told already; an empty one is told here.
    const auto validado = [](CampoCodigo* campo) {
        const CampoCodigo::Resultado r = campo->valida();
        if (r == CampoCodigo::Resultado::Recusado)
            throw Abort();
        return r == CampoCodigo::Resultado::Aceito;
    };
    if (!validado(setor_))
        recusar(QStringLiteral("OPERAÇÃO NÃO PERMITIDA! É necessário informar um Setor "
                               "Responsável Válido. Por favor verifique."));
    if (!validado(motivo_))
        recusar(QStringLiteral("OPERAÇÃO NÃO PERMITIDA! É necessário informar um Motivo Válido. "
                               "Por favor verifique."));
    // Blanks alone do not count as a number. The trimming serves this test only: the text is
    // stored as typed.
    if (bloqueio() && pesquisa::aparado(Edt_NumeroDocumento->text()).isEmpty())
        recusar(QStringLiteral(
            "OPERAÇÃO NÃO PERMITIDA! É necessário informar o campo \"Número Documento\"."));
    if (!bloqueio()) {
        // The opinion is counted without the blanks around it.
        const QString parecer = pesquisa::aparado(Memo_Observacao->toPlainText());
        if (parecer.isEmpty())
            recusar(QStringLiteral("OPERAÇÃO NÃO PERMITIDA! Para realizar o Desbloqueio, é "
                                   "necessário informar o Parecer!."));
        // Exactly 10 characters are refused and 11 pass. "  aprovado  " is 12 characters as typed
        // but 8 once trimmed, so it is refused.
        if (parecer.size() <= 10)
            recusar(QStringLiteral("OPERAÇÃO NÃO PERMITIDA! Para realizar o Desbloqueio, é "
                                   "necessário informar o Parecer com valor maior que 10 "
                                   "caracteres!."));
    }
}

void TF_BloqueioProducaoDetalhe::B_BloquearClick() {
    // An Abort from here skips the rest, so the dialog stays open with what the user typed.
    validarOperacao();
    const bool gravou = executar();
    // Closed after success and failure alike: executar turns a failed write into false instead of
    // letting the exception pass this line.
    Q_Transacao->close();
    done(gravou ? QDialog::Accepted : QDialog::Rejected);
}

void TF_BloqueioProducaoDetalhe::bindExecucao(db::Query& q) const {
    // The ids were left by the fields' aoAceitar callbacks, so this must run after validarOperacao
    // has accepted both codes.
    q.param(QStringLiteral("ID_SETOR_INDUSTRIA")).setInteger(idSetor_);
    q.param(QStringLiteral("ID_MOTIVO_BLOQUEIO")).setInteger(idMotivo_);
    q.param(QStringLiteral("TIPO_OPERACAO")).setText(codigoOperacao(operacao_));
    // Both texts go as typed; an empty document number reaches the server as null.
    q.param(QStringLiteral("NUMERO_DOCUMENTO")).setText(Edt_NumeroDocumento->text());
    q.param(QStringLiteral("OBSERVACAO_PARECER")).setText(Memo_Observacao->toPlainText());
    q.param(QStringLiteral("CODIGO_EMPRESA")).setFloat(V_CodigoEmpresa);
    q.param(QStringLiteral("TIPO_OPERACAO_DOCUMENTO")).setInteger(V_TipoOperacaoDocumento);
}

bool TF_BloqueioProducaoDetalhe::executar() {
    // Gives "Falha ao Bloquear os Produtos da Produção!" or the same with "Desbloquear"; used both
    // by the write and by the message in the catch.
    const QString falha =
        QStringLiteral("Falha ao ") +
        (bloqueio() ? QStringLiteral("Bloquear") : QStringLiteral("Desbloquear")) +
        QStringLiteral(" os Produtos da Produção!");
    try {
        // The preparation is passed as a callback so that gravar decides when it runs: Q_Transacao
        // is opened first, then the parameters are bound. A false from gravar goes back unchanged
        // and also ends in Rejected.
        return bloqueio::gravar(this, falha, *Q_ExecutaBloqueioDesbloqueio, [this] {
            Q_Transacao->open();
            bindExecucao(*Q_ExecutaBloqueioDesbloqueio);
        });
    } catch (const std::exception& erro) {
        // Rolled back by now: nothing of the operation is kept while the user reads.
        bloqueio::informarFalha(this, falha, erro);
        return false;
    }
}
