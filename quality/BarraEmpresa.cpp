/*
 * A company code arrives by leaving the field, through the lookup or from the owner by mostra(),
 * and each path passes through registra(), which remembers the code in listada_ and runs the
 * owner's callback when it differs from the last one. The first two paths end in valida(), which
 * reads the name with a statement, while mostra() shows the name it is given. Code 0 stands for
 * all companies and is not looked up.
 */
#include "quality/BarraEmpresa.h"

#include "common/C_PesquisaGlobal5.h"
#include "common/NumEdit.h"
#include "common/SqlResource.h"
#include "host/ErrorRouting.h"
#include "host/U_Datamodule_Library.h"
#include "platform/db/Query.h"
#include "quality/FiltrosCodigo.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace {
const QString kTodas = QStringLiteral("<Todas>");
}

BarraEmpresa::BarraEmpresa(Aviso aviso, std::function<void()> trocada, QWidget* parent)
    : QWidget(parent)
    , aviso_(std::move(aviso))
    , trocada_(std::move(trocada)) {
    auto* linha = new QHBoxLayout(this);
    linha->setContentsMargins(0, 0, 0, 0);
    linha->addWidget(new QLabel("Empresa", this));
    edtEmpresa_ = campoCodigo("edtEmpresa", this);
    edtEmpresa_->setShowSeparator(true);
    btnEmpresa_ = botaoPesquisaCodigo("btnEmpresa", this);
    lblEmpresa_ = rotuloDescricao("lblEmpresa", kTodas, this);
    linha->addWidget(edtEmpresa_);
    linha->addWidget(btnEmpresa_);
    linha->addWidget(lblEmpresa_);
    linha->addStretch(1);
    onEvent(btnEmpresa_, &QToolButton::clicked, this, &BarraEmpresa::pesquisa);
    onEvent(edtEmpresa_, &TNumEdit::OnExit, this, &BarraEmpresa::valida);
}

long long BarraEmpresa::codigo() const {
    return static_cast<long long>(edtEmpresa_->Value());
}

void BarraEmpresa::foca() {
    edtEmpresa_->setFocus();
}

bool BarraEmpresa::teclaPesquisa(const QObject* campo) {
    if (campo != edtEmpresa_)
        return false;
    // Clicking the button sends the key down the same wired route as the mouse.
    btnEmpresa_->click();
    return true;
}

void BarraEmpresa::pesquisa() {
    const db::Variant escolhido = F_PesquisaGlobal5->Open(sqlResource("pesquisa_empresa.sql"), 1, 2,
                                                          1, pgWordSearch, QString());
    if (escolhido.isNull())
        return;
    edtEmpresa_->setText(escolhido.toString());
    // The chosen code is checked at once, without waiting for the user to leave the field.
    valida();
}

// Another company's rows and ticks must not stay on screen.
void BarraEmpresa::registra(long long codigo) {
    const bool mudou = codigo != listada_;
    // Stored before the callback runs, so a nested call with the same code finds no change. Going
    // from 0 to 5 runs the callback; a second 5 does not.
    listada_ = codigo;
    if (mudou && trocada_)
        trocada_();
}

void BarraEmpresa::mostra(long long codigo, const QString& nome) {
    edtEmpresa_->setValue(codigo);
    registra(codigo);
    lblEmpresa_->setText(codigo == 0 ? kTodas : nome);
}

void BarraEmpresa::valida() {
    const long long empresa = codigo();
    // Runs before the check, so the callback also fires for a code that is refused below.
    registra(empresa);
    if (empresa == 0) {
        lblEmpresa_->setText(kTodas);
        return;
    }
    db::Query q(Data_Base());
    q.setSqlText(sqlResource("valida_empresa.sql"));
    q.param("CHAVE").setInteger(empresa);
    q.open();
    // The policy hides a company without rights; its code still exists.
    if (q.field("DESCRICAO").isNull()) {
        aviso_(q.field("CADASTRADA").asInteger() == 1
                   ? QStringLiteral("ATENÇÃO! Usuário sem permissão para a Empresa informada. "
                                    "Por favor verifique.")
                   : QStringLiteral("Empresa não Encontrada!"));
        edtEmpresa_->clear();
        lblEmpresa_->clear();
        edtEmpresa_->setFocus();
        return;
    }
    lblEmpresa_->setText(q.field("DESCRICAO").asString());
}
