#pragma once

#include <QString>

// The site's database settings: which server to reach, as which account, the
// application role and the session's time limits. They live in an INI file
// outside the program, named by the environment variable CQ_SITE_SETTINGS or
// found at ~/.config/controle_qualidade/site.ini:
//
//   [database]
//   server=...            a service name, a socket folder or a connection string
//   user=...
//   password=...          optional: libpq's own password file serves too
//   role=NORDA_USER
//   role_password=...     required
//   lock_timeout=10       seconds a statement waits for a lock; 0: no limit
//   statement_timeout=300 seconds a statement may run; 0: no limit
//   replica=...           optional: a streaming replica (hot standby) the
//                         label inquiry reads from, named like server
//   replica_max_lag=30    seconds the replica may be behind before reads go
//                         back to the primary
//
// The file must be the user's own business: nobody else may write it or its
// folder, and one that holds a password anywhere (the server's connection
// string included) must not be readable by others either, like libpq's
// password file. A link is followed, and the file it leads to and that
// file's folder are held to the same rules.
namespace db {

struct SiteSettings {
    QString server;
    QString user;
    QString password;
    QString role = QStringLiteral("NORDA_USER");
    QString rolePassword;
    int lockTimeoutSeconds = 10;
    int statementTimeoutSeconds = 300;
    QString replica;
    int replicaMaxLagSeconds = 30;

    static QString defaultPath();
    // Throws db::Error with a Portuguese message that names the file when it is
    // missing, unreadable, not an INI file, unsafe or without a usable
    // [database] section.
    static SiteSettings load(const QString& path = defaultPath());
};

} // namespace db
