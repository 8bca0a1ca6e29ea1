#include "quality/FiltrosCodigo.h"

#include "common/C_PesquisaGlobal5.h"
#include "common/NumEdit.h"
#include "common/SqlResource.h"
#include "host/U_Datamodule_Library.h"
#include "platform/db/Query.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QToolButton>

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
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QLabel* rotuloDescricao(const QString& nome, const QString& texto, QWidget* pai) {
    auto* rotulo = new QLabel(texto, pai);
    rotulo->setObjectName(nome);
    QFont f = rotulo->font();
    f.setBold(true);
    rotulo->setFont(f);
    rotulo->setStyleSheet(QStringLiteral("color: navy;"));
    rotulo->setMinimumWidth(160);
    return rotulo;
}

bool CampoFiltro::preenchido() const {
    return numero ? codigo() > 0 : !campo->text().isEmpty();
}

long long CampoFiltro::codigo() const {
    return numero ? static_cast<long long>(numero->Value()) : 0;
}

QString CampoFiltro::texto() const {
    return campo->text();
}

TFiltrosCodigo::TFiltrosCodigo(Contexto contexto, Aviso aviso, QWidget* focoEmpresa)
    : contexto_(std::move(contexto))
    , aviso_(std::move(aviso))
    , focoEmpresa_(focoEmpresa) {}

CampoFiltro& TFiltrosCodigo::adiciona(const FiltroCodigo& def, QGridLayout* grade, QWidget* pai) {
    auto campo = std::make_unique<CampoFiltro>();
    campo->def = &def;
    const QString nomeCampo = QStringLiteral("edt") + def.sufixo;
    if (def.texto) {
        campo->campo = new QLineEdit(pai);
        campo->campo->setObjectName(nomeCampo);
        campo->campo->setAlignment(Qt::AlignRight);
        campo->campo->setFixedWidth(110);
    } else {
        campo->numero = campoCodigo(nomeCampo, pai);
        campo->campo = campo->numero;
    }
    campo->botao = botaoPesquisaCodigo(QStringLiteral("btn") + def.sufixo, pai);
    campo->descricao = rotuloDescricao(def.descricao, def.vazio, pai);
    grade->addWidget(new QLabel(def.legenda, pai), def.linha, def.coluna);
    auto* celula = linhaDeCampos();
    celula->addWidget(campo->campo);
    celula->addWidget(campo->botao);
    celula->addWidget(campo->descricao, 1);
    grade->addLayout(celula, def.linha, def.coluna + 1);
    campos_.push_back(std::move(campo));
    return *campos_.back();
}

CampoFiltro* TFiltrosCodigo::doWidget(const QObject* widget) {
    for (const auto& c : campos_)
        if (c->campo == widget || c->botao == widget)
            return c.get();
    return nullptr;
}

bool TFiltrosCodigo::valida(CampoFiltro& c) {
    const FiltroCodigo& def = *c.def;
    if (def.validacao.isEmpty()) {
        c.descricao->setText(c.preenchido() ? QString() : def.vazio);
        return true;
    }
    const QString texto = c.texto().trimmed();
    const bool semEmpresa = def.exigeEmpresa && contexto_(QStringLiteral("EMPRESA")).toInt() == 0;
    if (texto.isEmpty() || texto == QLatin1String("0") || c.codigo() == 0 || semEmpresa) {
        c.descricao->setText(def.descricaoVazia());
        return true;
    }
    db::Query q(Data_Base());
    q.setSqlText(sqlResource(def.validacao));
    for (const db::Param& p : std::vector<db::Param>(q.params()))
        q.param(p.name()).setValue(p.name().compare(QLatin1String("CHAVE"), Qt::CaseInsensitive)
                                       ? contexto_(p.name())
                                       : db::Variant(std::int64_t(c.codigo())));
    q.open();
    if (q.isEmpty()) {
        aviso_(def.recusa);
        c.descricao->setText(def.recusaLimpaDescricao ? QString() : def.vazio);
        c.campo->setFocus();
        return false;
    }
    c.descricao->setText(q.field(QStringLiteral("DESCRICAO")).asString());
    return true;
}

void TFiltrosCodigo::pesquisa(CampoFiltro& c) {
    const FiltroCodigo& def = *c.def;
    if (!c.botao->isEnabled() || def.pesquisa.isEmpty())
        return;
    if (def.exigeEmpresa && contexto_(QStringLiteral("EMPRESA")).toInt() <= 0) {
        aviso_(QStringLiteral("A empresa deve ser informada para realizar esta pesquisa."));
        focoEmpresa_->setFocus();
        return;
    }
    c.campo->setFocus();
    const QString sql = sqlResource(def.pesquisa);
    db::Query leitura(Data_Base());
    leitura.setSqlText(sql);
    TF_PesquisaGlobal5::Valores valores;
    for (const db::Param& p : leitura.params())
        valores << qMakePair(p.name(), contexto_(p.name()));
    const db::Variant escolhido =
        F_PesquisaGlobal5->Open(sql, 1, 2, 3, pgWordSearch, QString(), valores);
    if (escolhido.isNull())
        return;
    c.campo->setText(escolhido.toString());
    valida(c);
}

bool TFiltrosCodigo::teclaPesquisa(const QObject* widget) {
    CampoFiltro* c = doWidget(widget);
    if (!c || c->def->validacao.isEmpty())
        return false;
    c->botao->click();
    return true;
}

void TFiltrosCodigo::limpa(FiltroCodigo::Grupo grupo) {
    for (const auto& c : campos_) {
        if (c->def->grupo != grupo)
            continue;
        if (c->numero)
            c->numero->setValue(0);
        else
            c->campo->clear();
        c->descricao->setText(c->def->vazio);
    }
}
