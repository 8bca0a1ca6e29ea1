#pragma once

// Free routines the screens share. Each one that touches the database runs a
// fresh statement on Data_Base and releases it, also on error.

// The station's peripheral settings belong to these routines too.
#include "common/RotinasPeriferico.h"
#include "host/RotinasSessao.h"
#include "platform/db/Variant.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace db {
class Query;
}

// LeParametrosBDE, DataHoraServidor, NomeEmpresa and EmpresaAtual: host/RotinasSessao.h.
db::Variant BuscaValor(const QString& tabela, const QString& campo, const QString& campoChave,
                       const QString& condicao, const db::Variant& valorChave);
void LimpaClausulaIn(int chave);
void GravaClausulaIn(int chave, const db::Variant& valor);
// Many values under one key in one round trip per value column, all or none;
// kinds as for the single value.
void GravaClausulaIn(int chave, const std::vector<db::Variant>& valores);
QString TrocaTexto(const QString& texto, const QString& procura, const QString& troca);
void AlternaFiltroSQL(db::Query& query, const QStringList& filtros, bool ativar);
// The text alone: AlternaFiltroSQL without a query.
QString AlternaSecoesSQL(QString texto, const QStringList& secoes, bool ativar);
// Before a search, in one pass: every section of `todas` off, those of
// `ativas` on; the query's text is set (and its parameters re-read) once.
void AplicaFiltrosSQL(db::Query& query, const QStringList& todas, const QStringList& ativas);
QString NomeEstacao();

namespace ui {
class DataGrid;
}

// Asks for the spreadsheet to write; empty when the user gives up.
QString EscolheArquivoExportacao();
// Writes every row of the grid's view (groups expanded, visible columns, native
// cell types) into an .xlsx or .xls workbook chosen by the user.
void ExportaGridExcel(ui::DataGrid& grid);
