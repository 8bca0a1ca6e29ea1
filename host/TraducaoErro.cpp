/*
 * Turns an exception into the text a user reads by asking the server, over the same connection
 * whose statement may just have failed. The full message is the question and the primary line is
 * the fallback. The transaction must be put in a state that accepts a query before the question is
 * sent.
 */
#include "host/TraducaoErro.h"

#include "host/U_Datamodule_Library.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <optional>

QString mensagemTecnica(const std::exception& erro) {
    if (const auto* banco = dynamic_cast<const db::Error*>(&erro))
        return banco->message();
    return QString::fromUtf8(erro.what());
}

QString mensagemPrimaria(const std::exception& erro) {
    if (const auto* banco = dynamic_cast<const db::Error*>(&erro))
        return banco->primary();
    return QString::fromUtf8(erro.what());
}

TextoDoErro traduzMensagem(const QString& mensagem, const QString& primaria) {
    try {
        db::Database& base = Data_Base();
        // PostgreSQL refuses further queries in a failed transaction until it is rolled back, so
        // without this the translation would fail too.
        if (base.transactionFailed())
            base.rollback();
        std::optional<db::Transaction> pontoDeRetorno;
        if (base.inTransaction())
            pontoDeRetorno.emplace(base);
        // The server gets the raw message and decides what the user reads.
        db::Query q(base);
        q.setSql({QStringLiteral("select pkg_erro.mensagem_erro(:1) mensagem from dual")});
        q.param(QStringLiteral("1")).setText(mensagem);
        q.open();
        const QString traduzida = q.field(QStringLiteral("mensagem")).asString();
        if (pontoDeRetorno)
            pontoDeRetorno->commit();
        return {traduzida};
    } catch (const db::ConnectionLost&) {
        // The flag lets TF_Erro offer to reconnect; the general handler below leaves it false.
        return {primaria, true};
    } catch (const std::exception&) {
        // The server cannot be asked: its own words are the next best thing.
    }
    return {primaria};
}

TextoDoErro traduzErro(const std::exception& erro) {
    return traduzMensagem(mensagemTecnica(erro), mensagemPrimaria(erro));
}
