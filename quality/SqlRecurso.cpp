#include "quality/SqlRecurso.h"

#include "platform/db/DbError.h"

#include <QFile>

// Resources of a static library must be registered by hand.
static void registraSql() {
    Q_INIT_RESOURCE(BloqueioSql);
}

QString sqlRecurso(const QString& nome) {
    static const bool registrado = (registraSql(), true);
    Q_UNUSED(registrado);
    QFile arquivo(QStringLiteral(":/quality/sql/") + nome);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw db::Error(QStringLiteral("Statement resource %1 not found").arg(nome));
    // A trailing semicolon or line break would end up inside wrapped statements.
    QString texto = QString::fromUtf8(arquivo.readAll()).trimmed();
    if (texto.endsWith(QLatin1Char(';')))
        texto.chop(1);
    return texto;
}
