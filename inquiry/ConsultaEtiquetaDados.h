#pragma once

// The label inquiry's statements: the barcode layout, the company's
// label-number flag, the label, its history, its traceability details and
// its addressing moves. The windows bind their fields and lists to the
// queries, which carry the object names of the window's components. They
// read where TBaseLeitura says (a replica when the site has one): each read
// of a barcode layout, a label, its details or its moves chooses the server,
// and what follows from it (the history, the company's flag) reads on the
// same one. A replica that drops mid-read leaves the read to the primary.

#include "platform/db/Variant.h"

#include <QDate>
#include <QObject>
#include <QString>

#include <cstdint>

class TBaseLeitura;

namespace db {
class Database;
class Query;
} // namespace db

// The label number cut out of a barcode by the layout for its length.
struct NumeroCaixaLido {
    bool parametrizado = false; // the layout has a NUMERO_CAIXA item for this length
    bool valido = true;         // false: the text is shorter than the layout needs
    QString numeroCaixa;
};

// Cuts `digitos` characters starting at `posicao` (1-based; below 1 reads
// as 1) out of `dados`; invalid when fewer characters are there.
NumeroCaixaLido recortaNumeroCaixa(const QString& dados, int posicao, int digitos);

class ConsultaEtiquetaDados : public QObject {
    Q_OBJECT
public:
    // History colours (COR).
    enum Cor { Verde = 0, Vermelho = 1, Cinza = 2 };

    explicit ConsultaEtiquetaDados(TBaseLeitura& leitura, QObject* parent = nullptr);
    ~ConsultaEtiquetaDados() override;

    // The queries, children of this object, named Q_ParametoCodigoBarras,
    // Q_LoteEntrada, Q_Operacoes, Q_LoteEntradaDetalhe and Q_Enderecamento.
    db::Query& parametroCodigoBarras() const { return *parametroCodigoBarras_; }
    db::Query& loteEntrada() const { return *loteEntrada_; }
    db::Query& operacoes() const { return *operacoes_; }
    db::Query& loteEntradaDetalhe() const { return *loteEntradaDetalhe_; }
    db::Query& enderecamento() const { return *enderecamento_; }

    // Items of the layout for barcodes of `campoChave` characters: of one
    // related column, or every item with a column when it is empty.
    void abrirParametroCodigoBarras(const QString& colunaRelacionada, int campoChave);
    // IMPRIME_EMPRESA of the company; 0 when it has no row.
    int imprimeEmpresa(const db::Variant& codigoEmpresa);
    // The station's decoding: the NUMERO_CAIXA item for the text's length,
    // longer by the CODIGO_FABRICA digits when the company prints them.
    NumeroCaixaLido numeroCaixa(const QString& dados, const db::Variant& codigoEmpresa);

    // The live and reversed labels with this number (trimmed), one row per
    // line of their production order: the live label first, then by label
    // time, newest first.
    void abrirLoteEntrada(const QString& numeroCaixa);
    // Every event of the labels with this number, newest first.
    void abrirOperacoes(const QString& numeroCaixa);
    void abrirLoteEntradaDetalhe(std::int64_t idLoteEntrada, const QDate& dataAbate);
    void abrirEnderecamento(std::int64_t idLoteEntrada);

private:
    // Opens on the server of this read; `novaLeitura` chooses it again.
    void abrir(db::Query& q, bool novaLeitura);

    TBaseLeitura& leitura_;
    db::Database* base_;
    db::Query* parametroCodigoBarras_;
    db::Query* loteEntrada_;
    db::Query* operacoes_;
    db::Query* loteEntradaDetalhe_;
    db::Query* enderecamento_;
    db::Query* imprimeEmpresa_;
};
