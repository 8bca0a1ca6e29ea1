/*
 * Turns a resource file name into the statement's text, reading the file anew on each call.
 */
#include "common/SqlResource.h"

#include "platform/db/DbError.h"

#include <QFile>

QString sqlResource(const QString& nome) {
    const QString caminho = QStringLiteral(":/sql/") + nome;
    QFile file(caminho);
    // Text mode turns CRLF line ends into plain newlines.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw db::Error(QStringLiteral("Statement resource missing: %1").arg(caminho));
    return QString::fromUtf8(file.readAll());
}
