#pragma once

#include <QDialog>
#include <QString>

#include <deque>
#include <exception>

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QToolButton;

// The module's error dialog. Translate is the handler DBSync installs for
// every error that escapes an event handler: it shows the server's text for
// the error (its primary message when the server cannot be asked), for a
// failed online accounting check the inconsistencies, and for a lost
// connection the offer to connect again.
class TF_Erro : public QDialog {
    Q_OBJECT
public:
    explicit TF_Erro(QWidget* parent = nullptr);
    ~TF_Erro() override;

    QLabel* Image1 = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QLabel* Image2 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Copiarinformaestcnicas1 = nullptr;
    QAction* Fechar1 = nullptr;

    // The message of the last error that took the ordinary path, unchanged.
    QString sMensagemTecnica;

    void Translate(const std::exception& error);
    void SpeedButton1Click();
    void Copiarinformaestcnicas1Click();

    // Memo1's text as its lines read back: each line followed by CR LF.
    QString textoMemo() const;
    // What the copy item puts on the clipboard.
    QString informacoesTecnicas() const;

    // The error's own message text (the server's whole message for db::Error).
    static QString mensagemDo(const std::exception& error);
    // What is shown when the server cannot translate: its primary message line.
    static QString mensagemPrimaria(const std::exception& error);
    // The accounting check's refusal of a closed period: its own SQLSTATE.
    // Routines that raise it as text only (the generic P0001, or a message
    // without a SQLSTATE) are told by the marker "CTB_ONLINE" in capitals.
    static bool periodoContabilEncerrado(const std::exception& error);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    struct Pendente {
        QString exibida;
        QString tecnica;
    };

    QString TraduzMensagem(const QString& mensagem, const QString& primaria);
    void ProcessaInconsistenciaContabil();
    void exibe(const QString& exibida);

    bool exibindo_ = false;
    bool conexaoPerdida_ = false; // found while translating; offered once the dialog closes
    // Errors that arrived while the dialog was up, shown one after the other
    // once it closes.
    std::deque<Pendente> pendentes_;
};

extern TF_Erro* F_Erro;
