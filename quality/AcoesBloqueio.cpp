/*
 * Holds the warning, the row test and the dialog call that blocking and releasing share. The
 * caller must write the selection's keys before abreBloqueioDetalhe, whose parameters do not carry
 * them.
 */
#include "quality/AcoesBloqueio.h"

#include "host/C_Form5.h"
#include "platform/db/Query.h"
#include "quality/U_BloqueioProducaoDetalhe.h"

#include <QLineEdit>

const QString SemSelecao =
    QStringLiteral("ATENÇÃO! É necessário selecionar as Etiquetas para realizar esta operação!");

bool temLinhas(const db::Query& lista) {
    return lista.active() && !lista.isEmpty();
}

bool abreBloqueioDetalhe(QWidget* pai, Operacao operacao, int tipoOperacaoDocumento,
                         const QString& documento, long long empresa) {
    auto dialogo = TF_Single_Form5::create<TF_BloqueioProducaoDetalhe>(pai);
    dialogo->setOperacao(operacao);
    // With an empty document the dialog keeps the number it was created with.
    if (!documento.isEmpty())
        dialogo->setNumeroDocumento(documento);
    dialogo->V_CodigoEmpresa = empresa;
    dialogo->V_TipoOperacaoDocumento = tipoOperacaoDocumento;
    return dialogo->exec() == QDialog::Accepted;
}
