#pragma once

// Helpers of the label inquiry tests: the module in-process on a fresh
// database, every modal window answered and recorded, a pseudo-terminal
// standing in for the serial reader, and the beeps counted.

#include "host/ModuleApplication.h"
#include "host/U_Datamodule_Library.h"
#include "inquiry/SomEstacao.h"
#include "inquiry/U_ImpressaoEtiquetasMensagem.h"
#include "module/ModuleEntry.h"
#include "tests/support/ModuleSession.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <functional>
#include <memory>

namespace consulta_apoio {

// The shared session, with the beeps counted and PORT.INI read from the
// test's own folder.
struct Sessao : testing::Sessao {
    int bipes = 0;

    void iniciar() {
        testing::Sessao::iniciar();
        som::bipe = [this] { ++bipes; };
        // PORT.INI is read from the working folder.
        QDir::setCurrent(dir.path());
    }

    void empresa(int codigo) { DataModule_Library->SetEmpresa(codigo); }

    void portIni(const QString& conteudo) const {
        QFile f(dir.filePath("PORT.INI"));
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(conteudo.toUtf8());
    }

    // The station's work folder in the site settings; none when empty.
    void pastaTrabalho(const QString& pasta) const {
        QFile f(testing::writeSiteSettings(dir));
        if (pasta.isEmpty() || !f.open(QIODevice::Append))
            return;
        f.write(QStringLiteral("\n[station]\nwork_folder=%1\n").arg(pasta).toUtf8());
    }
};

// A pseudo-terminal pair: the window opens the slave side as its serial
// port; the test writes what the reader would send into the master side.
struct Leitor {
    int mestre = -1;
    QString porta;

    Leitor() {
        mestre = posix_openpt(O_RDWR | O_NOCTTY);
        if (mestre >= 0 && grantpt(mestre) == 0 && unlockpt(mestre) == 0)
            porta = QString::fromLocal8Bit(ptsname(mestre));
    }
    ~Leitor() {
        if (mestre >= 0)
            ::close(mestre);
    }
    bool enviar(const QByteArray& bytes) const {
        return ::write(mestre, bytes.constData(), size_t(bytes.size())) == bytes.size();
    }
};

// Answers the boxes while it lives and records what each said: the boxed
// message is closed with "&OK", a message box with its default button.
// Any other modal window is handed once to `outra`, which must close it.
class Respondedor {
public:
    QStringList textos;
    std::function<void(QWidget*)> outra;

    Respondedor() {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, [this] { responder(); });
        timer_.start();
    }

    QStringList tomar() { return std::exchange(textos, {}); }

private:
    void responder() {
        QWidget* w = QApplication::activeModalWidget();
        if (!w)
            return;
        // A box closes as it is answered: seen again, it is showing again.
        if (auto* msg = qobject_cast<TF_ImpressaoEtiquetasMensagem*>(w)) {
            textos << msg->Panel1->text();
            msg->SpeedButton1->click();
        } else if (auto* box = qobject_cast<QMessageBox*>(w)) {
            textos << box->text();
            box->defaultButton() ? box->defaultButton()->click() : box->accept();
        } else if (w != vista_ && outra) {
            vista_ = w;
            outra(w);
            vista_ = nullptr;
        }
    }

    QTimer timer_;
    QPointer<QWidget> vista_;
};

} // namespace consulta_apoio
