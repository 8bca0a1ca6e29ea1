// The quality-control form's actions on ticked rows and on the current label
// (TF_BloqueioProducao, U_BloqueioProducao.h): block, release, the label's
// block detail and the label inquiry.

#include "quality/U_BloqueioProducao.h"

#include "common/NumEdit.h"
#include "common/Rotinas.h"
#include "inquiry/U_ConsultaEtiqueta.h"
#include "platform/db/Query.h"
#include "platform/ui/DataGrid.h"
#include "quality/U_BloqueioProducaoDetalhe.h"
#include "quality/U_BloqueioProducaoDetalheEtiqueta.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QToolButton>

namespace {

constexpr int ChaveEtiquetas = 1;
constexpr int ChaveBloqueios = 9;

const QString SemSelecao =
    QStringLiteral("ATENÇÃO! É necessário selecionar as Etiquetas para realizar esta operação!");
const QString StatusRecusadoBloqueio = QStringLiteral(
    "ATENÇÃO! É necessário selecionar somente Produto(s) com Status (Produzida | Devolvida | "
    "Recepcionada) para realizar esta operação. Por favor verifique.");
const QString StatusRecusadoDesbloqueio = QStringLiteral(
    "ATENÇÃO! É necessário selecionar somente Produto(s) com Status (Produzida | Devolvida | "
    "Recepcionada) para realizar esta operação.");

bool statusBloqueavel(const QString& status) {
    const QString s = status.toUpper();
    return s == QLatin1String("PRODUZIDA") || s == QLatin1String("DEVOLVIDA") ||
           s == QLatin1String("RECEPCIONADA");
}

bool temLinhas(const db::Query& q) {
    return q.active() && !q.isEmpty();
}

} // namespace

void TF_BloqueioProducao::B_BloquearClick() {
    if (!temLinhas(*Q_LoteEntrada))
        return;
    if (lista(AbaEtiquetas).contarSelecionados() == 0)
        return avisa(SemSelecao);
    if (!validarSelecao(QStringLiteral("B")))
        return;
    if (!carregarChavesSelecionadas(QStringLiteral("B")))
        return avisa(StatusRecusadoBloqueio);
    if (!confirma(QStringLiteral("Confirma o Bloqueio dos Produtos selecionados?")))
        return;
    abreBloqueioDetalhe(QStringLiteral("B"), 0, QString());
}

void TF_BloqueioProducao::B_DesbloquearClick() {
    const int aba = abaAtiva();
    TListaSelecao& l = lista(aba);
    if (!temLinhas(*l.query))
        return;
    const int selecionados = l.contarSelecionados();
    if (selecionados == 0)
        return avisa(SemSelecao);
    if (!validarSelecao(QStringLiteral("D")))
        return;
    if (!carregarChavesSelecionadas(QStringLiteral("D")))
        return avisa(StatusRecusadoDesbloqueio);
    const bool etiquetas = aba == AbaEtiquetas;
    if (!confirma(
            etiquetas
                ? QStringLiteral("Confirma o Desbloqueio do(s) Produto(s) selecionado(s)?")
                : QStringLiteral("Confirma o Desbloqueio do(s) Documento(s) selecionado(s)?")))
        return;
    // One ticked block names the release's document; several leave it to the user.
    const QString documento = !etiquetas && selecionados == 1
                                  ? l.query->field(QStringLiteral("NUMERO_DOCUMENTO")).asString()
                                  : QString();
    abreBloqueioDetalhe(QStringLiteral("D"), etiquetas ? 0 : 1, documento);
}

void TF_BloqueioProducao::abreBloqueioDetalhe(const QString& operacao, int tipoOperacaoDocumento,
                                              const QString& documento) {
    auto dialogo = TF_Single_Form5::create<TF_BloqueioProducaoDetalhe>(this);
    dialogo->setOperacao(operacaoDoCodigo(operacao).value_or(Operacao::Bloqueio));
    if (!documento.isEmpty())
        dialogo->setNumeroDocumento(documento);
    dialogo->V_CodigoEmpresa = edtEmpresa->Value();
    dialogo->V_TipoOperacaoDocumento = tipoOperacaoDocumento;
    if (dialogo->exec() == QDialog::Accepted)
        B_LocalizarClick();
}

bool TF_BloqueioProducao::validarSelecao(const QString& modo) {
    db::Query& q = *Q_LoteEntrada;
    if (!q.active())
        return true;
    const int marca = q.fieldIndex(QStringLiteral("SELECIONADO"));
    const int situacao = q.fieldIndex(QStringLiteral("SITUACAO_BLOQUEIO"));
    const int documento = q.fieldIndex(QStringLiteral("NUMERO_DOCUMENTO"));
    int bloqueadas = 0, livres = 0, comDocumento = 0;
    for (int row : cxGridLoteEntrada->visibleRows()) {
        if (q.number(row, marca) != 1)
            continue;
        (q.number(row, situacao) == 1 ? bloqueadas : livres)++;
        if (!q.text(row, documento).trimmed().isEmpty())
            ++comDocumento;
    }
    const bool bloqueio = modo == QLatin1String("B");
    QString recusa;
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
    avisa(recusa);
    return false;
}

bool TF_BloqueioProducao::carregarChavesSelecionadas(const QString& modo) {
    LimpaClausulaIn(ChaveEtiquetas);
    LimpaClausulaIn(ChaveBloqueios);
    if (abaAtiva() != AbaEtiquetas) {
        std::vector<db::Variant> chaves;
        for (double id : lista(abaAtiva()).chavesSelecionadas())
            chaves.emplace_back(id);
        GravaClausulaIn(ChaveBloqueios, chaves);
        return !chaves.empty();
    }

    // Every row of the list counts, also those a grid filter hides.
    db::Query& q = *Q_LoteEntrada;
    const int marca = q.fieldIndex(QStringLiteral("SELECIONADO"));
    const int id = q.fieldIndex(QStringLiteral("ID_LOTE_ENTRADA"));
    const int status = q.fieldIndex(QStringLiteral("STATUS"));
    const bool bloqueio = modo == QLatin1String("B");
    std::vector<db::Variant> chaves;
    int recusada = -1;
    for (int row = 0; row < q.recordCount(); ++row) {
        if (q.number(row, marca) != 1)
            continue;
        if (bloqueio && !statusBloqueavel(q.text(row, status))) {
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

void TF_BloqueioProducao::Spb_DetalhesBloqueioClick() {
    db::Query& q = *Q_LoteEntrada;
    if (!temLinhas(q))
        return;
    auto dialogo = TF_Single_Form5::create<TF_BloqueioProducaoDetalheEtiqueta>(this);
    dialogo->abrir(
        static_cast<qint64>(q.field(QStringLiteral("ID_HIST_BLOQUEIO_LOTE_ENTRADA")).asFloat()));
    dialogo->setOperacao(Operacao::Bloqueio);
    dialogo->somenteLeitura();
    if (dialogo->exec() == QDialog::Accepted)
        B_LocalizarClick();
}

void TF_BloqueioProducao::B_ConsultaEtiquetaClick() {
    db::Query& q = *Q_LoteEntrada;
    if (!temLinhas(q))
        return;
    auto consulta = TF_Single_Form5::create<TF_ConsultaEtiqueta>(this);
    consulta->AbrirFormModoConsulta(q.field(QStringLiteral("NUMERO_CAIXA")).asString());
}

bool TF_BloqueioProducao::confirma(const QString& pergunta) {
    return QMessageBox::question(this, windowTitle(), pergunta,
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}
