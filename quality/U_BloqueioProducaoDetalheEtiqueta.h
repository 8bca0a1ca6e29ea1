#pragma once

#include "host/C_Form5.h"
#include "platform/db/Variant.h"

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
//     dialog->V_TipoOperacao = "B";
//     dialog->somenteLeitura();
//     dialog->exec();
class TF_BloqueioProducaoDetalheEtiqueta : public TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_BloqueioProducaoDetalheEtiqueta(QWidget* parent = nullptr);
    ~TF_BloqueioProducaoDetalheEtiqueta() override;

    // The type of reason ("B" or "D") the edit mode accepts.
    QString V_TipoOperacao = QStringLiteral("B");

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

    // Shows the history record with this id (none when it has no sector or
    // reason any more).
    void abrir(qint64 idHistBloqueioLoteEntrada);
    // Nothing can be changed: inputs and "&Grava" disabled.
    void somenteLeitura();

    void FormShow() override;
    void FormKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift) override;
    void btnSetorResponsavelClick();
    void btnMotivoBloqueioClick();
    void Edt_SetorResponsavelExit();
    void Edt_MotivoBloqueioExit();
    void Edt_SetorResponsavelKeyDown(int& Key);
    void Edt_MotivoBloqueioKeyDown(int& Key);
    void B_GravaClick();

private:
    bool editando() const;
    void escolherCodigo(const QString& lista, TDBNumEdit* edt, const QString& campo);
    // Clears a code's description and id, puts the focus back and stops.
    [[noreturn]] void recusarCodigo(const QString& aviso, TDBNumEdit* edt, const QString& descricao,
                                    const QString& id);
    void definir(const QString& campo, const db::Variant& valor);
    void mostrarRegistro();
    void confirmarCodigoEmEdicao();
    // Moves what was typed into the record and binds the correction.
    void prepararGravacao();
};
