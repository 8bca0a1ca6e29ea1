#pragma once

#include <QDialog>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class TSomArquivo;

// The large, borderless message box of the shop-floor screens: one message
// in big dark-red letters, up to three buttons (SpeedButton2 "&Sim",
// SpeedButton1 "&OK", SpeedButton3 "&Não") and the error sound when it
// opens. The owner makes one and fills it before each use:
//     msg->preparar("Caixa não localizada !", TF_ImpressaoEtiquetasMensagem::BotaoOk);
//     msg->exec(); // Accepted for &Sim and &OK, Rejected for &Não and Esc
// resultado then tells the buttons apart: 6 &Sim, 7 &Não or Esc, 1 &OK
// (also Enter, when &OK is the only button showing).
class TF_ImpressaoEtiquetasMensagem : public QDialog {
    Q_OBJECT
public:
    enum Resultado { Sim = 6, Nao = 7, Ok = 1 };
    enum Botao { BotaoSim = 1, BotaoOk = 2, BotaoNao = 4 };
    Q_DECLARE_FLAGS(Botoes, Botao)

    explicit TF_ImpressaoEtiquetasMensagem(QWidget* parent = nullptr);
    ~TF_ImpressaoEtiquetasMensagem() override;

    int resultado = 0;

    // The message, the buttons that show and the line above the message
    // (Label1), which is cleared when none is given.
    void preparar(const QString& mensagem, Botoes botoes, const QString& titulo = {});

    void FormShow();
    void SpeedButton2Click();
    void SpeedButton1Click();
    void SpeedButton3Click();
    void SomErro() noexcept;

    // Esc reaches the dialog as a rejection; it answers as the hidden menu
    // item does, whichever buttons are visible.
    void reject() override;

protected:
    // Enter answers "&OK" when it is the only button showing.
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QLabel* Panel1;
    QLabel* Label1;
    QPushButton* SpeedButton2; // &Sim
    QPushButton* SpeedButton1; // &OK
    QPushButton* SpeedButton3; // &Não
    TSomArquivo* PlayerErro;
    QMenu* PopupMenu1;
    QAction* Nao1; // hidden, Esc
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TF_ImpressaoEtiquetasMensagem::Botoes)
