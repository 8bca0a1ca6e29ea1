#include "quality/U_BloqueioProducaoDetalheEtiqueta.h"

#include "common/C_PesquisaComum.h"
#include "common/C_PesquisaGlobal5.h"
#include "common/DBControles.h"
#include "common/DBNumEdt.h"
#include "host/ModuleApplication.h"
#include "host/U_Datamodule_Library.h"
#include "platform/db/Query.h"
#include "platform/ui/DateEdit.h"
#include "quality/DialogoBloqueio.h"
#include "quality/GravacaoBloqueio.h"
#include "common/SqlResource.h"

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

TDBText* textoCampo(const QString& nome, db::Query* fonte, const QString& campo, QWidget* parent) {
    auto* t = new TDBText(parent);
    t->setObjectName(nome);
    QFont f = t->font();
    f.setBold(true);
    t->setFont(f);
    t->setStyleSheet(QStringLiteral("color: navy;"));
    t->setMinimumWidth(160);
    t->link()->setDataSource(fonte);
    t->link()->setDataField(campo);
    return t;
}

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

// The button-face colour of a field the user cannot change.
void fundoDeBotao(QWidget* campo) {
    QPalette pal = campo->palette();
    pal.setColor(QPalette::Base, pal.color(QPalette::Button));
    campo->setPalette(pal);
}

} // namespace

TF_BloqueioProducaoDetalheEtiqueta::TF_BloqueioProducaoDetalheEtiqueta(QWidget* parent)
    : TF_Single_Form5(parent) {
    setObjectName(QStringLiteral("F_BloqueioProducaoDetalheEtiqueta"));
    setWindowTitle(QStringLiteral("Detalhes Bloqueio"));
    setFixedSize(480, 310);

    B_Novo = newToolButton(QStringLiteral("B_Novo"), QStringLiteral("&Novo"), QIcon(),
                           QStringLiteral("Novo"));
    B_Novo->setEnabled(false);
    B_Grava = newToolButton(QStringLiteral("B_Grava"), QStringLiteral("&Grava"), QIcon(),
                            QStringLiteral("Gravar"));
    for (QToolButton* b : {B_Novo, B_Grava})
        b->setFocusPolicy(Qt::NoFocus);

    Qr_HistBloqueioLoteEntrada = new db::Query(Data_Base(), this);
    Qr_HistBloqueioLoteEntrada->setObjectName(QStringLiteral("Qr_HistBloqueioLoteEntrada"));
    Qr_HistBloqueioLoteEntrada->setSqlText(
        sqlResource(QStringLiteral("hist_bloqueio_lote_entrada.sql")));
    Q_ExecutaOperacao = new db::Query(Data_Base(), this);
    Q_ExecutaOperacao->setObjectName(QStringLiteral("Q_ExecutaOperacao"));
    Q_ExecutaOperacao->setSqlText(sqlResource(QStringLiteral("corrige_bloqueio.sql")));
    db::Query* registro = Qr_HistBloqueioLoteEntrada;

    auto* corpo = new QWidget(this);
    corpo->setObjectName(QStringLiteral("Panel_Corpo"));
    auto* grade = new QGridLayout(corpo);
    grade->setContentsMargins(8, 8, 8, 8);

    DBText_Usuario =
        textoCampo(QStringLiteral("DBText_Usuario"), registro, QStringLiteral("USUARIO"), corpo);
    DBText_DataOperacao = textoCampo(QStringLiteral("DBText_DataOperacao"), registro,
                                     QStringLiteral("DATA_OPERACAO"), corpo);
    Edt_SetorResponsavel = codigoCampo(QStringLiteral("Edt_SetorResponsavel"), registro,
                                       QStringLiteral("CODIGO_SETOR"), corpo);
    btnSetorResponsavel = bloqueio::botaoPesquisa(QStringLiteral("btnSetorResponsavel"), corpo);
    DBText_DescricaoSetor = textoCampo(QStringLiteral("DBText_DescricaoSetor"), registro,
                                       QStringLiteral("DESCRICAO_SETOR"), corpo);
    Edt_MotivoBloqueio = codigoCampo(QStringLiteral("Edt_MotivoBloqueio"), registro,
                                     QStringLiteral("CODIGO_MOTIVO_BLOQUEIO"), corpo);
    btnMotivoBloqueio = bloqueio::botaoPesquisa(QStringLiteral("btnMotivoBloqueio"), corpo);
    DBText_DescricaoMotivo = textoCampo(QStringLiteral("DBText_DescricaoMotivo"), registro,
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

    int linha = 0;
    grade->addWidget(rotulo(QStringLiteral("Usuário"), corpo), linha, 0);
    grade->addWidget(DBText_Usuario, linha++, 1);
    grade->addWidget(rotulo(QStringLiteral("Data"), corpo), linha, 0);
    grade->addWidget(DBText_DataOperacao, linha++, 1);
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
    grade->setRowStretch(linha, 1);
    grade->setColumnStretch(1, 1);
    formLayout()->addWidget(corpo, 1);

    setTabOrder(Edt_SetorResponsavel, Edt_MotivoBloqueio);
    setTabOrder(Edt_MotivoBloqueio, Edt_NumeroDocumento);
    setTabOrder(Edt_NumeroDocumento, DBMemo1);

    onEvent(btnSetorResponsavel, &QToolButton::clicked, this,
            &TF_BloqueioProducaoDetalheEtiqueta::btnSetorResponsavelClick);
    onEvent(btnMotivoBloqueio, &QToolButton::clicked, this,
            &TF_BloqueioProducaoDetalheEtiqueta::btnMotivoBloqueioClick);
    onEvent(Edt_SetorResponsavel, &TDBNumEdit::OnExit, this,
            &TF_BloqueioProducaoDetalheEtiqueta::Edt_SetorResponsavelExit);
    onEvent(Edt_MotivoBloqueio, &TDBNumEdit::OnExit, this,
            &TF_BloqueioProducaoDetalheEtiqueta::Edt_MotivoBloqueioExit);
    onEvent(B_Grava, &QToolButton::clicked, this,
            &TF_BloqueioProducaoDetalheEtiqueta::B_GravaClick);
}

TF_BloqueioProducaoDetalheEtiqueta::~TF_BloqueioProducaoDetalheEtiqueta() = default;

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
        ui::colourByState(campo);
    }
    btnSetorResponsavel->setEnabled(false);
    btnMotivoBloqueio->setEnabled(false);
    DBMemo1->setReadOnly(true);
    fundoDeBotao(DBMemo1);
    B_Grava->setEnabled(false);
}

void TF_BloqueioProducaoDetalheEtiqueta::FormShow() {
    arrangeToolBar({B_Novo, B_Grava, B_Sair});
    TF_Single_Form5::FormShow();
}

void TF_BloqueioProducaoDetalheEtiqueta::FormKeyDown(QObject* Sender, int& Key,
                                                     Qt::KeyboardModifiers Shift) {
    TF_Single_Form5::FormKeyDown(Sender, Key, Shift);
    if (focusWidget() == Edt_SetorResponsavel)
        Edt_SetorResponsavelKeyDown(Key);
    else if (focusWidget() == Edt_MotivoBloqueio)
        Edt_MotivoBloqueioKeyDown(Key);
}

void TF_BloqueioProducaoDetalheEtiqueta::Edt_SetorResponsavelKeyDown(int& Key) {
    if (Key == Qt::Key_F3)
        btnSetorResponsavel->click();
}

void TF_BloqueioProducaoDetalheEtiqueta::Edt_MotivoBloqueioKeyDown(int& Key) {
    if (Key == Qt::Key_F3)
        btnMotivoBloqueio->click();
}

bool TF_BloqueioProducaoDetalheEtiqueta::editando() const {
    return Qr_HistBloqueioLoteEntrada->state() == db::Query::State::Edit;
}

void TF_BloqueioProducaoDetalheEtiqueta::definir(const QString& campo, const Variant& valor) {
    db::Query& q = *Qr_HistBloqueioLoteEntrada;
    if (q.state() != db::Query::State::Edit)
        q.edit();
    q.field(campo).setValue(valor);
}

void TF_BloqueioProducaoDetalheEtiqueta::mostrarRegistro() {
    // Pending edits of the record are not announced by the dataset.
    for (TDBText* t : {DBText_DescricaoSetor, DBText_DescricaoMotivo})
        t->display();
}

void TF_BloqueioProducaoDetalheEtiqueta::escolherCodigo(const QString& lista, TDBNumEdit* edt,
                                                        const QString& campo) {
    edt->setFocus();
    const Variant escolhido =
        F_PesquisaGlobal5->Open(lista, 1, 2, 3, pgWordSearch, QString(),
                                {{QStringLiteral("TIPO_OPERACAO"), Variant(V_TipoOperacao)}});
    if (escolhido.isNull() || Qr_HistBloqueioLoteEntrada->isEmpty())
        return;
    definir(campo, escolhido);
    edt->Reset();
    if (edt == Edt_SetorResponsavel)
        Edt_SetorResponsavelExit();
    else
        Edt_MotivoBloqueioExit();
}

void TF_BloqueioProducaoDetalheEtiqueta::btnSetorResponsavelClick() {
    escolherCodigo(sqlResource(QStringLiteral("lista_setor.sql")), Edt_SetorResponsavel,
                   QStringLiteral("CODIGO_SETOR"));
}

void TF_BloqueioProducaoDetalheEtiqueta::btnMotivoBloqueioClick() {
    escolherCodigo(sqlResource(QStringLiteral("lista_motivo.sql")), Edt_MotivoBloqueio,
                   QStringLiteral("CODIGO_MOTIVO_BLOQUEIO"));
}

void TF_BloqueioProducaoDetalheEtiqueta::recusarCodigo(const QString& aviso, TDBNumEdit* edt,
                                                       const QString& descricao,
                                                       const QString& id) {
    QMessageBox::warning(this, windowTitle(), aviso, QMessageBox::Ok);
    definir(descricao, Variant::null());
    definir(id, Variant::null());
    mostrarRegistro();
    if (edt->isVisible() && edt->isEnabled())
        edt->setFocus();
    throw Abort();
}

void TF_BloqueioProducaoDetalheEtiqueta::Edt_SetorResponsavelExit() {
    if (!editando())
        return;
    db::Query& registro = *Qr_HistBloqueioLoteEntrada;
    const QString codigo = registro.field(QStringLiteral("CODIGO_SETOR")).asString().trimmed();
    if (codigo.isEmpty()) {
        definir(QStringLiteral("DESCRICAO_SETOR"), Variant::null());
        definir(QStringLiteral("ID_SETOR_INDUSTRIA"), Variant::null());
        mostrarRegistro();
        return;
    }
    db::Query q(Data_Base());
    q.setSqlText(sqlResource(QStringLiteral("etiqueta_setor.sql")));
    q.param(QStringLiteral("CODIGO_SETOR"))
        .setValue(registro.field(QStringLiteral("CODIGO_SETOR")).value());
    q.open();
    const auto recusar = [&](const QString& aviso) {
        recusarCodigo(aviso, Edt_SetorResponsavel, QStringLiteral("DESCRICAO_SETOR"),
                      QStringLiteral("ID_SETOR_INDUSTRIA"));
    };
    if (q.isEmpty())
        recusar(QStringLiteral("Setor Responsável inválido ou não cadastrado."));
    const QString descricao = q.field(QStringLiteral("DESCRICAO")).asString();
    if (q.field(QStringLiteral("ATIVO")).asInteger() == 0)
        recusar(QStringLiteral("Setor Responsável ") + descricao +
                QStringLiteral(" inativo no sistema."));
    definir(QStringLiteral("DESCRICAO_SETOR"), Variant(descricao));
    definir(QStringLiteral("ID_SETOR_INDUSTRIA"),
            q.field(QStringLiteral("ID_SETOR_INDUSTRIA")).value());
    mostrarRegistro();
}

void TF_BloqueioProducaoDetalheEtiqueta::Edt_MotivoBloqueioExit() {
    if (!editando())
        return;
    db::Query& registro = *Qr_HistBloqueioLoteEntrada;
    const QString codigo =
        registro.field(QStringLiteral("CODIGO_MOTIVO_BLOQUEIO")).asString().trimmed();
    if (codigo.isEmpty()) {
        definir(QStringLiteral("DESCRICAO_MOTIVO"), Variant::null());
        definir(QStringLiteral("ID_MOTIVO_BLOQUEIO"), Variant::null());
        mostrarRegistro();
        return;
    }
    db::Query q(Data_Base());
    q.setSqlText(sqlResource(QStringLiteral("etiqueta_motivo.sql")));
    q.param(QStringLiteral("CODIGO_MOTIVO_BLOQUEIO"))
        .setValue(registro.field(QStringLiteral("CODIGO_MOTIVO_BLOQUEIO")).value());
    q.open();
    const auto recusar = [&](const QString& aviso) {
        recusarCodigo(aviso, Edt_MotivoBloqueio, QStringLiteral("DESCRICAO_MOTIVO"),
                      QStringLiteral("ID_MOTIVO_BLOQUEIO"));
    };
    if (q.isEmpty())
        recusar(QStringLiteral("Motivo Bloqueio inválido ou não cadastrado."));
    const QString descricao = q.field(QStringLiteral("DESCRICAO")).asString();
    if (q.field(QStringLiteral("ATIVO")).asInteger() == 0)
        recusar(QStringLiteral("Motivo Bloqueio ") + descricao +
                QStringLiteral(" inativo no sistema."));
    if (q.field(QStringLiteral("TIPO")).asString() != V_TipoOperacao)
        recusar(QStringLiteral("Motivo Bloqueio ") + descricao +
                QStringLiteral(" não é do tipo de ") +
                (V_TipoOperacao == QLatin1String("B") ? QStringLiteral("Bloqueio")
                                                      : QStringLiteral("Desbloqueio")) +
                QStringLiteral("."));
    definir(QStringLiteral("DESCRICAO_MOTIVO"), Variant(descricao));
    definir(QStringLiteral("ID_MOTIVO_BLOQUEIO"),
            q.field(QStringLiteral("ID_MOTIVO_BLOQUEIO")).value());
    mostrarRegistro();
}

void TF_BloqueioProducaoDetalheEtiqueta::confirmarCodigoEmEdicao() {
    // The toolbar takes no focus: a code still being typed is checked as if left.
    if (focusWidget() == Edt_SetorResponsavel) {
        Edt_SetorResponsavel->UpdateRecord();
        Edt_SetorResponsavelExit();
    } else if (focusWidget() == Edt_MotivoBloqueio) {
        Edt_MotivoBloqueio->UpdateRecord();
        Edt_MotivoBloqueioExit();
    }
}

void TF_BloqueioProducaoDetalheEtiqueta::B_GravaClick() {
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
        gravou = bloqueio::gravar(this, falha, *Q_ExecutaOperacao, [this] { prepararGravacao(); });
    } catch (const std::exception& erro) {
        bloqueio::informarFalha(this, falha, erro);
    }
    done(gravou ? QDialog::Accepted : QDialog::Rejected);
}

void TF_BloqueioProducaoDetalheEtiqueta::prepararGravacao() {
    db::Query& registro = *Qr_HistBloqueioLoteEntrada;
    if (editando())
        registro.post();
    db::Query& q = *Q_ExecutaOperacao;
    const auto valor = [&](const char* campo) {
        return registro.field(QString::fromLatin1(campo)).value();
    };
    q.param(QStringLiteral("ID_SETOR_INDUSTRIA")).setValue(valor("ID_SETOR_INDUSTRIA"));
    q.param(QStringLiteral("ID_MOTIVO_BLOQUEIO")).setValue(valor("ID_MOTIVO_BLOQUEIO"));
    q.param(QStringLiteral("NUMERO_DOCUMENTO")).setText(valor("NUMERO_DOCUMENTO").toString());
    q.param(QStringLiteral("OBSERVACAO")).setText(valor("OBSERVACAO_PARECER").toString());
    q.param(QStringLiteral("ID_BLOQUEIO_LOTE_ENTRADA")).setValue(valor("ID_BLOQUEIO_LOTE_ENTRADA"));
}
