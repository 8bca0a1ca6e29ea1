/*
 * Runs the routines of common/Rotinas.h against a real test database, through a host session and a
 * module that are set up once for the whole class. The tests share one Data_Base() connection, so
 * each test that changes the company, key rows or session rows puts them back before it ends. The
 * key-table tests write through GravaClausulaIn and read back with rows(), while changes that need
 * more rights go through the superuser connection of t. The text, SQL-filter and station-name
 * tests compare results without reading any table.
 */
#include "common/Rotinas.h"
#include "host/ModuleApplication.h"
#include "host/U_Datamodule_Library.h"
#include "module/ModuleEntry.h"
#include "platform/db/DbError.h"
#include "tests/support/ModuleSession.h"

#include <QSysInfo>
#include <QtTest>

using db::Variant;
using namespace testing;

class TestRotinas : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    // Members are destroyed in reverse order, so host closes its session before the database
    // behind it goes away, and dir outlives both.
    std::unique_ptr<TestDatabase> t;
    std::unique_ptr<db::Database> host;

    // Counts through the module's own connection, so it sees just what the module's session can
    // see. The condition is pasted into the statement as it stands: a caller with a quote in a
    // text value has to double it.
    int rows(const QString& where) {
        db::Query q(Data_Base());
        q.setSqlText("SELECT count(*) FROM NORDA.CLAUSULA_IN WHERE " + where);
        q.open();
        return q.field(0).asInteger();
    }

private slots:
    // The order matters: the settings are written before startup, and the host session must exist
    // before its handle can be handed to the module. The 3 given to hostSession is the company
    // that EmpresaAtual later reports.
    void initTestCase() {
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        writeSiteSettings(dir);
        t = std::make_unique<TestDatabase>();
        host = hostSession(*t, 3);
        modulo::startup();
        Data_Base().adopt(host->handle());
    }

    void cleanupTestCase() { modulo::shutdown(); }

    void leParametrosBdeReadsInOrderAndDeletesOnlyPrefixedRows() {
        // The second list numbers the rows in turn. Sorted by those numbers, the prefixed rows are
        // LANGUAGE (10), PASSWORD (20) and USER NAME (30), which is the order of the expected
        // text. The row numbered 5 has ABC before the prefix, so it is neither returned nor
        // deleted. A null value comes out as an empty one, with its line kept.
        publish(*host,
                {{"*BDE*USER NAME", "X"},
                 {"*BDE*PASSWORD", QString()},
                 {"ABC*BDE*LANGUAGE", "3"},
                 {"*BDE*LANGUAGE", "2"}},
                {30, 20, 5, 10});
        QCOMPARE(LeParametrosBDE(), QString("LANGUAGE=2\nPASSWORD=\nUSER NAME=X\n"));
        QCOMPARE(scalar(*host, "SELECT count(*) FROM norda.norda_session"), 1);
        // The first call consumed its rows, so a second one finds nothing and returns an empty
        // text.
        QCOMPARE(LeParametrosBDE(), QString());
        // Removes the ABC row that the routine rightly left behind.
        host->execute("DELETE FROM norda.norda_session");
    }

    void serverClockIsWholeSecondsNearNow() {
        const double server = DataHoraServidor();
        const double local = db::toDays(QDateTime::currentDateTime());
        // Both values count days, so 0.125 allows three hours of difference between the server's
        // clock and the local one.
        QVERIFY(qAbs(server - local) < 0.125);
        QCOMPARE(db::fromDays(server).time().msec(), 0);
    }

    void nomeEmpresa() {
        QCOMPARE(NomeEmpresa(0), QString("<Todas>"));
        QCOMPARE(NomeEmpresa(-3), QString("<Todas>"));
        QCOMPARE(NomeEmpresa(999999), QString());
        t->superExec("UPDATE norda_fis.empresa SET razao_social = 'Frigorífico ação ltda' "
                     "WHERE codigo_empresa = 1");
        // Upper-casing touches the plain letters a to z alone: í, ç and ã stay in lower case.
        QCOMPARE(NomeEmpresa(1), QString("FRIGORíFICO AçãO LTDA"));
    }

    void buscaValor() {
        // No matching row gives a null Variant, not an error.
        QVERIFY(
            BuscaValor("NORDA_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", "", Variant(999999))
                .isNull());
        // An aggregate returns a row even when nothing matches, so here the answer is the number 0
        // and not null. The column argument may therefore be an expression with an alias.
        QCOMPARE(
            BuscaValor("NORDA_FIS.EMPRESA", "count(1) qtde", "CODIGO_EMPRESA", "", Variant(999999))
                .toInt(),
            0);
        // The fourth argument is a further condition that must hold together with the key. Company
        // 1 meets both here; in the next check key 1 and CODIGO_EMPRESA = 2 exclude each other, so
        // the result is null.
        QVERIFY(!BuscaValor("NORDA_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA",
                            "CODIGO_EMPRESA = 1", Variant(1))
                     .isNull());
        QVERIFY(BuscaValor("NORDA_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA",
                           "CODIGO_EMPRESA = 2", Variant(1))
                    .isNull());
        // A typed key is only ever a value.
        QVERIFY(BuscaValor("NORDA_FIS.EMPRESA", "RAZAO_SOCIAL", "CAST(CODIGO_EMPRESA AS text)", "",
                           Variant("1' OR '1'='1"))
                    .isNull());
    }

    void empresaAtualIsTheSessionsCompany() {
        QCOMPARE(EmpresaAtual().kind(), Variant::Kind::Integer);
        QCOMPARE(EmpresaAtual().toInt(), 3);
        DataModule_Library->SetEmpresa(1);
        QCOMPARE(EmpresaAtual().toInt(), 1);
        // A company the user may not work with is refused; the current one stays.
        try {
            DataModule_Library->SetEmpresa(2);
            QFAIL("company 2 accepted for a user without rights on it");
        } catch (const db::Error& e) {
            // 42501 is PostgreSQL's SQLSTATE for insufficient privilege.
            QCOMPARE(e.sqlState(), QString("42501"));
            QVERIFY2(e.message().contains("não tem permissão para a empresa 2"),
                     qPrintable(e.message()));
        }
        QCOMPARE(EmpresaAtual().toInt(), 1);
        // Back to the company the session started with, since the later tests run on the same
        // session.
        DataModule_Library->SetEmpresa(3);
    }

    void gravaClausulaInByKind() {
        // Starts from an empty key 1, so that the total of six further down is exact.
        LimpaClausulaIn(1);
        // The kind of the Variant picks the column: the three numbers go to NUMERO, the date and
        // the date with time to DATA, the text to CARACTER. A plain date is stored as midnight of
        // that day.
        GravaClausulaIn(1, Variant(12345.0));
        GravaClausulaIn(1, Variant(7));
        GravaClausulaIn(1, Variant::ofKind(Variant::Kind::SmallInt, std::int64_t(3)));
        GravaClausulaIn(1, Variant(QDate(2026, 3, 31)));
        GravaClausulaIn(1, Variant(QDateTime(QDate(2026, 3, 31), QTime(14, 5, 6))));
        // The quote and the comment marker must arrive as ordinary characters of the value.
        GravaClausulaIn(1, Variant("Ação ' ; --"));
        QCOMPARE(rows("CHAVE = 1 AND NUMERO IN (12345, 7, 3)"), 3);
        QCOMPARE(rows("CHAVE = 1 AND DATA = CAST('2026-03-31' AS timestamp)"), 1);
        QCOMPARE(rows("CHAVE = 1 AND DATA = CAST('2026-03-31 14:05:06' AS timestamp)"), 1);
        QCOMPARE(rows("CHAVE = 1 AND CARACTER = 'Ação '' ; --'"), 1);

        // The refusal goes by kind, not by value: 5 would fit the column, yet it is refused as a
        // 64-bit integer, a Word or a LongWord. Null and unset values are refused too.
        for (const Variant& refused :
             {Variant(true), Variant::null(), Variant(), Variant(std::int64_t(5)),
              Variant::ofKind(Variant::Kind::Word, std::int64_t(5)),
              Variant::ofKind(Variant::Kind::LongWord, std::int64_t(5))}) {
            try {
                GravaClausulaIn(1, refused);
                QFAIL("accepted a refused kind");
            } catch (const db::Error& e) {
                QCOMPARE(e.message(), QString("Tipo de dado inválido!"));
            }
        }
        // Three numbers, two dates and one text: the refused values added no row.
        QCOMPARE(rows("CHAVE = 1"), 6);
        LimpaClausulaIn(1);
        QCOMPARE(rows("CHAVE = 1"), 0);
    }

    // Ticking 100,000 labels must not mean 100,000 statements: a statement
    // trigger counts the inserts that reach the key table.
    void gravaClausulaInManyValuesInOneRoundTrip() {
        t->superExec("CREATE SEQUENCE public.insercoes_clausula");
        t->superExec("GRANT SELECT ON public.insercoes_clausula TO PUBLIC");
        // A sequence keeps its count even when the inserting transaction is rolled back, so an
        // attempted insert shows up too. SECURITY DEFINER lets the trigger advance it without
        // giving the session's user that right.
        t->superExec("CREATE FUNCTION public.conta_insercao() RETURNS trigger LANGUAGE plpgsql "
                     "SECURITY DEFINER AS $$BEGIN PERFORM nextval('public.insercoes_clausula'); "
                     "RETURN NULL; END$$");
        t->superExec("CREATE TRIGGER conta_insercao AFTER INSERT ON norda_sessao.clausula_in "
                     "FOR EACH STATEMENT EXECUTE FUNCTION public.conta_insercao()");
        // last_value reads 1 both before and after the first nextval; is_called tells them apart.
        // Unused it gives 1 - 1 = 0, after one insert 1 - 0 = 1.
        const auto statements = [] {
            return scalar(Data_Base(), "SELECT last_value - CASE WHEN is_called THEN 0 ELSE 1 END "
                                       "FROM public.insercoes_clausula");
        };
        LimpaClausulaIn(1);
        std::vector<Variant> ids;
        // These ids are too large for a 32-bit integer but still exact in a double.
        for (int i = 1; i <= 100000; ++i)
            ids.emplace_back(double(1000000000000LL + i));
        GravaClausulaIn(1, ids);
        QCOMPARE(statements(), 1);
        QCOMPARE(rows("CHAVE = 1"), 100000);
        QCOMPARE(rows("CHAVE = 1 AND NUMERO BETWEEN 1000000000001 AND 1000000000100000"), 100000);

        // Every kind, and texts that an array literal would otherwise split.
        const QString odd = "a,b {c} \"d\" \\e' ; --";
        GravaClausulaIn(9, {Variant(7), Variant(QDateTime(QDate(2026, 3, 31), QTime(14, 5, 6))),
                            Variant(odd), Variant("Ação"), Variant(12345.0)});
        // The mixed list holds numbers, a date and texts and costs three more statements, not
        // five: 1 + 3 = 4.
        QCOMPARE(statements(), 4);
        QCOMPARE(rows("CHAVE = 9 AND NUMERO IN (7, 12345)"), 2);
        QCOMPARE(rows("CHAVE = 9 AND DATA = CAST('2026-03-31 14:05:06' AS timestamp)"), 1);
        db::Query q(Data_Base());
        q.setSqlText("SELECT count(*) FROM NORDA.CLAUSULA_IN WHERE CHAVE = 9 AND CARACTER = :t");
        // Bound as a parameter, so the quotes and backslash need no escaping in the check itself.
        q.param("t").setText(odd);
        q.open();
        QCOMPARE(q.field(0).asInteger(), 1);
        QCOMPARE(rows("CHAVE = 9 AND CARACTER = 'Ação'"), 1);

        // One refused value: nothing of the list is written.
        try {
            // The valid 1 comes first on purpose: it must not be written before the bad value
            // after it is noticed.
            GravaClausulaIn(10, {Variant(1), Variant(true)});
            QFAIL("accepted a refused kind");
        } catch (const db::Error& e) {
            QCOMPARE(e.message(), QString("Tipo de dado inválido!"));
        }
        QCOMPARE(rows("CHAVE = 10"), 0);
        GravaClausulaIn(10, std::vector<Variant>{});
        // Still 4, so neither the refused list nor the empty one sent an insert.
        QCOMPARE(statements(), 4);
        QVERIFY(!Data_Base().inTransaction());
        // Without this, later inserts into the key table would go on firing the trigger.
        t->superExec("DROP TRIGGER conta_insercao ON norda_sessao.clausula_in");
        LimpaClausulaIn(1);
        LimpaClausulaIn(9);
    }

    void trocaTexto_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("find");
        QTest::addColumn<QString>("put");
        QTest::addColumn<QString>("expected");
        QTest::newRow("every occurrence") << "a:b:c"
                                          << ":"
                                          << "::"
                                          << "a::b::c";
        // Each a of the input is replaced once, giving 2 x 2 = 4 letters. Searching the inserted
        // text again would never end.
        QTest::newRow("replacement not rescanned") << "aa"
                                                   << "a"
                                                   << "aa"
                                                   << "aaaa";
        QTest::newRow("case-sensitive") << "Abc abc"
                                        << "abc"
                                        << "x"
                                        << "Abc x";
        // An empty search text matches nothing and leaves the input as it is.
        QTest::newRow("empty search") << "abc"
                                      << ""
                                      << "x"
                                      << "abc";
        // Pairs are taken from left to right without overlap, so four colons become two.
        QTest::newRow("halving") << "::A ::::B"
                                 << "::"
                                 << ":"
                                 << ":A ::B";
    }

    void trocaTexto() {
        QFETCH(QString, text);
        QFETCH(QString, find);
        QFETCH(QString, put);
        QFETCH(QString, expected);
        QCOMPARE(TrocaTexto(text, find, put), expected);
    }

    // Switching a section off turns it into one long comment: the inner comment ends go, the (I)
    // and (F) marks become (R), and colons are doubled so that no parameter is found there.
    // Switching it on must restore the text exactly.
    void alternaFiltroSql() {
        const QString active =
            "/*P_EMPRESA(I)*/  AND AL.CODIGO_EMPRESA = :CODIGO_EMPRESA /*P_EMPRESA(F)*/";
        db::Query q(Data_Base());
        // P_EMPRESA occurs in two lines, and both must switch together. P_ETIQUETA is the
        // beginning of P_ETIQUETAS_ATIVAS, which must not switch along with it.
        q.setSql({"SELECT 1 FROM DUAL WHERE 1 = 1", active,
                  "/*P_ETIQUETA(I)*/ AND X = :ETQ /*P_ETIQUETA(F)*/",
                  "/*P_ETIQUETAS_ATIVAS(I)*/ AND Y = :ATV /*P_ETIQUETAS_ATIVAS(F)*/",
                  "/*P_EMPRESA(I)*/ AND Z = :CODIGO_EMPRESA /*P_EMPRESA(F)*/"});
        const QString original = q.sqlText();

        AlternaFiltroSQL(q, {"P_EMPRESA"}, false);
        QCOMPARE(
            q.sql()[1],
            QString("/*P_EMPRESA(R)  AND AL.CODIGO_EMPRESA = ::CODIGO_EMPRESA P_EMPRESA(R)*/"));
        QCOMPARE(q.sql()[4], QString("/*P_EMPRESA(R) AND Z = ::CODIGO_EMPRESA P_EMPRESA(R)*/"));
        QVERIFY(!q.findParam("CODIGO_EMPRESA"));

        AlternaFiltroSQL(q, {"P_EMPRESA"}, false); // idempotent
        AlternaFiltroSQL(q, {"P_ETIQUETA"}, false);
        QVERIFY(!q.findParam("ETQ"));
        QVERIFY(q.findParam("ATV")); // the name needs "(" right after it

        AlternaFiltroSQL(q, {"P_EMPRESA", "P_ETIQUETA"}, true);
        // Comparing the whole text also proves that the repeated switch-off did not double the
        // colons a second time.
        QCOMPARE(q.sqlText(), original);
        QVERIFY(q.findParam("CODIGO_EMPRESA"));

        // A deactivated section leaves a statement the server runs.
        AlternaFiltroSQL(q, {"P_EMPRESA", "P_ETIQUETA", "P_ETIQUETAS_ATIVAS"}, false);
        q.sql();
        QCOMPARE(q.paramCount(), 0);
    }

    void nomeEstacao_data() {
        QTest::addColumn<QByteArray>("clientName"); // empty: not set
        QTest::addColumn<QString>("expected");      // empty: the computer's name
        QTest::newRow("not set") << QByteArray() << QString();
        QTest::newRow("console") << QByteArray("Console") << QString();
        QTest::newRow("font name") << QByteArray("MS Sans Serif") << QString();
        QTest::newRow("three letters") << QByteArray("abc") << QString();
        // Seven characters with the blanks, but three without them: the length that counts leaves
        // the blanks out.
        QTest::newRow("blanks around a short name") << QByteArray("  abc  ") << QString();
        QTest::newRow("question mark") << QByteArray("esta??o") << QString();
        // The literal is split because a hex escape takes in all hex digits that follow, and a and
        // c are hex digits. The two bytes are the UTF-8 form of ÿ.
        QTest::newRow("y with diaeresis") << QByteArray("est\xc3\xbf"
                                                        "ac")
                                          << QString();
        QTest::newRow("remote, blanks kept") << QByteArray("  caixa1  ") << QString("  CAIXA1  ");
        QTest::newRow("accents keep case") << QByteArray("balança") << QString("BALANçA");
    }

    void nomeEstacao() {
        QFETCH(QByteArray, clientName);
        QFETCH(QString, expected);
        // Each row sets or clears the variable itself, so no row depends on the one before it.
        if (clientName.isEmpty())
            qunsetenv("ClientName");
        else
            qputenv("ClientName", clientName);
        // The fallback is cut to 15 characters and then upper-cased.
        if (expected.isEmpty())
            expected = QSysInfo::machineHostName().left(15).toUpper();
        QCOMPARE(NomeEstacao(), expected);
        qunsetenv("ClientName");
    }
};

// Supplies main() and runs the private slots in the order they are declared. The moc output is
// included below because the Q_OBJECT class lives in this source file.
QTEST_MAIN(TestRotinas)
#include "tst_rotinas.moc"
