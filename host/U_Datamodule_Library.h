#pragma once

#include "host/BaseLeitura.h"
#include "platform/db/Database.h"

#include <QObject>
#include <QStringList>

#include <memory>

namespace ui {
class Translator;
}

// Holds the module's active language. The screens carry fixed Portuguese texts;
// the number is kept for any component that registers with it.
class LanguageDispatcher : public QObject {
    Q_OBJECT
public:
    explicit LanguageDispatcher(QObject* parent = nullptr);
    QStringList languages() const { return {"Portuguese", "Spanish", "English"}; }
    int activeLanguage() const { return active_; }
    void setActiveLanguage(int language) { active_ = language; }

private:
    int active_ = 1;
};

// The shared data module: the connection Data_Base, the language dispatcher
// and the translator of the grid kit's own texts.
class TDataModule_Library : public QObject {
    Q_OBJECT
public:
    explicit TDataModule_Library(QObject* parent = nullptr);
    ~TDataModule_Library() override;

    LanguageDispatcher* siLangDispatcher_Main;
    db::Database* Database1;
    // Where the label inquiry reads (a replica when the site has one).
    TBaseLeitura* BaseLeitura1;
    ui::Translator* cxLocalizer;

    // Makes the company the session's current company.
    void SetEmpresa(double codigo_empresa);

    // The connection's parameter list as designed; the site values come from
    // the site settings, never from the program.
    static QStringList designParams();

    // The session's time limits (site settings, else 10 s for a lock and 5 min
    // for a statement): a statement held up by another station's lock ends
    // with a message instead of freezing the host's screen.
    static void AplicaLimitesSessao(db::Database& database);

private:
    void DataModuleCreate();
    void Database1BeforeConnect(db::Database& database);
    void Database1AfterConnect(db::Database& database);
};

extern TDataModule_Library* DataModule_Library;

// The connection every statement of the module runs on.
db::Database& Data_Base();
// Where the label inquiry's reads go.
TBaseLeitura& BaseLeitura();
