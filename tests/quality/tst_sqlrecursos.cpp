// Every statement the module keeps as a resource must parse and plan on the
// real server: EXPLAIN with its parameters null (dates bound, since date
// arithmetic needs a type), or zero where only a value gives a type.

#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "tests/support/ModuleSession.h"

#include <QDirIterator>
#include <QtTest>

using namespace testing;

class TestSqlRecursos : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> t;

private slots:
    void initTestCase() { t = std::make_unique<TestDatabase>(); }

    void everyStatementPlansOnTheServer() {
        // A supervisor may run every statement, the label detail's
        // correction included.
        auto sessao = hostSession(*t, 1, "cq_supervisor");
        QStringList recursos;
        QDirIterator it(":/", {"*.sql"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            recursos << it.next();
        recursos.sort();
        QVERIFY(recursos.contains(":/sql/lista_etiquetas.sql"));
        QVERIFY(recursos.contains(":/sql/Q_LoteEntrada.sql"));

        QStringList falhas;
        for (const QString& recurso : recursos) {
            QFile arquivo(recurso);
            QVERIFY(arquivo.open(QIODevice::ReadOnly));
            QString texto = QString::fromUtf8(arquivo.readAll()).trimmed();
            if (texto.endsWith(';'))
                texto.chop(1);
            if (texto.contains("::"))
                falhas << recurso + ": \"::\" is read as one literal colon; use CAST";
            // Null values first; a statement whose parameter types come only
            // from their values (":P = :P") is tried again with zeros.
            QString falha;
            for (bool zeros : {false, true}) {
                db::Query q(*sessao);
                q.setSqlText("EXPLAIN " + texto);
                for (int i = 0; i < q.paramCount(); ++i) {
                    db::Param& p = q.param(i);
                    if (p.name().startsWith("DATA", Qt::CaseInsensitive))
                        p.setDate(QDate(2024, 3, 1));
                    else if (zeros)
                        p.setInteger(0);
                    else
                        p.setNull();
                }
                try {
                    q.open();
                    falha = q.isEmpty() ? "no plan" : QString();
                } catch (const db::Error& e) {
                    falha = e.primary();
                }
                if (falha.isEmpty())
                    break;
            }
            if (!falha.isEmpty())
                falhas << recurso + ": " + falha;
        }
        QVERIFY2(falhas.isEmpty(), qPrintable(falhas.join('\n')));
    }
};

QTEST_MAIN(TestSqlRecursos)
#include "tst_sqlrecursos.moc"
