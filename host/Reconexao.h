#pragma once

#include <QString>

// The text the user reads when the connection to the database is gone.
extern const QString MensagemConexaoPerdida;

// Tells the user that the connection to the database was lost and offers to
// connect again (the same handle, then the after-connect steps: role, date
// style, company), as often as the user asks. True once reconnected; the
// lists on screen keep their rows.
bool OfereceReconexao();
