// Station peripheral settings: the text conversions, and the demo stations
// loaded through the header and its scale items.

#include "common/RotinasPeriferico.h"
#include "host/ModuleApplication.h"
#include "module/ModuleEntry.h"
#include "host/U_Datamodule_Library.h"
#include "tests/support/ModuleSession.h"

#include <QtTest>

using namespace testing;

// A data table carries its cells in QVariant, so addColumn and QFETCH need both enums registered
// as metatypes.
Q_DECLARE_METATYPE(TParidadePeriferico)
Q_DECLARE_METATYPE(TControleFluxo)

class TestPeriferico : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    // Members are destroyed in reverse order, so the session below goes before the database it was
    // opened on. Keep t declared first.
    std::unique_ptr<TestDatabase> t;
    std::unique_ptr<db::Database> host;

    // Loads into a record that already holds a reader type, so a load that finds no row has to
    // clear it rather than leave it alone. Item 0 stands for the station's default item, which is
    // what most tests ask for.
    static TParametrizacaoPeriferico carrega(int empresa, const QString& estacao, int item = 0) {
        TParametrizacaoPeriferico p;
        p.TipoLeitor = QStringLiteral("left from an earlier station");
        CarregaParametrizacaoPeriferico(empresa, estacao, item, p);
        return p;
    }

private slots:
    // The settings are written and the host session is opened before the module starts.
    // Data_Base() then adopts the host's handle, so host has to stay open until the last load has
    // run.
    void initTestCase() {
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        writeSiteSettings(dir);
        t = std::make_unique<TestDatabase>();
        host = hostSession(*t, 1);
        modulo::startup();
        Data_Base().adopt(host->handle());
    }

    // Runs before the test object is destroyed, so the module shuts down while the host session
    // and the database still exist.
    void cleanupTestCase() { modulo::shutdown(); }

    // Each row sends one text through four independent conversions. The last two have a fallback:
    // a text that names no parity gives ppEspaco, and one that names no flow control gives
    // cfNenhum.
    void textConversions_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("maiusculas");
        QTest::addColumn<QString>("primeiro");
        QTest::addColumn<TParidadePeriferico>("paridade");
        QTest::addColumn<TControleFluxo>("fluxo");
        // Empty text is not the same as "Nenhum": it falls through to ppEspaco, while the next row
        // gets ppNenhum.
        QTest::newRow("empty") << ""
                               << ""
                               << "" << ppEspaco << cfNenhum;
        QTest::newRow("none") << "Nenhum"
                              << "NENHUM"
                              << "N" << ppNenhum << cfNenhum;
        QTest::newRow("even") << "par"
                              << "PAR"
                              << "p" << ppPar << cfNenhum;
        // The upper-casing has to cover accented letters, and parity is recognised whatever the
        // case, as "ímpar" in lower case still gives ppImpar.
        QTest::newRow("odd, accented lower case") << "ímpar"
                                                  << "ÍMPAR"
                                                  << "í" << ppImpar << cfNenhum;
        // The accent counts in the comparison, so this spelling takes the fallback.
        QTest::newRow("odd without accent is no parity") << "Impar"
                                                         << "IMPAR"
                                                         << "I" << ppEspaco << cfNenhum;
        QTest::newRow("mark") << "Marca"
                              << "MARCA"
                              << "M" << ppMarca << cfNenhum;
        QTest::newRow("space") << "Espaço"
                               << "ESPAÇO"
                               << "E" << ppEspaco << cfNenhum;
        QTest::newRow("hardware") << "hardware"
                                  << "HARDWARE"
                                  << "h" << ppEspaco << cfHardware;
        QTest::newRow("software") << "Software"
                                  << "SOFTWARE"
                                  << "S" << ppEspaco << cfSoftware;
        QTest::newRow("unknown flow") << "Xon"
                                      << "XON"
                                      << "X" << ppEspaco << cfNenhum;
        // Only the first character is kept and its case is left alone, so "ST,US" gives "S". The
        // stations below show the same cut in CaracterEstab, where "ST" arrives as "S".
        QTest::newRow("several characters") << "ST,US"
                                            << "ST,US"
                                            << "S" << ppEspaco << cfNenhum;
        // The result can be longer than the input: six letters become seven, because ß has no
        // single capital here and turns into SS.
        QTest::newRow("full case mapping") << "straße"
                                           << "STRASSE"
                                           << "s" << ppEspaco << cfNenhum;
        QTest::newRow("port") << "com3"
                              << "COM3"
                              << "c" << ppEspaco << cfNenhum;
    }

    void textConversions() {
        QFETCH(QString, texto);
        QFETCH(QString, maiusculas);
        QFETCH(QString, primeiro);
        QFETCH(TParidadePeriferico, paridade);
        QFETCH(TControleFluxo, fluxo);
        QCOMPARE(periferico::maiusculas(texto), maiusculas);
        QCOMPARE(periferico::primeiroCaractere(texto), primeiro);
        QCOMPARE(periferico::paridade(texto), paridade);
        QCOMPARE(periferico::controleFluxo(texto), fluxo);
    }

    // The default item is 11 under header 1. The scale's name and routine come from the item's
    // model, while a field the item leaves empty, such as the port, falls back to the header.
    void serialReaderStationWithItsDefaultItem() {
        const TParametrizacaoPeriferico p = carrega(1, QStringLiteral("ESTACAO-LEITOR"));
        QVERIFY(p.Parametrizado);
        QCOMPARE(p.TipoLeitor, QString("S"));
        QCOMPARE(p.PortaComunicacaoLeitor, QString("COM3"));
        QCOMPARE(p.ParidadeLeitor, ppNenhum);
        QCOMPARE(p.ControleFluxoLeitor, cfHardware);
        QCOMPARE(p.BitsParadaLeitor, 1.0);
        QCOMPARE(p.id_parametro_balanca_item.toDouble(), 11.0);
        QCOMPARE(p.id_parametro_balanca.toDouble(), 1.0);
        QCOMPARE(p.Balanca, QString("MODELO PX-30"));
        QCOMPARE(p.TipoRotinaBalanca, QString("P"));
        QCOMPARE(p.PortaComunicacao, QString("COM1")); // the item has none: the header's
        QCOMPARE(p.TamanhoBuffer, 64);
        QVERIFY(p.ArmazenaBuffer);
        QVERIFY(p.UsaSpoolImpressaoEtiqueta);
        QCOMPARE(p.portaImpressora1, QString("LPT1"));
        // The expected value is built as int16_t so that both sides of the comparison have the
        // same type, as with the other 16-bit fields below.
        QCOMPARE(p.ComandoLeituraPrix, std::int16_t(5));
    }

    // A header alone is enough for Parametrizado. The item id stays 0 and every scale value is the
    // header's own, including its scale name and routine.
    void headerWithoutItems() {
        const TParametrizacaoPeriferico p = carrega(1, QStringLiteral("ESTACAO-MANUAL"));
        QVERIFY(p.Parametrizado);
        QCOMPARE(p.TipoLeitor, QString("T"));
        QCOMPARE(p.id_parametro_balanca_item.toDouble(), 0.0);
        QCOMPARE(p.id_parametro_balanca.toDouble(), 3.0);
        QCOMPARE(p.Balanca, QString("BALANÇA DE BANCADA"));
        QCOMPARE(p.TipoRotinaBalanca, QString("G"));
        QCOMPARE(p.PortaComunicacao, QString("COM2"));
        QCOMPARE(p.Paridade, ppPar);
        QCOMPARE(p.ControleFluxo, cfSoftware);
        QCOMPARE(p.CaracterEstab, QString("S"));
        QCOMPARE(p.CaracterOsc, QString("O"));
        QCOMPARE(p.BitsParada, 2.0);
        // Whole numbers here are rounded to the nearest, not cut: 0.25 becomes 0, and further down
        // 2.6 becomes 3 and 1.5 becomes 2.
        QCOMPARE(p.VariacaoVerificacaoPeso, 0.0);   // 0.25 as a whole number
        QCOMPARE(p.UtilizaEstabilizacaoBalanca, 0); // null in the row: not the default 1
        QCOMPARE(p.UtilizaEstabilizacaoBalancao, 0);
        QCOMPARE(p.QuantidadeVerificacaoPeso, 0);
        QCOMPARE(p.ComandoLeituraPrix, std::int16_t(0));
        QCOMPARE(p.TamanhoBuffer, 0);
        // second reader, pH reader, classification instrument, printers
        QCOMPARE(p.AtivaLeitor2, 1);
        QCOMPARE(p.PortaComunicacaoLeitor2, QString("COM6"));
        QCOMPARE(p.ParidadeLeitor2, ppMarca);
        QCOMPARE(p.BitsParadaLeitor2, 2.0);
        QCOMPARE(p.StringInicioLeitor2, QString("<"));
        QCOMPARE(p.EnviarFeedBackLeitorSerial2, 1);
        // Parity and flow control of the pH reader show the values that the conversions give for
        // text they do not recognise.
        QCOMPARE(p.ParidadeLeitorPH, ppEspaco);
        QCOMPARE(p.ControleFluxoLeitorPH, cfNenhum);
        QCOMPARE(p.BitsParadaLeitorPH, 1.0);
        QCOMPARE(p.TerminalPossuiLeitorPH, 1);
        QCOMPARE(p.NumeroDecimaisMedicaoPH, 2);
        QCOMPARE(p.EquipClasPortaComunicacao, QString("COM8"));
        QCOMPARE(p.EquipClasBitsParada, 2.0); // 1.5 arrives whole
        QCOMPARE(p.EquipClasParidade, ppPar);
        QVERIFY(p.EquipClasConfirmacaoAuto);
        QCOMPARE(p.TamanhoCarneMagra, std::int16_t(5));
        QCOMPARE(p.portaImpressora2, QString("\\\\servidor\\zebra"));
        QCOMPARE(p.terminalDIF, std::int16_t(2));
        QCOMPARE(p.utilizaRFID, 1);
        QCOMPARE(p.TerminalSemPortaSerial, 1);
    }

    // With no item named, the load picks item 42 of this station. The record then mixes three
    // sources: the item's own values, the header's where the item has none, and the reader and
    // instrument settings, which belong to the station.
    void defaultItemOfSeveral() {
        const TParametrizacaoPeriferico p = carrega(1, QStringLiteral("ESTACAO-BALANCAS"));
        QVERIFY(p.Parametrizado);
        QCOMPARE(p.id_parametro_balanca_item.toDouble(), 42.0);
        QCOMPARE(p.PortaComunicacao, QString("COM4"));    // the item has no port: the header's
        QCOMPARE(p.Balanca, QString("BALANÇA DE LINHA")); // no model: the header's scale
        QCOMPARE(p.TipoRotinaBalanca, QString("G"));
        QCOMPARE(p.Paridade, ppImpar);             // "ímpar"
        QCOMPARE(p.ControleFluxo, cfHardware);     // "hardware"
        QCOMPARE(p.CaracterEstab, QString("S"));   // "ST"
        // The scale's stop bits keep 1.5, but the classification instrument's are rounded to 2 on
        // the next line. The two fields look alike and must not be read in the same way.
        QCOMPARE(p.BitsParada, 1.5);               // keeps its fraction
        QCOMPARE(p.EquipClasBitsParada, 2.0);      // 1.5 arrives whole
        QCOMPARE(p.VariacaoVerificacaoPeso, 3.0);  // the item's 2.6, whole
        QCOMPARE(p.ParidadeLeitor, ppEspaco);      // unknown parity
        QCOMPARE(p.ControleFluxoLeitor, cfNenhum); // unknown flow control
        QCOMPARE(p.EquipClasControleFluxo, cfSoftware);
        QCOMPARE(p.balancaComunicacao, QString("TCP"));
        QCOMPARE(p.balancaIP, QString("10.0.0.42"));
        QCOMPARE(p.balancaIpPorta, std::int16_t(4001));
        QCOMPARE(p.ComandoLeituraPrix, std::int16_t(9));
        QCOMPARE(p.protocoloCapturaPeso, std::int16_t(2));
        // Both fields are filled with one value, so a change to one has to reach the other; the
        // named item below is held to the same rule.
        QCOMPARE(p.protocoloBalancaPrix, p.protocoloCapturaPeso);
        QCOMPARE(p.trocarProdBalancaZerada, std::int16_t(1));
        QCOMPARE(p.TipoLeitor, QString("N"));
    }

    // Item 41 has its own port, model and parity, and each of them wins over the header. Its model
    // brings no routine, so that one value still comes from the header as "G".
    void namedItemOverridesTheHeader() {
        TParametrizacaoPeriferico p = carrega(1, QStringLiteral("ESTACAO-BALANCAS"), 41);
        QVERIFY(p.Parametrizado);
        QCOMPARE(p.id_parametro_balanca_item.toDouble(), 41.0);
        QCOMPARE(p.PortaComunicacao, QString("COM5"));
        QCOMPARE(p.Balanca, QString("MODELO BL-15"));
        QCOMPARE(p.TipoRotinaBalanca, QString("G")); // a model without routine
        QCOMPARE(p.Paridade, ppPar);
        QCOMPARE(p.ControleFluxo, cfSoftware);
        QCOMPARE(p.CaracterEstab, QString("E"));
        QCOMPARE(p.BitsParada, 2.0);
        QCOMPARE(p.BitsSegundos, 19200);
        QCOMPARE(p.TempoEspera, 50);
        QCOMPARE(p.UtilizaEstabilizacaoBalanca, 1);
        QCOMPARE(p.VariacaoVerificacaoPeso, 2.0); // 1.5 whole
        // The order is item, then model: item 41 has its own 4, while item 43 has none and takes
        // the 2 of its model.
        QCOMPARE(p.FormaEnvioPeso, 4);            // the item's over the model's
        QCOMPARE(p.PosicaoInicioIndicadorPesagem, 0);
        QCOMPARE(p.TamanhoIndicadorPesagem, 6);
        QCOMPARE(p.TamanhoBuffer, 128);
        QCOMPARE(p.detectar_porta_serial, std::int16_t(1));
        QCOMPARE(p.protocoloBalancaPrix, p.protocoloCapturaPeso);

        // The whole record is replaced by a fresh one, so nothing of item 41 can show up in the
        // checks for item 43.
        p = carrega(1, QStringLiteral("ESTACAO-BALANCAS"), 43);
        QCOMPARE(p.CaracterEstab, QString("U")); // "US"
        QCOMPARE(p.CaracterOsc, QString("Z"));
        QCOMPARE(p.TipoRotinaBalanca, QString("P"));
        QCOMPARE(p.FormaEnvioPeso, 2); // the model's
        QCOMPARE(p.PosicaoInicioIndicadorPesagem, 5);
        QCOMPARE(p.TamanhoIndicadorPesagem, 3);
        QCOMPARE(p.PortaComunicacao, QString("COM4"));
    }

    // A station whose items include no default gives no record at all, not even the header's
    // values, until an item is named. Item 52 then loads normally.
    void noDefaultItemFindsNothingButTheNamedItem() {
        TParametrizacaoPeriferico p = carrega(1, QStringLiteral("ESTACAO-SEM-PADRAO"));
        QVERIFY(!p.Parametrizado);
        QCOMPARE(p.TipoLeitor, QString()); // reset to the defaults
        QCOMPARE(p.UtilizaEstabilizacaoBalanca, 1);
        QCOMPARE(p.UtilizaEstabilizacaoBalancao, 1);
        // The default of an unloaded record is ppNenhum, whereas a loaded row with empty or
        // unknown text gives ppEspaco. The two cases can be told apart by this value.
        QCOMPARE(p.Paridade, ppNenhum);
        QCOMPARE(p.ControleFluxo, cfNenhum);
        QCOMPARE(p.id_parametro_balanca_item.toDouble(), 0.0);

        p = carrega(1, QStringLiteral("ESTACAO-SEM-PADRAO"), 52);
        QVERIFY(p.Parametrizado);
        QCOMPARE(p.PortaComunicacao, QString("COM3"));
        QCOMPARE(p.TipoLeitor, QString("S"));
    }

    // Company, station and item all have to match. Company 2 has its own station of the same name
    // with reader "T", company 3 has none, the station name is compared with its case, and item 41
    // belongs to ESTACAO-BALANCAS and is not found from another station.
    void otherCompanyOtherStationOrItem() {
        QCOMPARE(carrega(2, QStringLiteral("ESTACAO-LEITOR")).TipoLeitor, QString("T"));
        QVERIFY(!carrega(3, QStringLiteral("ESTACAO-LEITOR")).Parametrizado);
        QVERIFY(!carrega(1, QStringLiteral("estacao-leitor")).Parametrizado);
        QVERIFY(!carrega(1, QStringLiteral("ESTACAO-LEITOR"), 41).Parametrizado);

        // The call without an item is the default item's.
        TParametrizacaoPeriferico p;
        CarregaParametrizacaoPeriferico(1, QStringLiteral("ESTACAO-BALANCAS"), p);
        QCOMPARE(p.id_parametro_balanca_item.toDouble(), 42.0);
    }
};

// The class with Q_OBJECT is defined in this source file, so its generated moc code has to be
// included after it.
QTEST_MAIN(TestPeriferico)
#include "tst_periferico.moc"
