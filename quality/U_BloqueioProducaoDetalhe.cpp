#include "quality/U_BloqueioProducaoDetalhe.h"

#include "common/C_PesquisaComum.h"
#include "common/C_PesquisaGlobal5.h"
#include "common/DBControles.h"
#include "common/NumEdit.h"
#include "host/ModuleApplication.h"
#include "host/U_Datamodule_Library.h"
#include "platform/db/Query.h"
#include "platform/ui/DateEdit.h"
#include "quality/DialogoBloqueio.h"
#include "quality/FiltrosCodigo.h"
#include "quality/GravacaoBloqueio.h"
#include "common/SqlResource.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QToolButton>

#include <cmath>

using db::Variant;

namespace {

const QString SufixoSetor = QStringLiteral("SetorResponsavel");
const QString SufixoMotivo = QStringLiteral("MotivoBloqueio");

// Codes are whole numbers that a bigint parameter can carry.
bool codigoRepresentavel(long double valor) {
    return valor == std::floor(valor) && std::fabs(valor) < 9.0e18L;
}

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
    B_Bloquear->setFocusPolicy(Qt::NoFocus);

    auto* corpo = new QWidget(this);
    corpo->setObjectName(QStringLiteral("Panel_Corpo"));
    auto* grade = new QGridLayout(corpo);
    grade->setContentsMargins(8, 8, 8, 8);

    lblSetorResponsavel =
        rotulo(QStringLiteral("lblSetorResponsavel"), QStringLiteral("Setor Responsável"), corpo);
    edtSetorResponsavel = campoCodigo(QStringLiteral("edtSetorResponsavel"), corpo);
    btnSetorResponsavel = bloqueio::botaoPesquisa(QStringLiteral("btnSetorResponsavel"), corpo);
    txtSetorResponsavel = bloqueio::textoDescricao(QStringLiteral("txtSetorResponsavel"), corpo);
    lblMotivoBloqueio =
        rotulo(QStringLiteral("lblMotivoBloqueio"), QStringLiteral("Motivo Bloqueio"), corpo);
    edtMotivoBloqueio = campoCodigo(QStringLiteral("edtMotivoBloqueio"), corpo);
    btnMotivoBloqueio = bloqueio::botaoPesquisa(QStringLiteral("btnMotivoBloqueio"), corpo);
    txtMotivoBloqueio = bloqueio::textoDescricao(QStringLiteral("txtMotivoBloqueio"), corpo);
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

    int linha = 0;
    for (auto [lbl, edt, btn, txt] :
         {std::tuple{lblSetorResponsavel, edtSetorResponsavel, btnSetorResponsavel,
                     txtSetorResponsavel},
          std::tuple{lblMotivoBloqueio, edtMotivoBloqueio, btnMotivoBloqueio, txtMotivoBloqueio}}) {
        grade->addWidget(lbl, linha, 0);
        auto* celula = new QHBoxLayout;
        celula->addWidget(edt);
        celula->addWidget(btn);
        celula->addWidget(txt, 1);
        grade->addLayout(celula, linha++, 1);
    }
    grade->addWidget(Label1, linha, 0);
    grade->addWidget(Edt_NumeroDocumento, linha++, 1);
    grade->addWidget(Lbl_ObservacaoParecer, linha, 0, Qt::AlignTop);
    grade->addWidget(Memo_Observacao, linha, 1);
    grade->setRowStretch(linha, 1);
    grade->setColumnStretch(1, 1);
    formLayout()->addWidget(corpo, 1);

    setTabOrder(edtSetorResponsavel, btnSetorResponsavel);
    setTabOrder(btnSetorResponsavel, edtMotivoBloqueio);
    setTabOrder(edtMotivoBloqueio, btnMotivoBloqueio);
    setTabOrder(btnMotivoBloqueio, Edt_NumeroDocumento);
    setTabOrder(Edt_NumeroDocumento, Memo_Observacao);

    Q_ExecutaBloqueioDesbloqueio = new db::Query(Data_Base(), this);
    Q_ExecutaBloqueioDesbloqueio->setObjectName(QStringLiteral("Q_ExecutaBloqueioDesbloqueio"));
    Q_ExecutaBloqueioDesbloqueio->setSqlText(
        sqlResource(QStringLiteral("executa_bloqueio_desbloqueio.sql")));
    Q_Transacao = new db::Query(Data_Base(), this);
    Q_Transacao->setObjectName(QStringLiteral("Q_Transacao"));
    Q_Transacao->setSqlText(sqlResource(QStringLiteral("transacao.sql")));

    for (QToolButton* btn : {btnSetorResponsavel, btnMotivoBloqueio})
        connect(btn, &QToolButton::clicked, this, [this, btn] { guarded([&] { btnClick(btn); }); });
    for (TNumEdit* edt : {edtSetorResponsavel, edtMotivoBloqueio})
        connect(edt, &TNumEdit::OnExit, this, [this, edt] { guarded([&] { edtExit(edt); }); });
    onEvent(B_Bloquear, &QToolButton::clicked, this, &TF_BloqueioProducaoDetalhe::B_BloquearClick);
}

TF_BloqueioProducaoDetalhe::~TF_BloqueioProducaoDetalhe() = default;

QString TF_BloqueioProducaoDetalhe::consultaDe(const QString& sufixo) {
    return sqlResource(sufixo == SufixoSetor ? QStringLiteral("detalhe_setor.sql")
                                            : QStringLiteral("detalhe_motivo.sql"));
}

QString TF_BloqueioProducaoDetalhe::listaDe(const QString& sufixo) {
    return sqlResource(sufixo == SufixoSetor ? QStringLiteral("lista_setor.sql")
                                            : QStringLiteral("lista_motivo.sql"));
}

void TF_BloqueioProducaoDetalhe::FormCreate() {
    TF_Single_Form5::FormCreate();
    tipoOperacao = QStringLiteral("B");
}

void TF_BloqueioProducaoDetalhe::FormShow() {
    TF_Single_Form5::FormShow();
    const bool b = bloqueio();
    setWindowTitle(b ? QStringLiteral("Bloquear Produção")
                     : QStringLiteral("Desbloquear Produção"));
    B_Bloquear->setText(b ? QStringLiteral("&Bloquear") : QStringLiteral("Des&bloquear"));
    B_Bloquear->setToolTip(b ? QStringLiteral("Bloquear Produção")
                             : QStringLiteral("Desbloquear Produção"));
    lblMotivoBloqueio->setText(b ? QStringLiteral("Motivo Bloqueio")
                                 : QStringLiteral("Motivo Desbloqueio"));
    Lbl_ObservacaoParecer->setText(b ? QStringLiteral("Observação") : QStringLiteral("Parecer"));
    Edt_NumeroDocumento->setEnabled(b);
    ui::colourByState(Edt_NumeroDocumento);
}

void TF_BloqueioProducaoDetalhe::FormKeyDown(QObject* Sender, int& Key,
                                             Qt::KeyboardModifiers Shift) {
    TF_Single_Form5::FormKeyDown(Sender, Key, Shift);
    QWidget* foco = focusWidget();
    if (foco == edtSetorResponsavel || foco == edtMotivoBloqueio)
        edtKeyDown(foco, Key);
}

void TF_BloqueioProducaoDetalhe::avisar(const QString& texto) {
    QMessageBox::warning(this, windowTitle(), texto, QMessageBox::Ok);
}

void TF_BloqueioProducaoDetalhe::btnClick(QToolButton* Sender) {
    pesquisarCodigo(listaDe(Sender->objectName().mid(3)), Sender);
}

void TF_BloqueioProducaoDetalhe::pesquisarCodigo(const QString& lista, QObject* Sender) {
    if (lista.isEmpty())
        return;
    const QString sufixo = Sender->objectName().mid(3);
    auto* btn = findChild<QToolButton*>(QStringLiteral("btn") + sufixo);
    auto* edt = findChild<TNumEdit*>(QStringLiteral("edt") + sufixo);
    if (!btn || !edt || !btn->isEnabled())
        return;
    edt->setFocus();
    const Variant escolhido =
        F_PesquisaGlobal5->Open(lista, 1, 2, 3, pgWordSearch, QString(),
                                {{QStringLiteral("TIPO_OPERACAO"), Variant(tipoOperacao)}});
    if (escolhido.isNull())
        return;
    edt->setText(escolhido.toString());
    edtExit(edt);
}

void TF_BloqueioProducaoDetalhe::edtKeyDown(QWidget* Sender, int& Key) {
    if (Key != Qt::Key_F3)
        return;
    const QString sufixo = Sender->objectName().mid(3);
    try {
        // The handler itself, not the button's signal: its errors come back here.
        if (auto* btn = findChild<QToolButton*>(QStringLiteral("btn") + sufixo))
            btnClick(btn);
    } catch (const Abort&) {
        throw; // already told the user
    } catch (...) {
        QMessageBox::critical(this, windowTitle(),
                              QStringLiteral("Falha na pesquisa do Campo (") + sufixo +
                                  QStringLiteral(")."),
                              QMessageBox::Ok);
    }
}

void TF_BloqueioProducaoDetalhe::edtExit(TNumEdit* Sender) {
    validou_ = validarCodigo(consultaDe(Sender->objectName().mid(3)), Sender);
}

bool TF_BloqueioProducaoDetalhe::validarCodigo(const QString& consulta, QObject* Sender) {
    const QString sufixo = Sender->objectName().mid(3);
    auto* edt = findChild<TNumEdit*>(QStringLiteral("edt") + sufixo);
    auto* txt = findChild<QLabel*>(QStringLiteral("txt") + sufixo);
    const QString texto = edt->text().trimmed();
    if (texto.isEmpty() || texto == QLatin1String("0")) {
        txt->clear();
        ids_[sufixo] = 0;
        return false;
    }
    const long double codigo = edt->Value();
    if (codigoRepresentavel(codigo)) {
        db::Query q(Data_Base());
        q.setSqlText(consulta);
        q.param(QStringLiteral("CHAVE")).setInteger(std::int64_t(codigo));
        // Reasons of the other operation are no reasons here.
        if (db::Param* tipo = q.findParam(QStringLiteral("TIPO_OPERACAO")))
            tipo->setText(tipoOperacao);
        q.open();
        if (!q.isEmpty()) {
            txt->setText(q.field(QStringLiteral("DESCRICAO")).asString());
            const int sequencial = q.fieldIndex(QStringLiteral("SEQUENCIAL"));
            ids_[sufixo] =
                sequencial >= 0 ? q.field(sequencial).value().toInt64() : std::int64_t(codigo);
            return true;
        }
    }
    avisar(QStringLiteral("ATENÇÃO! ") + sufixo + QStringLiteral(" não localizada") +
           QStringLiteral(".Por favor verifique."));
    txt->clear();
    ids_[sufixo] = 0;
    throw Abort();
}

void TF_BloqueioProducaoDetalhe::validarOperacao() {
    const auto recusar = [this](const QString& texto) {
        avisar(texto);
        throw Abort();
    };
    if (!validarCodigo(consultaDe(SufixoSetor), edtSetorResponsavel))
        recusar(QStringLiteral("OPERAÇÃO NÃO PERMITIDA! É necessário informar um Setor "
                               "Responsável Válido. Por favor verifique."));
    if (!validarCodigo(consultaDe(SufixoMotivo), edtMotivoBloqueio))
        recusar(QStringLiteral("OPERAÇÃO NÃO PERMITIDA! É necessário informar um Motivo Válido. "
                               "Por favor verifique."));
    if (bloqueio() && pesquisa::aparado(Edt_NumeroDocumento->text()).isEmpty())
        recusar(QStringLiteral(
            "OPERAÇÃO NÃO PERMITIDA! É necessário informar o campo \"Número Documento\"."));
    if (!bloqueio()) {
        // The opinion is counted without the blanks around it.
        const QString parecer = pesquisa::aparado(Memo_Observacao->toPlainText());
        if (parecer.isEmpty())
            recusar(QStringLiteral("OPERAÇÃO NÃO PERMITIDA! Para realizar o Desbloqueio, é "
                                   "necessário informar o Parecer!."));
        if (parecer.size() <= 10)
            recusar(QStringLiteral("OPERAÇÃO NÃO PERMITIDA! Para realizar o Desbloqueio, é "
                                   "necessário informar o Parecer com valor maior que 10 "
                                   "caracteres!."));
    }
}

void TF_BloqueioProducaoDetalhe::B_BloquearClick() {
    validarOperacao();
    const bool gravou = executar();
    Q_Transacao->close();
    done(gravou ? QDialog::Accepted : QDialog::Rejected);
}

void TF_BloqueioProducaoDetalhe::bindExecucao(db::Query& q) const {
    q.param(QStringLiteral("ID_SETOR_INDUSTRIA")).setInteger(idResolvido(SufixoSetor));
    q.param(QStringLiteral("ID_MOTIVO_BLOQUEIO")).setInteger(idResolvido(SufixoMotivo));
    q.param(QStringLiteral("TIPO_OPERACAO")).setText(tipoOperacao);
    // Both texts go as typed; an empty document number reaches the server as null.
    q.param(QStringLiteral("NUMERO_DOCUMENTO")).setText(Edt_NumeroDocumento->text());
    q.param(QStringLiteral("OBSERVACAO_PARECER")).setText(Memo_Observacao->toPlainText());
    q.param(QStringLiteral("CODIGO_EMPRESA")).setFloat(V_CodigoEmpresa);
    q.param(QStringLiteral("TIPO_OPERACAO_DOCUMENTO")).setInteger(V_TipoOperacaoDocumento);
}

bool TF_BloqueioProducaoDetalhe::executar() {
    const QString falha =
        QStringLiteral("Falha ao ") +
        (bloqueio() ? QStringLiteral("Bloquear") : QStringLiteral("Desbloquear")) +
        QStringLiteral(" os Produtos da Produção!");
    try {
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
