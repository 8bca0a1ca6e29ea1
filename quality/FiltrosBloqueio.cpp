#include "quality/FiltrosBloqueio.h"

#include "common/C_PesquisaGlobal5.h"
#include "common/NumEdit.h"
#include "common/Rotinas.h"
#include "host/ErrorRouting.h"
#include "host/U_Datamodule_Library.h"
#include "platform/db/Query.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/LinkLabel.h"
#include "quality/FiltrosCodigo.h"
#include "common/SqlResource.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include <cmath>

namespace {

QComboBox* listaOperadores(const QString& nome, QWidget* pai) {
    auto* combo = new QComboBox(pai);
    combo->setObjectName(nome);
    combo->addItems({"Contendo", "Iniciado", "Finalizado", "="});
    combo->setCurrentIndex(-1);
    combo->setEnabled(false);
    return combo;
}

// "Contendo" 0, "Iniciado" 1, "Finalizado" 2, "=" 3; 4 (no condition) without a text.
int operacaoDocumento(QComboBox* operador, QLineEdit* documento) {
    if (documento->text().trimmed().isEmpty())
        return 4;
    return std::max(0, operador->currentIndex());
}

const QString kTodos = QStringLiteral("<Todos>");

} // namespace

long long CodigoBloqueio::codigo() const {
    const long double valor = campo->Value();
    // A code no bigint can carry matches nothing; -1 finds no row.
    if (valor != std::floor(valor) || std::fabs(valor) >= 9.0e18L)
        return -1;
    return static_cast<long long>(valor);
}

LinhaPeriodo linhaPeriodo(const QStringList& nomes, const QString& legenda, QWidget* pai,
                          bool comHora) {
    const auto tipo = comHora ? ui::DateEdit::Kind::DateTime : ui::DateEdit::Kind::Date;
    LinhaPeriodo l{new QCheckBox(pai), new TLinkLabel(legenda, pai), new ui::DateEdit(pai, tipo),
                   new ui::DateEdit(pai, tipo)};
    l.caixa->setObjectName(nomes[0]);
    l.legenda->setObjectName(nomes[1]);
    l.inicio->setObjectName(nomes[2]);
    l.fim->setObjectName(nomes[3]);
    l.inicio->setEnabled(false);
    l.fim->setEnabled(false);
    QObject::connect(l.legenda, &TLinkLabel::clicked, l.caixa, &QCheckBox::click);
    return l;
}

QHBoxLayout* emLinha(std::initializer_list<QWidget*> widgets) {
    auto* linha = linhaDeCampos();
    for (QWidget* w : widgets)
        linha->addWidget(w);
    linha->addStretch(1);
    return linha;
}

bool confereDatas(QCheckBox* caixa, ui::DateEdit* inicio, ui::DateEdit* fim, const QString& oque,
                  const std::function<void(const QString&)>& aviso) {
    if (!caixa->isChecked())
        return true;
    if (inicio->days() <= 0) {
        aviso("ATENÇÃO! É necessário informar a " + oque + " Inicial. Por favor verifique.");
        inicio->setFocus();
        return false;
    }
    if (fim->days() <= 0) {
        aviso("ATENÇÃO! É necessário informar a " + oque + " Final. Por favor verifique.");
        fim->setFocus();
        return false;
    }
    if (inicio->days() > fim->days()) {
        aviso("ATENÇÃO! A " + oque + " Final deverá ser maior ou igual a " + oque +
              " Inicial. Por favor verifique.");
        fim->setFocus();
        return false;
    }
    return true;
}

TFiltrosBloqueio::TFiltrosBloqueio(QGridLayout* grade, int linha, const QStringList& nomesPeriodo,
                                   const QString& legendaPeriodo, const QStringList& nomesDocumento,
                                   db::Query& q, QWidget* pai)
    : QObject(pai)
    , periodo(linhaPeriodo(nomesPeriodo, legendaPeriodo, pai))
    , documentos(new QCheckBox(pai))
    , legendaDocumento(new TLinkLabel("Número Documento", pai))
    , operador(listaOperadores(nomesDocumento[2], pai))
    , documento(new QLineEdit(pai))
    , lista(&q)
    , pai_(pai) {
    documentos->setObjectName(nomesDocumento[0]);
    legendaDocumento->setObjectName(nomesDocumento[1]);
    documento->setObjectName(nomesDocumento[3]);
    documento->setEnabled(false);
    connect(legendaDocumento, &TLinkLabel::clicked, documentos, &QCheckBox::click);
    int coluna = 0;
    for (QWidget* w : std::initializer_list<QWidget*>{periodo.caixa, periodo.legenda,
                                                      periodo.inicio, periodo.fim})
        grade->addWidget(w, linha, coluna++);
    coluna = 0;
    for (QWidget* w :
         std::initializer_list<QWidget*>{documentos, legendaDocumento, operador, documento})
        grade->addWidget(w, linha + 1, coluna++);

    onEvent(periodo.caixa, &QCheckBox::clicked, this, &TFiltrosBloqueio::periodoClick);
    onEvent(documentos, &QCheckBox::clicked, this, &TFiltrosBloqueio::documentosClick);
    connect(documento, &QLineEdit::editingFinished, this, [this] {
        guarded([&] {
            if (!documento->text().trimmed().isEmpty() && localizar)
                localizar();
        });
    });
}

// Ticked, both dates take the server's day; either way the list closes.
void TFiltrosBloqueio::periodoClick() {
    const bool marcado = periodo.caixa->isChecked();
    const QDate hoje = db::fromDays(marcado ? relogio() : 0).date();
    for (ui::DateEdit* campo : {periodo.inicio, periodo.fim}) {
        if (marcado)
            campo->setDate(hoje);
        else
            campo->clearValue();
        campo->setEnabled(marcado);
        ui::colourByState(campo);
    }
    if (marcado && periodo.inicio->isVisible())
        periodo.inicio->setFocus();
    lista->close();
}

void TFiltrosBloqueio::documentosClick() {
    const bool marcado = documentos->isChecked();
    documento->clear();
    operador->setEnabled(marcado);
    documento->setEnabled(marcado);
    operador->setCurrentIndex(marcado ? 0 : -1);
    ui::colourByState(operador);
    ui::colourByState(documento);
    lista->close();
}

bool TFiltrosBloqueio::liga(long long empresa) {
    db::Query& q = *lista;
    const bool comPeriodo = periodo.caixa->isChecked();
    if (comPeriodo &&
        !confereDatas(periodo.caixa, periodo.inicio, periodo.fim, "Data Bloqueio", aviso))
        return false;
    AplicaFiltrosSQL(q, {"P_DATA_BLOQUEIO"},
                     comPeriodo ? QStringList{"P_DATA_BLOQUEIO"} : QStringList{});
    if (comPeriodo) {
        q.param("DATA_BLOQUEIO_INI").setDate(periodo.inicio->value().date());
        q.param("DATA_BLOQUEIO_FIM").setDate(periodo.fim->value().date());
    }
    q.param("CODIGO_EMPRESA").setInteger(empresa);
    q.param("OPERACAO").setInteger(operacaoDocumento(operador, documento));
    if (documentos->isChecked() && documento->text().trimmed().isEmpty()) {
        aviso("Atenção! Favor informar o documento para a opção \"" + operador->currentText() +
              "\".");
        return false;
    }
    q.param("NUMERO_DOCUMENTO").setText(documento->text());
    return true;
}

CodigoBloqueio& TFiltrosBloqueio::adicionaCodigo(QGridLayout* grade, int linha,
                                                 const QString& legenda, const QStringList& nomes) {
    auto c = std::make_unique<CodigoBloqueio>();
    c->campo = campoCodigo(nomes[0], pai_);
    c->botao = botaoPesquisaCodigo(nomes[1], pai_);
    c->descricao = rotuloDescricao(nomes[2], kTodos, pai_);
    grade->addWidget(new QLabel(legenda, pai_), linha, 4);
    grade->addWidget(c->campo, linha, 5);
    grade->addWidget(c->botao, linha, 6);
    grade->addWidget(c->descricao, linha, 7);
    CodigoBloqueio* codigo = c.get();
    connect(c->botao, &QToolButton::clicked, this,
            [this, codigo] { guarded([&] { pesquisaCodigo(*codigo); }); });
    connect(c->campo, &TNumEdit::OnExit, this,
            [this, codigo] { guarded([&] { validaCodigo(*codigo); }); });
    codigos_.push_back(std::move(c));
    return *codigos_.back();
}

void TFiltrosBloqueio::recusaCodigo(CodigoBloqueio& c, const QString& texto) {
    aviso(texto);
    c.descricao->clear();
    if (c.campo->isVisible() && c.campo->isEnabled())
        c.campo->setFocus();
}

bool TFiltrosBloqueio::validaCodigo(CodigoBloqueio& c) {
    if (c.campo->Value() == 0) {
        c.descricao->setText(kTodos);
        return true;
    }
    db::Query q(Data_Base());
    q.setSqlText(sqlResource(c.validacao));
    q.param(c.parametro).setInteger(c.codigo());
    if (c.ligaValidacao)
        c.ligaValidacao(q);
    q.open();
    if (q.isEmpty()) {
        recusaCodigo(c, c.naoCadastrado);
        return false;
    }
    if (const QString recusa = c.recusa ? c.recusa(q) : QString(); !recusa.isEmpty()) {
        recusaCodigo(c, recusa);
        return false;
    }
    c.descricao->setText(q.field(QStringLiteral("DESCRICAO")).asString());
    return true;
}

void TFiltrosBloqueio::pesquisaCodigo(CodigoBloqueio& c) {
    c.campo->setFocus();
    const db::Variant escolhido = F_PesquisaGlobal5->Open(
        sqlResource(c.pesquisa), 1, 2, 3, pgWordSearch, QString(),
        c.valoresPesquisa ? c.valoresPesquisa() : TF_PesquisaGlobal5::Valores{});
    if (escolhido.isNull())
        return;
    c.campo->setValue(escolhido.toDouble());
    validaCodigo(c);
}

bool TFiltrosBloqueio::teclaPesquisa(const QObject* widget) {
    for (const auto& c : codigos_) {
        if (c->campo == widget) {
            c->botao->click();
            return true;
        }
    }
    return false;
}

void TFiltrosBloqueio::limpa() {
    for (const auto& c : codigos_) {
        c->campo->setValue(0);
        c->descricao->setText(kTodos);
    }
    periodo.caixa->setChecked(false);
    for (ui::DateEdit* campo : {periodo.inicio, periodo.fim}) {
        campo->clearValue();
        campo->setEnabled(false);
    }
    documentos->setChecked(false);
    documento->clear();
    documento->setEnabled(false);
    operador->setCurrentIndex(-1);
    operador->setEnabled(false);
    for (QWidget* w :
         std::initializer_list<QWidget*>{periodo.inicio, periodo.fim, operador, documento})
        ui::colourByState(w);
}
