/*
 * Asks in a modal box whether to reconnect and repeats until an attempt succeeds or the user
 * declines. Each failure replaces the question's text with its reason, and the result is true only
 * after reconnect() returned without throwing.
 */
#include "host/Reconexao.h"

#include "host/U_Datamodule_Library.h"
#include "platform/db/DbError.h"

#include <QCoreApplication>
#include <QMessageBox>

const QString MensagemConexaoPerdida =
    QStringLiteral("A conexão com o banco de dados foi perdida...\n\nDeseja reconectar agora?");

namespace {

QString primariaDe(const std::exception& erro) {
    if (const auto* dbErro = dynamic_cast<const db::Error*>(&erro))
        return dbErro->primary();
    return QString::fromUtf8(erro.what());
}

bool perguntaSeReconecta(const QString& texto) {
    QMessageBox caixa(QMessageBox::Warning, QStringLiteral("Conexão perdida"), texto,
                      QMessageBox::Yes | QMessageBox::No);
    caixa.setObjectName(QStringLiteral("MsgConexaoPerdida"));
    caixa.setDefaultButton(QMessageBox::Yes);
    // Anything but Yes counts as a refusal and ends the caller's loop.
    return caixa.exec() == QMessageBox::Yes;
}

} // namespace

bool OfereceReconexao() {
    QString texto = MensagemConexaoPerdida;
    while (perguntaSeReconecta(texto)) {
        try {
            // Without the data module there is no connection to renew, so this ends without a
            // further message.
            if (!DataModule_Library)
                return false;
            DataModule_Library->Database1->reconnect();
            QMessageBox::information(nullptr, QStringLiteral("Informação"),
                                     QStringLiteral("Conexão com o banco de dados restabelecida."),
                                     QMessageBox::Ok);
            return true;
        } catch (const std::exception& erro) {
            // Caught inside the loop, so that a failed attempt leads to the next question instead
            // of reaching the caller.
            texto = QStringLiteral("Não foi possível reconectar ao banco de dados:\n%1\n\n"
                                   "Deseja tentar novamente?")
                        .arg(primariaDe(erro));
        }
    }
    return false;
}
