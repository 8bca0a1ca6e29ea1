/*
 * Builds and runs the details dialog of one quality block, from loading the record to storing its
 * release or its correction. The caller loads the record with abrir, and FormShow then lists its
 * labels, taking the id from the row already loaded. What the user types lives in controls linked
 * to that record, so executar posts the record before bindOperacao copies its texts into the
 * statement. Refusals leave a click handler by throwing Abort, while a finished attempt closes the
 * dialog with Accepted or Rejected. Derived dialogs reuse all this with other statements and
 * override the release click and the after-open step.
 */
#include "quality/U_BloqueioProducaoDetalheDocumento.h"

#include "common/C_PesquisaComum.h"
#include "common/DBControles.h"
#include "common/NumEdit.h"
#include "common/Rotinas.h"
#include "common/SqlResource.h"
#include "host/ErrorRouting.h"
#include "host/U_Datamodule_Library.h"
#include "platform/db/Query.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DateEdit.h"
#include "quality/DialogoBloqueio.h"
#include "quality/GravacaoBloqueio.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QToolButton>

using db::Variant;

namespace {

// Serves both as a statement parameter and as a column of the block record, so the two statements
// and the record's result must agree on this spelling.
const QString ParametroBloqueio = QStringLiteral("ID_BLOQUEIO_LOTE_ENTRADA");

// The release's sector and reason: every row of their tables, refused when
// inactive (and a reason of another type, see motivoDeOutroTipo).
RegraCodigo regraLiberacao(const QString& nome, const QString& legenda, const QString& pesquisa,
                           const QString& validacao, const QString& parametro) {
    // The names of the four controls and the messages all derive from nome and legenda. With
    // "MotivoBloqueio" and "Motivo Desbloqueio" the edit is "Edt_MotivoBloqueio" and the
    // unknown-code message reads "Motivo Desbloqueio inválido ou não cadastrado." The %1 in the
    // inactive message is left in place here, to be filled when the message is shown.
    RegraCodigo r;
    r.nomes = {QStringLiteral("Edt_") + nome, QStringLiteral("btn") + nome,
               QStringLiteral("Lbl_") + nome, QStringLiteral("Label_") + nome};
    r.legenda = legenda;
    r.estilo = RegraCodigo::Estilo::Dialogo;
    r.pesquisa = pesquisa;
    r.validacao = validacao;
    r.parametro = parametro;
    r.naoCadastrado = legenda + QStringLiteral(" inválido ou não cadastrado.");
    r.inativo = legenda + QStringLiteral(" %1 inativo no sistema.");
    return r;
}

QLabel* rotulo(const QString& nome, const QString& texto, QWidget* parent) {
    auto* l = new QLabel(texto, parent);
    l->setObjectName(nome);
    return l;
}

// Each first argument must match a column returned by etiquetas_bloqueio.sql. The footer counts
// rows under the quantity and adds up the weight. The hidden columns at the end belong to the grid
// without being shown, and PESO is also looked up by name after each open.
std::vector<ui::GridColumn> colunasEtiquetas() {
    using C = ui::GridColumn;
    return {
        C("CODIGO_PRODUTO", "Código", 60),
        C("DESCRICAO_PRODUTO", "Descrição Produto", 180),
        C("NUMERO_CAIXA", "Etiqueta", 90),
        C("QUANTIDADE_ETIQUETA", "Quantidade", 70).withCount(",0"),
        C("PESO", "Peso", 80).withSum(",0.000"),
        C("STATUS", "Status", 90),
        C("DESCRICAO_ENDERECO", "Endereço", 100),
        C("DESCRICAO_CAMARA", "Câmara", 100),
        C("ID_PALLET", "Pallet", 60),
        C("ID_TABELA_PCP", "Ordem Produção", 80),
        C("ID_ORDEM_VENDA", "Ordem Venda", 80),
        C("MERCADO_DESTINO", "Mercado Destino", 70),
        C("DATA_PRODUCAO", "Data Produção", 90),
        C("DATA_ABATE", "Data Abate", 90),
        C("CODIGO_RASTREABILIDADE", "Rastreabilidade", 130),
        C("SIF", "SIF", 50),
        C("DATA_BLOQUEIO", "Data Bloqueio", 120),
        C("USUARIO_BLOQUEIO", "Usuário Bloqueio", 90),
        C("DESCRICAO_SETOR_INDUSTRIA", "Setor Bloqueio", 110),
        C("DESCRICAO_MOTIVO_BLOQUEIO", "Motivo Bloqueio", 140),
        C("ID_RECEPCAO_PRODUTO", "Recepção", 70),
        C("ID_BOLETIM_OCORRENCIA_DEV", "B.O.", 60),
        C("DS_LINHA_PRODUCAO", "Linha de Produção", 160),
        C("ID_LOTE_ENTRADA").hidden(),
        C("SITUACAO_BLOQUEIO").hidden(),
        C("ID_BLOQUEIO_LOTE_ENTRADA").hidden(),
        C("OBSERVACAO_PARECER").hidden(),
    };
}

} // namespace

// The filter can only be switched in the body, after the delegated constructor has created
// Qr_Lote_Entrada. A dialog built through the protected constructor does not pass here, so its
// label query keeps the filter as the SQL resource has it.
TF_BloqueioProducaoDetalheDocumento::TF_BloqueioProducaoDetalheDocumento(QWidget* parent)
    : TF_BloqueioProducaoDetalheDocumento(
          parent, QStringLiteral("F_BloqueioProducaoDetalheDocumento"),
          QStringLiteral("bloqueio_documento.sql"), QStringLiteral("desbloqueia_documento.sql")) {
    // A document block lists every label its history points at, blocked or not.
    AlternaFiltroSQL(*Qr_Lote_Entrada, {QStringLiteral("P_SOMENTE_BLOQUEADAS")}, false);
}

// The order matters: construir creates the buttons and queries that ligarEventos then connects.
// The label query is not opened here, because the id it needs is known only after abrir.
TF_BloqueioProducaoDetalheDocumento::TF_BloqueioProducaoDetalheDocumento(
    QWidget* parent, const QString& nome, const QString& sqlRegistro, const QString& sqlDesbloqueio)
    : TF_Single_Form5(parent) {
    setObjectName(nome);
    setWindowTitle(QStringLiteral("Detalhes Bloqueio"));
    resize(980, 640);
    construir(sqlRegistro, sqlDesbloqueio);
    ligarEventos();
}

TF_BloqueioProducaoDetalheDocumento::~TF_BloqueioProducaoDetalheDocumento() = default;

void TF_BloqueioProducaoDetalheDocumento::construir(const QString& sqlRegistro,
                                                    const QString& sqlDesbloqueio) {
    // Creates the queries before the fields, since the data links of the fields take the record
    // query as their source. The layout is then filled from top to bottom: block, release, labels.
    B_Novo = newToolButton(QStringLiteral("B_Novo"), QStringLiteral("&Novo"), QIcon(),
                           QStringLiteral("Novo"));
    B_Novo->setEnabled(false);
    B_Grava = newToolButton(QStringLiteral("B_Grava"), QStringLiteral("&Grava"), QIcon(),
                            QStringLiteral("Gravar"));
    B_Desbloqueio = newToolButton(QStringLiteral("B_Desbloqueio"), QStringLiteral("&Desbloquear"),
                                  QIcon(), QStringLiteral("Desbloquear"));
    // A click leaves the focus in the field being edited, so the exit check of that field does not
    // run first. That is why conferirDesbloqueio validates both codes itself and executar posts
    // the record before binding.
    for (QToolButton* b : {B_Novo, B_Grava, B_Desbloqueio})
        b->setFocusPolicy(Qt::NoFocus);

    // The dialog is the parent of each query, so they live as long as it does and need no explicit
    // delete.
    const auto consulta = [this](const QString& nome, const QString& recurso) {
        auto* q = new db::Query(Data_Base(), this);
        q->setObjectName(nome);
        q->setSqlText(sqlResource(recurso));
        return q;
    };
    Qr_HistBloqueioLoteEntrada =
        consulta(QStringLiteral("Qr_HistBloqueioLoteEntrada"), sqlRegistro);
    Qr_Lote_Entrada =
        consulta(QStringLiteral("Qr_Lote_Entrada"), QStringLiteral("etiquetas_bloqueio.sql"));
    Q_ExecutaOperacao = consulta(QStringLiteral("Q_ExecutaOperacao"), sqlDesbloqueio);
    Q_CorrigeBloqueio = consulta(QStringLiteral("Q_CorrigeBloqueio"),
                                 QStringLiteral("corrige_bloqueio_documento.sql"));
    db::Query* registro = Qr_HistBloqueioLoteEntrada;

    auto* corpo = new QWidget(this);
    corpo->setObjectName(QStringLiteral("Panel_Corpo"));
    auto* coluna = new QVBoxLayout(corpo);
    coluna->setContentsMargins(8, 8, 8, 8);

    // The block as it was recorded.
    GroupBox_Bloqueio = new QGroupBox(QStringLiteral("  Bloqueio  "), corpo);
    GroupBox_Bloqueio->setObjectName(QStringLiteral("GroupBox_Bloqueio"));
    auto* bloco = new QGridLayout(GroupBox_Bloqueio);
    DBText_UsuarioBloqueio =
        bloqueio::textoDoRegistro(QStringLiteral("DBText_UsuarioBloqueio"), registro,
                                  QStringLiteral("USUARIO_BLOQUEIO"), GroupBox_Bloqueio);
    DBText_DataBloqueio =
        bloqueio::textoDoRegistro(QStringLiteral("DBText_DataBloqueio"), registro,
                                  QStringLiteral("DATA_BLOQUEIO"), GroupBox_Bloqueio);
    DBText_SetorBloqueador =
        bloqueio::textoDoRegistro(QStringLiteral("DBText_SetorBloqueador"), registro,
                                  QStringLiteral("DESCRICAO_SETOR_BLOQUEADOR"), GroupBox_Bloqueio);
    DBText_MotivoBloqueador =
        bloqueio::textoDoRegistro(QStringLiteral("DBText_MotivoBloqueador"), registro,
                                  QStringLiteral("DESCRICAO_MOTIVO_BLOQUEADOR"), GroupBox_Bloqueio);
    Edt_NumeroDocumento = new TDBEdit(GroupBox_Bloqueio);
    Edt_NumeroDocumento->setObjectName(QStringLiteral("Edt_NumeroDocumento"));
    Edt_NumeroDocumento->setMaxLength(100);
    // Linked to the record rather than filled by hand: a correction typed here reaches the
    // statement through the record's NUMERO_DOCUMENTO, once executar has posted it.
    Edt_NumeroDocumento->link()->setDataSource(registro);
    Edt_NumeroDocumento->link()->setDataField(QStringLiteral("NUMERO_DOCUMENTO"));
    DBMemo1 = new TDBMemo(GroupBox_Bloqueio);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    DBMemo1->setMaxLength(2000);
    DBMemo1->setFixedHeight(54);
    DBMemo1->link()->setDataSource(registro);
    DBMemo1->link()->setDataField(QStringLiteral("OBSERVACAO"));
    // Both are read, not typed in: Tab passes them by.
    Edt_NumeroDocumento->setFocusPolicy(Qt::ClickFocus);
    DBMemo1->setFocusPolicy(Qt::ClickFocus);
    int linha = 0;
    // The first pair spells out its type because the bare braces after it cannot be deduced. The
    // row counter moves on only with the second addWidget, so a caption and its field share a row.
    for (auto [legenda, campo] :
         {std::pair<QString, QWidget*>{QStringLiteral("Usuário"), DBText_UsuarioBloqueio},
          {QStringLiteral("Data"), DBText_DataBloqueio},
          {QStringLiteral("Setor Responsável"), DBText_SetorBloqueador},
          {QStringLiteral("Motivo"), DBText_MotivoBloqueador},
          {QStringLiteral("Número Documento"), Edt_NumeroDocumento},
          {QStringLiteral("Observação"), DBMemo1}}) {
        bloco->addWidget(new QLabel(legenda, GroupBox_Bloqueio), linha, 0, Qt::AlignTop);
        bloco->addWidget(campo, linha++, 1);
    }
    bloco->setColumnStretch(1, 1);
    cabecalho_ = new QHBoxLayout;
    cabecalho_->addWidget(GroupBox_Bloqueio, 1);
    coluna->addLayout(cabecalho_);

    // Called between the two other areas so that the release sits above the labels. It also
    // creates setor_, motivo_ and DBMemo2, which the tab order below needs.
    construirLiberacao(corpo, coluna);

    // The labels of the block.
    Grid_LoteEntrada = new ui::DataGrid(corpo);
    Grid_LoteEntrada->setObjectName(QStringLiteral("Grid_LoteEntrada"));
    Grid_LoteEntrada->view()->setObjectName(QStringLiteral("View_LoteEntrada"));
    Grid_LoteEntrada->setColumns(colunasEtiquetas());
    Grid_LoteEntrada->setQuery(Qr_Lote_Entrada);
    Grid_LoteEntrada->setGroupingEnabled(false);
    Grid_LoteEntrada->setGroupPanelVisible(false);
    Grid_LoteEntrada->setFooterVisible(true);
    areaGrade_ = new QVBoxLayout;
    areaGrade_->addWidget(Grid_LoteEntrada, 1);
    coluna->addLayout(areaGrade_, 1);
    formLayout()->addWidget(corpo, 1);

    // Chains the tab order as sector, reason, opinion.
    setor_->tabAntesDe(*motivo_);
    motivo_->tabAntesDe(DBMemo2);
}

// The release: who answers for it, why, and the opinion.
void TF_BloqueioProducaoDetalheDocumento::construirLiberacao(QWidget* corpo, QVBoxLayout* coluna) {
    // Both rules are completed, including the extra refusal of the reason, before the loop below
    // hands them to their fields.
    regraSetor_ =
        regraLiberacao(QStringLiteral("SetorResponsavel"), QStringLiteral("Setor Responsável"),
                       QStringLiteral("lista_setor.sql"), QStringLiteral("etiqueta_setor.sql"),
                       QStringLiteral("CODIGO_SETOR"));
    regraMotivo_ =
        regraLiberacao(QStringLiteral("MotivoBloqueio"), QStringLiteral("Motivo Desbloqueio"),
                       QStringLiteral("lista_motivo.sql"), QStringLiteral("etiqueta_motivo.sql"),
                       QStringLiteral("CODIGO_MOTIVO_BLOQUEIO"));
    // Worded for a release whatever the operation.
    regraMotivo_.recusa = [this](db::Query& q) {
        // Reads operacao_ when a code is checked, not when the dialog is built, so a later
        // setOperacao or prepararDesbloqueio counts. A reason whose TIPO maps to another operation
        // gets the refusal text; a matching one returns a null string, meaning no objection.
        return operacaoDoCodigo(q.field(QStringLiteral("TIPO")).asString()) != operacao_
                   ? QStringLiteral("Motivo Bloqueio ") +
                         q.field(QStringLiteral("DESCRICAO")).asString() +
                         QStringLiteral(" não é do tipo de Desbloqueio.")
                   : QString();
    };
    auto* liberacao = new QGridLayout;
    int linha = 0;
    // Each pair holds a rule and the address of the member that receives the new field, so one
    // loop fills setor_ and motivo_ in rows 0 and 1. The counter leaves the loop at 2, which
    // becomes the row of the opinion.
    for (auto [regra, campo] : {std::pair{&regraSetor_, &setor_}, {&regraMotivo_, &motivo_}}) {
        *campo = new CampoCodigo(*regra, corpo);
        (*campo)->contexto = [this](const QString& parametro) {
            // Also evaluated on demand, so the searches and checks of both fields follow the
            // operation in force at that moment.
            return bloqueio::parametroDaOperacao(parametro, operacao_);
        };
        (*campo)->ligaEventos();
        (*campo)->poeEm(liberacao, linha++, 0, new QHBoxLayout);
    }
    Label_Parecer = rotulo(QStringLiteral("Label_Parecer"), QStringLiteral("Parecer"), corpo);
    DBMemo2 = new TDBMemo(corpo);
    DBMemo2->setObjectName(QStringLiteral("DBMemo2"));
    DBMemo2->setMaxLength(2000);
    DBMemo2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    DBMemo2->setFixedHeight(64);
    // The opinion is typed straight into the record, which is why abrir puts the row in edit
    // state.
    DBMemo2->link()->setDataSource(Qr_HistBloqueioLoteEntrada);
    DBMemo2->link()->setDataField(QStringLiteral("PARECER_DESBLOQUEIO"));
    liberacao->addWidget(Label_Parecer, linha, 0, Qt::AlignTop);
    liberacao->addWidget(DBMemo2, linha, 1);
    liberacao->setColumnStretch(1, 1);
    coluna->addLayout(liberacao);
}

void TF_BloqueioProducaoDetalheDocumento::ligarEventos() {
    using Self = TF_BloqueioProducaoDetalheDocumento;
    // The pointer names a virtual method, so the click runs the override of a derived dialog. The
    // same holds for the after-open step, called from a lambda once construction is over.
    onEvent(B_Desbloqueio, &QToolButton::clicked, this, &Self::B_DesbloqueioClick);
    onEvent(B_Grava, &QToolButton::clicked, this, &Self::B_GravaClick);
    Qr_Lote_Entrada->beforeOpen = [this](db::Query&) { Qr_Lote_EntradaBeforeOpen(); };
    Qr_Lote_Entrada->afterOpen = [this](db::Query&) { Qr_Lote_EntradaAfterOpen(); };
}

// Closes first, so the same dialog can be pointed at another block. With no row the record stays
// out of edit state and executar skips the post, yet the id remains bound in the parameter for
// idBloqueio. The labels are loaded later, by FormShow.
void TF_BloqueioProducaoDetalheDocumento::abrir(qint64 idBloqueioLoteEntrada) {
    db::Query& q = *Qr_HistBloqueioLoteEntrada;
    q.close();
    q.param(ParametroBloqueio).setInteger(idBloqueioLoteEntrada);
    q.open();
    if (!q.isEmpty())
        q.edit();
}

// Must run before the dialog is shown: FormShow reads the operation set here to decide on the
// release button and the labels.
void TF_BloqueioProducaoDetalheDocumento::prepararDesbloqueio() {
    Edt_NumeroDocumento->setEnabled(false);
    ui::colourByState(Edt_NumeroDocumento);
    // Read-only instead of disabled, so a long observation can still be scrolled.
    DBMemo1->setReadOnly(true);
    bloqueio::fundoDeBotao(DBMemo1);
    operacao_ = Operacao::Desbloqueio;
    // Changing window flags hides a Qt window that is already visible, one more reason to do this
    // before exec.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setWindowState(windowState() | Qt::WindowMaximized);
    B_Grava->setEnabled(false);
}

// Reads the parameter, not the row, so it answers even when the record came back empty. A missing,
// unbound or null parameter gives 0.
qint64 TF_BloqueioProducaoDetalheDocumento::idBloqueio() const {
    const db::Param* p = Qr_HistBloqueioLoteEntrada->findParam(ParametroBloqueio);
    return p && p->isBound() && !p->value().isNull() ? p->value().toInt64() : 0;
}

bool TF_BloqueioProducaoDetalheDocumento::editando() const {
    return Qr_HistBloqueioLoteEntrada->state() == db::Query::State::Edit;
}

// Button visibility is settled before the tool bar is arranged. The label query is closed in every
// case, so a dialog shown again does not keep old rows; it is reopened only for a release, and
// that open binds the current id through Qr_Lote_EntradaBeforeOpen.
void TF_BloqueioProducaoDetalheDocumento::FormShow() {
    B_Desbloqueio->setVisible(operacao_ != Operacao::Bloqueio);
    arrangeToolBar({B_Novo, B_Grava, B_Desbloqueio, B_Sair});
    TF_Single_Form5::FormShow();
    Qr_Lote_Entrada->close();
    if (operacao_ == Operacao::Desbloqueio)
        Qr_Lote_Entrada->open();
}

void TF_BloqueioProducaoDetalheDocumento::FormKeyDown(QObject* Sender, int& Key,
                                                      Qt::KeyboardModifiers Shift) {
    // The base class goes first and receives Key by reference, so the F3 test sees whatever value
    // it left there. F3 is then offered to both code fields, which check the focus themselves.
    TF_Single_Form5::FormKeyDown(Sender, Key, Shift);
    if (Key != Qt::Key_F3)
        return;
    for (CampoCodigo* campo : {setor_, motivo_})
        campo->teclaPesquisaSeFocado();
}

// Runs before each open of the labels and takes the id from the loaded row. This differs from
// idBloqueio: when the record came back empty, the parameter is bound to null here, not to the id
// that was asked for.
void TF_BloqueioProducaoDetalheDocumento::Qr_Lote_EntradaBeforeOpen() {
    db::Query& registro = *Qr_HistBloqueioLoteEntrada;
    Variant id;
    if (registro.active() && !registro.isEmpty())
        id = registro.field(ParametroBloqueio).value();
    Qr_Lote_Entrada->param(ParametroBloqueio).setValue(id);
}

// Applied again after each open, to the column found by name rather than by a fixed position. An
// override replaces this step unless it calls it.
void TF_BloqueioProducaoDetalheDocumento::Qr_Lote_EntradaAfterOpen() {
    Grid_LoteEntrada->setColumnFormat(Grid_LoteEntrada->columnIndex(QStringLiteral("PESO")),
                                      QStringLiteral(",0.000"));
}

// The throw is what stops the calling handler, so nothing after a refusal runs. The focus moves
// only to a visible, enabled widget; a null foco just shows the message.
void TF_BloqueioProducaoDetalheDocumento::recusar(const QString& aviso, QWidget* foco) {
    QMessageBox::warning(this, windowTitle(), aviso, QMessageBox::Ok);
    if (foco && foco->isVisible() && foco->isEnabled())
        foco->setFocus();
    throw Abort();
}

void TF_BloqueioProducaoDetalheDocumento::recusar(const QString& aviso, CampoCodigo& campo) {
    QMessageBox::warning(this, windowTitle(), aviso, QMessageBox::Ok);
    campo.focaSePuder();
    throw Abort();
}

// Goes from the cheap tests to the costlier ones: empty codes, then validation of both codes, then
// the opinion. Only the first problem found is reported, because each refusal leaves by Abort. A
// code refused by valida has already been explained, so it aborts without a second message.
void TF_BloqueioProducaoDetalheDocumento::conferirDesbloqueio(const AvisosDesbloqueio& avisos) {
    if (setor_->vazio())
        recusar(avisos.setor, *setor_);
    if (motivo_->vazio())
        recusar(avisos.motivo, *motivo_);
    // The button takes no focus: a code typed and never left has not been
    // checked yet, and an inactive or wrong one must not be stored.
    for (CampoCodigo* campo : {setor_, motivo_})
        if (campo->valida() == CampoCodigo::Resultado::Recusado)
            throw Abort();
    // Counted without the blanks around it; stored as typed.
    const QString parecer = pesquisa::aparado(DBMemo2->toPlainText());
    if (parecer.isEmpty())
        recusar(avisos.parecerVazio, DBMemo2);
    // Ten characters are still refused and eleven pass. Twelve typed characters of which two are
    // leading blanks count as ten and are refused.
    if (parecer.size() <= 10)
        recusar(avisos.parecerCurto, DBMemo2);
}

// The four texts fill AvisosDesbloqueio by position: sector, reason, empty opinion, short opinion.
// Reordering the members of that struct would silently swap the messages.
void TF_BloqueioProducaoDetalheDocumento::B_DesbloqueioClick() {
    conferirDesbloqueio({
        QStringLiteral(
            "OPERAÇÃO NÃO PERMITIDA! É necessário informar o campo \"Setor Responsável\"."),
        QStringLiteral(
            "OPERAÇÃO NÃO PERMITIDA! É necessário informar o campo \"Motivo Desbloqueio\"."),
        QStringLiteral("OPERAÇÃO NÃO PERMITIDA! Para realizar o Desbloqueio, é necessário "
                       "informar o Parecer!."),
        QStringLiteral("OPERAÇÃO NÃO PERMITIDA! Para realizar o Desbloqueio, é necessário "
                       "informar o Parecer com valor maior que 10 caracteres!."),
    });
    executar(*Q_ExecutaOperacao, true);
}

// Checks the document number and the opinion only; sector and reason are requirements of the
// release. The texts are tested in the controls, since the record receives them only when executar
// posts it.
void TF_BloqueioProducaoDetalheDocumento::B_GravaClick() {
    if (pesquisa::aparado(Edt_NumeroDocumento->text()).isEmpty())
        recusar(QStringLiteral(
                    "OPERAÇÃO NÃO PERMITIDA! É necessário informar o campo \"Número Documento\"."),
                Edt_NumeroDocumento);
    const QString parecer = pesquisa::aparado(DBMemo2->toPlainText());
    if (exigeParecerNaCorrecao_ && !parecer.isEmpty() && parecer.size() <= 10)
        recusar(QStringLiteral("OPERAÇÃO NÃO PERMITIDA! É necessário informar o Parecer com valor "
                               "maior que 10 caracteres!."),
                DBMemo2);
    // The correction also asks for the released-meanwhile check, so a failure on a block that
    // another station freed closes with Accepted and lets the caller refresh its list.
    executar(*Q_CorrigeBloqueio, true);
}

// One binder serves release and correction: a parameter the statement does not have is skipped, so
// each statement takes just the values it names. Texts come from the record, not from the
// controls, hence the post before this call. Without a loaded row they are bound as empty strings,
// while the id still comes from idBloqueio.
void TF_BloqueioProducaoDetalheDocumento::bindOperacao(db::Query& q) {
    db::Query& registro = *Qr_HistBloqueioLoteEntrada;
    const bool temRegistro = registro.active() && !registro.isEmpty();
    const auto texto = [&](const QString& campo) {
        return temRegistro ? registro.field(campo).asString() : QString();
    };
    const auto definir = [&q](const QString& nome, const auto& atribuir) {
        if (db::Param* p = q.findParam(nome))
            atribuir(*p);
    };
    definir(ParametroBloqueio, [&](db::Param& p) { p.setInteger(idBloqueio()); });
    definir(QStringLiteral("CODIGO_SETOR"), [&](db::Param& p) { p.setInteger(setor_->valor()); });
    definir(QStringLiteral("CODIGO_MOTIVO_BLOQUEIO"),
            [&](db::Param& p) { p.setInteger(motivo_->valor()); });
    for (const QString& campo : {QStringLiteral("NUMERO_DOCUMENTO"), QStringLiteral("OBSERVACAO"),
                                 QStringLiteral("PARECER_DESBLOQUEIO")})
        definir(campo, [&](db::Param& p) { p.setText(texto(campo)); });
}

// Each path that returns normally ends in done. A stored operation closes with Accepted, and
// gravar returning false closes with Rejected. After an exception the result depends on
// informarLiberado: Accepted if the block turns out to be released, otherwise the failure is
// reported and the dialog closes with Rejected.
void TF_BloqueioProducaoDetalheDocumento::executar(db::Query& operacao, bool avisarLiberado) {
    const QString falha = QStringLiteral("Falha ao gravar dados do Bloqueio!");
    bool gravou = false;
    try {
        // The callback posts and binds inside gravar, so an error in either step is handled like a
        // failure of the statement itself.
        gravou = bloqueio::gravar(this, falha, operacao, [&] {
            // Moves what was typed into the record, where the statement reads it.
            if (editando())
                Qr_HistBloqueioLoteEntrada->post();
            bindOperacao(operacao);
        });
    } catch (const std::exception& erro) {
        // Rolled back by now. A block another station released meanwhile is
        // told as such; the caller then searches again.
        if (avisarLiberado && informarLiberado())
            return done(QDialog::Accepted);
        bloqueio::informarFalha(this, falha, erro);
    }
    // When gravar threw, its result was never assigned, so gravou is still false here.
    done(gravou ? QDialog::Accepted : QDialog::Rejected);
}

// Asks the database again instead of trusting the loaded record, which dates from when the dialog
// was opened. Returns true only after telling the user who released the block and when; no row, no
// release date or a failing query all give false, and the caller then reports the original error.
bool TF_BloqueioProducaoDetalheDocumento::informarLiberado() {
    QString documento, usuario;
    QDateTime quando;
    try {
        db::Query q(Data_Base());
        q.setSqlText(sqlResource(QStringLiteral("situacao_bloqueio.sql")));
        q.param(ParametroBloqueio).setInteger(idBloqueio());
        q.open();
        if (q.isEmpty() || q.field(QStringLiteral("DATA_DESBLOQUEIO")).isNull())
            return false;
        // Copied out of the query so that it is already destroyed when the message box starts
        // waiting for the user.
        documento = q.field(QStringLiteral("NUMERO_DOCUMENTO")).asString();
        usuario = q.field(QStringLiteral("USUARIO_DESBLOQUEIO")).asString();
        quando = q.field(QStringLiteral("DATA_DESBLOQUEIO")).asDateTime();
    } catch (const std::exception&) {
        return false; // the failure itself is told instead
    }
    // The three strings go into a single arg call, which replaces all the markers in one pass.
    // With chained calls, a document number such as "A%2" would have its own "%2" replaced by the
    // user name.
    QMessageBox::warning(
        this, windowTitle(),
        QStringLiteral("ATENÇÃO! O bloqueio do documento %1 já foi desbloqueado "
                       "por %2 em %3. Nada foi gravado.")
            .arg(documento, usuario, quando.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"))),
        QMessageBox::Ok);
    return true;
}
