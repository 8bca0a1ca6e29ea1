// Stations through PgBouncer in session mode: the module's own login from
// the site settings (role gate, company), then a block and a release of a
// label, each a server routine in one transaction, all through the pooler;
// and the next client of the same server connection starts at the gate.

#include "common/Rotinas.h"
#include "host/U_Datamodule_Library.h"
#include "module/ModuleEntry.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "tests/support/TestDatabase.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <stdlib.h>

namespace {

bool pooler(const QStringList& argumentos) {
    QProcess p;
    p.start(QStringLiteral(CQ_PGBOUNCER_SCRIPT), argumentos);
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

int inteiro(db::Database& base, const QString& sql) {
    db::Query q(base);
    q.setSqlText(sql);
    q.open();
    return q.field(0).asInteger();
}

} // namespace

class TstPgBouncer : public QObject {
    Q_OBJECT

    QTemporaryDir site;
    QString pasta; // the pooler's folder: its account must reach it
    std::unique_ptr<TestDatabase> banco;

    // A block of label 13 (B) as the block dialog makes it, or the release
    // of the block that holds it (D) as the document release does.
    void operar(const QString& tipo) {
        db::Database& base = Data_Base();
        const bool bloqueio = tipo == "B";
        const int bloco = bloqueio ? 0
                                   : inteiro(base, "SELECT h.id_bloqueio_lote_entrada FROM "
                                                   "norda_pcp.hist_bloqueio_lote_entrada h WHERE "
                                                   "h.id_lote_entrada = 13 ORDER BY "
                                                   "h.data_operacao DESC, "
                                                   "h.id_hist_bloqueio_lote_entrada DESC LIMIT 1");
        db::Transaction t(base);
        LimpaClausulaIn(bloqueio ? 1 : 9);
        GravaClausulaIn(bloqueio ? 1 : 9,
                        std::vector<db::Variant>{db::Variant(bloqueio ? 13 : bloco)});
        db::Query q(base);
        q.setSqlText(bloqueio ? "SELECT norda_pcp.executa_bloqueio_desbloqueio(1, 1, 'B', "
                                "'NC-POOL', 'pela fila de conexões', 1, 0)"
                              : "SELECT norda_pcp.executa_bloqueio_desbloqueio(1, 5, 'D', NULL, "
                                "'pela fila de conexões', 1, 1)");
        q.open();
        t.commit();
    }

    int bloqueado() const {
        db::Database super;
        super.setParams({QStringLiteral("SERVER NAME=host=%1 dbname=%2")
                             .arg(TestDatabase::state("CQ_PG_HOST"), banco->name()),
                         "USER NAME=" + TestDatabase::state("CQ_PG_SUPERUSER")});
        return inteiro(super,
                       "SELECT bloqueado FROM norda_pcp.lote_entrada WHERE id_lote_entrada = 13");
    }

private slots:
    void initTestCase() {
        QByteArray modelo = QDir::tempPath().toLocal8Bit() + "/cq-pgbouncer.XXXXXX";
        QVERIFY(mkdtemp(modelo.data()));
        pasta = QString::fromLocal8Bit(modelo);
        QFile::setPermissions(pasta, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                         QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                         QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                         QFileDevice::ExeOther);
        banco = std::make_unique<TestDatabase>();
        QVERIFY(pooler({"start", pasta, TestDatabase::state("CQ_PG_HOST"), banco->name()}));

        QFile f(site.filePath("site.ini"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        f.write(QStringLiteral("[database]\nserver=host=%1/sock port=6432 dbname=%2\nuser=%3\n"
                               "role=NORDA_USER\nrole_password=%4\n")
                    .arg(pasta, banco->name(), TestDatabase::state("CQ_PG_USER"),
                         TestDatabase::state("CQ_ROLE_PASSWORD"))
                    .toUtf8());
        f.close();
        qputenv("CQ_SITE_SETTINGS", site.filePath("site.ini").toLocal8Bit());
        modulo::startup();
    }

    void cleanupTestCase() {
        modulo::shutdown();
        pooler({"stop", pasta});
        QDir(pasta).removeRecursively();
    }

    void loginBlockAndReleaseThroughThePooler() {
        Data_Base().setParams(TDataModule_Library::designParams());
        Data_Base().open();
        DataModule_Library->SetEmpresa(1);
        // The site settings name only the pooler's socket.
        QCOMPARE(EmpresaAtual().toInt(), 1);

        const int historicoAntes =
            inteiro(Data_Base(), "SELECT COALESCE(max(id_hist_bloqueio_lote_entrada), 0) FROM "
                                 "norda_pcp.hist_bloqueio_lote_entrada");
        operar("B");
        QCOMPARE(bloqueado(), 1);
        operar("D");
        QCOMPARE(bloqueado(), 0);
        // Both events stored once, in order, by the plant user.
        db::Database super;
        super.setParams({QStringLiteral("SERVER NAME=host=%1 dbname=%2")
                             .arg(TestDatabase::state("CQ_PG_HOST"), banco->name()),
                         "USER NAME=" + TestDatabase::state("CQ_PG_SUPERUSER")});
        db::Query h(super);
        h.setSqlText("SELECT string_agg(bloqueado || ':' || lower(usuario), ',' ORDER BY "
                     "id_hist_bloqueio_lote_entrada) FROM norda_pcp.hist_bloqueio_lote_entrada "
                     "WHERE id_lote_entrada = 13 AND id_hist_bloqueio_lote_entrada > " +
                     QString::number(historicoAntes));
        h.open();
        QCOMPARE(h.field(0).asString(), QString("1:cq_qualidade,0:cq_qualidade"));
    }

    // The pooler hands the server connection the module logged in on to the
    // next client of the same login: that client passes no gate it did not
    // pass itself, so it reads nothing gated and writes nothing.
    void nextClientOnTheServerConnectionPassesNoGate() {
        if (!Data_Base().connected()) {
            Data_Base().setParams(TDataModule_Library::designParams());
            Data_Base().open();
        }
        QCOMPARE(inteiro(Data_Base(), "SELECT CAST(norda.papel_habilitado() AS integer)"), 1);
        const int processo = inteiro(Data_Base(), "SELECT pg_backend_pid()");
        Data_Base().close();

        db::Database seguinte;
        seguinte.setParams({QStringLiteral("SERVER NAME=host=%1/sock port=6432 dbname=%2")
                                .arg(pasta, banco->name()),
                            "USER NAME=" + TestDatabase::state("CQ_PG_USER")});
        seguinte.open();
        QCOMPARE(inteiro(seguinte, "SELECT pg_backend_pid()"), processo);
        QCOMPARE(inteiro(seguinte, "SELECT CAST(norda.papel_habilitado() AS integer)"), 0);
        QCOMPARE(inteiro(seguinte, "SELECT count(*) FROM norda_pcp.lote_entrada"), 0);
        QCOMPARE(inteiro(seguinte, "SELECT count(*) FROM norda_pcp.hist_bloqueio_lote_entrada"), 0);
        try {
            inteiro(seguinte, "SELECT norda.exige_papel()");
            QFAIL("a write routine's gate check let the next client through");
        } catch (const db::Error& e) {
            QCOMPARE(e.sqlState(), QString("42501"));
        }
    }
};

QTEST_MAIN(TstPgBouncer)
#include "tst_pgbouncer.moc"
