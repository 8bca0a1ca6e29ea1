/*
 * Locates files in the station's work folder and plays one of them, with a replaceable beep beside
 * the player. Open() builds the effect only if the file and an audio output exist, Play() reports
 * whether it asked the effect to start, and Close() drops it. A caller that gets false from Play()
 * has to call som::Bipe() itself.
 */
#include "inquiry/SomEstacao.h"

#include "platform/db/SiteSettings.h"

#include <QApplication>
#include <QAudioDevice>
#include <QFileInfo>
#include <QMediaDevices>
#include <QSettings>
#include <QSoundEffect>
#include <QUrl>

QString PastaTrabalhoEstacao() {
    // Only this key is read: the file's secrets stay with the login.
    const QSettings site(db::SiteSettings::defaultPath(), QSettings::IniFormat);
    return site.value(QStringLiteral("station/work_folder")).toString().trimmed();
}

QString ArquivoPastaTrabalho(const QString& nome) {
    const QString pasta = PastaTrabalhoEstacao();
    // Without this test an unset folder would turn "Ok.wav" into "/Ok.wav", a path at the root.
    return pasta.isEmpty() ? QString() : pasta + QLatin1Char('/') + nome;
}

namespace som {

std::function<void()> bipe = [] { QApplication::beep(); };

void Bipe() noexcept {
    try {
        if (bipe)
            bipe();
    } catch (...) {
    }
}

} // namespace som

TSomArquivo::TSomArquivo(QObject* parent)
    : QObject(parent) {}

TSomArquivo::~TSomArquivo() = default;

bool TSomArquivo::arquivoExiste() const {
    return !FileName.isEmpty() && QFileInfo(FileName).isFile();
}

void TSomArquivo::Open() noexcept {
    try {
        Close();
        // Without an audio output the multimedia back-end has nothing to
        // play on; the caller beeps instead.
        if (!arquivoExiste() || QMediaDevices::audioOutputs().isEmpty())
            return;
        efeito_ = new QSoundEffect(this);
        efeito_->setSource(QUrl::fromLocalFile(QFileInfo(FileName).absoluteFilePath()));
    } catch (...) {
        efeito_ = nullptr;
    }
}

bool TSomArquivo::Play() noexcept {
    try {
        if (!Enabled || !efeito_ || efeito_->status() == QSoundEffect::Error)
            return false;
        efeito_->play();
        return true;
    } catch (...) {
        return false;
    }
}

void TSomArquivo::Close() noexcept {
    // Deleting null does nothing, so Close() may run before Open() or twice; the reset to null
    // makes a later Play() return false.
    delete efeito_;
    efeito_ = nullptr;
}
