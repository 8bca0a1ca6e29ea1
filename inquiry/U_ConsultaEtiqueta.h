#pragma once

#include "common/RotinasPeriferico.h"
#include "host/C_Form5.h"

#include <QString>

#include <optional>
#include <utility>
#include <vector>

class ConsultaEtiquetaDados;
class QCheckBox;
class QLabel;
class QLineEdit;
class QSerialPort;
class QToolButton;
class TF_ImpressaoEtiquetasMensagem;
class THistoricoOperacoes;
class TSomArquivo;

namespace serial {
class PacketSplitter;
}

// "Consulta Etiqueta": one production label's data on the left and the
// history of everything that happened to it on the right, newest first,
// with a status coloured by the newest event.
//
// Inquiry mode: another window hands over a label number; the caller makes
// and releases the window:
//     auto form = TF_Single_Form5::create<TF_ConsultaEtiqueta>(owner);
//     form->AbrirFormModoConsulta(numeroCaixa); // modal
// Reader mode (a shop-floor station): shown by itself, it reads barcodes
// from the serial reader the station's parameters announce (port settings
// in PORT.INI of the working folder, section "ComPort2") or typed into
// edtCodBar.
//
// The values of "Detalhes Etiqueta" are labels named after the columns they
// show (DESCRICAO, NUMERO_LOTE, ..., SIGLA); the history is the panel list
// grdHistorico; the statements are the queries Q_ParametoCodigoBarras,
// Q_LoteEntrada and Q_Operacoes inside the window. Its controls (edtCodBar,
// cbCodBarManual, btnLocalizar, B_DetalhesEtiqueta, lblEndereco, pnlStatus),
// the reader (ComPort2, ComDataPacket2), the sound (PlayerOK) and the boxed
// message (F_ImpressaoEtiquetasMensagem) are found by those object names.
class TF_ConsultaEtiqueta : public TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_ConsultaEtiqueta(QWidget* parent = nullptr);
    ~TF_ConsultaEtiqueta() override;

    // Shows the label modally in inquiry mode; nothing for a blank number.
    void AbrirFormModoConsulta(const QString& numeroEtiqueta);

    ConsultaEtiquetaDados& dados() const { return *dados_; }
    bool emModoConsulta() const { return modoConsulta; }
    // The reader's latest packet that arrived while a read or a box was
    // going on; it is read once that ends. Empty when none waits.
    QString leituraPendente() const { return pacotePendente_.value_or(QString()); }
    const TParametrizacaoPeriferico& parametrizacao() const { return parametroPeriferico; }

    void FormCreate() override;
    void FormShow() override;
    void FormDestroy() override;
    void FormKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift) override;
    void B_SairClick() override;
    void btnLocalizarClick();
    void B_DetalhesEtiquetaClick();
    void cbCodBarManualClick();
    void edtCodBarExit();
    void edtCodBarKeyDown(int& Key);
    void ComPort2AfterOpen();
    void ComDataPacket2Packet(const QString& Str);
    void Q_LoteEntradaAfterOpen();
    void Q_LoteEntradaAfterClose();
    void Q_OperacoesAfterOpen();
    void lblEnderecoClick();
    void lblEnderecoMouseEnter();
    void lblEnderecoMouseLeave();

private:
    // While it lives a read or a box is going on: packets are kept, not read.
    class Ocupado;

    void eventoEndereco(QEvent* event);
    void eventoEntrada(QEvent* event);
    void processarLeitura(const QString& dadosEntrada);
    void lerPacote(const QString& Str);
    void lerPendenteDepois();
    void abrirParametroCodigoBarras(const QString& coluna, int tamanho);
    void suspenderLeitor() noexcept;
    void liberarLeitor() noexcept;
    void SomOk() noexcept;

    void exibirAoMostrar();
    void abrirLeitor();
    void fecharDispositivos() noexcept;
    // The boxed message with an empty heading and only "&OK".
    void mensagem(const QString& texto);
    bool leitorSerial() const;
    void mostrarCampos();
    void mostrarStatus();
    void pintarEntrada(const QColor& fundo);
    void estiloEndereco(bool destacado);

    // The status line: which server the reads go to when not the site's replica.
    void mostrarServidorLeitura(const QString& aviso);

    QToolButton* btnLocalizar;
    QToolButton* B_DetalhesEtiqueta;
    QCheckBox* cbCodBarManual;
    QLineEdit* edtCodBar;
    QLabel* lblEndereco;
    QLabel* pnlStatus;
    THistoricoOperacoes* grdHistorico;
    TF_ImpressaoEtiquetasMensagem* F_Mensagem = nullptr; // F_ImpressaoEtiquetasMensagem
    QSerialPort* ComPort2;
    serial::PacketSplitter* ComDataPacket2;
    TSomArquivo* PlayerOK;
    ConsultaEtiquetaDados* dados_;
    QLabel* servidorLeitura_;                          // pnlServidorLeitura
    std::vector<std::pair<QString, QLabel*>> valores_; // "Detalhes Etiqueta" by column
    TParametrizacaoPeriferico parametroPeriferico;
    bool modoConsulta = false;
    int ocupado_ = 0;
    std::optional<QString> pacotePendente_;
};
