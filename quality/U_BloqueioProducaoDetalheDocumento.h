#pragma once

#include "host/C_Form5.h"
#include "quality/CampoCodigo.h"
#include "quality/Operacao.h"

#include <QString>

class QGroupBox;
class QHBoxLayout;
class QLabel;
class QToolButton;
class QVBoxLayout;
class TDBEdit;
class TDBMemo;
class TDBText;

namespace db {
class Query;
}
namespace ui {
class DataGrid;
}

// "Detalhes Bloqueio" of a blocked document: one open block record with the
// labels it holds. "&Desbloquear" releases the whole block with the sector,
// reason and opinion typed here; "&Grava" corrects the block's document
// number, observation and opinion. Both end the modal run with Accepted when
// stored (or when another station released the block meanwhile, so that the
// caller searches again), Rejected otherwise.
//
// The blocked-documents tab opens it as:
//     dialog->abrir(idBloqueio);
//     dialog->prepararDesbloqueio();
//     if (dialog->exec() == QDialog::Accepted) search again;
class TF_BloqueioProducaoDetalheDocumento : public TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_BloqueioProducaoDetalheDocumento(QWidget* parent = nullptr);
    ~TF_BloqueioProducaoDetalheDocumento() override;

    // A release (the default): the labels listed; a block: no release button, no labels.
    Operacao operacao() const { return operacao_; }
    void setOperacao(Operacao operacao) { operacao_ = operacao; }

    // Shows the block with this id, in edit state so that the opinion can be
    // typed (nothing when the block does not qualify any more).
    void abrir(qint64 idBloqueioLoteEntrada);
    // As the quality-control form shows it: document number and observation
    // read-only, a release, maximized, "&Grava" disabled.
    void prepararDesbloqueio();

    void FormShow() override;
    void FormKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift) override;

protected:
    // The refusals of a release whose fields are missing, as each dialog words them.
    struct AvisosDesbloqueio {
        QString setor, motivo, parecerVazio, parecerCurto;
    };

    // For a dialog built on this one: its name and the statements of its block
    // record and of its release.
    TF_BloqueioProducaoDetalheDocumento(QWidget* parent, const QString& nome,
                                        const QString& sqlRegistro, const QString& sqlDesbloqueio);

    virtual void B_DesbloqueioClick();
    virtual void Qr_Lote_EntradaAfterOpen();

    // The block's id as the record was asked for (also when it came back empty).
    qint64 idBloqueio() const;
    // The release's own checks in order, then both codes as their exits check
    // them; a refusal has been shown and throws Abort.
    void conferirDesbloqueio(const AvisosDesbloqueio& avisos);
    // Posts the record and runs the statement in a transaction; closes the
    // dialog with the outcome. With avisarLiberado, a block found released
    // after a failure is reported as such and closes with Accepted.
    void executar(db::Query& operacao, bool avisarLiberado);
    // Shows a refusal, puts the focus on the field concerned and throws Abort.
    [[noreturn]] void recusar(const QString& aviso, QWidget* foco);
    [[noreturn]] void recusar(const QString& aviso, CampoCodigo& campo);

    // The correction refuses an opinion of 10 characters or fewer (an empty one passes).
    bool exigeParecerNaCorrecao_ = true;

    db::Query* Qr_HistBloqueioLoteEntrada; // the block record, one row
    db::Query* Qr_Lote_Entrada;            // its labels
    db::Query* Q_ExecutaOperacao;          // the release
    QGroupBox* GroupBox_Bloqueio;
    ui::DataGrid* Grid_LoteEntrada;
    QHBoxLayout* cabecalho_; // the block group and whatever a derived dialog puts beside it
    QVBoxLayout* areaGrade_; // the label grid and whatever goes under it

private:
    void construir(const QString& sqlRegistro, const QString& sqlDesbloqueio);
    void construirLiberacao(QWidget* corpo, QVBoxLayout* coluna);
    void ligarEventos();
    void B_GravaClick();
    void Qr_Lote_EntradaBeforeOpen();
    bool editando() const;
    void bindOperacao(db::Query& q);
    bool informarLiberado();

    Operacao operacao_ = Operacao::Desbloqueio;
    RegraCodigo regraSetor_, regraMotivo_;

    QToolButton* B_Novo;
    QToolButton* B_Grava;
    QToolButton* B_Desbloqueio;
    db::Query* Q_CorrigeBloqueio; // the correction
    TDBText* DBText_UsuarioBloqueio;
    TDBText* DBText_DataBloqueio;
    TDBText* DBText_SetorBloqueador;
    TDBText* DBText_MotivoBloqueador;
    TDBEdit* Edt_NumeroDocumento;
    TDBMemo* DBMemo1;
    CampoCodigo* setor_;
    CampoCodigo* motivo_;
    QLabel* Label_Parecer;
    TDBMemo* DBMemo2;
};
