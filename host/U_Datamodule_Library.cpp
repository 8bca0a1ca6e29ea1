#include "host/U_Datamodule_Library.h"

#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/SiteSettings.h"
#include "platform/ui/Translator.h"

#include <QCoreApplication>
#include <QFileInfo>

TDataModule_Library* DataModule_Library = nullptr;

db::Database& Data_Base() {
    if (!DataModule_Library)
        throw db::Error(
            QStringLiteral("O módulo de Controle de Qualidade já foi encerrado: a conexão com o "
                           "banco de dados não está mais disponível."));
    return *DataModule_Library->Database1;
}

TBaseLeitura& BaseLeitura() {
    if (!DataModule_Library)
        throw db::Error(QStringLiteral("Database Data_Base not found"));
    return *DataModule_Library->BaseLeitura1;
}

LanguageDispatcher::LanguageDispatcher(QObject* parent)
    : QObject(parent) {
    setObjectName(QStringLiteral("siLangDispatcher_Main"));
}

TDataModule_Library::TDataModule_Library(QObject* parent)
    : QObject(parent)
    , siLangDispatcher_Main(new LanguageDispatcher(this))
    , Database1(new db::Database(this))
    , BaseLeitura1(new TBaseLeitura(*Database1, this))
    , cxLocalizer(new ui::Translator(this)) {
    setObjectName(QStringLiteral("DataModule_Library"));
    Database1->setObjectName(QStringLiteral("Database1"));
    Database1->setDatabaseName(QStringLiteral("Data_Base"));
    Database1->setParams(designParams());
    Database1->beforeConnect = [this](db::Database& d) { Database1BeforeConnect(d); };
    Database1->afterConnect = [this](db::Database& d) { Database1AfterConnect(d); };
    DataModuleCreate();
}

TDataModule_Library::~TDataModule_Library() {
    BaseLeitura1->fechar();
    Database1->close();
}

QStringList TDataModule_Library::designParams() {
    db::SiteSettings site;
    try {
        site = db::SiteSettings::load();
    } catch (...) {
        // Nothing may fail while the host loads the module: an unusable
        // settings file gives no values here, and the module's own login
        // reports it (Database1BeforeConnect) if it ever logs in.
    }
    return {
        QStringLiteral("SERVER NAME=") + site.server,
        QStringLiteral("NET PROTOCOL=TNS"),
        QStringLiteral("OPEN MODE=READ/WRITE"),
        QStringLiteral("SCHEMA CACHE SIZE=8"),
        QStringLiteral("LANGDRIVER=BLLT1PT0"),
        QStringLiteral("SQLQRYMODE=SERVER"),
        QStringLiteral("SQLPASSTHRU MODE=SHARED AUTOCOMMIT"),
        QStringLiteral("SCHEMA CACHE TIME=-1"),
        QStringLiteral("MAX ROWS=-1"),
        QStringLiteral("BATCH COUNT=200"),
        QStringLiteral("ENABLE SCHEMA CACHE=FALSE"),
        QStringLiteral("SCHEMA CACHE DIR="),
        QStringLiteral("ENABLE BCD=FALSE"),
        QStringLiteral("ENABLE INTEGERS=FALSE"),
        QStringLiteral("LIST SYNONYMS=NONE"),
        QStringLiteral("ROWSET SIZE=20"),
        QStringLiteral("BLOBS TO CACHE=6144"),
        QStringLiteral("BLOB SIZE=8192"),
        QStringLiteral("USER NAME=") + site.user,
        QStringLiteral("PASSWORD=") + site.password,
        QStringLiteral("DEFAULT COMPANY=1"),
    };
}

void TDataModule_Library::DataModuleCreate() {
    const QString path =
        QCoreApplication::applicationDirPath() + QStringLiteral("/traducaodevexpress.ini");
    if (!QFileInfo::exists(path))
        return;
    // Entry 1 (counted from 0), or the last one when the file has fewer. A file
    // that cannot be read must not take the host down while it loads us: the
    // grids keep their built-in texts and the reason goes to the log.
    if (!cxLocalizer->load(path, 1)) {
        qWarning("controle_qualidade: cannot read the translation file %s", qPrintable(path));
        return;
    }
    cxLocalizer->activate();
}

void TDataModule_Library::Database1BeforeConnect(db::Database&) {
    // An unsafe or unusable settings file stops the login with its own message.
    db::SiteSettings::load();
}

namespace {

QString segundos(int valor) {
    return QString::number(valor) + QStringLiteral("s");
}

void aplicaLimites(db::Database& database, const db::SiteSettings& site) {
    db::Query q(database);
    q.setSql({QStringLiteral("SELECT set_config('lock_timeout', :bloqueio, false),"),
              QStringLiteral("       set_config('statement_timeout', :comando, false) FROM DUAL")});
    q.param(QStringLiteral("bloqueio")).setText(segundos(site.lockTimeoutSeconds));
    q.param(QStringLiteral("comando")).setText(segundos(site.statementTimeoutSeconds));
    q.open();
}

} // namespace

void TDataModule_Library::AplicaLimitesSessao(db::Database& database) {
    db::SiteSettings site;
    try {
        site = db::SiteSettings::load();
    } catch (const db::Error&) {
        // The host's session needs no settings file: the defaults hold.
    }
    aplicaLimites(database, site);
}

void TDataModule_Library::Database1AfterConnect(db::Database& database) {
    const db::SiteSettings site = db::SiteSettings::load();
    aplicaLimites(database, site);
    db::Query q(database);

    // The role's password is checked by the server; both travel as bound values.
    // A session refused at the gate reads nothing: it is not kept as the
    // module's connection, so the next statement tries the login again.
    q.setSql({QStringLiteral("SELECT NORDA.HABILITA_PAPEL(:papel, :senha) FROM DUAL")});
    q.param(QStringLiteral("papel")).setText(site.role);
    q.param(QStringLiteral("senha")).setText(site.rolePassword);
    try {
        q.open();
    } catch (const db::Error&) {
        q.close();
        database.close();
        throw;
    }
    q.close();

    q.setSql({QStringLiteral("CALL NORDA.SET_NLS_PARAMETERS()")});
    q.execSql();

    bool ok = false;
    double empresa = database.paramValue(QStringLiteral("DEFAULT COMPANY")).trimmed().toDouble(&ok);
    if (!ok)
        empresa = 1;
    q.setSql({QStringLiteral("CALL PKG_NORDA.SET_EMPRESA(:empresa)")});
    q.param(QStringLiteral("empresa")).setFloat(empresa);
    q.execSql();
}

void TDataModule_Library::SetEmpresa(double codigo_empresa) {
    db::Query q(*Database1);
    q.setSql({QStringLiteral("CALL PKG_NORDA.SET_EMPRESA(:empresa)")});
    q.param(QStringLiteral("empresa")).setFloat(codigo_empresa);
    q.execSql();
    // The replica's pass carries the company: the next read asks for a new one.
    BaseLeitura1->fechar();
}
