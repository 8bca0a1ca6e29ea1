/*
 * Finds, vets and reads the INI file with the database settings, turning the problems it finds
 * into a db::Error in Portuguese. load() resolves links, checks the file's type and who may write
 * the file and its folders, and only then reads it. parse() turns the bytes into sections of keys,
 * from which load() fills a SiteSettings whose member defaults stand in for optional keys. Read
 * permission is judged last, since it depends on whether the contents hold a password.
 */
#include "platform/db/SiteSettings.h"

#include "platform/db/DbError.h"

#include <libpq-fe.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>
#include <QStringList>

#include <memory>

namespace db {

namespace {

[[noreturn]] void refuse(const QString& path, const QString& problem) {
    // Both texts go in with one arg() call, so a "%1" that happens to be in the path is not taken
    // for a placeholder.
    throw Error(QStringLiteral("O arquivo de configuração %1 %2")
                    .arg(QDir::toNativeSeparators(path), problem));
}

using Section = QHash<QString, QString>;

// A plain INI reader: [section] headers, key=value lines, blank lines and
// comments starting with ; or #. Values are taken as written (a password may
// hold commas, quotes or backslashes); one pair of enclosing double quotes is
// dropped. Anything else is not a settings file.
QHash<QString, Section> parse(const QString& path, const QByteArray& bytes) {
    // A null byte is valid UTF-8, so the decoder below would let it through.
    if (bytes.contains('\0'))
        refuse(path, QStringLiteral("não é um arquivo de configuração (contém bytes nulos)."));
    QStringDecoder utf8(QStringDecoder::Utf8);
    // decode() does its work only when the result is turned into a QString, so the type is spelled
    // out: with auto, hasError() would be asked before any decoding.
    const QString text = utf8.decode(bytes);
    if (utf8.hasError())
        refuse(path, QStringLiteral("não é um arquivo de texto válido (UTF-8)."));

    QHash<QString, Section> sections;
    QString current;
    int number = 0;
    for (QString line : text.split(QLatin1Char('\n'))) {
        ++number;
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) ||
            line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            current = line.mid(1, line.size() - 2).trimmed().toLower();
            // Creates the section even if no key follows, and keeps the keys already there when a
            // header comes twice.
            sections[current];
            continue;
        }
        // The first "=" splits the line, so server=host=db1 port=5432 gives the key "server" and
        // the value "host=db1 port=5432".
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        const QString key = eq > 0 ? line.left(eq).trimmed().toLower() : QString();
        if (key.isEmpty() || current.isEmpty())
            refuse(path, QStringLiteral("tem uma linha inválida (linha %1).").arg(number));
        QString value = line.mid(eq + 1).trimmed();
        // Quotes come off after trimming, so they can protect spaces at the ends of a value; a
        // lone quote is shorter than two characters and stays.
        if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) &&
            value.endsWith(QLatin1Char('"')))
            value = value.mid(1, value.size() - 2);
        // insert() replaces, so the last of two equal keys wins.
        sections[current].insert(key, value);
    }
    return sections;
}

// A password given inside the server's connection string or URI.
bool serverHoldsPassword(const QString& server) {
    // Without either mark the text is a plain name or folder, which has no place for a password.
    if (!server.contains(QLatin1Char('=')) && !server.startsWith(QLatin1String("postgres")))
        return false;
    char* error = nullptr;
    std::unique_ptr<PQconninfoOption, decltype(&PQconninfoFree)> options(
        PQconninfoParse(server.toUtf8().constData(), &error), &PQconninfoFree);
    if (error)
        PQfreemem(error);
    // What libpq cannot parse counts as holding a password if the word occurs in it at all, the
    // stricter answer.
    if (!options)
        return server.contains(QLatin1String("password"), Qt::CaseInsensitive);
    // The array lists the options libpq knows and ends at a null keyword; val stays null for those
    // not given. A password inside a URI lands under the same keyword.
    for (const PQconninfoOption* o = options.get(); o->keyword; ++o)
        if (qstrcmp(o->keyword, "password") == 0 && o->val && *o->val)
            return true;
    return false;
}

bool writableByOthers(const QFileInfo& info) {
    return info.permissions() & (QFileDevice::WriteGroup | QFileDevice::WriteOther);
}

// Whoever may write into a folder may put another file (or another link) in
// the place of the one read from it: the folder of the path given and, when
// that is a link, the folder of the file it leads to.
void refuseFoldersOthersMayWrite(const QString& path, const QFileInfo& given,
                                 const QFileInfo& target) {
    // Canonical form on both sides, so that the same folder reached through a link compares equal
    // and is checked once.
    QStringList folders{QFileInfo(given.absolutePath()).canonicalFilePath()};
    if (!folders.contains(target.absolutePath()))
        folders << target.absolutePath();
    for (const QString& folder : folders)
        if (writableByOthers(QFileInfo(folder)))
            refuse(path, QStringLiteral("está na pasta %1, que outros usuários podem alterar (use "
                                        "chmod go-w %1).")
                             .arg(QDir::toNativeSeparators(folder)));
}

// A missing key takes the fallback, but one that is present must hold a whole number:
// "lock_timeout=" is refused, not defaulted.
int seconds(const QString& path, const Section& section, const QString& key, int fallback) {
    if (!section.contains(key))
        return fallback;
    bool ok = false;
    const int value = section.value(key).toInt(&ok);
    if (!ok || value < 0 || value > 86400)
        refuse(path,
               QStringLiteral("tem um valor inválido para %1 (segundos, de 0 a 86400).").arg(key));
    return value;
}

} // namespace

QString SiteSettings::defaultPath() {
    const QString fromEnvironment = qEnvironmentVariable("CQ_SITE_SETTINGS");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return QDir::homePath() + QStringLiteral("/.config/controle_qualidade/site.ini");
}

SiteSettings SiteSettings::load(const QString& path) {
    const QFileInfo given(path);
    // A link is followed: every check below is made on the file it leads to.
    const QString resolved = given.canonicalFilePath();
    // canonicalFilePath() is empty for a missing file and also for a link that leads nowhere.
    if (resolved.isEmpty())
        refuse(path, QStringLiteral("não foi encontrado."));
    const QFileInfo info(resolved);
    if (!info.isFile())
        refuse(path, QStringLiteral("não é um arquivo."));
    // Whoever may change the file chooses the server the passwords go to.
    if (writableByOthers(info))
        refuse(path, QStringLiteral("pode ser alterado por outros usuários (use chmod 600)."));
    refuseFoldersOthersMayWrite(path, given, info);
    QFile file(resolved);
    if (!file.open(QIODevice::ReadOnly))
        refuse(path, QStringLiteral("não pode ser lido."));
    const QHash<QString, Section> sections = parse(path, file.readAll());

    const auto found = sections.constFind(QStringLiteral("database"));
    if (found == sections.constEnd())
        refuse(path, QStringLiteral("não tem a seção [database]."));
    const Section& database = *found;

    SiteSettings site;
    site.server = database.value(QStringLiteral("server"));
    site.user = database.value(QStringLiteral("user"));
    site.password = database.value(QStringLiteral("password"));
    // The default applies only when the key is missing; "role=" gives an empty role, which is
    // refused below.
    site.role = database.value(QStringLiteral("role"), site.role);
    site.rolePassword = database.value(QStringLiteral("role_password"));
    site.lockTimeoutSeconds =
        seconds(path, database, QStringLiteral("lock_timeout"), site.lockTimeoutSeconds);
    site.statementTimeoutSeconds =
        seconds(path, database, QStringLiteral("statement_timeout"), site.statementTimeoutSeconds);
    site.replica = database.value(QStringLiteral("replica"));
    site.replicaMaxLagSeconds =
        seconds(path, database, QStringLiteral("replica_max_lag"), site.replicaMaxLagSeconds);
    if (site.role.isEmpty() || site.rolePassword.isEmpty())
        refuse(path, QStringLiteral("não informa o papel da aplicação e a sua senha (role e "
                                    "role_password) na seção [database]."));

    // A password makes the file private: mode 640 or 644 is refused, 600 passes.
    const bool holdsSecret = !site.password.isEmpty() || !site.rolePassword.isEmpty() ||
                             serverHoldsPassword(site.server) || serverHoldsPassword(site.replica);
    if (holdsSecret && (info.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther)))
        refuse(path, QStringLiteral("contém senhas e não pode ser lido por outros usuários (use "
                                    "chmod 600)."));
    return site;
}

} // namespace db
