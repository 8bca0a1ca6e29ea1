#pragma once

// What the tabs' block and release actions share.

#include "quality/Operacao.h"

#include <QString>

class QWidget;

namespace db {
class Query;
}

// The keys of the block entry dialog's selection: labels, or whole blocks.
constexpr int ChaveEtiquetas = 1;
constexpr int ChaveBloqueios = 9;

extern const QString SemSelecao;

bool temLinhas(const db::Query& lista);

// The block entry dialog over the keys written; true when it stored.
bool abreBloqueioDetalhe(QWidget* pai, Operacao operacao, int tipoOperacaoDocumento,
                         const QString& documento, long long empresa);
