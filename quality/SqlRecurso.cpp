#include "quality/SqlRecurso.h"

#include "common/SqlResource.h"

// Resources of a static library must be registered by hand.
static void registraSql() {
    Q_INIT_RESOURCE(BloqueioSql);
}

QString sqlRecurso(const QString& nome) {
    static const bool registrado = (registraSql(), true);
    Q_UNUSED(registrado);
    return sqlResource(QStringLiteral(":/quality/sql/") + nome);
}
