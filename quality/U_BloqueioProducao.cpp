#include "quality/U_BloqueioProducao.h"

TF_BloqueioProducao* F_BloqueioProducao = nullptr;

TF_BloqueioProducao::TF_BloqueioProducao(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_BloqueioProducao"));
    setWindowTitle(QStringLiteral("Controle de Qualidade"));
    setWindowState(Qt::WindowMaximized);
}
