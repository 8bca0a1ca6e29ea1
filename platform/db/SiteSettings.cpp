#include "platform/db/SiteSettings.h"

#include "platform/db/DbError.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace db {

QString SiteSettings::defaultPath() {
    const QString fromEnvironment = qEnvironmentVariable("CQ_SITE_SETTINGS");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return QDir::homePath() + QStringLiteral("/.config/controle_qualidade/site.ini");
}

SiteSettings SiteSettings::load(const QString& path) {
    SiteSettings site;
    if (!QFileInfo::exists(path))
        return site;
    QSettings ini(path, QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("database"));
    site.server = ini.value(QStringLiteral("server")).toString();
    site.user = ini.value(QStringLiteral("user")).toString();
    site.password = ini.value(QStringLiteral("password")).toString();
    site.role = ini.value(QStringLiteral("role"), site.role).toString();
    site.rolePassword = ini.value(QStringLiteral("role_password")).toString();
    ini.endGroup();

    const bool holdsSecret = !site.password.isEmpty() || !site.rolePassword.isEmpty();
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::ReadOther;
    if (holdsSecret && (QFileInfo(path).permissions() & others))
        throw db::Error(QStringLiteral("O arquivo de configuração %1 contém senhas e não pode ser "
                                       "lido por outros usuários (use chmod 600).")
                            .arg(path));
    return site;
}

} // namespace db
