#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QToolButton;
class TNumEdit;

// The company over the quality-control form's tabs: its code, the lookup
// button and the company's name; checked on leaving the field.
class BarraEmpresa : public QWidget {
    Q_OBJECT
public:
    using Aviso = std::function<void(const QString&)>;
    // `trocada` runs when the company differs from the one before.
    BarraEmpresa(Aviso aviso, std::function<void()> trocada, QWidget* parent);

    long long codigo() const;
    // A company already known valid, with its name: no check.
    void mostra(long long codigo, const QString& nome);
    void foca();
    // F3 in the field clicks the lookup; true when the key was taken.
    bool teclaPesquisa(const QObject* campo);

private:
    void pesquisa();
    void valida();
    void registra(long long codigo);

    Aviso aviso_;
    std::function<void()> trocada_;
    TNumEdit* edtEmpresa_;
    QToolButton* btnEmpresa_;
    QLabel* lblEmpresa_;
    long long listada_ = 0; // the company of the lists on screen
};
