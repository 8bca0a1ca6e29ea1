// The labels tab's actions on ticked rows and on the current label: block,
// release, the label's block detail and the label inquiry.

#include "quality/AbaEtiquetas.h"

#include "common/Rotinas.h"
#include "host/C_Form5.h"
#include "inquiry/U_ConsultaEtiqueta.h"
#include "platform/db/Query.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/RadioGroup.h"
#include "quality/AcoesBloqueio.h"
#include "quality/BarraEmpresa.h"
#include "quality/ListaSelecao.h"
#include "quality/U_BloqueioProducaoDetalheEtiqueta.h"

namespace {

const QString StatusRecusadoBloqueio = QStringLiteral(
    "ATENÇÃO! É necessário selecionar somente Produto(s) com Status (Produzida | Devolvida | "
    "Recepcionada) para realizar esta operação. Por favor verifique.");
const QString StatusRecusadoDesbloqueio = QStringLiteral(
    "ATENÇÃO! É necessário selecionar somente Produto(s) com Status (Produzida | Devolvida | "
    "Recepcionada) para realizar esta operação.");

} // namespace

// The tests go from the cheapest to the one that writes: rows, ticks, a consistent selection, then
// the keys. The keys are already stored when the user is asked to confirm; after a "no" they stay
// until the next run clears them.
void AbaEtiquetas::bloquear() {
    if (!temLinhas(*etiquetas_))
        return;
    if (lista_->contarSelecionados() == 0)
        return ambiente_.avisa(SemSelecao);
    if (!validarSelecao(Operacao::Bloqueio))
        return;
    if (!carregarChavesSelecionadas(Operacao::Bloqueio))
        return ambiente_.avisa(StatusRecusadoBloqueio);
    if (!ambiente_.confirma(QStringLiteral("Confirma o Bloqueio dos Produtos selecionados?")))
        return;
    // The search is repeated only when the dialog stored, because the rows' block state is then
    // out of date.
    if (abreBloqueioDetalhe(window(), Operacao::Bloqueio, 0, QString(), ambiente_.empresa.codigo()))
        ambiente_.localizar();
}

// Takes the same path as bloquear. For a release carregarChavesSelecionadas fails only when it
// finds no ticked row, since BLOQUEAVEL is tested for blocks alone.
void AbaEtiquetas::desbloquear() {
    if (!temLinhas(*etiquetas_))
        return;
    if (lista_->contarSelecionados() == 0)
        return ambiente_.avisa(SemSelecao);
    if (!validarSelecao(Operacao::Desbloqueio))
        return;
    if (!carregarChavesSelecionadas(Operacao::Desbloqueio))
        return ambiente_.avisa(StatusRecusadoDesbloqueio);
    if (!ambiente_.confirma(
            QStringLiteral("Confirma o Desbloqueio do(s) Produto(s) selecionado(s)?")))
        return;
    if (abreBloqueioDetalhe(window(), Operacao::Desbloqueio, 0, QString(),
                            ambiente_.empresa.codigo()))
        ambiente_.localizar();
}

// Refuses (with its warning) a selection the operation cannot act on.
bool AbaEtiquetas::validarSelecao(Operacao operacao) {
    db::Query& q = *etiquetas_;
    // A closed query has nothing to refuse; bloquear and desbloquear have already returned in that
    // case.
    if (!q.active())
        return true;
    const int marca = q.fieldIndex(QStringLiteral("SELECIONADO"));
    const int situacao = q.fieldIndex(QStringLiteral("SITUACAO_BLOQUEIO"));
    const int documento = q.fieldIndex(QStringLiteral("NUMERO_DOCUMENTO"));
    // SITUACAO_BLOQUEIO 1 counts as blocked and any other value as free, so ticked rows with 1, 1
    // and 0 give two blocked and one free.
    int bloqueadas = 0, livres = 0, comDocumento = 0;
    for (int row : lista_->linhasVisiveis()) {
        if (q.number(row, marca) != 1)
            continue;
        (q.number(row, situacao) == 1 ? bloqueadas : livres)++;
        if (!q.text(row, documento).trimmed().isEmpty())
            ++comDocumento;
    }
    const bool bloqueio = operacao == Operacao::Bloqueio;
    QString recusa;
    // The mixed selection is refused first, so the later tests deal with ticks of one kind. Two
    // blocked and one free are refused for both operations; two blocked alone are refused for a
    // block, and pass for a release unless one of them has a document number.
    if (bloqueadas > 0 && livres > 0)
        recusa = QStringLiteral("Não é permitido selecionar etiquetas Bloqueadas e Desbloqueadas "
                                "ao mesmo tempo! Por favor, refaça a seleção!");
    else if (bloqueio && bloqueadas > 0)
        recusa = QStringLiteral("Para utilizar o botão \"Bloquear\" é necessário selecionar "
                                "registros desbloqueados! Por favor, refaça a seleção!");
    else if (!bloqueio && livres > 0)
        recusa = QStringLiteral("Para utilizar o botão \"Desbloquear\" é necessário selecionar "
                                "registros bloqueados! Por favor, refaça a seleção!");
    else if (!bloqueio && comDocumento > 0)
        recusa =
            QStringLiteral("Para desbloquear etiquetas que possuem Número de Documento, "
                           "utilize a aba Documentos Bloqueados! Por favor, refaça a seleção!");
    if (recusa.isEmpty())
        return true;
    ambiente_.avisa(recusa);
    return false;
}

// Writes the ticked labels' keys; false when none, or when a block meets a
// label the server's rule says may not be blocked.
bool AbaEtiquetas::carregarChavesSelecionadas(Operacao operacao) {
    // Both sets are cleared although only the labels are written here, so that no whole blocks
    // from an earlier selection remain beside them.
    LimpaClausulaIn(ChaveEtiquetas);
    LimpaClausulaIn(ChaveBloqueios);
    // Every row of the list counts, also those a grid filter hides.
    db::Query& q = *etiquetas_;
    const int marca = q.fieldIndex(QStringLiteral("SELECIONADO"));
    const int id = q.fieldIndex(QStringLiteral("ID_LOTE_ENTRADA"));
    const int bloqueavel = q.fieldIndex(QStringLiteral("BLOQUEAVEL"));
    std::vector<db::Variant> chaves;
    // Rows count from 0, so -1 stands for no refusal.
    int recusada = -1;
    for (int row = 0; row < q.recordCount(); ++row) {
        if (q.number(row, marca) != 1)
            continue;
        // The first label that may not be blocked ends the loop. With rows 0, 3 and 5 ticked and
        // row 3 refused, only the key of row 0 is written, and the false result keeps the caller
        // from opening the dialog.
        if (operacao == Operacao::Bloqueio && q.number(row, bloqueavel) != 1) {
            recusada = row;
            break;
        }
        chaves.emplace_back(q.number(row, id));
    }
    GravaClausulaIn(ChaveEtiquetas, chaves);
    // A refused label becomes the current row, so the user sees which one.
    if (recusada >= 0) {
        q.moveTo(recusada);
        return false;
    }
    return !chaves.empty();
}

// Shows the block that the current row names in ID_HIST_BLOQUEIO_LOTE_ENTRADA, ticked or not. The
// dialog is loaded first and then set to read-only.
void AbaEtiquetas::detalheBloqueioClick() {
    db::Query& q = *etiquetas_;
    if (!temLinhas(q))
        return;
    auto dialogo = TF_Single_Form5::create<TF_BloqueioProducaoDetalheEtiqueta>(window());
    dialogo->abrir(
        static_cast<qint64>(q.field(QStringLiteral("ID_HIST_BLOQUEIO_LOTE_ENTRADA")).asFloat()));
    dialogo->setOperacao(Operacao::Bloqueio);
    dialogo->somenteLeitura();
    if (dialogo->exec() == QDialog::Accepted)
        ambiente_.localizar();
}

// Hands the current row's NUMERO_CAIXA to the inquiry as text. The inquiry's outcome is not used,
// and no new search follows.
void AbaEtiquetas::consultaEtiqueta() {
    db::Query& q = *etiquetas_;
    if (!temLinhas(q))
        return;
    auto consulta = TF_Single_Form5::create<TF_ConsultaEtiqueta>(window());
    consulta->AbrirFormModoConsulta(q.field(QStringLiteral("NUMERO_CAIXA")).asString());
}
