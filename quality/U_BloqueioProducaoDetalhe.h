#pragma once

#include "host/C_Form5.h"

#include <QHash>
#include <QString>

class QLabel;
class QLineEdit;
class QToolButton;
class TMemo;
class TNumEdit;

namespace db {
class Query;
}

// The block entry dialog: records a block of labels, or a release of labels
// or of whole blocks, for the rows whose ids the caller left in the key table
// (key 1 labels, key 9 blocks).
//
// The caller sets tipoOperacao ("B" block, "D" release), V_CodigoEmpresa and
// V_TipoOperacaoDocumento (0 labels, otherwise blocks), may fill
// Edt_NumeroDocumento for a release, and shows it modally: Accepted means the
// operation was stored and committed; Rejected means nothing was stored, or
// a lost connection left it unconfirmed (the user was told which).
class TF_BloqueioProducaoDetalhe : public TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_BloqueioProducaoDetalhe(QWidget* parent = nullptr);
    ~TF_BloqueioProducaoDetalhe() override;

    QString tipoOperacao = QStringLiteral("B");
    double V_CodigoEmpresa = 0;
    int V_TipoOperacaoDocumento = 0;

    QToolButton* B_Bloquear;
    QLabel* lblSetorResponsavel;
    TNumEdit* edtSetorResponsavel;
    QToolButton* btnSetorResponsavel;
    QLabel* txtSetorResponsavel;
    QLabel* lblMotivoBloqueio;
    TNumEdit* edtMotivoBloqueio;
    QToolButton* btnMotivoBloqueio;
    QLabel* txtMotivoBloqueio;
    QLabel* Label1;
    QLineEdit* Edt_NumeroDocumento;
    QLabel* Lbl_ObservacaoParecer;
    TMemo* Memo_Observacao;
    db::Query* Q_ExecutaBloqueioDesbloqueio;
    db::Query* Q_Transacao;

    void FormCreate() override;
    void FormShow() override;
    void FormKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift) override;
    void btnClick(QToolButton* Sender);
    void edtKeyDown(QWidget* Sender, int& Key);
    void edtExit(TNumEdit* Sender);
    void B_BloquearClick();

    // The internal id found for the code of a field ("SetorResponsavel" or
    // "MotivoBloqueio"); 0 when none.
    qint64 idResolvido(const QString& sufixo) const { return ids_.value(sufixo); }
    // The outcome of the latest validation on leaving a code field.
    bool validou() const { return validou_; }

private:
    void pesquisarCodigo(const QString& lista, QObject* Sender);
    bool validarCodigo(const QString& consulta, QObject* Sender);
    void validarOperacao();
    bool executar();
    void bindExecucao(db::Query& q) const;
    bool bloqueio() const { return tipoOperacao == QLatin1String("B"); }
    void avisar(const QString& texto);
    // The statement that resolves a field's code, and its search list.
    static QString consultaDe(const QString& sufixo);
    static QString listaDe(const QString& sufixo);

    bool validou_ = false;
    QHash<QString, qint64> ids_;
};
