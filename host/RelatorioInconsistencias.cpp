/*
 * Lays out and prints the rows of a query as a paged A4 list. PrintTo() sets the page layout,
 * looks up the columns, opens the painter and passes each row to Impressao, which keeps the
 * current height y_ and starts pages as they fill up. Pagina turns the millimetres used for the
 * layout into the device's dots. The order matters: BeforePrint fills the header texts before
 * Impressao copies them, and the page layout is set before Impressao measures the printable area.
 */
#include "host/RelatorioInconsistencias.h"

#include "platform/db/DbError.h"
#include "platform/db/Query.h"

#include <QFontDatabase>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTextLayout>

#include <stdexcept>
#include <vector>

namespace {

// Bands and positions in millimetres, from the top left of the printable area.
constexpr double AlturaCabecalho = 38.1;
// The least height a row takes; a longer description stretches it.
constexpr double AlturaDetalhe = 3.7;
constexpr double AlturaRodape = 5.0;
constexpr double RespiroTexto = 0.3; // between a band's top and its text

constexpr double XDescricao = 108.0;
// The description ends at 108.0 + 85.5 = 193.5 mm, inside the 197.3 mm that the margins leave on
// A4. Its column title repeats both numbers, so change them together.
constexpr double LarguraDescricao = 85.5;

// Left, top, right, bottom. A4 is 210 x 297 mm, which leaves about 197.3 x 271.6 mm; less the
// footer's 5.0, rows run from 38.1 down to 266.6.
const QMarginsF Margens(6.35, 6.35, 6.35, 19.05);

// Arial, else a face with its metrics, so that texts take the widths the
// layout was made for.
QString familiaArial() {
    // Searched once, on first use, and kept. The outer loop goes by preference, so Arial wins
    // wherever it stands in the system's list.
    static const QString familia = [] {
        const QStringList familias = QFontDatabase::families();
        for (const char* nome : {"Arial", "Liberation Sans", "Arimo", "Nimbus Sans"}) {
            const QString procurada = QString::fromLatin1(nome);
            for (const QString& familia : familias) {
                // Qt may name the foundry after the family: "Nimbus Sans [urw]".
                if (familia.compare(procurada, Qt::CaseInsensitive) == 0 ||
                    familia.startsWith(procurada + QStringLiteral(" ["), Qt::CaseInsensitive))
                    return familia;
            }
        }
        // With none of them installed the name is still asked for, and the style hint set in
        // arial() guides Qt's substitution.
        return QStringLiteral("Arial");
    }();
    return familia;
}

QFont arial(double pontos, bool negrito = false, bool italico = false) {
    QFont fonte(familiaArial());
    fonte.setStyleHint(QFont::SansSerif);
    fonte.setPointSizeF(pontos);
    fonte.setBold(negrito);
    fonte.setItalic(italico);
    return fonte;
}

// A one-line field of the detail band.
struct Campo {
    const char* nome;
    double x;
    double largura;
    Qt::Alignment alinhamento;
};

// The order is binding: PrintTo() collects the values in this order and detalhe() pairs them by
// index. Each box ends before the next column, as CHAVE does at 31.0 + 17.5 = 48.5 with ESPECIE
// starting at 49.2.
const Campo CamposLinha[] = {
    {"CODIGO_EMPRESA", 0.5, 11.1, Qt::AlignRight}, {"DATA", 13.2, 17.3, Qt::AlignLeft},
    {"CHAVE", 31.0, 17.5, Qt::AlignRight},         {"ESPECIE", 49.2, 36.8, Qt::AlignLeft},
    {"DOCUMENTO", 86.5, 21.0, Qt::AlignLeft},
};

// Draws in millimetres on a device that counts in its own dots.
class Pagina {
public:
    Pagina(QPainter& painter, QPaintDevice& device)
        : p_(painter)
        , device_(device)
        , sx_(device.logicalDpiX() / 25.4)
        , sy_(device.logicalDpiY() / 25.4) {}

    QPaintDevice& device() const { return device_; }
    // From device dots back to millimetres: at 600 dpi, 300 dots are 12.7 mm.
    double mmY(double pontos) const { return pontos / sy_; }

    // With recorta the text is cut at its box, so a long value cannot run into the next column.
    void texto(double x, double y, double largura, double altura, const QString& texto,
               const QFont& fonte, Qt::Alignment alinhamento = Qt::AlignLeft, bool recorta = true) {
        p_.setFont(fonte);
        const QRectF caixa(x * sx_, y * sy_, largura * sx_, altura * sy_);
        int opcoes = int(alinhamento | Qt::AlignTop) | Qt::TextSingleLine;
        if (!recorta)
            opcoes |= Qt::TextDontClip;
        p_.drawText(caixa, opcoes, texto);
    }

    void regua(double y, double largura) {
        // The pen width is in dots too, so 0.25 mm is converted: about 6 dots at 600 dpi.
        p_.setPen(QPen(Qt::black, 0.25 * sy_));
        p_.drawLine(QPointF(0, y * sy_), QPointF(largura * sx_, y * sy_));
    }

    void linha(const QTextLine& linha, double x, double y) {
        // draw() adds the line's own position within its layout; subtracting it puts the line's
        // top at y, even for a line carried over to another page.
        linha.draw(&p_, QPointF(x * sx_, y * sy_ - linha.y()));
    }

private:
    QPainter& p_;
    QPaintDevice& device_;
    double sx_;
    double sy_;
};

class Impressao {
public:
    Impressao(QPagedPaintDevice& device, QPainter& painter, const QString& empresa,
              const QString& periodo, const QDate& emissao)
        : device_(device)
        , pagina_(painter, device)
        , empresa_(empresa)
        , periodo_(periodo)
        , emissao_(emissao.toString(QStringLiteral("dd/MM/yyyy"))) {
        // Read back from the device, since the printer may have kept margins other than those
        // asked for.
        const QRectF area = device.pageLayout().paintRect(QPageLayout::Millimeter);
        largura_ = area.width();
        fimDetalhe_ = area.height() - AlturaRodape;
    }

    // Must come before the first detalhe(), which would otherwise draw on a page without header
    // and footer.
    void inicia() { novaPagina(); }

    void detalhe(const QStringList& campos, const QString& descricao) {
        QString texto = descricao;
        // QTextLayout breaks at the line separator, not at a newline character. The pair is
        // replaced first, so that "\r\n" gives one break and not two.
        texto.replace(QStringLiteral("\r\n"), QString(QChar::LineSeparator));
        texto.replace(QLatin1Char('\n'), QChar::LineSeparator);
        texto.replace(QLatin1Char('\r'), QChar::LineSeparator);
        // Laid out for the target device, so that line widths and heights come in its dots.
        QTextLayout layout(texto, arial(8), &pagina_.device());
        QTextOption opcao;
        // A word wider than the column is broken instead of running past it.
        opcao.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(opcao);
        std::vector<double> alturas;
        const double larguraPontos = LarguraDescricao * pagina_.device().logicalDpiX() / 25.4;
        layout.beginLayout();
        for (double y = 0;;) {
            QTextLine linha = layout.createLine();
            if (!linha.isValid())
                break;
            linha.setLineWidth(larguraPontos);
            linha.setPosition(QPointF(0, y));
            y += linha.height();
            // y goes on in dots for the layout, while the heights are kept in millimetres for the
            // page arithmetic below.
            alturas.push_back(pagina_.mmY(linha.height()));
        }
        layout.endLayout();

        const int total = int(alturas.size());
        // Two lines of 3.3 mm give 0.3 + 6.6 = 6.9; at y_ = 262.0 they would end at 268.9, past
        // 266.6, so the row moves to a new page.
        double alturaTotal = RespiroTexto;
        for (double a : alturas)
            alturaTotal += a;
        // A line that fits on a page of its own starts one rather than split.
        if (y_ > AlturaCabecalho && y_ + std::max(AlturaDetalhe, alturaTotal) > fimDetalhe_ &&
            AlturaCabecalho + alturaTotal <= fimDetalhe_)
            novaPagina();

        int proxima = 0;
        bool primeira = true;
        // Each pass prints the part that fits on the current page. primeira forces one pass even
        // without description lines, so that the other fields still appear.
        while (primeira || proxima < total) {
            int cabem = 0;
            double usada = RespiroTexto;
            // The tiny tolerance keeps rounding in the sums from pushing out a line that fits
            // exactly.
            while (proxima + cabem < total &&
                   y_ + usada + alturas[size_t(proxima + cabem)] <= fimDetalhe_ + 1e-9) {
                usada += alturas[size_t(proxima + cabem)];
                ++cabem;
            }
            if (cabem == 0 && proxima < total) {
                if (y_ > AlturaCabecalho) {
                    novaPagina();
                    // primeira is still true here, so the fields move to the new page together
                    // with the first description line.
                    continue;
                }
                // Taking one line regardless keeps the loop advancing; otherwise it would start
                // new pages forever.
                cabem = 1; // taller than a page: printed anyway
                usada += alturas[size_t(proxima)];
            }
            // The one-line fields go only with the row's first part; continuation pages show just
            // the rest of the description.
            if (primeira) {
                for (size_t i = 0; i < std::size(CamposLinha); ++i) {
                    const Campo& c = CamposLinha[i];
                    pagina_.texto(c.x, y_ + RespiroTexto, c.largura, AlturaDetalhe, campos[int(i)],
                                  arial(8), c.alinhamento);
                }
            }
            double y = y_ + RespiroTexto;
            for (int i = proxima; i < proxima + cabem; ++i) {
                pagina_.linha(layout.lineAt(i), XDescricao, y);
                y += alturas[size_t(i)];
            }
            // The minimum height applies to the first part, which holds the one-line fields; a
            // continuation takes only what its text used.
            y_ += primeira ? std::max(AlturaDetalhe, usada) : usada;
            proxima += cabem;
            primeira = false;
            if (proxima < total)
                novaPagina();
        }
    }

    int paginas() const { return numero_; }

private:
    void novaPagina() {
        // The painter's begin() already opened the first page, so only later ones are requested
        // from the device.
        if (numero_ > 0 && !device_.newPage())
            throw std::runtime_error("Não foi possível iniciar uma nova página do relatório.");
        // Counted before rodape(), which prints the number.
        ++numero_;
        cabecalho();
        rodape();
        y_ = AlturaCabecalho;
    }

    void cabecalho() {
        // Right-aligned in its box; a wider face grows it to the left.
        pagina_.texto(99.7, 1.0, 97.2, 7.0,
                      QStringLiteral("Relação Inconsistências Contabilização"), arial(14, true),
                      Qt::AlignRight, false);
        pagina_.regua(10.0, largura_);
        pagina_.texto(0, 12.5, 15.0, 4.5, QStringLiteral("Empresa:"), arial(9, false, true));
        pagina_.texto(15.6, 12.5, largura_ - 15.6, 4.5, empresa_, arial(9));
        pagina_.texto(0, 18.0, 15.0, 4.5, QStringLiteral("Período:"), arial(9, false, true));
        pagina_.texto(15.6, 18.0, largura_ - 15.6, 4.5, periodo_, arial(9));
        pagina_.regua(31.0, largura_);
        // The titles are placed by hand, apart from CamposLinha; moving a column means moving its
        // title here as well.
        const QFont titulos = arial(8);
        pagina_.texto(0.8, 32.3, 12.0, 3.7, QStringLiteral("Empresa"), titulos);
        pagina_.texto(13.2, 32.3, 17.0, 3.7, QStringLiteral("Data"), titulos);
        pagina_.texto(40.2, 32.3, 9.0, 3.7, QStringLiteral("Chave"), titulos);
        pagina_.texto(49.5, 32.3, 36.5, 3.7, QStringLiteral("Espécie"), titulos);
        pagina_.texto(86.5, 32.3, 21.0, 3.7, QStringLiteral("Documento"), titulos);
        pagina_.texto(108.0, 32.3, 85.5, 3.7, QStringLiteral("Descrição"), titulos);
        pagina_.regua(36.6, largura_);
    }

    void rodape() {
        const double y = fimDetalhe_;
        pagina_.regua(y + 0.2, largura_);
        const QFont fonte = arial(9);
        pagina_.texto(0, y + 0.8, 80.0, 4.0, QStringLiteral("Norda - Sistemas Corporativos - RB"),
                      fonte);
        pagina_.texto(138.4, y + 0.8, 15.0, 4.0, QStringLiteral("Emissão:"), fonte);
        pagina_.texto(153.7, y + 0.8, 24.0, 4.0, emissao_, fonte);
        pagina_.texto(178.9, y + 0.8, 10.0, 4.0, QStringLiteral("Pag.:"), fonte);
        // Right-aligned: a longer number grows to the left.
        pagina_.texto(195.0, y + 0.8, largura_ - 195.0, 4.0, QString::number(numero_), fonte,
                      Qt::AlignRight, false);
    }

    QPagedPaintDevice& device_;
    Pagina pagina_;
    QString empresa_;
    QString periodo_;
    QString emissao_;
    double largura_ = 0;
    double fimDetalhe_ = 0;
    double y_ = AlturaCabecalho;
    int numero_ = 0;
};

int coluna(const db::Query& dados, const char* nome) {
    const int indice = dados.fieldIndex(QString::fromLatin1(nome));
    // Fails with the field's name rather than letting a negative index reach value().
    if (indice < 0)
        throw db::Error(QStringLiteral("Campo %1 não encontrado.").arg(QLatin1String(nome)));
    return indice;
}

} // namespace

// The query is kept by reference and read only when printing, so it must outlive the report, and
// the rows printed are those it holds at that moment.
TRelatorioInconsistencias::TRelatorioInconsistencias(db::Query& dados, QObject* parent)
    : QObject(parent)
    , dados_(dados) {
    setObjectName(QStringLiteral("Relatorio"));
}

void TRelatorioInconsistencias::Print() {
    const QPrinterInfo padrao = QPrinterInfo::defaultPrinter();
    if (padrao.isNull())
        throw std::runtime_error("Nenhuma impressora padrão está configurada neste computador. "
                                 "O relatório não foi impresso.");
    QPrinter impressora(padrao, QPrinter::HighResolution);
    impressora.setDocName(QStringLiteral("Relação Inconsistências Contabilização"));
    PrintTo(impressora);
}

int TRelatorioInconsistencias::PrintTo(QPagedPaintDevice& device, const QDate& emissao) {
    // First of all, because it fills pplbEmpresa and pplbPeriodo, which are copied further down.
    if (BeforePrint)
        BeforePrint();
    const QPageLayout a4(QPageSize(QPageSize::A4), QPageLayout::Portrait, Margens,
                         QPageLayout::Millimeter);
    if (!device.setPageLayout(a4)) {
        // A printer that cannot print that close to the edge keeps its own margins.
        device.setPageSize(QPageSize(QPageSize::A4));
        device.setPageOrientation(QPageLayout::Portrait);
    }

    const bool ativo = dados_.active();
    // An inactive or empty query still gives one page, with header and footer but no rows.
    const int linhas = ativo ? dados_.recordCount() : 0;
    std::vector<int> colunas;
    int descricao = -1;
    if (ativo) {
        // Looked up before the painter opens, so a missing field throws before a page is started.
        for (const Campo& c : CamposLinha)
            colunas.push_back(coluna(dados_, c.nome));
        descricao = coluna(dados_, "DESCRICAO_ERRO");
    }

    // Declared ahead of impressao, which holds a reference to it and so is destroyed first.
    QPainter painter;
    if (!painter.begin(&device))
        throw std::runtime_error("Não foi possível abrir a impressora para imprimir o relatório.");
    Impressao impressao(device, painter, pplbEmpresa, pplbPeriodo, emissao);
    impressao.inicia();
    for (int linha = 0; linha < linhas; ++linha) {
        QStringList campos;
        for (int c : colunas)
            campos << dados_.value(linha, c).toString();
        impressao.detalhe(campos, dados_.value(linha, descricao).toString());
    }
    // Ended explicitly, because the destructor could not report a failure to finish the output.
    if (!painter.end())
        throw std::runtime_error("A impressão do relatório não foi concluída.");
    return impressao.paginas();
}
