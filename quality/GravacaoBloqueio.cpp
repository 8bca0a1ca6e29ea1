/*
 * Stores one operation and settles the doubt left by a connection that breaks around the COMMIT.
 * `gravar` binds a fresh token, executes and commits; if the connection is lost,
 * `situacaoAposQueda` looks for that token on the server and `informarQueda` turns the answer into
 * a message and the return value. Other errors pass through to the caller, for which
 * `informarFalha` has the box.
 */
#include "quality/GravacaoBloqueio.h"

#include "common/SqlResource.h"
#include "host/Reconexao.h"
#include "host/TraducaoErro.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <QMessageBox>
#include <QUuid>
#include <QWidget>

namespace bloqueio {

namespace {

const QString ParametroOperacao = QStringLiteral("ID_OPERACAO");
const QString QuebraLinha = QStringLiteral("\r\n");

enum class Situacao { Gravada, NaoGravada, Desconhecida };

// After the connection broke under a write: reconnected, the server tells
// whether the write's token, and so the write, was committed.
Situacao situacaoAposQueda(db::Database& base, const QString& token) {
    // Without a new connection the server cannot be asked, and the outcome stays unknown.
    if (!OfereceReconexao())
        return Situacao::Desconhecida;
    try {
        db::Query q(base);
        q.setSqlText(sqlResource(QStringLiteral("operacao_gravada.sql")));
        q.param(ParametroOperacao).setText(token);
        q.open();
        return q.field(QStringLiteral("GRAVADA")).value().toBool() ? Situacao::Gravada
                                                                   : Situacao::NaoGravada;
    } catch (const std::exception&) {
        // A failure of the question itself proves neither outcome, so it must not be reported as
        // "not stored": the user could then repeat a write that was committed.
        return Situacao::Desconhecida;
    }
}

// True only for a confirmed write. `janela` may be null, which leaves the title empty.
bool informarQueda(QWidget* janela, const QString& falha, Situacao situacao) {
    const QString titulo = janela ? janela->windowTitle() : QString();
    switch (situacao) {
    case Situacao::Gravada:
        QMessageBox::information(janela, titulo,
                                 QStringLiteral("A conexão com o banco de dados caiu durante a "
                                                "gravação, mas a operação foi concluída: os dados "
                                                "estão gravados."),
                                 QMessageBox::Ok);
        return true;
    case Situacao::NaoGravada:
        QMessageBox::critical(janela, titulo,
                              falha + QuebraLinha +
                                  QStringLiteral("A conexão com o banco de dados caiu antes de a "
                                                 "operação ser concluída: nada foi gravado. Tente "
                                                 "novamente."),
                              QMessageBox::Ok);
        return false;
    case Situacao::Desconhecida:
        break;
    }
    QMessageBox::warning(janela, titulo,
                         QStringLiteral("A conexão com o banco de dados caiu durante a gravação e "
                                        "não foi possível confirmar se a operação foi gravada. "
                                        "Reconecte e pesquise novamente antes de repeti-la."),
                         QMessageBox::Ok);
    return false;
}

} // namespace

bool gravar(QWidget* janela, const QString& falha, db::Query& operacao,
            const std::function<void()>& preparar) {
    // Each call makes its own token, so a repeated attempt is not mistaken for the one before it.
    const QString token = QUuid::createUuid().toString(QUuid::WithoutBraces);
    try {
        // Inside the `try`, so that a connection lost while binding is handled like one lost while
        // writing. The token is bound afterwards and so replaces a value `preparar` may have given
        // that parameter.
        if (preparar)
            preparar();
        operacao.param(ParametroOperacao).setText(token);
        // Local to the `try` block: the transaction object is destroyed before the handler below
        // runs, and so before the reconnection and the query for the token.
        db::Transaction transacao(*operacao.database());
        operacao.execSql();
        transacao.commit();
        return true;
    } catch (const db::ConnectionLost&) {
        return informarQueda(janela, falha, situacaoAposQueda(*operacao.database(), token));
    }
}

void informarFalha(QWidget* janela, const QString& falha, const std::exception& erro) {
    const TextoDoErro texto = traduzErro(erro);
    QMessageBox::critical(janela, janela ? janela->windowTitle() : QString(),
                          falha + QuebraLinha + texto.texto, QMessageBox::Ok);
    // As the error dialog does when the connection broke after the failure.
    if (texto.conexaoPerdida)
        OfereceReconexao();
}

} // namespace bloqueio
