// The demo host started from a shell as a new user would: its help without
// a display, the Brazilian locale whatever the shell's, a quiet start and a
// picture of a plant PC's screen.

#include "tests/support/TestDatabase.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QtTest>

namespace {

struct Saida {
    int codigo = -1;
    QString out, err;
};

// A C.UTF-8 shell without a display.
QProcessEnvironment shellSemTela() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* nome : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LC_ALL",
                             "LC_NUMERIC", "CQ_LOCALE", "XDG_RUNTIME_DIR", "CQ_TEST_LOCALE"})
        env.remove(QString::fromLatin1(nome));
    env.insert("LANG", "C.UTF-8");
    return env;
}

Saida rodar(const QString& programa, const QStringList& argumentos,
            const QProcessEnvironment& env = shellSemTela()) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(programa, argumentos);
    Saida s;
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        return s;
    }
    s.codigo = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    s.out = QString::fromUtf8(p.readAllStandardOutput());
    s.err = QString::fromUtf8(p.readAllStandardError());
    return s;
}

} // namespace

class TestDemoHost : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    std::unique_ptr<TestDatabase> t;
    QString site;

private slots:
    void initTestCase() {
        t = std::make_unique<TestDatabase>();
        site = dir.filePath("site.ini");
        QFile f(site);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("[database]\nserver=host=%1 dbname=%2\nuser=%3\nrole=NORDA_USER\n"
                               "role_password=%4\n")
                    .arg(TestDatabase::state("CQ_PG_HOST"), t->name(),
                         TestDatabase::state("CQ_PG_USER"), TestDatabase::state("CQ_ROLE_PASSWORD"))
                    .toUtf8());
        f.close();
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    void helpWithoutADisplay_data() {
        QTest::addColumn<QString>("programa");
        QTest::newRow("demo host") << QString(CQ_DEMO_HOST);
        QTest::newRow("station") << QString(CQ_ESTACAO);
    }

    void helpWithoutADisplay() {
        QFETCH(QString, programa);
        const Saida s = rodar(programa, {"--help"});
        QCOMPARE(s.codigo, 0);
        QVERIFY2(s.out.contains("--company") && s.out.contains("--locale"), qPrintable(s.out));
        QVERIFY2(s.err.isEmpty(), qPrintable(s.err));
    }

    // From a C.UTF-8 shell the numbers are Brazilian; --locale chooses
    // another. Nothing but the host's own lines is printed, and the picture
    // is the whole screen of a plant PC.
    void portugueseNumbersAndAQuietStart_data() {
        QTest::addColumn<QStringList>("opcoes");
        QTest::addColumn<QString>("numeros");
        QTest::newRow("default") << QStringList() << "locale: pt_BR, numbers as 1.060,050";
        QTest::newRow("--locale") << QStringList{"--locale", "en_US.UTF-8"}
                                  << "locale: en_US, numbers as 1,060.050";
    }

    void portugueseNumbersAndAQuietStart() {
        QFETCH(QStringList, opcoes);
        QFETCH(QString, numeros);
        const QString foto = dir.filePath("demo.png");
        QFile::remove(foto);
        const Saida s =
            rodar(CQ_DEMO_HOST, QStringList{"--settings", site, "--screenshot", foto} + opcoes);
        QVERIFY2(s.codigo == 0, qPrintable(s.out + s.err));
        QVERIFY2(s.out.contains(numeros), qPrintable(s.out));
        QVERIFY2(s.err.isEmpty(), qPrintable(s.err));
        const QImage imagem(foto);
        QCOMPARE(imagem.size(), QSize(1366, 768));
    }

    // The station program on its own: logged in with the site settings, the
    // inquiry for the station the environment names, its picture, a clean end.
    void stationShowsTheInquiry() {
        QTemporaryDir pasta;
        const QString foto = pasta.filePath("estacao.png");
        QProcessEnvironment env = shellSemTela();
        env.insert("ClientName", "ESTACAO-MANUAL");
        QProcess p;
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(pasta.path());
        p.start(CQ_ESTACAO, {"--settings", site, "--company", "1", "--screenshot", foto});
        QVERIFY(p.waitForFinished(120000));
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        const QString err = QString::fromUtf8(p.readAllStandardError());
        QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0,
                 qPrintable(out + err));
        QVERIFY2(out.contains("station ESTACAO-MANUAL, company 1, working folder " + pasta.path()),
                 qPrintable(out));
        QVERIFY2(out.contains("screenshot saved: " + foto), qPrintable(out));
        QVERIFY(!QImage(foto).isNull());
    }
};

QTEST_GUILESS_MAIN(TestDemoHost)
#include "tst_demohost.moc"
