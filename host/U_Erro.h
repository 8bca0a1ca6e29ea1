#pragma once

#include <QDialog>

#include <exception>

// The module's error dialog; Translate is the handler DBSync installs for
// every error that escapes an event handler.
class TF_Erro : public QDialog {
    Q_OBJECT
public:
    explicit TF_Erro(QWidget* parent = nullptr);
    void Translate(const std::exception& error);
};

extern TF_Erro* F_Erro;
