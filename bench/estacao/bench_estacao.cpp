// The station's read end to end: from the last byte of a barcode written
// into a pseudo-terminal (the serial reader's stand-in) to the label and its
// history painted in the inquiry window, on the bulk labels. Parts: the
// packet reaching the window, decoding and statements, building the history
// panels, painting the window. Against the same statements run by
// themselves on the same connection (alternated rounds, medians). Also a
// label with 200 history events: its read, its panels, and scrolling them
// one step at a time against a plain list of the same rows, by the CPU each
// step takes (the elapsed worst on a shared machine is its load).

#include "bench/kit/BenchKit.h"
#include "common/Rotinas.h"
#include "host/ModuleApplication.h"
#include "host/U_Datamodule_Library.h"
#include "inquiry/ConsultaEtiquetaDados.h"
#include "inquiry/HistoricoOperacoes.h"
#include "inquiry/U_ConsultaEtiqueta.h"
#include "inquiry/U_ImpressaoEtiquetasMensagem.h"
#include "module/ModuleEntry.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/serial/PacketSplitter.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QSerialPort>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <fcntl.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <optional>

namespace {

QTextStream out(stdout);
constexpr std::int64_t kBase = 1000000; // the generator's first id above the demo's
constexpr int kEventos = 200;
constexpr std::int64_t kRequisicoes = 9900000000; // ids of the 200 events' requisitions

void line(const QString& what, const QString& figures) {
    out << "  " << what.leftJustified(52) << figures << "\n";
    out.flush();
}

// Labels of several kinds near the start, middle and end of the bulk labels,
// all of company 1 (warehouse slot 0). Kind (i / 4) % 100 of the generator.
std::vector<QString> amostra(std::int64_t quantidade) {
    std::vector<QString> numeros;
    const std::int64_t centenas = quantidade / 400;
    for (std::int64_t m : {std::int64_t(1), centenas / 2, centenas - 2})
        for (int k : {5, 25, 40, 80, 86, 91, 93, 94})
            numeros.push_back(QString::number(9000000000 + kBase + 4 * (100 * m + k)));
    return numeros;
}

// The barcode a station reads for a ten-digit number (the 26-character
// layout): product, number, weight, day.
QByteArray codigoBarras(const QString& numero) {
    return ("1001" + numero + "012345" + "240301").toLatin1();
}

struct Pty {
    int mestre = posix_openpt(O_RDWR | O_NOCTTY);
    QString porta;
    Pty() {
        if (mestre < 0 || grantpt(mestre) != 0 || unlockpt(mestre) != 0)
            qFatal("no pseudo-terminal");
        porta = QString::fromLocal8Bit(ptsname(mestre));
    }
    ~Pty() { ::close(mestre); }
};

// The moments of one read, in ms from the last byte written.
struct Leitura {
    double chegada = 0;   // the first statement starts
    double consultas = 0; // the history is read
    double paineis = 0;   // the read is handled: fields, status, panels
    double pintura = 0;   // the window is painted
};

class Estacao {
public:
    Estacao(TF_ConsultaEtiqueta& form, const Pty& pty)
        : form_(form)
        , pty_(pty) {
        auto& dados = form.dados();
        dados.parametroCodigoBarras().beforeOpen = [this](db::Query&) {
            if (ativo_ && !t1_)
                t1_ = relogio_.nsecsElapsed() / 1e6;
        };
        QObject::connect(&dados.operacoes(), &db::Query::reset, [this] {
            if (ativo_ && form_.dados().operacoes().active())
                t2_ = relogio_.nsecsElapsed() / 1e6;
        });
        QObject::connect(form.findChild<serial::PacketSplitter*>("ComDataPacket2"),
                         &serial::PacketSplitter::packet, [this] {
                             if (ativo_)
                                 t3_ = relogio_.nsecsElapsed() / 1e6;
                         });
    }

    Leitura ler(const QString& numero) {
        const QByteArray pacote = codigoBarras(numero) + "\r\n";
        t1_.reset();
        t2_.reset();
        t3_.reset();
        ativo_ = true;
        // All but the last byte first: the clock starts with the last one.
        if (::write(pty_.mestre, pacote.constData(), size_t(pacote.size() - 1)) < 0)
            qFatal("write failed");
        QElapsedTimer espera;
        espera.start();
        while (form_.findChild<serial::PacketSplitter*>("ComDataPacket2")->pendingSize() <
                   pacote.size() - 1 &&
               espera.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        relogio_.start();
        if (::write(pty_.mestre, pacote.constData() + pacote.size() - 1, 1) != 1)
            qFatal("write failed");
        while (!t3_ && relogio_.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        form_.repaint();
        const double t4 = relogio_.nsecsElapsed() / 1e6;
        ativo_ = false;
        if (!t3_ || form_.findChild<QLineEdit*>("edtCodBar")->text() != numero)
            qFatal("label %s not shown (%s)", qPrintable(numero),
                   qPrintable(form_.findChild<QLineEdit*>("edtCodBar")->text()));
        return {t1_.value_or(0), t2_.value_or(0), *t3_, t4};
    }

private:
    TF_ConsultaEtiqueta& form_;
    const Pty& pty_;
    QElapsedTimer relogio_;
    bool ativo_ = false;
    std::optional<double> t1_, t2_, t3_;
};

// The same statements as the window's read, by themselves.
double referencia(ConsultaEtiquetaDados& dados, const QString& numero) {
    QElapsedTimer t;
    t.start();
    const QString barcode = QString::fromLatin1(codigoBarras(numero));
    dados.abrirParametroCodigoBarras(QString(), int(barcode.size()));
    const NumeroCaixaLido lido = dados.numeroCaixa(barcode, EmpresaAtual());
    dados.abrirLoteEntrada(lido.numeroCaixa);
    if (dados.loteEntrada().isEmpty())
        qFatal("label %s not found", qPrintable(numero));
    dados.abrirOperacoes(dados.loteEntrada().field(QStringLiteral("NUMERO_CAIXA")).asString());
    return t.nsecsElapsed() / 1e6;
}

void superExec(db::Database& base, const QString& sql) {
    db::Query q(base);
    q.setSqlText(sql);
    q.execSql();
}

// Requisitions that took the label, one event each.
void duzentosEventos(db::Database& base, std::int64_t idLote) {
    superExec(base, QStringLiteral("DELETE FROM norda_ven.requisicao_produto_item "
                                   "WHERE id_requisicao_produto_item > %1")
                        .arg(kRequisicoes));
    superExec(base, QStringLiteral("DELETE FROM norda_ven.requisicao_produto "
                                   "WHERE id_requisicao_produto > %1")
                        .arg(kRequisicoes));
    if (idLote == 0)
        return;
    superExec(base, QStringLiteral("INSERT INTO norda_ven.requisicao_produto "
                                   "SELECT %1 + g, 1, 101, TIMESTAMP '2024-01-01 08:00:00' + g * "
                                   "INTERVAL '1 hour', 'bench' FROM generate_series(1, %2) g")
                        .arg(kRequisicoes)
                        .arg(kEventos));
    superExec(base,
              QStringLiteral("INSERT INTO norda_ven.requisicao_produto_item "
                             "SELECT %1 + g, %1 + g, %2, 'bench' FROM generate_series(1, %3) g")
                  .arg(kRequisicoes)
                  .arg(idLote)
                  .arg(kEventos));
}

// Answers any box so that nothing blocks, and says so.
void responderCaixas(QApplication& app) {
    auto* timer = new QTimer(&app);
    QObject::connect(timer, &QTimer::timeout, [] {
        QWidget* w = QApplication::activeModalWidget();
        if (auto* msg = qobject_cast<TF_ImpressaoEtiquetasMensagem*>(w)) {
            qWarning("message: %s", qPrintable(msg->findChild<QLabel*>("Panel1")->text()));
            msg->findChild<QPushButton*>("SpeedButton1")->click();
        } else if (auto* box = qobject_cast<QMessageBox*>(w)) {
            qWarning("message: %s", qPrintable(box->text()));
            box->accept();
        }
    });
    timer->start(50);
}

// Thread CPU time in ms: the painting runs on this thread alone.
double cpuDaThread() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

struct Rolagem {
    bench::Samples relogio; // elapsed
    bench::Samples cpu;
};

// Scrolls a list from top to bottom one step at a time, each step painted
// before the next, then back to the top; counts each step when `passos` is
// given.
void rolar(QListView& lista, Rolagem* passos) {
    QScrollBar* barra = lista.verticalScrollBar();
    for (int v = barra->singleStep(); v <= barra->maximum(); v += barra->singleStep()) {
        const double cpu = cpuDaThread();
        QElapsedTimer t;
        t.start();
        barra->setValue(v);
        lista.viewport()->repaint();
        if (passos) {
            passos->relogio.add(t.nsecsElapsed() / 1e6);
            passos->cpu.add(cpuDaThread() - cpu);
        }
    }
    barra->setValue(0);
    lista.viewport()->repaint();
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    const QString conninfo = bench::conninfo();
    const int rounds = bench::rounds();
    responderCaixas(app);

    db::Database host;
    host.setParams({QStringLiteral("SERVER NAME=") + conninfo});
    host.open();
    host.execute("CALL NORDA.SET_NLS_PARAMETERS()");
    host.execute("CALL PKG_NORDA.SET_EMPRESA(1)");
    modulo::startup();
    Data_Base().adopt(host.handle());

    std::int64_t quantidade = 0;
    {
        db::Query q(host);
        q.setSqlText(QStringLiteral("SELECT count(*) FROM norda_pcp.lote_entrada "
                                    "WHERE id_lote_entrada > 1000000"));
        q.open();
        quantidade = std::int64_t(q.field(0).asFloat());
    }
    const std::vector<QString> numeros = amostra(quantidade);
    // A label in stock gets 200 events.
    const std::int64_t idLongo = kBase + 4 * (100 * (quantidade / 800) + 5) + 400;
    const QString numeroLongo = QString::number(9000000000 + idLongo);
    duzentosEventos(host, idLongo);

    QTemporaryDir pasta;
    Pty pty;
    {
        QFile ini(pasta.filePath("PORT.INI"));
        ini.open(QIODevice::WriteOnly);
        ini.write(QStringLiteral("[ComPort2]\r\nPort=%1\r\nFlowControl=None\r\n")
                      .arg(pty.porta)
                      .toUtf8());
    }
    QDir::setCurrent(pasta.path());
    qputenv("ClientName", "ESTACAO-LEITOR");

    out << "station read: barcode through a pseudo-terminal to the window painted\n";
    line("labels in the database", QString::number(quantidade + 100));
    FormPtr<TF_ConsultaEtiqueta> form = TF_Single_Form5::create<TF_ConsultaEtiqueta>();
    form->show();
    for (int i = 0; i < 200 && !form->findChild<QSerialPort*>("ComPort2")->isOpen(); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    if (!form->findChild<QSerialPort*>("ComPort2")->isOpen())
        qFatal("the reader did not open");
    Estacao estacao(*form, pty);
    ConsultaEtiquetaDados dados(BaseLeitura());

    bench::Samples total, chegada, consultas, paineis, pintura, ref;
    int eventos = 0;
    bench::alternate(
        rounds,
        [&](bool contado) {
            for (const QString& numero : numeros) {
                const Leitura l = estacao.ler(numero);
                if (!contado)
                    continue;
                total.add(l.pintura);
                chegada.add(l.chegada);
                consultas.add(l.consultas - l.chegada);
                paineis.add(l.paineis - l.consultas);
                pintura.add(l.pintura - l.paineis);
                eventos = std::max(
                    eventos,
                    form->findChild<THistoricoOperacoes*>("grdHistorico")->modelo()->rowCount());
            }
        },
        [&](bool contado) {
            for (const QString& numero : numeros) {
                const double ms = referencia(dados, numero);
                if (contado)
                    ref.add(ms);
            }
        });
    line("labels read per round", QString::number(numeros.size()) + " (up to " +
                                      QString::number(eventos) + " history events each)");
    line("packet to window painted, per read", total.text());
    line("  the packet reaching the window", chegada.text());
    line("  decoding and statements", consultas.text());
    line("  fields, status and history panels", paineis.text());
    line("  painting the window", pintura.text());
    line("the same statements by themselves", ref.text());
    line("ratio (window / statements)", QString::number(total.median() / ref.median(), 'f', 2));
    bench::summary("station read, packet to history painted", total.median(), bench::kNoReference,
                   "ms", "< 100", "median over labels of every kind");
    bench::summary("station read against its statements alone", total.median(), ref.median(), "ms",
                   "", "the window's own share");

    // ---- 200 events ----
    bench::Samples longoTotal, longoPaineis, longoPintura;
    for (int i = 0; i <= rounds; ++i) {
        const Leitura l = estacao.ler(numeroLongo);
        if (i == 0)
            continue;
        longoTotal.add(l.pintura);
        longoPaineis.add(l.paineis - l.consultas);
        longoPintura.add(l.pintura - l.paineis);
    }
    auto* historico = form->findChild<THistoricoOperacoes*>("grdHistorico");
    const int paineisLongos = historico->modelo()->rowCount();
    // The reference: a plain list of the same size over the same rows, each
    // row the event's text as one item, scrolled by the same step.
    QListView simples;
    simples.setModel(historico->modelo());
    simples.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    simples.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    simples.resize(historico->size());
    simples.verticalScrollBar()->setSingleStep(historico->verticalScrollBar()->singleStep());
    simples.show();
    Rolagem nossa, referencia;
    bench::alternate(
        rounds, [&](bool contado) { rolar(*historico, contado ? &nossa : nullptr); },
        [&](bool contado) { rolar(simples, contado ? &referencia : nullptr); });

    out << "label with " << paineisLongos << " history events\n";
    line("packet to window painted", longoTotal.text());
    line("  fields, status and history panels", longoPaineis.text());
    line("  painting the window", longoPintura.text());
    line("scrolling one step and painting the panels",
         QStringLiteral("viewport %1 x %2 px, step %3 px")
             .arg(historico->viewport()->width())
             .arg(historico->viewport()->height())
             .arg(historico->verticalScrollBar()->singleStep()));
    line("  elapsed", nossa.relogio.text());
    line("  CPU of the painting thread", nossa.cpu.text(QStringLiteral("ms"), 2));
    line("the same step on a plain list of the same rows", QString());
    line("  elapsed", referencia.relogio.text());
    line("  CPU of the painting thread", referencia.cpu.text(QStringLiteral("ms"), 2));
    line("ratio of CPU medians (panels / plain list)",
         QString::number(nossa.cpu.median() / referencia.cpu.median(), 'f', 2));
    bench::summary("station read, 200 events, packet to painted", longoTotal.median(),
                   bench::kNoReference, "ms", "< 100");
    bench::summary("200 events: building and painting the panels",
                   longoPaineis.median() + longoPintura.median(), bench::kNoReference, "ms",
                   "< 50");
    // The elapsed worst is the machine's load (the thread waiting for a
    // core), not the step's work: the goal applies to the CPU the step uses.
    bench::summary(
        "200 events: one scroll step painted, CPU (worst)", nossa.cpu.max(), bench::kNoReference,
        "ms", "< 16",
        QStringLiteral("a 60 Hz frame; elapsed worst %1 ms").arg(nossa.relogio.max(), 0, 'f', 1));
    bench::summary("200 events: one scroll step against a plain list, CPU", nossa.cpu.median(),
                   referencia.cpu.median(), "ms", "", "medians of every step");

    form.reset();
    duzentosEventos(host, 0);
    modulo::shutdown();
    return 0;
}
