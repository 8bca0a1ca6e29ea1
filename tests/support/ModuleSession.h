#pragma once

// Helpers for tests that run the module inside the test process (linked with
// cq_all). Header-only: test_support itself stays free of the module.

#include "host/ModuleApplication.h"
#include "host/U_Datamodule_Library.h"
#include "module/ModuleEntry.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QFile>
#include <QLocale>
#include <QPair>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <memory>

namespace testing {

// Site settings with the application role's password, as a site keeps them.
inline QString writeSiteSettings(const QTemporaryDir& dir, const QString& user = {}) {
    const QString path = dir.filePath("site.ini");
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    f.write(QStringLiteral("[database]\nuser=%1\nrole=NORDA_USER\nrole_password=%2\n")
                .arg(user.isEmpty() ? TestDatabase::state("CQ_PG_USER") : user,
                     TestDatabase::state("CQ_ROLE_PASSWORD"))
                .toUtf8());
    f.close();
    qputenv("CQ_SITE_SETTINGS", path.toLocal8Bit());
    return path;
}

// The host's own session: logged in (as the plant user unless another user
// is named), through the role gate, with language settings and a company.
inline std::unique_ptr<db::Database> hostSession(const TestDatabase& t, int company = 1,
                                                 const QString& user = {}) {
    auto host = std::make_unique<db::Database>();
    host->setParams(t.loginParams(user));
    host->open();
    TestDatabase::enableRole(*host);
    host->execute("CALL NORDA.SET_NLS_PARAMETERS()");
    db::Query q(*host);
    q.setSql({"CALL PKG_NORDA.SET_EMPRESA(:e)"});
    q.param("e").setInteger(company);
    q.execSql();
    return host;
}

// Publishes rows in the session values table as the host does; n_value
// orders them. A name is used as given (callers add the "*BDE*" prefix).
inline void publish(db::Database& host, const QList<QPair<QString, QString>>& rows,
                    const QList<int>& order = {}) {
    db::Query q(host);
    q.setSql({"INSERT INTO norda.norda_session (name, c_value, n_value) VALUES (:n, :c, :v)"});
    for (int i = 0; i < rows.size(); ++i) {
        q.param("n").setText(rows[i].first);
        if (rows[i].second.isNull())
            q.param("c").setNull();
        else
            q.param("c").setText(rows[i].second);
        q.param("v").setInteger(order.isEmpty() ? i + 1 : order[i]);
        q.execSql();
    }
}

// The module in-process on a fresh database, in the plant's locale, over the
// host's session; what reaches the module's error handler is kept, for the
// test's cleanup() to fail on.
struct Sessao {
    QTemporaryDir dir;
    std::unique_ptr<TestDatabase> banco;
    std::unique_ptr<db::Database> host;
    QStringList erros;

    void iniciar() {
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        writeSiteSettings(dir);
        banco = std::make_unique<TestDatabase>();
        host = hostSession(*banco, 1);
        modulo::startup();
        Data_Base().adopt(host->handle());
        ModuleApplication::instance()->setExceptionHandler(
            [this](const std::exception& e) { erros << QString::fromUtf8(e.what()); });
    }
    void encerrar() { modulo::shutdown(); }

    // A second station of the same user (or of the one named).
    std::unique_ptr<db::Database> outraEstacao(const QString& usuario = {}) const {
        return hostSession(*banco, 1, usuario);
    }
};

inline int scalar(db::Database& d, const QString& sql) {
    db::Query q(d);
    q.setSqlText(sql);
    q.open();
    return q.field(0).asInteger();
}

// Runs `answer` on the next modal window that shows up (a message box or a
// dialog), from a timer, so that the code under test can block on it.
inline void onNextModal(std::function<void(QWidget*)> answer, int timeoutMs = 10000) {
    auto* timer = new QTimer(qApp);
    auto elapsed = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, answer, elapsed, timeoutMs] {
        *elapsed += 20;
        if (QWidget* w = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            answer(w);
        } else if (*elapsed > timeoutMs) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start(20);
}

} // namespace testing
