#include "common/SqlResource.h"

#include "platform/db/DbError.h"

#include <QFile>

QString sqlResource(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw db::Error(QStringLiteral("Statement resource missing: %1").arg(path));
    return QString::fromUtf8(file.readAll());
}
