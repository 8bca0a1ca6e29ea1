#pragma once

#include <QDialog>

class TF_BloqueioProducao : public QDialog {
    Q_OBJECT
public:
    explicit TF_BloqueioProducao(QWidget* parent = nullptr);
};

extern TF_BloqueioProducao* F_BloqueioProducao;
