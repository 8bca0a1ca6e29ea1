#pragma once

#include <QString>

// The site's database settings: which server to reach, as which account, and
// the application role. They live in an INI file outside the program
// ([database] server, user, password, role, role_password), named by the
// environment variable CQ_SITE_SETTINGS or found at
// ~/.config/controle_qualidade/site.ini. A file that holds a password must be
// readable by its owner only, like libpq's password file; an empty password
// leaves it to libpq's own password file or service file.
namespace db {

struct SiteSettings {
    QString server; // a service name, a socket folder or a connection string
    QString user;
    QString password;
    QString role = QStringLiteral("NORDA_USER");
    QString rolePassword;

    static QString defaultPath();
    // Throws when the file holds a secret and others may read it.
    static SiteSettings load(const QString& path = defaultPath());
};

} // namespace db
