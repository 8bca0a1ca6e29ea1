// The label inquiry window on the demo plant: reader mode fed through a
// pseudo-terminal and the keyboard, inquiry mode, the messages of its
// failures, the status colour, the address link and the details.

#include "inquiry/ConsultaEtiquetaDados.h"
#include "inquiry/HistoricoOperacoes.h"
#include "inquiry/U_ConsultaEtiqueta.h"
#include "inquiry/U_ConsultaEtiquetaDetalhe.h"
#include "inquiry/U_ConsultaEtiquetaEnderecamento.h"
#include "platform/db/Query.h"
#include "platform/ui/DataGrid.h"
#include "tests/support/consulta_apoio.h"

#include <QAudioDevice>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMediaDevices>
#include <QScrollBar>
#include <QSerialPort>
#include <QToolButton>

using namespace consulta_apoio;

namespace {

const QColor Verde(0, 128, 0);
const QColor Vermelho(255, 0, 0);

} // namespace

class TestConsultaEtiqueta : public QObject {
    Q_OBJECT

    Sessao s;
    std::unique_ptr<Respondedor> r;
    FormPtr<TF_ConsultaEtiqueta> form;

    // The window's parts, by object name.
    QToolButton* btnLocalizar() const {
        return testing::filho<QToolButton>(form.get(), "btnLocalizar");
    }
    QToolButton* B_DetalhesEtiqueta() const {
        return testing::filho<QToolButton>(form.get(), "B_DetalhesEtiqueta");
    }
    QCheckBox* cbCodBarManual() const {
        return testing::filho<QCheckBox>(form.get(), "cbCodBarManual");
    }
    QLineEdit* edtCodBar() const { return testing::filho<QLineEdit>(form.get(), "edtCodBar"); }
    QLabel* lblEndereco() const { return testing::filho<QLabel>(form.get(), "lblEndereco"); }
    QLabel* pnlStatus() const { return testing::filho<QLabel>(form.get(), "pnlStatus"); }
    THistoricoOperacoes* grdHistorico() const {
        return testing::filho<THistoricoOperacoes>(form.get(), "grdHistorico");
    }
    TF_ImpressaoEtiquetasMensagem* F_Mensagem() const {
        return testing::filho<TF_ImpressaoEtiquetasMensagem>(form.get(),
                                                             "F_ImpressaoEtiquetasMensagem");
    }
    QSerialPort* ComPort2() const { return testing::filho<QSerialPort>(form.get(), "ComPort2"); }
    TSomArquivo* PlayerOK() const { return testing::filho<TSomArquivo>(form.get(), "PlayerOK"); }

    // The window in reader mode for a station, shown and past its first steps.
    void estacao(const QString& nome) {
        qputenv("ClientName", nome.toLocal8Bit());
        form = TF_Single_Form5::create<TF_ConsultaEtiqueta>();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QTest::qWait(50);
    }

    void estacaoComLeitor(const Leitor& leitor) {
        QVERIFY(!leitor.porta.isEmpty());
        s.portIni(QStringLiteral("[ComPort2]\r\nPort=%1\r\nBaudRate=9600\r\n").arg(leitor.porta));
        estacao("ESTACAO-LEITOR");
        QTRY_VERIFY(ComPort2()->isOpen());
    }

    QString valor(const char* coluna) const {
        return form->findChild<QLabel*>(QLatin1String(coluna))->text();
    }

    QColor corStatus() const { return pnlStatus()->palette().color(QPalette::Window); }

    QString historico(int row, int papel) const {
        auto* m = grdHistorico()->modelo();
        return m->data(m->index(row), papel).toString();
    }

    // A key as the window's focused control gets it.
    void tecla(Qt::Key key) {
        QWidget* alvo = form->focusWidget() ? form->focusWidget() : form.get();
        QTest::keyClick(alvo, key);
    }

    // Types a number into the entry field and presses Enter.
    void digitar(const QString& texto) {
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        edtCodBar()->setFocus();
        edtCodBar()->clear();
        QTest::keyClicks(edtCodBar(), texto);
        QTest::keyClick(edtCodBar(), Qt::Key_Return);
    }

private slots:
    void initTestCase() { s.iniciar(); }

    void init() {
        r = std::make_unique<Respondedor>();
        s.bipes = 0;
    }

    void cleanup() {
        form.reset();
        r.reset();
        const QStringList erros = std::exchange(s.erros, {});
        QVERIFY2(erros.isEmpty(), qPrintable(erros.join('\n')));
    }

    void cleanupTestCase() { modulo::shutdown(); }

    // ---- the boxed message -------------------------------------------------------

    void messageBoxAnswers_data() {
        QTest::addColumn<QString>("botao");
        QTest::addColumn<int>("modal");
        QTest::addColumn<int>("resultado");
        QTest::newRow("&Sim") << "SpeedButton2" << int(QDialog::Accepted) << 6;
        QTest::newRow("&OK") << "SpeedButton1" << int(QDialog::Accepted) << 1;
        QTest::newRow("&Não") << "SpeedButton3" << int(QDialog::Rejected) << 7;
        QTest::newRow("Esc with only &OK visible") << "Esc" << int(QDialog::Rejected) << 7;
        QTest::newRow("Enter with only &OK visible") << "Enter" << int(QDialog::Accepted) << 1;
    }

    void messageBoxAnswers() {
        QFETCH(QString, botao);
        QFETCH(int, modal);
        QFETCH(int, resultado);
        r.reset(); // answered here
        TF_ImpressaoEtiquetasMensagem msg;
        QCOMPARE(msg.size(), QSize(896, 130));
        QVERIFY(msg.windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(testing::filho<QPushButton>(&msg, "SpeedButton2")->text(), QString("&Sim"));
        QCOMPARE(testing::filho<QPushButton>(&msg, "SpeedButton1")->text(), QString("&OK"));
        QCOMPARE(testing::filho<QPushButton>(&msg, "SpeedButton3")->text(), QString("&Não"));
        QCOMPARE(testing::filho<QLabel>(&msg, "Panel1")->palette().color(QPalette::WindowText),
                 QColor(191, 0, 0));
        testing::filho<QLabel>(&msg, "Panel1")->setText("Caixa não localizada !");
        const bool soOk = botao == "Esc" || botao == "Enter";
        testing::filho<QPushButton>(&msg, "SpeedButton2")->setVisible(!soOk);
        testing::filho<QPushButton>(&msg, "SpeedButton3")->setVisible(!soOk);
        int bipesAoMostrar = -1;
        QTimer::singleShot(50, [&] {
            bipesAoMostrar = s.bipes;
            if (soOk)
                QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &msg,
                                botao == "Esc" ? Qt::Key_Escape : Qt::Key_Return);
            else
                msg.findChild<QPushButton*>(botao)->click();
            if (msg.isVisible())
                msg.done(-1); // the answer did not close it
        });
        QCOMPARE(msg.exec(), modal);
        QCOMPARE(msg.resultado, resultado);
        // No Erro.wav in the work folder: the error sound is the beep.
        QCOMPARE(bipesAoMostrar, 1);
    }

    // ---- reader mode ---------------------------------------------------------------

    void stationWithoutReaderTypes_data() {
        QTest::addColumn<QString>("estacao");
        QTest::newRow("keyboard station") << "ESTACAO-MANUAL";
        QTest::newRow("station without settings") << "ESTACAO-SEM-NADA";
    }

    void stationWithoutReaderTypes() {
        QFETCH(QString, estacao);
        this->estacao(estacao);
        QVERIFY(cbCodBarManual()->isChecked());
        QVERIFY(!cbCodBarManual()->isEnabled());
        QVERIFY(edtCodBar()->isEnabled());
        QCOMPARE(edtCodBar()->palette().color(QPalette::Base), QColor(Qt::white));
        QVERIFY(!ComPort2()->isOpen());
        QVERIFY(!pnlStatus()->isVisible());
        QVERIFY(!B_DetalhesEtiqueta()->isEnabled());
        QVERIFY(btnLocalizar()->isVisible());
        QVERIFY(r->textos.isEmpty());
    }

    // A packet with blanks around: trimmed, decoded by its length (22: the
    // number at 5), the label shown with its history and the status of its
    // newest event: red for a label blocked last, green for one released last.
    void readerPacketShowsTheLabel() {
        Leitor leitor;
        estacaoComLeitor(leitor);
        QVERIFY(!cbCodBarManual()->isChecked());
        QVERIFY(cbCodBarManual()->isEnabled());
        QVERIFY(!edtCodBar()->isEnabled());

        QVERIFY(leitor.enviar("  1001100010002535240301 \r\n"));
        QTRY_COMPARE(edtCodBar()->text(), QString("100010"));
        QCOMPARE(valor("DESCRICAO"), QString("1001 - Picanha Bovina Resfriada"));
        QCOMPARE(valor("PESO_BRUTO"), QString("26,550"));
        QCOMPARE(valor("TARA_TOTAL"), QString("0,450"));
        QCOMPARE(valor("PESO_LIQUIDO"), QString("26,100"));
        QCOMPARE(valor("DATA_PRODUCAO"), QString("29/02/2024"));
        QCOMPARE(valor("DATA_ETIQUETA"), QString("01/03/2024 08:30:00"));
        QCOMPARE(lblEndereco()->text().isEmpty(), false);
        QVERIFY(pnlStatus()->isVisible());
        QCOMPARE(pnlStatus()->text(), QString("Bloqueada"));
        QCOMPARE(corStatus(), Vermelho);
        QCOMPARE(historico(0, THistoricoOperacoesModel::Status), QString("Bloqueada"));
        QVERIFY(B_DetalhesEtiqueta()->isEnabled());
        QCOMPARE(s.bipes, 1); // no Ok.wav: the beep
        QVERIFY(r->textos.isEmpty());

        QVERIFY(leitor.enviar("100022\r\n"));
        QTRY_COMPARE(edtCodBar()->text(), QString("100022"));
        QCOMPARE(pnlStatus()->text(), QString("Desbloqueada"));
        QCOMPARE(corStatus(), Verde);
        QCOMPARE(s.bipes, 2);

        // The status follows the selected event; its colour stays.
        const int ultimo = grdHistorico()->modelo()->rowCount() - 1;
        QVERIFY(ultimo > 0);
        grdHistorico()->scrollTo(grdHistorico()->modelo()->index(ultimo));
        QTest::mouseClick(grdHistorico()->viewport(), Qt::LeftButton, {},
                          grdHistorico()->retanguloPainel(ultimo).center());
        QCOMPARE(pnlStatus()->text(), historico(ultimo, THistoricoOperacoesModel::Status));
        QCOMPARE(form->dados().operacoes().recNo(), ultimo + 1);
        QCOMPARE(corStatus(), Verde);
    }

    // The history as a view of its own would paint it afresh: after another
    // label's history, and after an event's row changed in the statement.
    void historyPanelsShowTheRowsTheyHaveNow() {
        estacao("ESTACAO-MANUAL");
        const auto mostraOQueTem = [this] {
            THistoricoOperacoes novo;
            novo.setFont(grdHistorico()->font());
            novo.setPalette(grdHistorico()->palette());
            novo.resize(grdHistorico()->size());
            novo.setQuery(grdHistorico()->modelo()->query());
            novo.setCurrentIndex(novo.modelo()->index(grdHistorico()->currentIndex().row()));
            novo.doItemsLayout(); // the scroll range, as showing it would
            novo.verticalScrollBar()->setValue(grdHistorico()->verticalScrollBar()->value());
            return grdHistorico()->viewport()->grab().toImage() ==
                   novo.viewport()->grab().toImage();
        };
        digitar("100010");
        QTRY_COMPARE(edtCodBar()->text(), QString("100010"));
        QVERIFY(mostraOQueTem());

        digitar("100022");
        QTRY_COMPARE(edtCodBar()->text(), QString("100022"));
        QVERIFY(mostraOQueTem());

        db::Query* q = grdHistorico()->modelo()->query();
        q->setCell(0, q->fieldIndex("LINHA_1"), db::Variant(QStringLiteral("Linha trocada")));
        QCOMPARE(historico(0, THistoricoOperacoesModel::Linha1), QString("Linha trocada"));
        QVERIFY(mostraOQueTem());
    }

    // A packet whose length has no layout: the information box, nothing read;
    // one too short for its layout: the boxed message, the label stays.
    void readerPacketsThatFail() {
        s.banco->superExec("INSERT INTO norda_pcp.parametro_codigo_barras VALUES (9, 8, 'curta')");
        s.banco->superExec("INSERT INTO norda_pcp.item_parametro_codigo_barras VALUES "
                           "(91, 9, 'NUMERO_CAIXA', 5, 6)");
        Leitor leitor;
        estacaoComLeitor(leitor);
        QVERIFY(leitor.enviar("100001\r\n"));
        QTRY_COMPARE(edtCodBar()->text(), QString("100001"));
        const int bipes = s.bipes;

        QVERIFY(leitor.enviar(" 1234567 \r\n"));
        QTRY_COMPARE(r->textos, QStringList{"Códio de Barras não parametrizado!"});
        r->tomar();
        QVERIFY(leitor.enviar("12345678\r\n"));
        QTRY_COMPARE(r->textos, QStringList{"Código de barra inválido !"});
        r->tomar();
        QCOMPARE(edtCodBar()->text(), QString("100001"));
        QCOMPARE(valor("DESCRICAO"), QString("1001 - Picanha Bovina Resfriada"));
        QVERIFY(pnlStatus()->isVisible());
        QCOMPARE(s.bipes, bipes + 1); // the boxed message's error beep only

        // A number without a label: the field emptied, the boxed message.
        QVERIFY(leitor.enviar("999999\r\n"));
        QTRY_COMPARE(r->textos, QStringList{"Caixa não localizada !"});
        QCOMPARE(edtCodBar()->text(), QString());
        QCOMPARE(valor("DESCRICAO"), QString());
        QVERIFY(!B_DetalhesEtiqueta()->isEnabled());

        // Text growing past 1024 characters without an end marker is
        // dropped; the next read is whole.
        r->tomar();
        QVERIFY(leitor.enviar(QByteArray(1025, '7')));
        QTest::qWait(100);
        QVERIFY(leitor.enviar("100022\r\n"));
        QTRY_COMPARE(edtCodBar()->text(), QString("100022"));
        QVERIFY(r->textos.isEmpty());
        s.banco->superExec("DELETE FROM norda_pcp.item_parametro_codigo_barras "
                           "WHERE id_parametro_codigo_barras = 9");
        s.banco->superExec("DELETE FROM norda_pcp.parametro_codigo_barras "
                           "WHERE id_parametro_codigo_barras = 9");
    }

    // A scan that arrives while the boxed message is up is kept, and read
    // once Enter has closed the box: an unknown label, then a known one.
    void scanWhileTheBoxIsUpIsReadAfterIt() {
        r.reset(); // the operator answers here
        Leitor leitor;
        estacaoComLeitor(leitor);
        QStringList vistos; // the box's text when it showed and when Enter was pressed
        bool enviado = false;
        bool enterFechou = true;
        int espera = 0; // ticks the second scan has been on its way
        QPointer<QWidget> pressionada;
        QTimer operador;
        connect(&operador, &QTimer::timeout, [&] {
            auto* msg =
                qobject_cast<TF_ImpressaoEtiquetasMensagem*>(QApplication::activeModalWidget());
            if (!msg)
                return;
            if (!enviado) {
                vistos << testing::filho<QLabel>(msg, "Panel1")->text();
                enviado = leitor.enviar("100001\r\n");
                return;
            }
            if (form->leituraPendente().isEmpty()) {
                // Not arrived yet; as QTRY_COMPARE does, give up after 5 s
                // (the box is closed so that the test can end).
                if (++espera == 250)
                    testing::filho<QPushButton>(msg, "SpeedButton1")->click();
                return;
            }
            if (pressionada == msg) {
                enterFechou = false; // closed by hand, so that the test goes on
                testing::filho<QPushButton>(msg, "SpeedButton1")->click();
                return;
            }
            vistos << testing::filho<QLabel>(msg, "Panel1")->text();
            pressionada = msg;
            QTest::keyClick(msg->focusWidget() ? msg->focusWidget() : msg, Qt::Key_Return);
        });
        operador.start(20);
        QVERIFY(leitor.enviar("999999\r\n"));
        QTRY_COMPARE(edtCodBar()->text(), QString("100001"));
        operador.stop();
        QCOMPARE(vistos, (QStringList{"Caixa não localizada !", "Caixa não localizada !"}));
        QVERIFY(enterFechou);
        QCOMPARE(valor("DESCRICAO"), QString("1001 - Picanha Bovina Resfriada"));
        QVERIFY(pnlStatus()->isVisible());
        QVERIFY(form->leituraPendente().isEmpty());
        QVERIFY(!F_Mensagem()->isVisible());
    }

    // The port named in PORT.INI cannot open: the boxed message with its
    // name; the window stays and takes typed numbers.
    void portThatCannotOpen() {
        s.portIni("[ComPort2]\nPort=/nonexistent/ttyLEITOR\n");
        estacao("ESTACAO-LEITOR");
        QTRY_COMPARE(
            r->textos,
            QStringList{"Não foi possível iniciar o leitor na porta: /nonexistent/ttyLEITOR"});
        QVERIFY(form->isVisible());
        QVERIFY(!ComPort2()->isOpen());
        cbCodBarManual()->click();
        QVERIFY(edtCodBar()->isEnabled());
        digitar("100001");
        QTRY_COMPARE(valor("DESCRICAO"), QString("1001 - Picanha Bovina Resfriada"));
        // Unticked, the field goes grey again.
        cbCodBarManual()->click();
        QVERIFY(!edtCodBar()->isEnabled());
    }

    // Typed numbers are not checked against the layouts first: a length
    // without one ends as "Caixa não localizada !".
    void typedNumbers() {
        estacao("ESTACAO-MANUAL");
        digitar("1234567");
        QTRY_COMPARE(r->textos, QStringList{"Caixa não localizada !"});
        QCOMPARE(edtCodBar()->text(), QString());
        r->tomar();

        digitar("1001100001002535240301");
        QTRY_COMPARE(edtCodBar()->text(), QString("100001"));
        QCOMPARE(edtCodBar()->selectedText(), QString("100001"));
        QCOMPARE(form->focusWidget(), edtCodBar()); // ready for the next number
        QVERIFY(r->textos.isEmpty());
        QCOMPARE(s.bipes, 2); // the box's error sound, then the found label's
    }

    // Ok.wav and Erro.wav from the station's work folder: the players take
    // them; without an audio output the beep still sounds, and never an error.
    void soundsFromTheWorkFolder() {
        QTemporaryDir pasta;
        for (const char* nome : {"Ok.wav", "Erro.wav"}) {
            QFile f(pasta.filePath(nome));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray("RIFF\x24\0\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0\x40\x1f\0\0"
                               "\x40\x1f\0\0\x01\0\x08\0data\0\0\0\0",
                               44));
        }
        s.pastaTrabalho(pasta.path());
        estacao("ESTACAO-MANUAL");
        QVERIFY(PlayerOK()->Enabled);
        digitar("1234567");
        QTRY_COMPARE(r->textos, QStringList{"Caixa não localizada !"});
        QVERIFY(testing::filho<TSomArquivo>(F_Mensagem(), "PlayerErro")->Enabled);
        digitar("100001");
        QTRY_COMPARE(edtCodBar()->text(), QString("100001"));
        const int semSaida = QMediaDevices::audioOutputs().isEmpty() ? 1 : 0;
        QCOMPARE(s.bipes, 2 * semSaida);
        s.pastaTrabalho(QString());
    }

    // A company whose label numbers carry the factory code: the number cut
    // out is longer by its digits, from the same start.
    void factoryCodeDigits() {
        s.banco->superExec("UPDATE norda_pcp.parametro_numero_etiqueta SET imprime_empresa = 1 "
                           "WHERE codigo_empresa = 1");
        s.banco->superExec("UPDATE norda_pcp.lote_entrada SET numero_caixa = '10010107' "
                           "WHERE id_lote_entrada = 101");
        estacao("ESTACAO-MANUAL");
        digitar("00100101070125");
        QTRY_COMPARE(edtCodBar()->text(), QString("10010107"));
        QVERIFY(!valor("DESCRICAO").isEmpty());
        QVERIFY(r->textos.isEmpty());
        s.banco->superExec("UPDATE norda_pcp.parametro_numero_etiqueta SET imprime_empresa = 0 "
                           "WHERE codigo_empresa = 1");
        digitar("00100101070125");
        QTRY_COMPARE(r->textos, QStringList{"Caixa não localizada !"});
        s.banco->superExec("UPDATE norda_pcp.lote_entrada SET numero_caixa = '100101' "
                           "WHERE id_lote_entrada = 101");
    }

    // ---- inquiry mode --------------------------------------------------------------

    // As the quality-control form opens it: the label read at once with its
    // address, status and details; F9 re-reads the field without decoding.
    void inquiryMode() {
        form = TF_Single_Form5::create<TF_ConsultaEtiqueta>();
        QStringList visto;
        r->outra = [&](QWidget* w) {
            if (w != form.get()) {
                w->close();
                return;
            }
            if (!QTest::qWaitFor([&] { return pnlStatus()->isVisible(); }, 5000))
                visto << "not read";
            visto << edtCodBar()->text() << valor("DESCRICAO") << pnlStatus()->text()
                  << lblEndereco()->text() << QString::number(form->isModal())
                  << QString::number(btnLocalizar()->isVisible())
                  << QString::number(cbCodBarManual()->isEnabled())
                  << QString::number(edtCodBar()->isReadOnly())
                  << QString::number(B_DetalhesEtiqueta()->isEnabled());
            // Blanks around and a length no layout knows: read as it is.
            edtCodBar()->setText(" 100022 ");
            tecla(Qt::Key_F9);
            visto << valor("DESCRICAO") << pnlStatus()->text();
            tecla(Qt::Key_F10);
        };
        form->AbrirFormModoConsulta("100010");
        QCOMPARE(visto, (QStringList{"100010", "1001 - Picanha Bovina Resfriada", "Bloqueada",
                                     "Rua A - Nível 1", "1", "0", "0", "1", "1",
                                     "1001 - Picanha Bovina Resfriada", "Desbloqueada"}));
        QVERIFY(!form->isVisible());
        QVERIFY(form->emModoConsulta());
        QCOMPARE(s.bipes, 1);
        QVERIFY(r->textos.isEmpty());

        // A blank number opens nothing.
        auto outro = TF_Single_Form5::create<TF_ConsultaEtiqueta>();
        outro->AbrirFormModoConsulta("   ");
        QVERIFY(!outro->emModoConsulta());
        QVERIFY(!outro->isVisible());
    }

    // ---- address link and details --------------------------------------------------

    void addressLink() {
        estacao("ESTACAO-MANUAL");
        digitar("100001");
        QTRY_COMPARE(lblEndereco()->text(), QString("Rua A - Nível 1"));
        QEvent entra(QEvent::Enter);
        QApplication::sendEvent(lblEndereco(), &entra);
        QVERIFY(lblEndereco()->font().bold() && lblEndereco()->font().underline());
        QCOMPARE(lblEndereco()->cursor().shape(), Qt::PointingHandCursor);
        QEvent sai(QEvent::Leave);
        QApplication::sendEvent(lblEndereco(), &sai);
        QVERIFY(!lblEndereco()->font().bold() && lblEndereco()->font().underline());

        QStringList movimentos;
        r->outra = [&](QWidget* w) {
            auto* janela = qobject_cast<TF_ConsultaEtiquetaEnderecamento*>(w);
            if (janela) {
                movimentos << janela->windowTitle();
                auto* grid = testing::filho<ui::DataGrid>(janela, "cxGrid1");
                for (int c : grid->visibleColumns())
                    movimentos << grid->column(c).caption;
                for (int row = 0; row < grid->query()->recordCount(); ++row)
                    movimentos << grid->query()->text(row, grid->query()->fieldIndex("USUARIO"));
            }
            w->close();
        };
        QTest::mouseClick(lblEndereco(), Qt::LeftButton);
        QCOMPARE(movimentos,
                 (QStringList{"Movimentação de Endereçamento", "Data Entrada", "Data Saída",
                              "Câmara", "Endereço", "Usuário", "camara01", "camara02"}));
        QVERIFY(r->textos.isEmpty());

        // A label with an address and no moves.
        digitar("100002");
        QTRY_COMPARE(edtCodBar()->text(), QString("100002"));
        QVERIFY(!lblEndereco()->text().isEmpty());
        movimentos.clear();
        QTest::mouseClick(lblEndereco(), Qt::LeftButton);
        QCOMPARE(r->textos, QStringList{"Etiqueta sem Histórico de Endereçamento!"});
        QVERIFY(movimentos.isEmpty());
    }

    void traceabilityDetails() {
        estacao("ESTACAO-MANUAL");
        digitar("100066");
        QTRY_VERIFY(B_DetalhesEtiqueta()->isEnabled());
        QStringList linhas;
        r->outra = [&](QWidget* w) {
            if (auto* janela = qobject_cast<TF_ConsultaEtiquetaDetalhe*>(w)) {
                linhas << janela->windowTitle();
                auto* grid = testing::filho<ui::DataGrid>(janela, "cxGrid1");
                const auto& e = grid->exportView();
                for (int c : grid->visibleColumns())
                    linhas << grid->column(c).caption;
                for (int row = 0; row < grid->query()->recordCount(); ++row)
                    linhas << e.text(row, grid->columnIndex("PESO"));
            }
            w->close();
        };
        B_DetalhesEtiqueta()->click();
        QCOMPARE(linhas, (QStringList{"Detalhes Rastreabilidade", "Data Abate", "Lote/Recepção",
                                      "Procedência", "Peso", "61,250", "58,900"}));

        // A label without traceability rows: the warning instead.
        digitar("100069");
        QTRY_COMPARE(edtCodBar()->text(), QString("100069"));
        linhas.clear();
        B_DetalhesEtiqueta()->click();
        QCOMPARE(r->textos, QStringList{"Etiqueta informada não possui detalhes!"});
        QVERIFY(linhas.isEmpty());
    }
};

QTEST_MAIN(TestConsultaEtiqueta)
#include "tst_consultaetiqueta.moc"
