/*
 * Shows one block history record in a fixed-size dialog and, while it can be edited, checks and
 * saves corrections to it. abrir loads the row into Qr_HistBloqueioLoteEntrada, which the fields
 * are bound to; the two CampoCodigo objects turn a typed or picked code into a description and an
 * id written back to that same row. B_GravaClick checks the row first and then passes
 * prepararGravacao to bloqueio::gravar, which copies the values into the parameters of
 * Q_ExecutaOperacao. The pending row is thus the state shared by lookup, checking and saving: what
 * gets saved is the ids held there, not the codes on screen.
 */
#include "quality/U_BloqueioProducaoDetalheEtiqueta.h"

#include "common/C_PesquisaComum.h"
#include "common/C_PesquisaGlobal5.h"
#include "common/DBControles.h"
#include "common/DBNumEdt.h"
#include "common/SqlResource.h"
#include "host/ModuleApplication.h"
#include "host/U_Datamodule_Library.h"
#include "platform/db/Query.h"
#include "platform/ui/DateEdit.h"
#include "quality/DialogoBloqueio.h"
#include "quality/GravacaoBloqueio.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QToolButton>

using db::Variant;

namespace {

QLabel* rotulo(const QString& texto, QWidget* parent) {
    return new QLabel(texto, parent);
}

// Builds a whole-number box bound to one column of the record, so a typed code ends up in the same
// row that the checks and the save read. The parent widget owns the box.
TDBNumEdit* codigoCampo(const QString& nome, db::Query* fonte, const QString& campo,
                        QWidget* parent) {
    auto* e = new TDBNumEdit(parent);
    e->setObjectName(nome);
    e->setDecimals(0);
    e->setShowSeparator(true);
    e->setFixedWidth(70);
    e->setDataSource(fonte);
    e->setDataField(campo);
    return e;
}

// The record's sector and reason: every row of their tables, refused when
// inactive; only a blank code is empty.
RegraCodigo regraDoRegistro(const QString& legenda, const QString& pesquisa,
                            const QString& validacao, const QString& parametro) {
    RegraCodigo r;
    r.estilo = RegraCodigo::Estilo::Dialogo;
    r.pesquisa = pesquisa;
    r.validacao = validacao;
    r.parametro = parametro;
    // The caption opens both messages, e.g. "Setor Responsável inválido ou não cadastrado." The
    // inactive message keeps its %1 unfilled here, because the row it speaks of is known only at
    // lookup time.
    r.naoCadastrado = legenda + QStringLiteral(" inválido ou não cadastrado.");
    r.inativo = legenda + QStringLiteral(" %1 inativo no sistema.");
    r.zeroEhCodigo = true;
    return r;
}

} // namespace

TF_BloqueioProducaoDetalheEtiqueta::TF_BloqueioProducaoDetalheEtiqueta(QWidget* parent)
    : TF_Single_Form5(parent) {
    setObjectName(QStringLiteral("F_BloqueioProducaoDetalheEtiqueta"));
    setWindowTitle(QStringLiteral("Detalhes Bloqueio"));
    setFixedSize(480, 310);

    B_Novo = newToolButton(QStringLiteral("B_Novo"), QStringLiteral("&Novo"), QIcon(),
                           QStringLiteral("Novo"));
    // The dialog corrects an existing record, so Novo starts disabled; it still takes its place in
    // the toolbar laid out by FormShow.
    B_Novo->setEnabled(false);
    B_Grava = newToolButton(QStringLiteral("B_Grava"), QStringLiteral("&Grava"), QIcon(),
                            QStringLiteral("Gravar"));
    // A click on these buttons leaves the focus in the field being typed in, so that field gets no
    // focus-out. confirmarCodigoEmEdicao exists to make up for the missing check.
    for (QToolButton* b : {B_Novo, B_Grava})
        b->setFocusPolicy(Qt::NoFocus);

    // Constructing the dialog loads the SQL text but opens nothing; the query runs once abrir has
    // supplied the record id.
    Qr_HistBloqueioLoteEntrada = new db::Query(Data_Base(), this);
    Qr_HistBloqueioLoteEntrada->setObjectName(QStringLiteral("Qr_HistBloqueioLoteEntrada"));
    Qr_HistBloqueioLoteEntrada->setSqlText(
        sqlResource(QStringLiteral("hist_bloqueio_lote_entrada.sql")));
    // The parameters of this statement stay unbound until prepararGravacao copies them from the
    // record at save time.
    Q_ExecutaOperacao = new db::Query(Data_Base(), this);
    Q_ExecutaOperacao->setObjectName(QStringLiteral("Q_ExecutaOperacao"));
    Q_ExecutaOperacao->setSqlText(sqlResource(QStringLiteral("corrige_bloqueio.sql")));
    db::Query* registro = Qr_HistBloqueioLoteEntrada;

    auto* corpo = new QWidget(this);
    corpo->setObjectName(QStringLiteral("Panel_Corpo"));
    auto* grade = new QGridLayout(corpo);
    grade->setContentsMargins(8, 8, 8, 8);

    DBText_Usuario = bloqueio::textoDoRegistro(QStringLiteral("DBText_Usuario"), registro,
                                               QStringLiteral("USUARIO"), corpo);
    DBText_DataOperacao = bloqueio::textoDoRegistro(QStringLiteral("DBText_DataOperacao"), registro,
                                                    QStringLiteral("DATA_OPERACAO"), corpo);
    Edt_SetorResponsavel = codigoCampo(QStringLiteral("Edt_SetorResponsavel"), registro,
                                       QStringLiteral("CODIGO_SETOR"), corpo);
    btnSetorResponsavel = bloqueio::botaoPesquisa(QStringLiteral("btnSetorResponsavel"), corpo);
    DBText_DescricaoSetor =
        bloqueio::textoDoRegistro(QStringLiteral("DBText_DescricaoSetor"), registro,
                                  QStringLiteral("DESCRICAO_SETOR"), corpo);
    Edt_MotivoBloqueio = codigoCampo(QStringLiteral("Edt_MotivoBloqueio"), registro,
                                     QStringLiteral("CODIGO_MOTIVO_BLOQUEIO"), corpo);
    btnMotivoBloqueio = bloqueio::botaoPesquisa(QStringLiteral("btnMotivoBloqueio"), corpo);
    DBText_DescricaoMotivo =
        bloqueio::textoDoRegistro(QStringLiteral("DBText_DescricaoMotivo"), registro,
                                  QStringLiteral("DESCRICAO_MOTIVO"), corpo);
    Edt_NumeroDocumento = new TDBEdit(corpo);
    Edt_NumeroDocumento->setObjectName(QStringLiteral("Edt_NumeroDocumento"));
    Edt_NumeroDocumento->setMaxLength(100);
    Edt_NumeroDocumento->link()->setDataSource(registro);
    Edt_NumeroDocumento->link()->setDataField(QStringLiteral("NUMERO_DOCUMENTO"));
    DBMemo1 = new TDBMemo(corpo);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    DBMemo1->setMaxLength(2000);
    DBMemo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    DBMemo1->link()->setDataSource(registro);
    DBMemo1->link()->setDataField(QStringLiteral("OBSERVACAO_PARECER"));

    // The row number goes up on the second widget of a pair, so caption and field share a row:
    // Usuário 0, Data 1, Setor 2, Motivo 3, Número Documento 4, Observação 5.
    int linha = 0;
    grade->addWidget(rotulo(QStringLiteral("Usuário"), corpo), linha, 0);
    grade->addWidget(DBText_Usuario, linha++, 1);
    grade->addWidget(rotulo(QStringLiteral("Data"), corpo), linha, 0);
    grade->addWidget(DBText_DataOperacao, linha++, 1);
    // Sector and reason have the same three-part cell. The description takes the stretch, so the
    // code box and the search button keep their widths.
    for (auto [legenda, edt, btn, txt] :
         {std::tuple{QStringLiteral("Setor Responsável"), Edt_SetorResponsavel, btnSetorResponsavel,
                     DBText_DescricaoSetor},
          std::tuple{QStringLiteral("Motivo Bloqueio"), Edt_MotivoBloqueio, btnMotivoBloqueio,
                     DBText_DescricaoMotivo}}) {
        grade->addWidget(rotulo(legenda, corpo), linha, 0);
        auto* celula = new QHBoxLayout;
        celula->addWidget(edt);
        celula->addWidget(btn);
        celula->addWidget(txt, 1);
        grade->addLayout(celula, linha++, 1);
    }
    grade->addWidget(rotulo(QStringLiteral("Número Documento"), corpo), linha, 0);
    grade->addWidget(Edt_NumeroDocumento, linha++, 1);
    grade->addWidget(rotulo(QStringLiteral("Observação"), corpo), linha, 0, Qt::AlignTop);
    grade->addWidget(DBMemo1, linha, 1);
    // linha still names the memo's row (5) because the line above does not advance it; that row
    // takes the spare height.
    grade->setRowStretch(linha, 1);
    grade->setColumnStretch(1, 1);
    formLayout()->addWidget(corpo, 1);

    // Qt's default tab order is creation order, in which a search button sits between the two
    // codes. These calls chain the four editable fields directly.
    setTabOrder(Edt_SetorResponsavel, Edt_MotivoBloqueio);
    setTabOrder(Edt_MotivoBloqueio, Edt_NumeroDocumento);
    setTabOrder(Edt_NumeroDocumento, DBMemo1);

    regraSetor_ =
        regraDoRegistro(QStringLiteral("Setor Responsável"), QStringLiteral("lista_setor.sql"),
                        QStringLiteral("etiqueta_setor.sql"), QStringLiteral("CODIGO_SETOR"));
    regraMotivo_ = regraDoRegistro(
        QStringLiteral("Motivo Bloqueio"), QStringLiteral("lista_motivo.sql"),
        QStringLiteral("etiqueta_motivo.sql"), QStringLiteral("CODIGO_MOTIVO_BLOQUEIO"));
    // Adds a check on the kind of reason: an empty string accepts the row, a text refuses it.
    // operacao_ is read when the check runs, so a setOperacao call made after construction still
    // counts. With operacao_ at Bloqueio, a reason X of the other kind gives "Motivo Bloqueio X
    // não é do tipo de Bloqueio." The rule is completed before campoDoRegistro receives it below.
    regraMotivo_.recusa = [this](db::Query& q) {
        if (operacaoDoCodigo(q.field(QStringLiteral("TIPO")).asString()) == operacao_)
            return QString();
        return QStringLiteral("Motivo Bloqueio ") +
               q.field(QStringLiteral("DESCRICAO")).asString() +
               QStringLiteral(" não é do tipo de ") +
               (operacao_ == Operacao::Bloqueio ? QStringLiteral("Bloqueio")
                                                : QStringLiteral("Desbloqueio")) +
               QStringLiteral(".");
    };
    setor_ =
        campoDoRegistro(regraSetor_, Edt_SetorResponsavel, btnSetorResponsavel,
                        DBText_DescricaoSetor, QStringLiteral("CODIGO_SETOR"),
                        QStringLiteral("DESCRICAO_SETOR"), QStringLiteral("ID_SETOR_INDUSTRIA"));
    motivo_ =
        campoDoRegistro(regraMotivo_, Edt_MotivoBloqueio, btnMotivoBloqueio, DBText_DescricaoMotivo,
                        QStringLiteral("CODIGO_MOTIVO_BLOQUEIO"),
                        QStringLiteral("DESCRICAO_MOTIVO"), QStringLiteral("ID_MOTIVO_BLOQUEIO"));
    onEvent(B_Grava, &QToolButton::clicked, this,
            &TF_BloqueioProducaoDetalheEtiqueta::B_GravaClick);
}

TF_BloqueioProducaoDetalheEtiqueta::~TF_BloqueioProducaoDetalheEtiqueta() = default;

// Ties a CampoCodigo to the record purely through callbacks, so sector and reason differ just in
// their rule and column names. The column names are captured by value because the callbacks run
// long after this call has returned.
CampoCodigo* TF_BloqueioProducaoDetalheEtiqueta::campoDoRegistro(
    const RegraCodigo& regra, TDBNumEdit* edt, QToolButton* btn, TDBText* descricao,
    const QString& coluna, const QString& colunaDescricao, const QString& colunaId) {
    auto* campo = new CampoCodigo(regra, edt, btn, descricao);
    // Checked while the record is being edited, read from and written to it.
    campo->ativo = [this] { return editando(); };
    // Supplies lookup parameters by name from the current operation, again read at call time and
    // not at construction.
    campo->contexto = [this](const QString& parametro) {
        return bloqueio::parametroDaOperacao(parametro, operacao_);
    };
    // An accepted row gives the record its description and its id. The same column name is used to
    // read the id from the lookup result and to write it to the record, so both queries must
    // expose it under that name.
    campo->aoAceitar = [this, colunaDescricao, colunaId](db::Query& q) {
        definir(colunaDescricao, Variant(q.field(QStringLiteral("DESCRICAO")).asString()));
        definir(colunaId, q.field(colunaId).value());
        mostrarRegistro();
    };
    // Clearing nulls the id together with the description. That null is what B_GravaClick tests
    // for, so leaving the old id in place would let a save go through with a sector or reason no
    // longer on screen.
    campo->aoLimpar = [this, colunaDescricao, colunaId] {
        definir(colunaDescricao, Variant::null());
        definir(colunaId, Variant::null());
        mostrarRegistro();
    };
    // Takes a code chosen in the search. With no record loaded there is no row to write to, so it
    // answers false; otherwise the code goes into the row and Reset makes the box show it.
    campo->poeCodigo = [this, edt, coluna](const Variant& escolhido) {
        if (Qr_HistBloqueioLoteEntrada->isEmpty())
            return false;
        definir(coluna, escolhido);
        edt->Reset();
        return true;
    };
    // Events are connected last, when the callbacks above are in place, so no event can reach a
    // half-configured field.
    campo->ligaEventos();
    return campo;
}

// Closes before binding, so a second call loads the new id instead of keeping the earlier result.
// An id that matches nothing leaves the query open but empty.
void TF_BloqueioProducaoDetalheEtiqueta::abrir(qint64 idHistBloqueioLoteEntrada) {
    db::Query& q = *Qr_HistBloqueioLoteEntrada;
    q.close();
    q.param(QStringLiteral("ID_HIST_BLOQUEIO_LOTE_ENTRADA")).setInteger(idHistBloqueioLoteEntrada);
    q.open();
}

void TF_BloqueioProducaoDetalheEtiqueta::somenteLeitura() {
    for (QWidget* campo : std::initializer_list<QWidget*>{Edt_SetorResponsavel, Edt_MotivoBloqueio,
                                                          Edt_NumeroDocumento}) {
        campo->setEnabled(false);
        // The colour follows the enabled state, so it has to be applied after setEnabled.
        ui::colourByState(campo);
    }
    btnSetorResponsavel->setEnabled(false);
    btnMotivoBloqueio->setEnabled(false);
    // The memo is made read-only and not disabled, so a long observation can still be scrolled;
    // the button-like background gives it the look of a locked field.
    DBMemo1->setReadOnly(true);
    bloqueio::fundoDeBotao(DBMemo1);
    B_Grava->setEnabled(false);
}

void TF_BloqueioProducaoDetalheEtiqueta::FormShow() {
    arrangeToolBar({B_Novo, B_Grava, B_Sair});
    TF_Single_Form5::FormShow();
}

void TF_BloqueioProducaoDetalheEtiqueta::FormKeyDown(QObject* Sender, int& Key,
                                                     Qt::KeyboardModifiers Shift) {
    // The base class sees the key first. Key is passed by reference, so if the base changes it,
    // the F3 test below no longer matches and no search starts.
    TF_Single_Form5::FormKeyDown(Sender, Key, Shift);
    if (Key != Qt::Key_F3)
        return;
    for (CampoCodigo* campo : {setor_, motivo_})
        campo->teclaPesquisaSeFocado();
}

// Decides two things: whether the code fields are checked, and whether prepararGravacao has
// something to post. A record that was opened but not changed is not in this state.
bool TF_BloqueioProducaoDetalheEtiqueta::editando() const {
    return Qr_HistBloqueioLoteEntrada->state() == db::Query::State::Edit;
}

// Puts the record into edit state when needed and then writes the field. Nothing is posted here;
// the change stays pending until prepararGravacao.
void TF_BloqueioProducaoDetalheEtiqueta::definir(const QString& campo, const Variant& valor) {
    db::Query& q = *Qr_HistBloqueioLoteEntrada;
    if (q.state() != db::Query::State::Edit)
        q.edit();
    q.field(campo).setValue(valor);
}

// Just the two descriptions are redrawn: they are the columns that definir changes from the lookup
// callbacks and that also appear on screen.
void TF_BloqueioProducaoDetalheEtiqueta::mostrarRegistro() {
    // Pending edits of the record are not announced by the dataset.
    for (TDBText* t : {DBText_DescricaoSetor, DBText_DescricaoMotivo})
        t->display();
}

void TF_BloqueioProducaoDetalheEtiqueta::confirmarCodigoEmEdicao() {
    // The toolbar takes no focus: a code still being typed is checked as if left.
    for (auto [edt, campo] :
         {std::pair{Edt_SetorResponsavel, setor_}, {Edt_MotivoBloqueio, motivo_}}) {
        if (focusWidget() != edt)
            continue;
        // The text is pushed into the record before the check, since the focused box has not been
        // left and the row may still hold the previous code.
        edt->UpdateRecord();
        // Abort leaves B_GravaClick before its save and before done(), so the dialog stays open
        // with the corrections in it.
        if (campo->valida() == CampoCodigo::Resultado::Recusado)
            throw Abort();
    }
}

// Checks run from cheapest to last: document number, code still being typed, then the two ids. A
// failed check returns with the dialog open and, for an empty field or missing id, with the focus
// on the field to correct.
void TF_BloqueioProducaoDetalheEtiqueta::B_GravaClick() {
    // Reads the box and not the record, because the text may not have reached the row yet. Spaces
    // alone count as empty.
    if (pesquisa::aparado(Edt_NumeroDocumento->text()).isEmpty()) {
        QMessageBox::critical(
            this, windowTitle(),
            QStringLiteral(
                "OPERAÇÃO NÃO PERMITIDA! É necessário informar o campo \"Número Documento\"."),
            QMessageBox::Ok);
        Edt_NumeroDocumento->setFocus();
        return;
    }
    confirmarCodigoEmEdicao();
    // A code refused on leaving its field left no id: saving would fail and
    // close the dialog with the corrections lost.
    db::Query& registro = *Qr_HistBloqueioLoteEntrada;
    // The ids are tested after confirmarCodigoEmEdicao, which may just have set or cleared them. A
    // code can be visible in its box while its id is null.
    if (registro.field(QStringLiteral("ID_SETOR_INDUSTRIA")).isNull()) {
        QMessageBox::warning(this, windowTitle(),
                             QStringLiteral("OPERAÇÃO NÃO PERMITIDA! É necessário informar um "
                                            "Setor Responsável Válido. Por favor verifique."),
                             QMessageBox::Ok);
        Edt_SetorResponsavel->setFocus();
        return;
    }
    if (registro.field(QStringLiteral("ID_MOTIVO_BLOQUEIO")).isNull()) {
        QMessageBox::warning(this, windowTitle(),
                             QStringLiteral("OPERAÇÃO NÃO PERMITIDA! É necessário informar um "
                                            "Motivo Válido. Por favor verifique."),
                             QMessageBox::Ok);
        Edt_MotivoBloqueio->setFocus();
        return;
    }
    const QString falha = QStringLiteral("Falha ao gravar dados do Bloqueio!");
    bool gravou = false;
    try {
        // prepararGravacao is handed over as a callback, so gravar decides when the values are
        // bound. If an exception escapes, gravou keeps its false.
        gravou = bloqueio::gravar(this, falha, *Q_ExecutaOperacao, [this] { prepararGravacao(); });
    } catch (const std::exception& erro) {
        bloqueio::informarFalha(this, falha, erro);
    }
    // The dialog closes on failure too, with Rejected, which is why whatever can be checked is
    // checked above.
    done(gravou ? QDialog::Accepted : QDialog::Rejected);
}

void TF_BloqueioProducaoDetalheEtiqueta::prepararGravacao() {
    db::Query& registro = *Qr_HistBloqueioLoteEntrada;
    // Posting first makes the pending edits part of the row that is read below. An unchanged
    // record is not in edit state and is used as it stands.
    if (editando())
        registro.post();
    db::Query& q = *Q_ExecutaOperacao;
    const auto valor = [&](const char* campo) {
        return registro.field(QString::fromLatin1(campo)).value();
    };
    q.param(QStringLiteral("ID_SETOR_INDUSTRIA")).setValue(valor("ID_SETOR_INDUSTRIA"));
    q.param(QStringLiteral("ID_MOTIVO_BLOQUEIO")).setValue(valor("ID_MOTIVO_BLOQUEIO"));
    q.param(QStringLiteral("NUMERO_DOCUMENTO")).setText(valor("NUMERO_DOCUMENTO").toString());
    // The parameter is called OBSERVACAO while the record's column is OBSERVACAO_PARECER; it is
    // the one pair here whose names differ.
    q.param(QStringLiteral("OBSERVACAO")).setText(valor("OBSERVACAO_PARECER").toString());
    // Identifies the block, not the history row that abrir looked up, so the correction is
    // addressed to the block as a whole.
    q.param(QStringLiteral("ID_BLOQUEIO_LOTE_ENTRADA")).setValue(valor("ID_BLOQUEIO_LOTE_ENTRADA"));
}
