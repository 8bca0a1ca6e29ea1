#pragma once

// A shop-floor station's peripheral settings (scale, barcode readers, pH
// reader, classification instrument, printers), read from the station's
// header row for the company and one of its scale items.

#include "platform/db/Variant.h"

#include <QString>

#include <cstdint>

enum TParidadePeriferico : std::uint8_t { ppNenhum, ppPar, ppImpar, ppMarca, ppEspaco };
enum TControleFluxo : std::uint8_t { cfNenhum, cfHardware, cfSoftware };

// Fields in declared order; the initial values are the defaults a station
// without settings keeps.
struct TParametrizacaoPeriferico {
    bool Parametrizado = false;
    bool ArmazenaBuffer = false;
    QString Balanca;
    QString TipoRotinaBalanca;
    QString PortaComunicacao;
    std::int32_t TempoEspera = 0;
    QString CaracterEstab;
    QString CaracterOsc;
    QString MascaraStringPeso;
    std::int32_t UtilizaEstabilizacaoBalanca = 1;
    std::int32_t UtilizaEstabilizacaoBalancao = 1;
    std::int32_t TamanhoBuffer = 0;
    std::int32_t TamanhoString = 0;
    std::int32_t NumeroDecimais = 0;
    std::int32_t CaracterInicio = 0;
    std::int32_t CaracterFim = 0;
    std::int32_t PosicoesInicioPeso = 0;
    std::int32_t PosicoesInicioEstab = 0;
    std::int32_t QuantidadeVerificacaoPeso = 0;
    double VariacaoVerificacaoPeso = 0;
    std::int32_t BitsSegundos = 0;
    std::int32_t BitsDados = 0;
    double BitsParada = 0;
    TParidadePeriferico Paridade = ppNenhum;
    TControleFluxo ControleFluxo = cfNenhum;
    std::int32_t IntervaloPeso = 0;
    QString PortaComunicacaoLeitor;
    QString TipoLeitor;
    QString StringInicioLeitor;
    QString StringFimLeitor;
    std::int32_t BitsSegundosLeitor = 0;
    std::int32_t BitsDadosLeitor = 0;
    double BitsParadaLeitor = 0;
    TParidadePeriferico ParidadeLeitor = ppNenhum;
    TControleFluxo ControleFluxoLeitor = cfNenhum;
    std::int32_t EnviarFeedBackLeitorSerial = 0;
    std::int32_t FormaEnvioPeso = 0;
    std::int32_t PosicaoInicioIndicadorPesagem = 0;
    std::int32_t TamanhoIndicadorPesagem = 0;
    std::int32_t AtivaLeitor2 = 0;
    QString PortaComunicacaoLeitor2;
    QString TipoLeitor2;
    QString StringInicioLeitor2;
    QString StringFimLeitor2;
    std::int32_t BitsSegundosLeitor2 = 0;
    std::int32_t BitsDadosLeitor2 = 0;
    double BitsParadaLeitor2 = 0;
    TParidadePeriferico ParidadeLeitor2 = ppNenhum;
    TControleFluxo ControleFluxoLeitor2 = cfNenhum;
    std::int32_t EnviarFeedBackLeitorSerial2 = 0;
    QString PortaComunicacaoLeitorPH;
    QString TipoLeitorPH;
    std::int32_t BitsSegundosLeitorPH = 0;
    std::int32_t BitsDadosLeitorPH = 0;
    double BitsParadaLeitorPH = 0;
    TParidadePeriferico ParidadeLeitorPH = ppNenhum;
    TControleFluxo ControleFluxoLeitorPH = cfNenhum;
    std::int32_t TerminalPossuiLeitorPH = 0;
    QString StringInicioLeitorPH;
    QString StringFimLeitorPH;
    std::int32_t TamanhoMedicaoPH = 0;
    std::int32_t PosicaoInicioMedicaoPH = 0;
    std::int32_t NumeroDecimaisMedicaoPH = 0;
    bool UsaSpoolImpressaoEtiqueta = false;
    std::int32_t TerminalSemPortaSerial = 0;
    std::int32_t utilizaRFID = 0;
    bool EquipClasConfirmacaoAuto = false;
    QString EquipClasCarcIniStr;
    QString EquipClasCarcFimStr;
    QString EquipClasPortaComunicacao;
    std::int32_t EquipClasBitsSegundos = 0;
    std::int32_t EquipClasBitsDados = 0;
    double EquipClasBitsParada = 0;
    TParidadePeriferico EquipClasParidade = ppNenhum;
    TControleFluxo EquipClasControleFluxo = cfNenhum;
    std::int16_t PosicaoInicialToucinho = 0;
    std::int16_t TamanhoToucinho = 0;
    std::int16_t PosicaoInicialLombo = 0;
    std::int16_t TamanhoLombo = 0;
    std::int16_t PosicaoCarneMagra = 0;
    std::int16_t TamanhoCarneMagra = 0;
    std::int16_t ComandoLeituraPrix = 0;
    std::int16_t protocoloBalancaPrix = 0;
    std::int16_t trocarProdBalancaZerada = 0;
    std::int16_t protocoloCapturaPeso = 0;
    QString portaImpressora1;
    QString portaImpressora2;
    QString balancaComunicacao;
    QString balancaIP;
    std::int16_t balancaIpPorta = 0;
    std::int16_t terminalDIF = 0;
    std::int16_t detectar_porta_serial = 0;
    db::Variant id_parametro_balanca_item{0.0};
    db::Variant id_parametro_balanca{0.0};
};

// Fills `parametros` for the station and company: with itemBalanca 0 the
// station's default scale item (or the header alone when it has no items),
// otherwise that item. No settings leave the defaults with Parametrizado
// false; a database error reaches the caller.
void CarregaParametrizacaoPeriferico(std::int32_t codigoEmpresa, const QString& nomeEstacao,
                                     std::int32_t itemBalanca,
                                     TParametrizacaoPeriferico& parametros);
void CarregaParametrizacaoPeriferico(std::int32_t codigoEmpresa, const QString& nomeEstacao,
                                     TParametrizacaoPeriferico& parametros);

// The conversions the loader applies to the statement's columns.
namespace periferico {
QString maiusculas(const QString& texto);        // the locale's full case mapping
QString primeiroCaractere(const QString& texto); // empty stays empty
TParidadePeriferico paridade(const QString& texto);
TControleFluxo controleFluxo(const QString& texto);
} // namespace periferico
