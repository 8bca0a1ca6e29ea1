#pragma once

// The station's sounds: WAV files in the station's work folder, played when
// the workstation has an audio output, the system beep otherwise. A sound
// never raises an error.

#include <QObject>
#include <QString>

#include <functional>

class QSoundEffect;

// The station's work folder ([station] work_folder in the site settings);
// empty when the site names none.
QString PastaTrabalhoEstacao();
// A file of the station's work folder; empty without a folder.
QString ArquivoPastaTrabalho(const QString& nome);

namespace som {
// The system's default beep. Replaceable, so that a test can count beeps.
extern std::function<void()> bipe;
void Bipe() noexcept;
} // namespace som

// A sound player over one file, as the windows own it: disabled until a
// caller enables it, loaded by Open(), played by Play().
class TSomArquivo : public QObject {
    Q_OBJECT
public:
    explicit TSomArquivo(QObject* parent = nullptr);
    ~TSomArquivo() override;

    QString FileName;
    bool Enabled = false;

    bool arquivoExiste() const;
    // Loads the file when it exists and an audio output is there.
    void Open() noexcept;
    // Starts the sound without waiting for it; false when nothing plays.
    bool Play() noexcept;
    void Close() noexcept;

private:
    QSoundEffect* efeito_ = nullptr;
};
