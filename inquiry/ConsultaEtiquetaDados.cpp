/*
 * Runs the label inquiry's statements on the server that the reading source picks. Each opening
 * method closes its query, binds the parameters and goes through abrir, which either asks for a
 * server again or stays on base_, the one used last. As base_ is shared by the queries, the order
 * of calls matters: a history belongs to the label opened just before it. numeroCaixa chains three
 * such reads to cut the label number out of a barcode.
 */
#include "inquiry/ConsultaEtiquetaDados.h"

#include "common/SqlResource.h"
#include "host/BaseLeitura.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"

#include <algorithm>

// With posicao 3 and digitos 5 the cut starts at index 2: a text of 6 characters has only 4 left
// and is invalid, one of 7 yields its last 5. With digitos 0 the length test is skipped and the
// result is valid but empty.
NumeroCaixaLido recortaNumeroCaixa(const QString& dados, int posicao, int digitos) {
    NumeroCaixaLido lido;
    const int inicio = std::max(posicao, 1) - 1;
    if (digitos > 0 && dados.size() - inicio < digitos) {
        lido.valido = false;
        return lido;
    }
    lido.numeroCaixa = dados.mid(inicio, std::max(digitos, 0));
    return lido;
}

ConsultaEtiquetaDados::ConsultaEtiquetaDados(TBaseLeitura& leitura, QObject* parent)
    : QObject(parent)
    , leitura_(leitura)
    , base_(&leitura.principal()) {
    // The object name and the resource name are separate because they differ for the last query.
    // The queries start on the primary and are owned by this object.
    const auto consulta = [&](const char* nome, const char* recurso) {
        auto* q = new db::Query(*base_, this);
        q->setObjectName(QLatin1String(nome));
        q->setSqlText(sqlResource(QLatin1String(recurso) + QStringLiteral(".sql")));
        return q;
    };
    parametroCodigoBarras_ = consulta("Q_ParametoCodigoBarras", "Q_ParametoCodigoBarras");
    loteEntrada_ = consulta("Q_LoteEntrada", "Q_LoteEntrada");
    operacoes_ = consulta("Q_Operacoes", "Q_Operacoes");
    loteEntradaDetalhe_ = consulta("Q_LoteEntradaDetalhe", "Q_LoteEntradaDetalhe");
    enderecamento_ = consulta("Q_Enderecamento", "Q_Enderecamento");
    imprimeEmpresa_ = consulta("Q_ImprimeEmpresa", "ImprimeEmpresa");
}

ConsultaEtiquetaDados::~ConsultaEtiquetaDados() = default;

void ConsultaEtiquetaDados::abrir(db::Query& q, bool novaLeitura) {
    if (novaLeitura)
        base_ = &leitura_.escolher();
    // Set on each opening, since base_ may have moved since this query last ran.
    q.setDatabase(*base_);
    try {
        q.open();
    } catch (const db::ConnectionLost& e) {
        // On the primary there is no other server to turn to, so the caller gets the exception.
        if (base_ == &leitura_.principal())
            throw;
        // base_ itself moves to the primary, so the follow-up reads that do not choose again go
        // there too. A second failure, now on the primary, is passed on.
        leitura_.falhou(e);
        base_ = &leitura_.principal();
        q.setDatabase(*base_);
        q.open();
    }
}

void ConsultaEtiquetaDados::abrirParametroCodigoBarras(const QString& colunaRelacionada,
                                                       int campoChave) {
    db::Query& q = *parametroCodigoBarras_;
    q.close();
    q.param(QStringLiteral("campo_chave")).setInteger(campoChave);
    q.param(QStringLiteral("coluna_relacionada")).setText(colunaRelacionada);
    abrir(q, true);
}

int ConsultaEtiquetaDados::imprimeEmpresa(const db::Variant& codigoEmpresa) {
    db::Query& q = *imprimeEmpresa_;
    q.close();
    q.param(QStringLiteral("codigo_empresa")).setValue(codigoEmpresa);
    abrir(q, false);
    const int valor = q.isEmpty() ? 0 : q.field(QStringLiteral("IMPRIME_EMPRESA")).asInteger();
    q.close();
    return valor;
}

NumeroCaixaLido ConsultaEtiquetaDados::numeroCaixa(const QString& dados,
                                                   const db::Variant& codigoEmpresa) {
    db::Query& layout = *parametroCodigoBarras_;
    // Reads whichever item the layout query holds at that moment, so the same call means different
    // things before and after the query is reopened.
    const auto item = [&](const char* campo) {
        return layout.isEmpty() ? 0 : layout.field(QLatin1String(campo)).asInteger();
    };
    abrirParametroCodigoBarras(QStringLiteral("NUMERO_CAIXA"), int(dados.size()));
    // Kept now, because the next opening replaces the NUMERO_CAIXA row.
    const bool parametrizado = !layout.isEmpty();
    int digitos = item("QTD_DIGITOS");
    const int posicao = item("POSICAO");
    abrirParametroCodigoBarras(QStringLiteral("CODIGO_FABRICA"), int(dados.size()));
    // With 10 digits for NUMERO_CAIXA and 4 for CODIGO_FABRICA, a company whose flag is 1 gets 14
    // characters, still cut from the NUMERO_CAIXA position.
    if (imprimeEmpresa(codigoEmpresa) == 1)
        digitos += item("QTD_DIGITOS");
    NumeroCaixaLido lido = recortaNumeroCaixa(dados, posicao, digitos);
    lido.parametrizado = parametrizado;
    return lido;
}

void ConsultaEtiquetaDados::abrirLoteEntrada(const QString& numeroCaixa) {
    db::Query& q = *loteEntrada_;
    q.close();
    q.param(QStringLiteral("numero_caixa")).setText(numeroCaixa.trimmed());
    abrir(q, true);
}

void ConsultaEtiquetaDados::abrirOperacoes(const QString& numeroCaixa) {
    db::Query& q = *operacoes_;
    q.close();
    q.param(QStringLiteral("NUMERO_CAIXA")).setText(numeroCaixa);
    // Stays on the server that answered the label, so label and history come from the same data.
    abrir(q, false);
}

void ConsultaEtiquetaDados::abrirLoteEntradaDetalhe(std::int64_t idLoteEntrada,
                                                    const QDate& dataAbate) {
    db::Query& q = *loteEntradaDetalhe_;
    q.close();
    q.param(QStringLiteral("id_lote_entrada")).setInteger(idLoteEntrada);
    q.param(QStringLiteral("data_abate")).setDate(dataAbate);
    abrir(q, true);
}

void ConsultaEtiquetaDados::abrirEnderecamento(std::int64_t idLoteEntrada) {
    db::Query& q = *enderecamento_;
    q.close();
    q.param(QStringLiteral("id_lote_entrada")).setInteger(idLoteEntrada);
    abrir(q, true);
}
