#include "platform/db/DbError.h"
#include "platform/db/SiteSettings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

constexpr QFileDevice::Permissions kPrivate = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions kGroupReadable = kPrivate | QFileDevice::ReadGroup;
constexpr QFileDevice::Permissions kWorldReadable = kPrivate | QFileDevice::ReadOther;

const QByteArray kUsable =
    "[database]\nuser=cq_qualidade\nrole=NORDA_USER\nrole_password=SEGREDO\n";

} // namespace

class TestSiteSettings : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

    QString write(const QByteArray& content, QFileDevice::Permissions permissions) {
        const QString path = dir.filePath("site.ini");
        QFile::remove(path);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(content);
        f.close();
        f.setPermissions(permissions);
        return path;
    }

    static QString refusal(const QString& path) {
        try {
            db::SiteSettings::load(path);
        } catch (const db::Error& e) {
            return e.message();
        }
        return {};
    }

private slots:
    void refusesWhatCannotBeUsed_data() {
        QTest::addColumn<QByteArray>("content"); // empty: no file at all
        QTest::addColumn<int>("permissions");
        QTest::addColumn<QString>("message"); // after "O arquivo de configuração <path> "

        const int priv = int(kPrivate);
        QTest::newRow("missing") << QByteArray() << priv << "não foi encontrado.";
        QTest::newRow("writable by the group")
            << kUsable << int(kPrivate | QFileDevice::WriteGroup)
            << "pode ser alterado por outros usuários (use chmod 600).";
        QTest::newRow("writable by anyone")
            << kUsable << int(kWorldReadable | QFileDevice::WriteOther)
            << "pode ser alterado por outros usuários (use chmod 600).";
        QTest::newRow("role password readable by the group")
            << kUsable << int(kGroupReadable)
            << "contém senhas e não pode ser lido por outros usuários (use chmod 600).";
        QTest::newRow("password inside the connection string")
            << QByteArray("[database]\nserver=host=/tmp dbname=x password=abc\nrole=R\n"
                          "role_password=S\n")
            << int(kWorldReadable)
            << "contém senhas e não pode ser lido por outros usuários (use chmod 600).";
        QTest::newRow("password inside a URI")
            << QByteArray("[database]\nserver=postgresql://u:abc@localhost/x\nrole=R\n"
                          "role_password=S\n")
            << int(kWorldReadable)
            << "contém senhas e não pode ser lido por outros usuários (use chmod 600).";
        QTest::newRow("binary garbage")
            << QByteArray("\x7f"
                          "ELF\x02\x01\x01\0\0\0",
                          10)
            << priv << "não é um arquivo de configuração (contém bytes nulos).";
        QTest::newRow("not UTF-8") << QByteArray("[database]\nuser=\xe7\xe3o\n") << priv
                                   << "não é um arquivo de texto válido (UTF-8).";
        QTest::newRow("a line that is no setting")
            << QByteArray("[database]\nrole_password=S\nisto não é uma linha\n") << priv
            << "tem uma linha inválida (linha 3).";
        QTest::newRow("a setting before any section")
            << QByteArray("user=x\n[database]\nrole_password=S\n") << priv
            << "tem uma linha inválida (linha 1).";
        QTest::newRow("empty") << QByteArray("\n") << priv << "não tem a seção [database].";
        QTest::newRow("another section only") << QByteArray("[banco]\nuser=x\nrole_password=S\n")
                                              << priv << "não tem a seção [database].";
        QTest::newRow("no role password")
            << QByteArray("[database]\nuser=x\nrole=NORDA_USER\n") << priv
            << "não informa o papel da aplicação e a sua senha (role e role_password) na seção "
               "[database].";
        QTest::newRow("lock timeout not a number")
            << QByteArray("[database]\nrole_password=S\nlock_timeout=dez\n") << priv
            << "tem um valor inválido para lock_timeout (segundos, de 0 a 86400).";
        QTest::newRow("statement timeout negative")
            << QByteArray("[database]\nrole_password=S\nstatement_timeout=-1\n") << priv
            << "tem um valor inválido para statement_timeout (segundos, de 0 a 86400).";
        QTest::newRow("replica lag not a number")
            << QByteArray("[database]\nrole_password=S\nreplica_max_lag=30s\n") << priv
            << "tem um valor inválido para replica_max_lag (segundos, de 0 a 86400).";
    }

    void refusesWhatCannotBeUsed() {
        QFETCH(QByteArray, content);
        QFETCH(int, permissions);
        QFETCH(QString, message);
        const QString path = content.isEmpty()
                                 ? dir.filePath("nenhum.ini")
                                 : write(content, QFileDevice::Permissions(permissions));
        QCOMPARE(refusal(path), "O arquivo de configuração " + path + " " + message);
    }

    // Another user who may write into a folder may replace the file or the
    // link in it; a link is followed and its target checked like the file.
    void refusesWhatOthersMayReplace_data() {
        QTest::addColumn<int>("linkFolder");   // permissions; 0: no link, the file is read directly
        QTest::addColumn<int>("targetFolder"); // permissions of the file's folder
        QTest::addColumn<int>("file");         // permissions of the file
        QTest::addColumn<QString>(
            "refused"); // which folder is named: "link", "target"; empty: read

        const int priv = int(kPrivate);
        const int ownFolder =
            int(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        const int openFolder = ownFolder | int(QFileDevice::ReadOther | QFileDevice::WriteOther |
                                               QFileDevice::ExeOther);
        const int groupFolder = ownFolder | int(QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                QFileDevice::ExeGroup);
        QTest::newRow("folder anyone may write to") << 0 << openFolder << priv << "target";
        QTest::newRow("folder the group may write to") << 0 << groupFolder << priv << "target";
        QTest::newRow("link to a file in an open folder")
            << ownFolder << openFolder << priv << "target";
        QTest::newRow("link in an open folder") << openFolder << ownFolder << priv << "link";
        QTest::newRow("link between private folders") << ownFolder << ownFolder << priv << "";
    }

    void refusesWhatOthersMayReplace() {
        QFETCH(int, linkFolder);
        QFETCH(int, targetFolder);
        QFETCH(int, file);
        QFETCH(QString, refused);
        QTemporaryDir base;
        const QString target = base.filePath("alvo");
        const QString links = base.filePath("links");
        QVERIFY(QDir().mkdir(target) && QDir().mkdir(links));
        const QString real = target + "/site.ini";
        QFile f(real);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(kUsable);
        f.close();
        QVERIFY(f.setPermissions(QFileDevice::Permissions(file)));
        QString path = real;
        if (linkFolder) {
            path = links + "/site.ini";
            QVERIFY(QFile::link(real, path));
            QVERIFY(QFile::setPermissions(links, QFileDevice::Permissions(linkFolder)));
        }
        QVERIFY(QFile::setPermissions(target, QFileDevice::Permissions(targetFolder)));

        const QString folder = refused == "link" ? links : target;
        QCOMPARE(refusal(path),
                 refused.isEmpty()
                     ? QString()
                     : "O arquivo de configuração " + path + " está na pasta " + folder +
                           ", que outros usuários podem alterar (use chmod go-w " + folder + ").");
    }

    // A link leads to a file others may read: refused as that file would be.
    void followsALinkToAFileOthersMayRead() {
        const QString real = write(kUsable, kGroupReadable);
        const QString link = dir.filePath("atalho.ini");
        QFile::remove(link);
        QVERIFY(QFile::link(real, link));
        QCOMPARE(refusal(link), "O arquivo de configuração " + link +
                                    " contém senhas e não pode ser lido por outros usuários (use "
                                    "chmod 600).");
    }

    void readsAPrivateFileAsWritten() {
        const QString path = write("; site settings\n"
                                   "[other]\n"
                                   "user=ignored\n"
                                   "\n"
                                   "[Database]\n"
                                   "  Server = host=/run/pg dbname=erp  \n"
                                   "user=cq_qualidade\n"
                                   "password=a,b;c\\d\"e\n"
                                   "# the application role\n"
                                   "role=NORDA_USER\n"
                                   "role_password=\"ABC=123\"\n"
                                   "lock_timeout=0\n"
                                   "statement_timeout=60\n"
                                   "replica=host=/run/standby dbname=erp\n"
                                   "replica_max_lag=5\n",
                                   kPrivate);
        const db::SiteSettings site = db::SiteSettings::load(path);
        QCOMPARE(site.server, QString("host=/run/pg dbname=erp"));
        QCOMPARE(site.user, QString("cq_qualidade"));
        QCOMPARE(site.password, QString("a,b;c\\d\"e"));
        QCOMPARE(site.role, QString("NORDA_USER"));
        QCOMPARE(site.rolePassword, QString("ABC=123"));
        QCOMPARE(site.lockTimeoutSeconds, 0);
        QCOMPARE(site.statementTimeoutSeconds, 60);
        QCOMPARE(site.replica, QString("host=/run/standby dbname=erp"));
        QCOMPARE(site.replicaMaxLagSeconds, 5);
    }

    void timeLimitsDefaultToTenSecondsAndFiveMinutes() {
        const db::SiteSettings site = db::SiteSettings::load(write(kUsable, kPrivate));
        QCOMPARE(site.lockTimeoutSeconds, 10);
        QCOMPARE(site.statementTimeoutSeconds, 300);
        QVERIFY(site.replica.isEmpty());
        QCOMPARE(site.replicaMaxLagSeconds, 30);
    }
};

QTEST_GUILESS_MAIN(TestSiteSettings)
#include "tst_sitesettings.moc"
