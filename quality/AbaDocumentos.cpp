/*
 * Builds the filters and list of blocked documents and fills in the parameters, release rule and
 * detail that AbaBloqueios calls for. Sector and reason are set up as codes with their own lookup,
 * validating statement and refusal, and the tab keeps a pointer to both to bind their values when
 * the query opens. The constructor calls liga last, once filters and list are there.
 */
#include "quality/AbaDocumentos.h"

#include "common/C_PesquisaGlobal5.h"
#include "host/C_Form5.h"
#include "platform/db/Query.h"
#include "quality/FiltrosBloqueio.h"
#include "quality/ListaSelecao.h"
#include "quality/ListasBloqueioProducao.h"
#include "quality/Operacao.h"
#include "quality/U_BloqueioProducaoDetalheDocumento.h"

#include <QGridLayout>
#include <QVBoxLayout>

using db::Variant;

AbaDocumentos::AbaDocumentos(AmbienteAba ambiente, QWidget* parent)
    : AbaBloqueios(std::move(ambiente), "TbS_DocumentosBloqueados", "Qr_Bloqueio_Lote_Entrada",
                   "lista_documentos_bloqueados.sql", parent) {
    auto* painel = new QWidget(this);
    painel->setObjectName("Pnl_DadosDocumento");
    auto* grade = new QGridLayout(painel);
    grade->setContentsMargins(0, 0, 0, 0);
    auto* filtros = new TFiltrosBloqueio(
        grade, 0, {"CkB_DataBloqueio", "Label4", "Edt_DataBloqueioInicio", "Edt_DataBloqueioFinal"},
        "Data Bloqueio", {"CkB_Documentos", "Label13", "ComboOperador", "Edt_Documento"}, lista(),
        painel);
    montaSetorMotivo(*filtros, grade);
    grade->setColumnStretch(8, 1);
    pagina()->addWidget(painel);
    liga(filtros, listaDocumentosBloqueados(lista(), this, pagina()));
}

// Sector and reason of the blocked documents: active ones, blocking reasons only.
void AbaDocumentos::montaSetorMotivo(TFiltrosBloqueio& filtros, QGridLayout* grade) {
    CodigoBloqueio& setor = filtros.adicionaCodigo(
        grade, 0, "Setor Responsável",
        {"edtSetorResponsavel", "btnSetorResponsavel", "Lbl_SetorResponsavel"});
    setor.pesquisa = "lista_setor.sql";
    setor.validacao = "etiqueta_setor.sql";
    setor.parametro = "CODIGO_SETOR";
    setor.naoCadastrado = "Setor Responsável inválido ou não cadastrado.";
    // The refusal is the returned text; an empty string lets the sector through.
    setor.recusa = [](db::Query& q) {
        return q.field("ATIVO").asInteger() == 0
                   ? "Setor Responsável " + q.field("DESCRICAO").asString() + " inativo no sistema."
                   : QString();
    };
    setor_ = &setor;

    CodigoBloqueio& motivo =
        filtros.adicionaCodigo(grade, 1, "Motivo Bloqueio",
                               {"edtMotivoBloqueio", "btnMotivoBloqueio", "Lbl_MotivoBloqueio"});
    motivo.pesquisa = "lista_motivo.sql";
    // The lookup is limited to blocking reasons, and the refusal below tests the same operation,
    // since a code can be typed without the lookup.
    motivo.valoresPesquisa = [] {
        return TF_PesquisaGlobal5::Valores{
            {"TIPO_OPERACAO", Variant(codigoOperacao(Operacao::Bloqueio))}};
    };
    motivo.validacao = "etiqueta_motivo.sql";
    motivo.parametro = "CODIGO_MOTIVO_BLOQUEIO";
    motivo.naoCadastrado = "Motivo Bloqueio inválido ou não cadastrado.";
    motivo.recusa = [](db::Query& q) {
        const QString nome = "Motivo Bloqueio " + q.field("DESCRICAO").asString();
        // Inactive is tested first, so an inactive reason of another type is reported as inactive.
        if (q.field("ATIVO").asInteger() == 0)
            return nome + " inativo no sistema.";
        if (operacaoDoCodigo(q.field("TIPO").asString()) != Operacao::Bloqueio)
            return nome + " não é do tipo de Bloqueio.";
        return QString();
    };
    motivo_ = &motivo;
}

void AbaDocumentos::ligaParametros(db::Query& q) {
    // A code left empty is bound as 0, so the statement has to accept 0 as no filter.
    q.param("CODIGO_SETOR").setInteger(setor_->codigo());
    q.param("CODIGO_MOTIVO_BLOQUEIO").setInteger(motivo_->codigo());
    // Read at each open from what preparaExibicao stored; until then the setting is false and goes
    // in as 0.
    q.param("ATIVA_BLOQUEIO_DEVOLUCAO").setInteger(parametros().ativaBloqueioDevolucao ? 1 : 0);
}

// A document may be released while its first block is dated.
bool AbaDocumentos::liberavel(db::Query& q) const {
    // isEmpty guards the read of row 0. A dated first row offers the release and a null date does
    // not, whatever the later rows hold.
    return !q.isEmpty() && !q.value(0, q.fieldIndex("DATA_BLOQUEIO")).isNull();
}

bool AbaDocumentos::detalheLiberou() {
    auto detalhe = TF_Single_Form5::create<TF_BloqueioProducaoDetalheDocumento>(window());
    detalhe->abrir(lista().field("ID_BLOQUEIO_LOTE_ENTRADA").value().toInt64());
    detalhe->prepararDesbloqueio();
    // Accepted stands for a release made in the detail: it makes detalheClick search again, while
    // a cancelled dialog leaves the list as it is.
    return detalhe->exec() == QDialog::Accepted;
}
