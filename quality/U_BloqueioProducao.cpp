/*
 * Runs the quality-control window: one toolbar and one company bar serve three tabs, each reached
 * through the AbaControle interface. Toolbar clicks go to whichever tab is current, while the tabs
 * reach back to the form only through the callbacks that ambiente() packs for them. The form keeps
 * controles_ in the same order as the tab indexes, and abaAtiva() depends on that match. The
 * constructor builds everything, FormCreate sets the first button states, and FormShow reads the
 * company's parameters and hands them to the tabs before the user can search.
 */
#include "quality/U_BloqueioProducao.h"

#include "common/Espera.h"
#include "common/Rotinas.h"
#include "common/SqlResource.h"
#include "host/ErrorRouting.h"
#include "host/U_Datamodule_Library.h"
#include "platform/db/Query.h"
#include "platform/ui/ButtonHandlers.h"
#include "quality/AbaDevolucoes.h"
#include "quality/AbaDocumentos.h"
#include "quality/AbaEtiquetas.h"
#include "quality/BarraEmpresa.h"
#include "quality/IconesBarra.h"

#include <QMessageBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

TF_BloqueioProducao* F_BloqueioProducao = nullptr;

// ---- construction -----------------------------------------------------------

TF_BloqueioProducao::TF_BloqueioProducao(QWidget* parent)
    : TF_Single_Form5(parent) {
    setObjectName("F_BloqueioProducao");
    setWindowTitle("Controle de Qualidade");
    setWindowState(Qt::WindowMaximized);

    linhas_ = new db::Query(Data_Base(), this);
    linhas_->setObjectName("Q_Linha");
    linhas_->setSqlText(sqlResource("linhas_producao.sql"));

    // Built before the tabs, because mostraAcoes, which each tab receives as a callback, uses
    // these button pointers.
    montaBarraFerramentas();
    auto* corpo = new QWidget(this);
    auto* layout = new QVBoxLayout(corpo);
    layout->setContentsMargins(4, 4, 4, 4);
    empresa_ = new BarraEmpresa([this](const QString& texto) { avisa(texto); },
                                [this] { fechaListas(); }, corpo);
    layout->addWidget(empresa_);
    abas_ = new QTabWidget(corpo);
    abas_->setObjectName("PgC_ControleQualidade");
    // ambiente() dereferences empresa_, so the company bar has to exist before the first tab is
    // made.
    auto* etiquetas = new AbaEtiquetas(ambiente(), abas_);
    auto* documentos = new AbaDocumentos(ambiente(), abas_);
    auto* devolucoes = new AbaDevolucoes(ambiente(), abas_);
    abas_->addTab(etiquetas, "Etiquetas");
    abas_->addTab(documentos, "Documentos Bloqueados");
    abas_->addTab(devolucoes, "Devoluções");
    // Same order as the tabs above and as the enum Aba: abaAtiva() uses the current tab index
    // directly as the index into this array.
    controles_ = {etiquetas, documentos, devolucoes};
    layout->addWidget(abas_, 1);
    formLayout()->addWidget(corpo, 1);
    // Connected last on purpose. Adding the first tab already changes the current index, and
    // abaTrocada would then call a tab through an entry of controles_ that is still null.
    onEvent(abas_, &QTabWidget::currentChanged, this, &TF_BloqueioProducao::abaTrocada);
}

TF_BloqueioProducao::~TF_BloqueioProducao() = default;

AmbienteAba TF_BloqueioProducao::ambiente() {
    return {*empresa_,
            [this](const std::function<void()>& p) { pesquisa(p); },
            [this] { localizarClick(); },
            [this](const EstadoAcoes& acoes) { mostraAcoes(acoes); },
            [this](const QString& texto) { avisa(texto); },
            [this](const QString& pergunta) { return confirma(pergunta); }};
}

void TF_BloqueioProducao::montaBarraFerramentas() {
    localizar_ =
        newToolButton("B_Localizar", "&Localizar", iconeBarra(IconeBarra::Localizar), "Localizar ");
    bloquear_ = newToolButton("B_Bloquear", "&Bloquear", iconeBarra(IconeBarra::Bloquear),
                              "Bloquear Registros Selecionados");
    desbloquear_ =
        newToolButton("B_Desbloquear", "&Desbloquear", iconeBarra(IconeBarra::Desbloquear),
                      "Desbloquear Registros Selecionados");
    consultaEtiqueta_ =
        newToolButton("B_ConsultaEtiqueta", "&Consulta Etiqueta",
                      iconeBarra(IconeBarra::ConsultaEtiqueta), "Consulta Etiqueta Selecionada");
    // Alt+L belongs to Localizar.
    limparFiltro_ = newToolButton("B_LimparFiltro", "Limpar &Filtros",
                                  iconeBarra(IconeBarra::LimparFiltro), "Limpar Filtros da Tela");
    consultaEtiqueta_->setEnabled(false);
    onEvent(localizar_, &QToolButton::clicked, this, &TF_BloqueioProducao::localizarClick);
    onEvent(limparFiltro_, &QToolButton::clicked, this, &TF_BloqueioProducao::limparFiltroClick);
    // The tab is looked up at the moment of the click, not when connecting, so one button serves
    // whichever tab is current.
    connect(bloquear_, &QToolButton::clicked, this,
            [this] { guarded([&] { abaAtiva().bloquear(); }); });
    connect(desbloquear_, &QToolButton::clicked, this,
            [this] { guarded([&] { abaAtiva().desbloquear(); }); });
    connect(consultaEtiqueta_, &QToolButton::clicked, this,
            [this] { guarded([&] { abaAtiva().consultaEtiqueta(); }); });
}

// ---- start-up and tabs --------------------------------------------------------

void TF_BloqueioProducao::FormCreate() {
    TF_Single_Form5::FormCreate();
    bloquear_->setEnabled(false);
    desbloquear_->setEnabled(false);
}

void TF_BloqueioProducao::FormShow() {
    ParametrosControle parametros;
    db::Query empresa(Data_Base());
    empresa.setSqlText(sqlResource("parametros_empresa.sql"));
    empresa.param("codigo_empresa").setInteger(EmpresaAtual().toInt());
    empresa.open();
    // Off when the company has no row: only an ATIVA of 1 shows the returns tab; 0 or an empty
    // result hides it. The emptiness test must come first, before the field is read.
    parametros.ativaBloqueioDevolucao =
        !empresa.isEmpty() && empresa.field("ATIVA").asInteger() == 1;
    // The tab is hidden rather than removed, so the indexes of the others, and the match with
    // controles_, stay as they are.
    abas_->setTabVisible(AbaDevolucoes_, parametros.ativaBloqueioDevolucao);

    TF_Single_Form5::FormShow();

    // The lookups' company when none is chosen: the first production line's
    // the user may see.
    linhas_->close();
    // Reopened at each showing, so the company taken from the first line follows the current data.
    linhas_->open();
    parametros.empresaDasLinhas =
        linhas_->isEmpty() ? 0 : linhas_->field("CODIGO_EMPRESA").asInteger();

    {
        // Without the blocker, a change of index would run abaTrocada and activate the labels tab
        // before preparaExibicao has given it its parameters.
        const QSignalBlocker quiet(abas_);
        abas_->setCurrentIndex(AbaEtiquetas_);
    }
    for (AbaControle* aba : controles_)
        aba->preparaExibicao(parametros);
    ui::disableButtonsWithoutHandlers(*this);
    setWindowState(windowState() | Qt::WindowMaximized);
}

// With no current tab the index is -1, which becomes a huge size_t; at() then throws instead of
// reading outside the array.
AbaControle& TF_BloqueioProducao::abaAtiva() const {
    return *controles_.at(size_t(abas_->currentIndex()));
}

// The buttons are switched off before the tab is told, so whatever ativada() reports through
// mostraAcoes is what remains.
void TF_BloqueioProducao::abaTrocada() {
    bloquear_->setEnabled(false);
    consultaEtiqueta_->setEnabled(false);
    abaAtiva().ativada();
}

void TF_BloqueioProducao::FormKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift) {
    TF_Single_Form5::FormKeyDown(Sender, Key, Shift);
    // Tested after the base class has seen the key, since Key is passed by reference and may have
    // been changed there.
    if (Key != Qt::Key_F3)
        return;
    // F3 in a code field clicks its lookup button; the origin filters have none.
    // The key is spent: after the lookup it must not reach the window again.
    if (empresa_->teclaPesquisa(Sender))
        Key = 0;
    else
        for (AbaControle* aba : controles_)
            if (aba->teclaPesquisa(Sender)) {
                Key = 0;
                // The first tab to claim the key ends the search, so one F3 opens one lookup at
                // most.
                break;
            }
}

// ---- toolbar -------------------------------------------------------------------

// A search the user cancels leaves the lists closed, without a message.
void TF_BloqueioProducao::pesquisa(const std::function<void()>& pesquisa) {
    comEspera(this, QStringLiteral("Pesquisando..."), [&](TEspera&) {
        fechaListas();
        // The parameter hides the method of the same name here: this runs the search that was
        // handed in and does not recurse.
        pesquisa();
    });
}

void TF_BloqueioProducao::localizarClick() {
    pesquisa([this] { abaAtiva().localizar(); });
}

void TF_BloqueioProducao::limparFiltroClick() {
    // Clears the filters of all the tabs, not just the current one; the lists are closed
    // afterwards because their rows came from the old filters.
    for (AbaControle* aba : controles_)
        aba->limpaFiltros();
    fechaListas();
}

void TF_BloqueioProducao::mostraAcoes(const EstadoAcoes& acoes) {
    consultaEtiqueta_->setEnabled(acoes.consultaEtiqueta);
    bloquear_->setEnabled(acoes.bloquear);
    desbloquear_->setEnabled(acoes.desbloquear);
}

void TF_BloqueioProducao::fechaListas() {
    // The entries are null until the constructor fills controles_, and the company bar holds this
    // callback from before that point.
    for (AbaControle* aba : controles_)
        if (aba)
            aba->fechaLista();
}

void TF_BloqueioProducao::avisa(const QString& texto) {
    QMessageBox::warning(this, windowTitle(), texto, QMessageBox::Ok);
}

// True only for an explicit Yes; closing the box counts as a No.
bool TF_BloqueioProducao::confirma(const QString& pergunta) {
    return QMessageBox::question(this, windowTitle(), pergunta,
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}
