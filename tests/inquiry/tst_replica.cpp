// The label inquiry on a streaming replica: a primary and a hot standby of
// their own (tests/support/pgreplica.sh). The station logs in with the site
// settings; a label blocked on the primary is read on the standby once it
// has replayed the block; a standby that lags beyond the site's limit or
// stops leaves the reads to the primary, with a note in the status line.

#include "common/Rotinas.h"
#include "host/C_Form5.h"
#include "host/ModuleApplication.h"
#include "host/U_Datamodule_Library.h"
#include "inquiry/ConsultaEtiquetaDados.h"
#include "inquiry/U_ConsultaEtiqueta.h"
#include "module/ModuleEntry.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

namespace {

QString estado(const QString& chave) {
    QFile f(qEnvironmentVariable("CQ_REPLICA_STATE"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray& linha : f.readAll().split('\n'))
        if (linha.startsWith(chave.toUtf8() + '='))
            return QString::fromUtf8(linha.mid(chave.size() + 1));
    return {};
}

QString conexao(const QString& socket) {
    return QStringLiteral("host=%1 dbname=%2").arg(socket, estado("CQ_REPLICA_DATABASE"));
}

QString texto(db::Database& base, const QString& sql) {
    db::Query q(base);
    q.setSqlText(sql);
    q.open();
    return q.field(0).asString();
}

} // namespace

class TstReplica : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QStringList erros;
    FormPtr<TF_ConsultaEtiqueta> form;
    db::Database standby; // the standby's superuser, to watch and pause its replay

    void escreverSite(int atrasoMaximo) {
        QFile f(dir.filePath("site.ini"));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        f.write(QStringLiteral("[database]\nserver=%1\nuser=%2\nrole=NORDA_USER\nrole_password=%3\n"
                               "replica=%4\nreplica_max_lag=%5\n")
                    .arg(conexao(estado("CQ_REPLICA_PRIMARY")), estado("CQ_PG_USER"),
                         estado("CQ_ROLE_PASSWORD"), conexao(estado("CQ_REPLICA_STANDBY")))
                    .arg(atrasoMaximo)
                    .toUtf8());
    }

    // Blocks a label (B) or releases the block that holds it (D) on the
    // primary, as the block dialog and the document release do; returns the
    // primary's WAL position after the commit.
    QString operar(const QString& numeroCaixa, const QString& tipo) {
        db::Database& base = Data_Base();
        db::Query id(base);
        id.setSqlText(
            "SELECT le.id_lote_entrada, (SELECT h.id_bloqueio_lote_entrada "
            "FROM norda_pcp.hist_bloqueio_lote_entrada h WHERE h.id_lote_entrada = "
            "le.id_lote_entrada ORDER BY h.data_operacao DESC, "
            "h.id_hist_bloqueio_lote_entrada DESC LIMIT 1) FROM norda_pcp.lote_entrada le "
            "WHERE le.numero_caixa = :n AND le.cancelado = 0");
        id.param("n").setText(numeroCaixa);
        id.open();
        const bool bloqueio = tipo == "B";
        db::Transaction t(base);
        LimpaClausulaIn(bloqueio ? 1 : 9);
        GravaClausulaIn(bloqueio ? 1 : 9,
                        std::vector<db::Variant>{id.field(bloqueio ? 0 : 1).value()});
        db::Query q(base);
        q.setSqlText(bloqueio ? "SELECT norda_pcp.executa_bloqueio_desbloqueio(1, 1, 'B', "
                                "'NC-REPLICA', 'teste da réplica', 1, 0)"
                              : "SELECT norda_pcp.executa_bloqueio_desbloqueio(1, 5, 'D', NULL, "
                                "'teste da réplica', 1, 1)");
        q.open();
        t.commit();
        return texto(base, "SELECT CAST(pg_current_wal_insert_lsn() AS text)");
    }

    // Waits until the standby has replayed up to the position (no fixed pause).
    bool replicada(const QString& posicao) {
        return QTest::qWaitFor(
            [&] {
                db::Query q(standby);
                q.setSqlText("SELECT CAST(pg_last_wal_replay_lsn() >= CAST(:p AS pg_lsn) AS int)");
                q.param("p").setText(posicao);
                q.open();
                return q.field(0).asInteger() == 1;
            },
            30000);
    }

    QString ler(const QString& numeroCaixa) {
        form->findChild<QLineEdit*>("edtCodBar")->setText(numeroCaixa);
        form->findChild<QToolButton*>("btnLocalizar")->click();
        return form->findChild<QLabel*>("pnlStatus")->text();
    }

    QLabel* aviso() const { return form->findChild<QLabel*>("pnlServidorLeitura"); }

private slots:
    void initTestCase() {
        QVERIFY2(!estado("CQ_REPLICA_STANDBY").isEmpty(), "the replica fixture did not start");
        escreverSite(30);
        qputenv("CQ_SITE_SETTINGS", dir.filePath("site.ini").toLocal8Bit());
        standby.setParams(
            {"SERVER NAME=" + conexao(estado("CQ_REPLICA_STANDBY")), "USER NAME=postgres"});
        standby.open();
        modulo::startup();
        ModuleApplication::instance()->setExceptionHandler(
            [this](const std::exception& e) { erros << QString::fromUtf8(e.what()); });
        // The station's login: the site settings, then the company.
        Data_Base().setParams(TDataModule_Library::designParams());
        Data_Base().open();
        DataModule_Library->SetEmpresa(1);
        form = TF_Single_Form5::create<TF_ConsultaEtiqueta>();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }

    void cleanup() {
        const QStringList vistos = std::exchange(erros, {});
        QVERIFY2(vistos.isEmpty(), qPrintable(vistos.join('\n')));
    }

    void cleanupTestCase() {
        form.reset();
        modulo::shutdown();
    }

    // The standby has replayed the block: the inquiry reads it there, through
    // the role gate and the company, on a session that is read-only.
    void labelBlockedOnThePrimaryIsReadOnTheStandby() {
        QCOMPARE(ler("100022"), QString("Desbloqueada"));
        QVERIFY(replicada(operar("100022", "B")));
        BaseLeitura().fechar(); // a fresh login and check, not the one of a second ago
        QCOMPARE(ler("100022"), QString("Bloqueada"));
        QVERIFY(BaseLeitura().naReplica());
        QCOMPARE(form->dados().loteEntrada().database(), &BaseLeitura().replica());
        QCOMPARE(form->dados().operacoes().database(), &BaseLeitura().replica());
        QCOMPARE(texto(BaseLeitura().replica(), "SELECT CAST(pg_is_in_recovery() AS text)"),
                 QString("true"));
        QVERIFY(!aviso()->isVisible());
        // Writes stay on the primary.
        QVERIFY(Data_Base().handle() != BaseLeitura().replica().handle());
    }

    // A pass is only good for the standby session it was issued for, and
    // never on the primary, where a session passes the gate itself.
    void passOfAnotherSessionIsRefused() {
        db::Database naPrincipal;
        naPrincipal.setParams({"SERVER NAME=" + conexao(estado("CQ_REPLICA_PRIMARY")),
                               "USER NAME=" + estado("CQ_PG_USER")});
        naPrincipal.open();
        db::Query sessao(naPrincipal);
        sessao.setSqlText("SELECT pg_backend_pid(), norda.inicio_processo_passe()");
        sessao.open();
        db::Query emite(Data_Base());
        emite.setSqlText("SELECT norda.emite_passe_replica(:pid, :inicio)");
        emite.param("pid").setInteger(sessao.field(0).asInteger());
        emite.param("inicio").setText(sessao.field(1).asString());
        emite.open();
        db::Query habilita(naPrincipal);
        habilita.setSqlText("SELECT norda.habilita_replica(:p)");
        habilita.param("p").setText(emite.field(0).asString());
        QVERIFY_THROWS_EXCEPTION(db::Error, habilita.open());
        QCOMPARE(texto(naPrincipal, "SELECT count(*) FROM norda_pcp.lote_entrada"), QString("0"));

        db::Database outra;
        outra.setParams({"SERVER NAME=" + conexao(estado("CQ_REPLICA_STANDBY")),
                         "USER NAME=" + estado("CQ_PG_USER")});
        outra.open();
        const QString alheio = texto(Data_Base(), "SELECT norda.emite_passe_replica(1, '1')");
        db::Query q(outra);
        q.setSqlText("SELECT norda.habilita_replica(:p)");
        q.param("p").setText(alheio);
        QVERIFY_THROWS_EXCEPTION(db::Error, q.open());
        QCOMPARE(texto(outra, "SELECT count(*) FROM norda_pcp.lote_entrada"), QString("0"));
    }

    // Replay paused and the site's limit at 0 s: a block the standby has not
    // replayed is read on the primary, and the status line says why. Once
    // replayed, the reads go back to the standby: a primary that wrote
    // nothing since is not lag.
    void standbyBehindTheLimitLeavesReadsToThePrimary() {
        standby.execute("SELECT pg_wal_replay_pause()");
        escreverSite(0);
        const QString posicao = operar("100023", "B");
        BaseLeitura().fechar();
        QCOMPARE(ler("100023"), QString("Bloqueada"));
        QVERIFY(!BaseLeitura().naReplica());
        QCOMPARE(form->dados().loteEntrada().database(), &Data_Base());
        QVERIFY(aviso()->isVisible());
        QVERIFY2(
            aviso()->text().startsWith("Lendo do servidor principal: a réplica de leitura está"),
            qPrintable(aviso()->text()));

        standby.execute("SELECT pg_wal_replay_resume()");
        QVERIFY(replicada(posicao));
        BaseLeitura().fechar();
        QCOMPARE(ler("100023"), QString("Bloqueada"));
        QVERIFY(BaseLeitura().naReplica());
        QVERIFY(!aviso()->isVisible());
        escreverSite(30);
    }

    // The standby stops under an open session: the read in flight goes to
    // the primary, no error reaches the user, and the status line says so.
    void stoppedStandbyLeavesReadsToThePrimary() {
        const QString posicao = operar("100026", "B");
        QVERIFY(replicada(posicao));
        QCOMPARE(ler("100026"), QString("Bloqueada"));
        QVERIFY(BaseLeitura().naReplica());
        standby.close();
        QProcess parar;
        parar.start(estado("CQ_REPLICA_PGCLUSTER"),
                    {"stop", estado("CQ_REPLICA_DIR") + "/replica"});
        QVERIFY(parar.waitForFinished(60000));
        QCOMPARE(parar.exitCode(), 0);

        // The replica's session is still open: this read finds it gone.
        QCOMPARE(ler("100026"), QString("Bloqueada"));
        QCOMPARE(form->dados().loteEntrada().database(), &Data_Base());
        QVERIFY(aviso()->isVisible());
        QCOMPARE(aviso()->text(),
                 QString("Lendo do servidor principal: a réplica de leitura não responde."));
        // A new login to it fails as well.
        BaseLeitura().fechar();
        QCOMPARE(ler("100026"), QString("Bloqueada"));
        QCOMPARE(form->dados().loteEntrada().database(), &Data_Base());
        QCOMPARE(aviso()->text(),
                 QString("Lendo do servidor principal: a réplica de leitura não responde."));
    }
};

QTEST_MAIN(TstReplica)
#include "tst_replica.moc"
