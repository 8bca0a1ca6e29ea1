#include "host/U_Erro.h"

#include <QMessageBox>

TF_Erro* F_Erro = nullptr;

TF_Erro::TF_Erro(QWidget* parent) : QDialog(parent) { setObjectName(QStringLiteral("F_Erro")); }

void TF_Erro::Translate(const std::exception& error)
{
    QMessageBox::critical(nullptr, QStringLiteral("Erro"), QString::fromUtf8(error.what()));
}
