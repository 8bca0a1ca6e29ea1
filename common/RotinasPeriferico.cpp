/*
 * Loads the settings of a station's scale, readers, printers and classification equipment from one
 * database row into a TParametrizacaoPeriferico. The load clears the record, picks the variant of
 * the stored statement that suits the scale item, binds its three parameters and copies the first
 * row. Linha stands between the query and the record and converts each column, using the text
 * routines of the periferico namespace for letters, parity and flow control. A station without a
 * row is not an error: the record just keeps its initial values.
 */
#include "common/RotinasPeriferico.h"

#include "common/Rotinas.h"
#include "common/SqlResource.h"
#include "host/U_Datamodule_Library.h"
#include "platform/db/Query.h"

#include <QLocale>

namespace periferico {

// Follows the default locale and also raises accented letters, so "ímpar" becomes "ÍMPAR" and
// matches the comparison in paridade.
QString maiusculas(const QString& texto) {
    return QLocale().toUpper(texto);
}

// A character outside the basic plane takes two QChars, a surrogate pair; taking just one would
// leave half a character. Empty text gives empty text.
QString primeiroCaractere(const QString& texto) {
    if (texto.isEmpty())
        return {};
    return texto.left(texto.at(0).isHighSurrogate() ? 2 : 1);
}

// Case does not matter, and a text that matches none of the names, the empty one included, ends as
// ppEspaco rather than ppNenhum.
TParidadePeriferico paridade(const QString& texto) {
    const QString valor = maiusculas(texto);
    if (valor == QLatin1String("NENHUM"))
        return ppNenhum;
    if (valor == QLatin1String("PAR"))
        return ppPar;
    // This literal needs QStringLiteral: the accented letter takes two bytes in UTF-8, which
    // QLatin1String would read as two characters and never match.
    if (valor == QStringLiteral("ÍMPAR"))
        return ppImpar;
    if (valor == QLatin1String("MARCA"))
        return ppMarca;
    return ppEspaco;
}

// Here the fallback is cfNenhum, so an empty or unknown text means no flow control.
TControleFluxo controleFluxo(const QString& texto) {
    const QString valor = maiusculas(texto);
    if (valor == QLatin1String("HARDWARE"))
        return cfHardware;
    if (valor == QLatin1String("SOFTWARE"))
        return cfSoftware;
    return cfNenhum;
}

} // namespace periferico

namespace {

// The first row of the statement, read column by column with the record's
// conversions; a null number reads as 0 and a null text as empty.
class Linha {
public:
    // Keeps a reference only: the query must stay open and on its row for as long as the object is
    // used.
    explicit Linha(db::Query& q)
        : q_(q) {}

    QString texto(const char* coluna) const { return campo(coluna).asString(); }
    std::int32_t inteiro(const char* coluna) const { return campo(coluna).asInteger(); }
    std::int16_t curto(const char* coluna) const { return std::int16_t(inteiro(coluna)); }
    double real(const char* coluna) const { return campo(coluna).asFloat(); }
    // "whole": the value rounded to a whole number, kept as a float
    double inteiroReal(const char* coluna) const { return double(inteiro(coluna)); }
    // Only exactly 1 counts as true; a null column reads as 0 and is false, and so is a 2.
    bool igualUm(const char* coluna) const { return inteiro(coluna) == 1; }
    QString maiusculas(const char* coluna) const { return periferico::maiusculas(texto(coluna)); }
    QString primeiro(const char* coluna) const {
        return periferico::primeiroCaractere(texto(coluna));
    }
    // A null column arrives as empty text and so becomes ppEspaco.
    TParidadePeriferico paridade(const char* coluna) const {
        return periferico::paridade(texto(coluna));
    }
    TControleFluxo fluxo(const char* coluna) const {
        return periferico::controleFluxo(texto(coluna));
    }
    // Goes through a double, so a null column becomes a Variant holding 0, not a null Variant.
    db::Variant numero(const char* coluna) const { return db::Variant(real(coluna)); }

private:
    // Columns are found by name, so their order in the statement does not matter, but each name
    // used in preenche must match a column or alias there.
    db::Field campo(const char* coluna) const { return q_.field(QLatin1String(coluna)); }
    db::Query& q_;
};

// Called only when a row was found, which is what Parametrizado tells the caller. Several fields
// take a column whose name differs from their own, so renaming one side means checking the pair
// here.
void preenche(TParametrizacaoPeriferico& p, const Linha& l) {
    p.Parametrizado = true;
    p.ArmazenaBuffer = l.igualUm("ARMAZENA_BUFFER");
    // Model, routine and serial port names are stored in upper case, so code comparing them must
    // use upper-case text.
    p.Balanca = l.maiusculas("NOME_MODELO_BALANCA");
    p.TipoRotinaBalanca = l.maiusculas("ROTINA");
    p.PortaComunicacao = l.maiusculas("PORTA");
    p.TempoEspera = l.inteiro("SLEEP");
    p.CaracterEstab = l.primeiro("CARACTER_ESTAB");
    // Filled from CARACTER_ZERADA; as with the character above, only the first one of the column's
    // text is kept.
    p.CaracterOsc = l.primeiro("CARACTER_ZERADA");
    p.MascaraStringPeso = l.texto("MASCARA_STRING_PESO");
    // This column and the next differ by one letter, BALANCA and BALANCAO, and fill separate
    // fields.
    p.UtilizaEstabilizacaoBalanca = l.inteiro("UTILIZA_ESTABILIZACAO_BALANCA");
    p.UtilizaEstabilizacaoBalancao = l.inteiro("UTILIZA_ESTABILIZACAO_BALANCAO");
    p.TamanhoBuffer = l.inteiro("TAMANHO_BUFFER");
    p.TamanhoString = l.inteiro("TAMANHO_STRING");
    p.NumeroDecimais = l.inteiro("NUMERO_DECIMAIS");
    // The scale's start and end characters are read as integers, whereas the readers' start and
    // end strings further down are read as text.
    p.CaracterInicio = l.inteiro("INICIO_STRING");
    p.CaracterFim = l.inteiro("FIM_STRING");
    p.PosicoesInicioPeso = l.inteiro("POSICOES_PESO");
    p.PosicoesInicioEstab = l.inteiro("POSICOES_ESTAB");
    p.QuantidadeVerificacaoPeso = l.inteiro("QUANTIDADE_VERIFICACAO_PESO");
    p.VariacaoVerificacaoPeso = l.inteiroReal("VARIACAO_VERIFICACAO_PESO");
    p.BitsSegundos = l.inteiro("BITS_SEGUNDOS");
    p.BitsDados = l.inteiro("BITS_DADOS");
    // Read as a float because serial lines also use 1.5 stop bits, which an integer would lose.
    p.BitsParada = l.real("BITS_PARADA");
    p.Paridade = l.paridade("PARIDADE");
    p.ControleFluxo = l.fluxo("CONTROLE_FLUXO");
    p.IntervaloPeso = l.inteiro("INTERVALO_PESO");
    p.PortaComunicacaoLeitor = l.maiusculas("PORTA_LEITOR");
    // Reader types and start and end strings keep their case, unlike the port names.
    p.TipoLeitor = l.texto("TIPO_LEITOR");
    p.StringInicioLeitor = l.texto("STRING_INICIO_LEITOR");
    p.StringFimLeitor = l.texto("STRING_FIM_LEITOR");
    p.BitsSegundosLeitor = l.inteiro("BITS_SEGUNDOS_LEITOR");
    p.BitsDadosLeitor = l.inteiro("BITS_DADOS_LEITOR");
    p.BitsParadaLeitor = l.real("BITS_PARADA_LEITOR");
    p.ParidadeLeitor = l.paridade("PARIDADE_LEITOR");
    p.ControleFluxoLeitor = l.fluxo("CONTROLE_FLUXO_LEITOR");
    p.EnviarFeedBackLeitorSerial = l.inteiro("ENVIAR_FEEDBACK_LEITOR_SERIAL");
    p.FormaEnvioPeso = l.inteiro("FORMA_ENVIO_PESO");
    // The field says IndicadorPesagem where the column says SEQ_PESAGEM; the size on the next line
    // is paired the same way.
    p.PosicaoInicioIndicadorPesagem = l.inteiro("POSICAO_INICIO_SEQ_PESAGEM");
    p.TamanhoIndicadorPesagem = l.inteiro("TAMANHO_SEQ_PESAGEM");
    p.AtivaLeitor2 = l.inteiro("ATIVA_LEITOR_2");
    p.PortaComunicacaoLeitor2 = l.maiusculas("PORTA_LEITOR_2");
    p.TipoLeitor2 = l.texto("TIPO_LEITOR_2");
    p.StringInicioLeitor2 = l.texto("STRING_INICIO_LEITOR_2");
    p.StringFimLeitor2 = l.texto("STRING_FIM_LEITOR_2");
    p.BitsSegundosLeitor2 = l.inteiro("BITS_SEGUNDOS_LEITOR_2");
    p.BitsDadosLeitor2 = l.inteiro("BITS_DADOS_LEITOR_2");
    p.BitsParadaLeitor2 = l.real("BITS_PARADA_LEITOR_2");
    p.ParidadeLeitor2 = l.paridade("PARIDADE_LEITOR_2");
    p.ControleFluxoLeitor2 = l.fluxo("CONTROLE_FLUXO_LEITOR_2");
    // The column name is shortened to ENV_ here, unlike ENVIAR_FEEDBACK_LEITOR_SERIAL for the
    // first reader.
    p.EnviarFeedBackLeitorSerial2 = l.inteiro("ENV_FEEDBACK_LEITOR_SERIAL_2");
    p.PortaComunicacaoLeitorPH = l.maiusculas("PORTA_LEITOR_PH");
    p.TipoLeitorPH = l.texto("TIPO_LEITOR_PH");
    p.BitsSegundosLeitorPH = l.inteiro("BITS_SEGUNDOS_LEITOR_PH");
    p.BitsDadosLeitorPH = l.inteiro("BITS_DADOS_LEITOR_PH");
    p.BitsParadaLeitorPH = l.real("BITS_PARADA_LEITOR_PH");
    p.ParidadeLeitorPH = l.paridade("PARIDADE_LEITOR_PH");
    p.ControleFluxoLeitorPH = l.fluxo("CONTROLE_FLUXO_LEITOR_PH");
    p.TerminalPossuiLeitorPH = l.inteiro("UTILIZA_LEITOR_PH");
    p.StringInicioLeitorPH = l.texto("STRING_INICIO_LEITOR_PH");
    p.StringFimLeitorPH = l.texto("STRING_FIM_LEITOR_PH");
    p.TamanhoMedicaoPH = l.inteiro("TAMANHO_MEDICAO_PH");
    p.PosicaoInicioMedicaoPH = l.inteiro("POSICAO_INICIO_MEDICAO_PH");
    p.NumeroDecimaisMedicaoPH = l.inteiro("NUMERO_DECIMAIS_MEDICAO_PH");
    p.UsaSpoolImpressaoEtiqueta = l.igualUm("USA_SPOOL_IMPRESSAO_ETIQUETA");
    p.TerminalSemPortaSerial = l.inteiro("TERMINAL_SEM_PORTA_SERIAL");
    p.utilizaRFID = l.inteiro("UTILIZA_RFID");
    p.EquipClasConfirmacaoAuto = l.igualUm("EQUIP_CLAS_CONFIRMACAO_AUTO");
    p.EquipClasCarcIniStr = l.texto("EQUIP_CLAS_CARC_INI_STR");
    p.EquipClasCarcFimStr = l.texto("EQUIP_CLAS_CARC_FIM_STR");
    p.EquipClasPortaComunicacao = l.maiusculas("EQUIP_CLAS_PORTA");
    p.EquipClasBitsSegundos = l.inteiro("EQUIP_CLAS_BITS_SEGUNDOS");
    p.EquipClasBitsDados = l.inteiro("EQUIP_CLAS_BITS_DADOS");
    p.EquipClasBitsParada = l.inteiroReal("EQUIP_CLAS_BITS_PARADA");
    p.EquipClasParidade = l.paridade("EQUIP_CLAS_PARIDADE");
    p.EquipClasControleFluxo = l.fluxo("EQUIP_CLAS_CONTROLE_FLUXO");
    p.PosicaoInicialToucinho = l.curto("EQUIP_CLAS_INICIO_TOUCINHO");
    p.TamanhoToucinho = l.curto("EQUIP_CLAS_TAMANHO_TOUCINHO");
    p.PosicaoInicialLombo = l.curto("EQUIP_CLAS_INICIO_LOMBO");
    p.TamanhoLombo = l.curto("EQUIP_CLAS_TAMANHO_LOMBO");
    // Position and size of this measure come from the columns ending in PCM.
    p.PosicaoCarneMagra = l.curto("EQUIP_CLAS_INICIO_PCM");
    p.TamanhoCarneMagra = l.curto("EQUIP_CLAS_TAMANHO_PCM");
    p.ComandoLeituraPrix = l.curto("COMANDO_LEITURA_BALANCA");
    p.protocoloBalancaPrix = l.curto("PROTOCOLO_CAPTURA_PESO");
    p.trocarProdBalancaZerada = l.curto("TROCAR_PROD_BALANCA_ZERADA");
    p.protocoloCapturaPeso = l.curto("PROTOCOLO_CAPTURA_PESO");
    // Printer ports are kept exactly as stored, with no upper-casing.
    p.portaImpressora1 = l.texto("PORTA_IMPRESSORA_1");
    p.portaImpressora2 = l.texto("PORTA_IMPRESSORA_2");
    p.balancaComunicacao = l.texto("COMUNICACAO");
    p.balancaIP = l.texto("IP");
    p.balancaIpPorta = l.curto("IP_PORTA");
    p.terminalDIF = l.curto("TERMINAL_DIF");
    p.detectar_porta_serial = l.curto("DETECTAR_PORTA_SERIAL");
    p.id_parametro_balanca_item = l.numero("ID_PARAMETRO_BALANCA_ITEM");
    p.id_parametro_balanca = l.numero("ID_PARAMETRO_BALANCA");
}

} // namespace

void CarregaParametrizacaoPeriferico(std::int32_t codigoEmpresa, const QString& nomeEstacao,
                                     std::int32_t itemBalanca,
                                     TParametrizacaoPeriferico& parametros) {
    // Cleared before the query runs, so neither a missing row nor an error can leave the settings
    // of an earlier station in the record.
    parametros = TParametrizacaoPeriferico();

    db::Query q(Data_Base());
    q.setSqlText(sqlResource(QStringLiteral("CarregaParametrizacaoPeriferico.sql")));
    // Item 0 means the station's default item; the default form keeps the
    // parameter in its text so that the three are always bound.
    AlternaFiltroSQL(
        q, {itemBalanca == 0 ? QStringLiteral("ITEM_INFORMADO") : QStringLiteral("ITEM_PADRAO")},
        false);
    // Parameters are bound after the filter switch, since setting the SQL text makes the query
    // read its parameters again. Item 3, for example, turns ITEM_PADRAO off and leaves
    // ITEM_INFORMADO as the stored text has it.
    q.param(QStringLiteral("NOME_ESTACAO")).setText(nomeEstacao);
    q.param(QStringLiteral("CODIGO_EMPRESA")).setInteger(codigoEmpresa);
    q.param(QStringLiteral("ITEM_BALANCA")).setInteger(itemBalanca);
    q.open();
    // Only the first row is used. The temporary Linha lives until preenche returns, while the
    // query is still open.
    if (!q.isEmpty())
        preenche(parametros, Linha(q));
}

void CarregaParametrizacaoPeriferico(std::int32_t codigoEmpresa, const QString& nomeEstacao,
                                     TParametrizacaoPeriferico& parametros) {
    // Passing 0 asks for the station's default item.
    CarregaParametrizacaoPeriferico(codigoEmpresa, nomeEstacao, 0, parametros);
}
