#pragma once

#include <QString>

// The station program's composition root: the label inquiry in reader mode at
// a shop-floor PC, with only what it needs of the module (no quality forms).
namespace modulo {

struct OpcoesEstacao {
    int empresa = 1;
    // Site settings file; empty: CQ_SITE_SETTINGS, else the user's default.
    QString configuracoes;
    // When set: a picture of the window once it has shown its first read is
    // saved here, and the window closes.
    QString fotografia;
};

// Logs in with the site settings as the module does by itself, sets the
// company, sends errors to the error dialog and shows the inquiry for the
// station name the environment gives (ClientName, else the host name), until
// it closes. Barcodes come from the serial reader the station's parameters
// announce (PORT.INI of the working folder) or are typed in; reads go to the
// site's replica when it has one, else to the primary. Needs a QApplication;
// returns the program's exit code, and throws when the station cannot start.
// The module-wide objects are gone when it returns, however it returns.
int executaEstacao(const OpcoesEstacao& opcoes);

} // namespace modulo
