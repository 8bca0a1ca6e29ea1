#pragma once

#include "host/C_Form5.h"
#include "quality/Operacao.h"

#include <QString>

class CampoCodigo;
class QGridLayout;
class QLabel;
class QLineEdit;
class QToolButton;
class TMemo;
struct RegraCodigo;

namespace db {
class Query;
}

// The block entry dialog: records a block of labels, or a release of labels
// or of whole blocks, for the rows whose ids the caller left in the key table
// (key 1 labels, key 9 blocks).
//
// The caller sets the operation (a block by default), V_CodigoEmpresa and
// V_TipoOperacaoDocumento (0 labels, otherwise blocks), may give the document
// number of a release, and shows it modally: Accepted means the operation was
// stored and committed; Rejected means nothing was stored, or a lost
// connection left it unconfirmed (the user was told which).
class TF_BloqueioProducaoDetalhe : public TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_BloqueioProducaoDetalhe(QWidget* parent = nullptr);
    ~TF_BloqueioProducaoDetalhe() override;

    double V_CodigoEmpresa = 0;
    int V_TipoOperacaoDocumento = 0;

    Operacao operacao() const { return operacao_; }
    void setOperacao(Operacao operacao) { operacao_ = operacao; }
    void setNumeroDocumento(const QString& documento);

    void FormCreate() override;
    void FormShow() override;
    void FormKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift) override;

    // The internal id found for the code of a field ("SetorResponsavel" or
    // "MotivoBloqueio"); 0 when none.
    qint64 idResolvido(const QString& campo) const;
    // The outcome of the latest validation of a code field.
    bool validou() const { return validou_; }

private:
    void B_BloquearClick();
    void validarOperacao();
    bool executar();
    void bindExecucao(db::Query& q) const;
    bool bloqueio() const { return operacao_ == Operacao::Bloqueio; }
    void avisar(const QString& texto);
    CampoCodigo* adicionaCampo(const RegraCodigo& regra, QGridLayout* grade, int linha, qint64& id);

    Operacao operacao_ = Operacao::Bloqueio;
    bool validou_ = false;
    qint64 idSetor_ = 0;
    qint64 idMotivo_ = 0;

    QToolButton* B_Bloquear;
    CampoCodigo* setor_;
    CampoCodigo* motivo_;
    QLabel* Label1;
    QLineEdit* Edt_NumeroDocumento;
    QLabel* Lbl_ObservacaoParecer;
    TMemo* Memo_Observacao;
    db::Query* Q_ExecutaBloqueioDesbloqueio;
    db::Query* Q_Transacao;
};
