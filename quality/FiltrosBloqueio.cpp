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
    return componente->codigo().value_or(-1);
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
    CodigoBloqueio* codigo = c.get();
    codigo->nomes = {nomes[0], nomes[1], nomes[2], QString()};
    codigo->legenda = legenda;
    codigo->vazio = kTodos;
    codigo->parametro.clear(); // the tab names it
    // A child of the filters: it goes with the rule it reads.
    auto* componente = new CampoCodigo(*codigo, pai_);
    componente->setParent(this);
    componente->aviso = [this](const QString& texto) { aviso(texto); };
    componente->valoresPesquisa = [codigo] {
        return codigo->valoresPesquisa ? codigo->valoresPesquisa() : CampoCodigo::Valores{};
    };
    componente->ligaValidacao = [codigo](db::Query& q) {
        if (codigo->ligaValidacao)
            codigo->ligaValidacao(q);
    };
    componente->ligaEventos();
    codigo->componente = componente;
    codigo->campo = componente->numero();
    codigo->botao = componente->botao();
    codigo->descricao = componente->descricao();
    grade->addWidget(componente->legenda(), linha, 4);
    grade->addWidget(codigo->campo, linha, 5);
    grade->addWidget(codigo->botao, linha, 6);
    grade->addWidget(codigo->descricao, linha, 7);
    codigos_.push_back(std::move(c));
    return *codigos_.back();
}

bool TFiltrosBloqueio::validaCodigo(CodigoBloqueio& c) {
    return c.componente->valida() != CampoCodigo::Resultado::Recusado;
}

void TFiltrosBloqueio::pesquisaCodigo(CodigoBloqueio& c) {
    c.componente->pesquisa();
}

bool TFiltrosBloqueio::teclaPesquisa(const QObject* widget) {
    for (const auto& c : codigos_) {
        if (c->campo == widget) {
            c->componente->teclaPesquisa();
            return true;
        }
    }
    return false;
}

void TFiltrosBloqueio::limpa() {
    for (const auto& c : codigos_)
        c->componente->limpa();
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
