#pragma once

#include "platform/db/Database.h"
#include "platform/db/DbError.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <optional>

// Where the label inquiry reads: the site's streaming replica (site setting
// replica=) while it answers and is no further behind the primary than
// replica_max_lag seconds, else the module's own connection, with a note
// that says why. Writes never go to the replica.
//
// The replica's session logs in with the site's user and passes the role
// gate with a pass the primary's session issues for it (a standby cannot
// record a gate of its own); see db/README.md.
class TBaseLeitura : public QObject {
    Q_OBJECT
public:
    explicit TBaseLeitura(db::Database& principal, QObject* parent = nullptr);

    // The database the next read goes to. The replica's state is checked again
    // when a second has passed since the last check; after a failed login it
    // is tried again after ten seconds.
    db::Database& escolher();
    // Empty while reads go where the site wants them; else, in Portuguese,
    // why they go to the primary.
    const QString& aviso() const { return aviso_; }
    bool naReplica() const { return naReplica_; }
    // A read on the replica failed (a lost connection): reads go to the
    // primary, with the note, until the replica is tried again.
    void falhou(const db::Error& erro);
    db::Database& principal() { return *principal_; }
    // Logs the replica's session out (the primary's company changed, or the
    // module leaves); the next read logs in again.
    void fechar();

    db::Database& replica() { return replica_; }

signals:
    void avisoMudou(const QString& aviso);

private:
    using Relogio = std::chrono::steady_clock;

    struct Replica {
        QString servidor;
        int atrasoMaximo = 0;
    };
    std::optional<Replica> configuracao() const;
    void conectar(const Replica& replica);
    void habilitarReplica(db::Database& replica);
    // Seconds the replica is behind; 0 when it has replayed up to the
    // primary's position given.
    double atraso(const QString& posicao);
    void usar(bool replica, const QString& aviso);

    db::Database* principal_;
    db::Database replica_;
    Relogio::time_point verificadaEm_{};
    Relogio::time_point falhouEm_{};
    bool falhou_ = false;
    bool naReplica_ = false;
    QString aviso_;
};
