#pragma once

#include "host/C_Form5.h"
#include "platform/db/Variant.h"
#include "quality/CampoCodigo.h"
#include "quality/Operacao.h"

#include <QString>

class QLabel;
class QToolButton;
class TDBEdit;
class TDBMemo;
class TDBNumEdit;
class TDBText;

namespace db {
class Query;
}

// "Detalhes Bloqueio": one block history record of a label, with its user,
// time, sector, reason, document number and observation.
//
// Made by itself the dialog is in edit mode: sector, reason, document and
// observation can be corrected and "&Grava" writes them to the block record
// and every history record of that block, closing with Accepted. The
// quality-control form shows it read-only:
//     dialog->abrir(idHistorico);
//     dialog->setOperacao(Operacao::Bloqueio);
//     dialog->somenteLeitura();
//     dialog->exec();
class TF_BloqueioProducaoDetalheEtiqueta : public TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_BloqueioProducaoDetalheEtiqueta(QWidget* parent = nullptr);
    ~TF_BloqueioProducaoDetalheEtiqueta() override;

    // The type of reason the edit mode accepts (a block's by default).
    Operacao operacao() const { return operacao_; }
    void setOperacao(Operacao operacao) { operacao_ = operacao; }

    // Shows the history record with this id (none when it has no sector or
    // reason any more).
    void abrir(qint64 idHistBloqueioLoteEntrada);
    // Nothing can be changed: inputs and "&Grava" disabled.
    void somenteLeitura();

    void FormShow() override;
    void FormKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift) override;

private:
    // A code field over the record: its code in `coluna`, its description
    // and id written to `colunaDescricao` and `colunaId`.
    CampoCodigo* campoDoRegistro(const RegraCodigo& regra, TDBNumEdit* edt, QToolButton* btn,
                                 TDBText* descricao, const QString& coluna,
                                 const QString& colunaDescricao, const QString& colunaId);
    void B_GravaClick();
    bool editando() const;
    void definir(const QString& campo, const db::Variant& valor);
    void mostrarRegistro();
    void confirmarCodigoEmEdicao();
    // Moves what was typed into the record and binds the correction.
    void prepararGravacao();

    Operacao operacao_ = Operacao::Bloqueio;
    RegraCodigo regraSetor_, regraMotivo_;

    QToolButton* B_Novo;
    QToolButton* B_Grava;
    db::Query* Qr_HistBloqueioLoteEntrada;
    db::Query* Q_ExecutaOperacao;
    TDBText* DBText_Usuario;
    TDBText* DBText_DataOperacao;
    TDBNumEdit* Edt_SetorResponsavel;
    QToolButton* btnSetorResponsavel;
    TDBText* DBText_DescricaoSetor;
    TDBNumEdit* Edt_MotivoBloqueio;
    QToolButton* btnMotivoBloqueio;
    TDBText* DBText_DescricaoMotivo;
    TDBEdit* Edt_NumeroDocumento;
    TDBMemo* DBMemo1;
    CampoCodigo* setor_;
    CampoCodigo* motivo_;
};
