#include "host/BaseLeitura.h"

#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/SiteSettings.h"

#include <QtGlobal>

#include <cmath>

namespace {

constexpr auto IntervaloVerificacao = std::chrono::seconds(1);
constexpr auto IntervaloNovaTentativa = std::chrono::seconds(10);

// The primary's WAL position now: what a replica must have replayed to read
// as the primary does. The insert position, since an asynchronous commit may
// not be written yet.
QString posicaoPrincipal(db::Database& principal) {
    db::Query q(principal);
    q.setSql(
        {QStringLiteral("SELECT CAST(pg_current_wal_insert_lsn() AS text) AS POSICAO FROM DUAL")});
    q.open();
    return q.field(QStringLiteral("POSICAO")).asString();
}

} // namespace

TBaseLeitura::TBaseLeitura(db::Database& principal, QObject* parent)
    : QObject(parent)
    , principal_(&principal)
    , replica_(this) {
    setObjectName(QStringLiteral("BaseLeitura"));
    replica_.setObjectName(QStringLiteral("DatabaseReplica"));
    replica_.afterConnect = [this](db::Database& d) { habilitarReplica(d); };
}

std::optional<TBaseLeitura::Replica> TBaseLeitura::configuracao() const {
    try {
        const db::SiteSettings site = db::SiteSettings::load();
        if (site.replica.trimmed().isEmpty())
            return std::nullopt;
        return Replica{site.replica.trimmed(), site.replicaMaxLagSeconds};
    } catch (const db::Error&) {
        // No usable settings file: the primary's own login reports it.
        return std::nullopt;
    }
}

db::Database& TBaseLeitura::escolher() {
    const auto agora = Relogio::now();
    if (agora - verificadaEm_ < IntervaloVerificacao)
        return naReplica_ && replica_.connected() ? replica_ : *principal_;
    const std::optional<Replica> replica = configuracao();
    if (!replica) {
        fechar();
        verificadaEm_ = agora;
        usar(false, {});
        return *principal_;
    }
    if (!replica_.connected() && falhou_ && agora - falhouEm_ < IntervaloNovaTentativa)
        return *principal_;
    verificadaEm_ = agora;
    // The primary's failures are not the replica's: they reach the caller.
    const QString posicao = posicaoPrincipal(*principal_);
    try {
        conectar(*replica);
        const double segundos = atraso(posicao);
        if (segundos <= replica->atrasoMaximo) {
            usar(true, {});
            return replica_;
        }
        usar(false, QStringLiteral("Lendo do servidor principal: a réplica de leitura está %1 s "
                                   "atrasada.")
                        .arg(std::ceil(segundos), 0, 'f', 0));
    } catch (const db::Error& e) {
        falhou(e);
    }
    return *principal_;
}

void TBaseLeitura::falhou(const db::Error& erro) {
    // The server's words go to the log only; the station shows its own.
    qWarning("controle_qualidade: the read replica is unusable: %s", erro.what());
    replica_.close();
    falhou_ = true;
    falhouEm_ = Relogio::now();
    usar(false, QStringLiteral("Lendo do servidor principal: a réplica de leitura não responde."));
}

void TBaseLeitura::fechar() {
    replica_.close();
    falhou_ = false;
    naReplica_ = false;
    verificadaEm_ = {};
}

void TBaseLeitura::conectar(const Replica& replica) {
    if (replica_.connected())
        return;
    const QString usuario = principal_->paramValue(QStringLiteral("USER NAME"));
    const QString senha = principal_->paramValue(QStringLiteral("PASSWORD"));
    replica_.setParams({QStringLiteral("SERVER NAME=") + replica.servidor,
                        QStringLiteral("USER NAME=") + usuario, QStringLiteral("PASSWORD=") + senha,
                        QStringLiteral("CONNECT TIMEOUT=3")});
    replica_.open();
    falhou_ = false;
}

void TBaseLeitura::habilitarReplica(db::Database& replica) {
    // The standby names its session; the primary's session, which passed
    // the gate and holds the company, signs a pass for it.
    db::Query sessao(replica);
    sessao.setSql({QStringLiteral("SELECT pg_backend_pid() AS PID, "
                                  "NORDA.INICIO_PROCESSO_PASSE() AS INICIO FROM DUAL")});
    sessao.open();
    db::Query emite(*principal_);
    emite.setSql(
        {QStringLiteral("SELECT NORDA.EMITE_PASSE_REPLICA(:pid, :inicio) AS PASSE FROM DUAL")});
    emite.param(QStringLiteral("pid")).setInteger(sessao.field(QStringLiteral("PID")).asInteger());
    emite.param(QStringLiteral("inicio"))
        .setText(sessao.field(QStringLiteral("INICIO")).asString());
    emite.open();
    db::Query habilita(replica);
    habilita.setSql({QStringLiteral("SELECT NORDA.HABILITA_REPLICA(:passe) FROM DUAL")});
    habilita.param(QStringLiteral("passe"))
        .setText(emite.field(QStringLiteral("PASSE")).asString());
    habilita.open();
    habilita.setSql({QStringLiteral("CALL NORDA.SET_NLS_PARAMETERS()")});
    habilita.execSql();
}

double TBaseLeitura::atraso(const QString& posicao) {
    // Everything the primary had written when asked is replayed: no lag,
    // however long ago its last transaction was (an idle primary). Else the
    // time since the last transaction the standby replayed bounds the lag
    // from above.
    db::Query q(replica_);
    q.setSql(
        {QStringLiteral("SELECT CASE WHEN pg_last_wal_replay_lsn() >= CAST(:posicao AS pg_lsn) "
                        "THEN 0 ELSE COALESCE(EXTRACT(epoch FROM clock_timestamp() - "
                        "pg_last_xact_replay_timestamp()), 1e9) END AS ATRASO FROM DUAL")});
    q.param(QStringLiteral("posicao")).setText(posicao);
    q.open();
    return q.field(QStringLiteral("ATRASO")).asFloat();
}

void TBaseLeitura::usar(bool replica, const QString& aviso) {
    naReplica_ = replica;
    if (aviso == aviso_)
        return;
    aviso_ = aviso;
    emit avisoMudou(aviso_);
}
