/*
 * Tests the module's error dialog and the accounting list it can lead to, mostly with real
 * refusals from a database server. A test gets an error, hands it to F_Erro's Translate and reads
 * what the user would see while the modal window is up. A message with the marker CTB_ONLINE takes
 * another path: the server records the inconsistencies, a form lists them and a clean-up empties
 * them. Translate does not return while a window is open, so the code that answers it has to be
 * set up before the call. The tests share one module connection, which cleanup puts back on the
 * host's handle and clears.
 */
#include "common/NumEdit.h"
#include "common/Rotinas.h"
#include "host/ModuleApplication.h"
#include "host/Reconexao.h"
#include "host/RelatorioInconsistencias.h"
#include "host/U_Datamodule_Library.h"
#include "host/U_Erro.h"
#include "host/U_ProcessarContabilizacaoInconsistencia.h"
#include "module/ModuleEntry.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/ui/DataGrid.h"
#include "quality/U_BloqueioProducao.h"
#include "tests/support/ModuleSession.h"
#include "tests/support/janela_apoio.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QToolButton>
#include <QtTest>

#include <optional>

using namespace testing;

namespace {

// The clipboard is compared as a whole, so both headings carry their CR LF.
const QString Exibida = QStringLiteral("****** Mensagem Exibida ******\r\n");
const QString Tecnica = QStringLiteral("****** Mensagem Técnica ******\r\n");

// Runs a statement on the module's connection that the server must refuse.
db::Error recusa(const QString& sql) {
    db::Query q(Data_Base());
    q.setSqlText(sql);
    try {
        q.execSql();
    } catch (const db::Error& e) {
        return e;
    }
    // An accepted statement gives an error that quotes it, so the caller's check on the message
    // fails and shows which statement got through.
    return db::Error(QStringLiteral("(the server accepted: %1)").arg(sql));
}

// Plant users write no history themselves: the server's write routines do,
// as the owner. This stand-in writes one record the way they do.
const QString GravaHistorico = QStringLiteral(
    "CREATE FUNCTION public.teste_grava_historico(p_etiqueta bigint, p_bloqueado smallint) "
    "RETURNS void LANGUAGE sql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$ "
    "INSERT INTO norda_pcp.hist_bloqueio_lote_entrada (id_lote_entrada, id_setor_industria, "
    "id_motivo_bloqueio, bloqueado, data_operacao, usuario) "
    "VALUES (p_etiqueta, 1, 1, p_bloqueado, norda.sysdate(), session_user) $$");

// A block history record for a label: the online accounting check refuses
// those of company 3's labels (50 to 53), the foreign key those of no label.
QString historico(int etiqueta, int bloqueado = 1) {
    // The cast is needed: PostgreSQL does not turn an integer literal into a smallint argument by
    // itself and would not find the function.
    return QStringLiteral("SELECT public.teste_grava_historico(%1, CAST(%2 AS smallint))")
        .arg(etiqueta)
        .arg(bloqueado);
}

// What the error dialog showed, read while it was up.
struct Dialogo {
    // Stays false until the handler has met F_Erro, so checking it catches both a missing window
    // and a wrong one.
    bool visto = false;
    QString texto;
    QString tecnica;
};

// Reads the error dialog when it shows up and closes it with OK.
void leDialogo(Dialogo& d, std::function<void()> enquantoAberto = {}) {
    // Runs inside the modal loop of the call that shows the dialog. `d` is held by reference and
    // has to live until that call has returned.
    onNextModal([&d, enquantoAberto](QWidget* w) {
        d.visto = w == F_Erro;
        d.texto = F_Erro->Memo1->toPlainText();
        d.tecnica = F_Erro->sMensagemTecnica;
        // Comes before the click on OK, so the extra steps still find the dialog open and visible.
        if (enquantoAberto)
            enquantoAberto();
        QTest::mouseClick(F_Erro->SpeedButton1, Qt::LeftButton);
    });
}

// Closes whatever modal window shows up while it lives and notes its name.
class Vigia {
public:
    // Used where no window may appear. Looking every 20 ms, it notes and closes what it meets, so
    // an unwanted modal window ends up in `vistos` and fails the test instead of blocking it.
    Vigia() {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (QWidget* w = QApplication::activeModalWidget()) {
                vistos << w->objectName();
                if (auto* d = qobject_cast<QDialog*>(w))
                    d->done(QDialog::Rejected);
                else
                    w->close();
            }
        });
        timer_.start(20);
    }
    QStringList vistos;

private:
    // A member, so it stops with the object and its lambda, which holds `this`, is not called
    // afterwards.
    QTimer timer_;
};

// Answers every modal window that shows up while it lives, noting its name
// and text: message boxes with `resposta` when they offer it, else their
// default button; the error dialog with OK.
class Respondedor {
public:
    explicit Respondedor(QMessageBox::StandardButton resposta)
        : resposta_(resposta) {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            QWidget* w = QApplication::activeModalWidget();
            // With no modal window up the last one is forgotten, so that F_Erro, a single object
            // shown again and again, is answered each time it comes back.
            if (!w)
                ultimo_ = nullptr;
            // A window that is still up at the next tick has had its answer already. Without this
            // test it would be noted twice.
            if (!w || w == ultimo_)
                return;
            ultimo_ = w;
            vistos << w->objectName();
            if (w == F_Erro) {
                textos << F_Erro->Memo1->toPlainText();
                QTest::mouseClick(F_Erro->SpeedButton1, Qt::LeftButton);
            } else if (auto* caixa = qobject_cast<QMessageBox*>(w)) {
                textos << caixa->text();
                // button() returns null when the box does not offer this answer. A box with just
                // an OK button is then closed through its default button, or accepted if it has
                // none.
                if (QAbstractButton* b = caixa->button(resposta_))
                    b->click();
                else
                    caixa->defaultButton() ? caixa->defaultButton()->click() : caixa->accept();
            } else {
                // The empty entry keeps both lists in step: index i means the same window in
                // `vistos` and `textos`.
                textos << QString();
                w->close();
            }
        });
        timer_.start(20);
    }
    // Lets one object serve several steps of a test, with the lists holding only the windows of
    // the latest step.
    void limpa() {
        vistos.clear();
        textos.clear();
    }
    QStringList vistos;
    QStringList textos;

private:
    QMessageBox::StandardButton resposta_;
    // A QPointer, so that a deleted box reads as null and a new window at the same address is not
    // taken for it.
    QPointer<QWidget> ultimo_;
    QTimer timer_;
};

// Needs the external program pdftotext. If it is missing, takes over 60 seconds or reports a
// failure, the result is empty and the callers' checks on the text fail. The layout option keeps
// the cells of a table row on one line, which the row patterns rely on.
QString pdfTexto(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Keeps the order of the text and any duplicates, so a comparison with sequencia shows a missing,
// repeated or misplaced item.
QStringList achados(const QString& texto, const QString& padrao) {
    QStringList lista;
    for (const auto& m : QRegularExpression(padrao).globalMatch(texto))
        lista << m.captured(0);
    return lista;
}

// Both ends are included: sequencia("DOC-", 1, 150, 4) runs from DOC-0001 to DOC-0150.
QStringList sequencia(const QString& prefixo, int de, int ate, int digitos) {
    QStringList lista;
    for (int i = de; i <= ate; ++i)
        lista << prefixo + QStringLiteral("%1").arg(i, digitos, 10, QLatin1Char('0'));
    return lista;
}

} // namespace

class TestErro : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    std::unique_ptr<TestDatabase> t;
    std::unique_ptr<db::Database> host;

    // Asked on the module's connection, the same one that Translate works on.
    int linhasInconsistencia() {
        return scalar(Data_Base(), "SELECT count(*) FROM norda_fis.inconsistencia_contabilizacao");
    }
    // Tells whether the server still remembers a refused accounting entry: one refused block takes
    // it from 0 to 1, and the clean-up after the list takes it back to 0.
    int empresasPendentes() {
        return scalar(Data_Base(),
                      "SELECT count(*) FROM pkg_inconsistencia_contabil.empresas_pendentes()");
    }

    // Inconsistency rows written straight into the session's table: row i
    // (1..n) dated i days after 01/12/2026, document DOC-iiii.
    void gravaLinhas(int n) {
        // Row 1 gets the date 02/12/2026, the key 1001 and the document DOC-0001. The padding to
        // four digits makes the documents sort in the order of the rows.
        db::Query q(Data_Base());
        q.setSql({"INSERT INTO norda_fis.inconsistencia_contabilizacao",
                  "  (codigo_empresa, data, chave, especie, documento, descricao_erro)",
                  "SELECT 3, CAST(DATE '2026-12-01' + g AS timestamp), 1000 + g, 'ETIQUETA',",
                  "       'DOC-' || lpad(CAST(g AS text), 4, '0'),",
                  "       'Inconsistência da linha ' || g", "  FROM generate_series(1, :N) g"});
        q.param("N").setInteger(n);
        q.execSql();
    }
    // `linha` counts from 1 and leads to the key 1000 + linha, as gravaLinhas numbers them. A row
    // that does not exist raises no error: the UPDATE changes nothing.
    void trocaDescricao(int linha, const QString& descricao) {
        db::Query q(Data_Base());
        q.setSql({"UPDATE norda_fis.inconsistencia_contabilizacao SET descricao_erro = :D",
                  " WHERE chave = :C"});
        q.param("D").setText(descricao);
        q.param("C").setInteger(1000 + linha);
        q.execSql();
    }

private slots:
    void initTestCase() {
        // Fixes the number format, so that a footer such as "Total:1.234" does not depend on the
        // machine's settings.
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        writeSiteSettings(dir);
        t = std::make_unique<TestDatabase>();
        t->superExec(GravaHistorico);
        // The function runs with its owner's rights, so the plant user's role needs no more than
        // the right to call it.
        t->superExec("GRANT EXECUTE ON FUNCTION public.teste_grava_historico(bigint, smallint) "
                     "TO norda_user");
        host = hostSession(*t, 1);
        modulo::startup();
        modulo::dbSync(host->handle()); // installs F_Erro's Translate as the handler
        // When initTestCase fails, Qt Test does not run the test functions, so they can use F_Erro
        // and the adopted connection without asking again.
        QVERIFY(F_Erro);
        QVERIFY(Data_Base().adopted());
    }

    void cleanup() {
        // A test may leave the module on a session of its own, even a dead one. The host's handle
        // has to be back before the statements below can work.
        if (!Data_Base().adopted() || Data_Base().handle() != host->handle()) {
            Data_Base().release();
            Data_Base().adopt(host->handle());
        }
        // Clears what the server holds as pending. The rows that gravaLinhas writes directly and
        // the keys in clausula_in are separate, so each needs its own DELETE.
        Data_Base().execute("CALL pkg_inconsistencia_contabil.zera_inconsistencia()");
        Data_Base().execute("DELETE FROM norda_fis.inconsistencia_contabilizacao");
        Data_Base().execute("DELETE FROM norda.clausula_in");
    }

    void dialogHasItsControls() {
        TF_Erro* e = F_Erro;
        QCOMPARE(e->objectName(), QString("F_Erro"));
        QCOMPARE(e->windowTitle(), QString("Mensagem"));
        QVERIFY(e->windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(e->size(), QSize(479, 208));
        QCOMPARE(e->Image1->geometry(), QRect(0, 0, 479, 208));
        QVERIFY(!e->Image1->pixmap().isNull());
        QCOMPARE(e->Image2->geometry(), QRect(164, 14, 53, 57));
        QVERIFY(!e->Image2->pixmap().isNull());
        QCOMPARE(e->SpeedButton1->text(), QString("&OK"));
        QCOMPARE(e->SpeedButton1->geometry(), QRect(270, 169, 100, 25));
        QCOMPARE(e->SpeedButton1->cursor().shape(), Qt::PointingHandCursor);
        QVERIFY(e->SpeedButton1->font().bold());
        QCOMPARE(e->Memo1->geometry(), QRect(159, 71, 305, 90));
        QVERIFY(e->Memo1->isReadOnly());
        // The memo has to be the one place that takes the keyboard focus. Its inner parts are
        // exempt, and so are widgets that belong to another window, such as the popup menu.
        for (QWidget* w : e->findChildren<QWidget*>())
            QVERIFY2(w == e->Memo1 || e->Memo1->isAncestorOf(w) || w->window() != e ||
                         w->focusPolicy() == Qt::NoFocus,
                     qPrintable(w->objectName()));
        QCOMPARE(e->PopupMenu1->actions(),
                 (QList<QAction*>{e->Copiarinformaestcnicas1, e->Fechar1}));
        QCOMPARE(e->Copiarinformaestcnicas1->text(), QString("Copiar informações técnicas"));
        QVERIFY(e->Copiarinformaestcnicas1->shortcut().isEmpty());
        QCOMPARE(e->Fechar1->text(), QString("Fechar"));
        // Both keys are needed, because Qt tells the keypad's Enter from the main Return key.
        QCOMPARE(e->Fechar1->shortcuts(),
                 (QList<QKeySequence>{QKeySequence(Qt::Key_Enter), QKeySequence(Qt::Key_Return)}));
    }

    // Real refusals of the server reach the user in the server's own words;
    // the clipboard gets both messages, each item ending with CR LF.
    void serverErrorIsTranslatedAndCopied_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("texto");
        QTest::newRow("label that does not exist")
            << historico(999999)
            << "Etiqueta não cadastrada: o histórico de bloqueio só pode ser gravado para "
               "etiquetas existentes.";
        // Label 1 exists, so the state 7 is the only thing wrong with this record.
        QTest::newRow("check constraint")
            << historico(1, 7)
            << "Situação de bloqueio inválida no histórico: use 0 (desbloqueio) ou 1 (bloqueio).";
        QTest::newRow("no right to delete")
            << "DELETE FROM norda_pcp.lote_entrada WHERE id_lote_entrada = 1"
            << "Usuário sem permissão para realizar esta operação.";
    }

    void serverErrorIsTranslatedAndCopied() {
        QFETCH(QString, sql);
        QFETCH(QString, texto);
        const db::Error erro = recusa(sql);
        // The raw message starts with "ERROR:", and the expected texts do not, so a dialog that
        // merely passed the message on would fail.
        QVERIFY2(erro.message().startsWith("ERROR:"), qPrintable(erro.message()));

        Dialogo d;
        bool focoNoMemo = false, centrado = false, menu = false;
        QString area;
        // The values are only collected here and checked after Translate has returned. A failing
        // QVERIFY would leave just this lambda, before the click on OK, and the dialog would stay
        // open.
        leDialogo(d, [&] {
            focoNoMemo = F_Erro->focusWidget() == F_Erro->Memo1;
            const QRect tela = F_Erro->screen()->availableGeometry();
            // Centres are rounded to whole pixels, hence the tolerance of two pixels, both axes
            // added together.
            centrado = (F_Erro->frameGeometry().center() - tela.center()).manhattanLength() <= 2;
            QContextMenuEvent clique(QContextMenuEvent::Mouse, QPoint(5, 5),
                                     F_Erro->Memo1->viewport()->mapToGlobal(QPoint(5, 5)));
            // sendEvent delivers at once, so the menu has to be visible on the next line; the
            // popup must not wait for a choice.
            QApplication::sendEvent(F_Erro->Memo1->viewport(), &clique);
            menu = F_Erro->PopupMenu1->isVisible();
            F_Erro->PopupMenu1->hide();
            F_Erro->Copiarinformaestcnicas1->trigger();
            area = QGuiApplication::clipboard()->text();
        });
        F_Erro->Translate(erro);

        QVERIFY(d.visto);
        QCOMPARE(d.texto, texto);
        QCOMPARE(d.tecnica, erro.message());
        QCOMPARE(F_Erro->sMensagemTecnica, erro.message());
        QVERIFY(focoNoMemo);
        QVERIFY(menu);
        QVERIFY(centrado);
        // The displayed text ends its own line, and two empty items follow it, which gives two
        // blank lines before the technical heading.
        QCOMPARE(area,
                 Exibida + texto + "\r\n" + "\r\n" + "\r\n" + Tecnica + erro.message() + "\r\n");
        QVERIFY(!F_Erro->isVisible());
    }

    // Enter in the text and the Fechar item close the dialog; Esc does not.
    void closingKeys_data() {
        QTest::addColumn<QString>("como");
        QTest::addColumn<bool>("fecha");
        QTest::newRow("Esc") << "esc" << false;
        QTest::newRow("Enter") << "enter" << true;
        QTest::newRow("keypad Enter") << "keypad" << true;
        QTest::newRow("Fechar") << "fechar" << true;
    }

    void closingKeys() {
        QFETCH(QString, como);
        QFETCH(bool, fecha);
        bool fechou = false;
        onNextModal([&](QWidget*) {
            if (como == "esc")
                QTest::keyClick(F_Erro->Memo1, Qt::Key_Escape);
            else if (como == "enter")
                QTest::keyClick(F_Erro->Memo1, Qt::Key_Return);
            else if (como == "keypad")
                QTest::keyClick(F_Erro->Memo1, Qt::Key_Enter, Qt::KeypadModifier);
            else
                F_Erro->Fechar1->trigger();
            // Read right after the key, so it tells whether the key itself closed the dialog.
            // After Esc it is still open, and the button's handler has to close it or Translate
            // would not return.
            fechou = !F_Erro->isVisible();
            if (!fechou)
                F_Erro->SpeedButton1Click();
        });
        // A plain std::runtime_error takes the same way as a db::Error, so the handler is not tied
        // to database errors.
        F_Erro->Translate(std::runtime_error("ERROR:  teste de teclas"));
        QCOMPARE(fechou, fecha);
    }

    // The server function maps no non-null text to null; an error without
    // text reaches it as null (an empty text is bound as null).
    void nullTranslationShowsAnEmptyText() {
        Dialogo d;
        QString area;
        leDialogo(d, [&] {
            F_Erro->Copiarinformaestcnicas1->trigger();
            area = QGuiApplication::clipboard()->text();
        });
        F_Erro->Translate(db::Error(QString()));
        QVERIFY(d.visto);
        QCOMPARE(d.texto, QString());
        // One CR LF less than with a text: an empty memo adds no line at all, while the empty
        // technical message still ends its own.
        QCOMPARE(area, Exibida + "\r\n" + "\r\n" + Tecnica + "\r\n");
    }

    // Only the marker in capitals takes the accounting path; with nothing
    // pending on the server that path shows nothing at all.
    void markerIsCaseSensitive_data() {
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("texto"); // null: the accounting path
        QTest::newRow("lower case") << "ERROR:  ctb_online: periodo encerrado"
                                    << "ctb_online: periodo encerrado";
        QTest::newRow("mixed case") << "ERROR:  Ctb_Online: periodo encerrado"
                                    << "Ctb_Online: periodo encerrado";
        // This row and the next show that the marker counts anywhere in the message, not just at
        // its start.
        QTest::newRow("after an error number")
            << "ORA-20001: CTB_ONLINE: periodo encerrado\nORA-06512: at line 3" << QString();
        QTest::newRow("inside a server report") << "ERROR:  P0001: x CTB_ONLINE" << QString();
    }

    void markerIsCaseSensitive() {
        QFETCH(QString, mensagem);
        QFETCH(QString, texto);
        // A value to recognise later: the accounting path has to leave it alone, while the
        // ordinary path overwrites it with the new message.
        F_Erro->sMensagemTecnica = "anterior";
        // Created only for the rows that may show no window. In the others it would compete with
        // onNextModal for the dialog and could close it before its text has been read.
        std::optional<Vigia> vigia;
        QString mostrado;
        if (texto.isNull())
            vigia.emplace();
        else
            onNextModal([&](QWidget*) {
                mostrado = F_Erro->Memo1->toPlainText();
                F_Erro->SpeedButton1Click();
            });
        F_Erro->Translate(db::Error(mensagem));
        if (texto.isNull()) {
            QVERIFY(vigia->vistos.isEmpty());
            QCOMPARE(F_Erro->sMensagemTecnica, QString("anterior"));
            QCOMPARE(linhasInconsistencia(), 0);
        } else {
            QCOMPARE(mostrado, texto);
            QCOMPARE(F_Erro->sMensagemTecnica, mensagem);
        }
    }

    // A block of company 3's labels fails the real accounting check; the
    // handler lists what the server recorded, then clears it.
    void accountingErrorListsTheInconsistencies() {
        // An ordinary error first: its technical text must survive.
        const db::Error comum = recusa(historico(999999));
        Dialogo d;
        leDialogo(d);
        F_Erro->Translate(comum);
        QVERIFY(d.visto);

        // Two labels are listed under key 1, though the refused call below names just 50. Both
        // must turn up in the form, as documents 100050 and 100052.
        GravaClausulaIn(1, db::Variant(50));
        GravaClausulaIn(1, db::Variant(52));
        const db::Error contabil = recusa(historico(50));
        QVERIFY2(contabil.message().contains("CTB_ONLINE"), qPrintable(contabil.message()));
        // The note of the company outlives the refused statement; the handler depends on it to
        // know what to record.
        QCOMPARE(empresasPendentes(), 1);

        QPointer<QWidget> janela;
        QString titulo, rodape, empresa, periodo;
        QStringList especies, documentos;
        // `erroVisivel` starts as true, so the check at the end also fails if no window came up to
        // set it.
        bool erroVisivel = true, referencia = false;
        onNextModal([&](QWidget* w) {
            janela = w;
            auto* f = qobject_cast<TF_ProcessarContabilizacaoInconsistencia*>(w);
            referencia = f && f == F_ProcessarContabilizacaoInconsistencia;
            if (f) {
                titulo = f->windowTitle();
                rodape = f->cxGrid1->footerText(0);
                for (int r : f->cxGrid1->visibleRows()) {
                    especies << f->Q_Inconsistencia->text(
                        r, f->Q_Inconsistencia->fieldIndex("ESPECIE"));
                    documentos << f->Q_Inconsistencia->text(
                        r, f->Q_Inconsistencia->fieldIndex("DOCUMENTO"));
                }
                empresa = f->sEmpresaContabil;
                periodo = f->sPeriodoContabil;
            }
            erroVisivel = F_Erro->isVisible();
            if (f)
                QTest::mouseClick(f->B_Sair, Qt::LeftButton);
            else
                w->close();
        });
        F_Erro->Translate(contabil);

        QCOMPARE(titulo, QString("Inconsistências Contábeis"));
        QVERIFY(referencia);
        // Three rows: the two labels and one for the accounting period.
        QCOMPARE(rodape, QString("Total:3"));
        QCOMPARE(especies, (QStringList{"ETIQUETA", "ETIQUETA", "PERIODO CONTABIL"}));
        QVERIFY(documentos.contains("100050") && documentos.contains("100052"));
        QCOMPARE(empresa, NomeEmpresa(1));
        const QString hoje = db::fromDays(DataHoraServidor()).date().toString("dd/MM/yyyy");
        // The period has the same day at both ends, since the one refused block was made just now.
        // The day comes from the server's clock, not from this computer's.
        QCOMPARE(periodo, hoje + " a " + hoje);
        QVERIFY(!erroVisivel);

        QCOMPARE(linhasInconsistencia(), 0);
        QCOMPARE(empresasPendentes(), 0);
        // Objects given to deleteLater go when their event is handled, and a test function does
        // not return to the event loop on its own. Sending the events by hand makes the null
        // checks below valid.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(janela.isNull());
        QVERIFY(F_ProcessarContabilizacaoInconsistencia.isNull());

        // The copy still carries the last ordinary error.
        F_Erro->Copiarinformaestcnicas1Click();
        // The accounting path leaves sMensagemTecnica alone, so a copy made after the list still
        // gives the technical text of the error shown before it.
        QVERIFY(QGuiApplication::clipboard()->text().endsWith(Tecnica + comum.message() + "\r\n"));
        QCOMPARE(F_Erro->sMensagemTecnica, comum.message());
    }

    void accountingErrorWithNothingRecordedShowsNothing() {
        gravaLinhas(2); // left over from before; recording replaces them
        const db::Error erro(
            "ERROR:  CTB_ONLINE: movimentação de bloqueio não contabilizada, empresa 3");
        Vigia vigia;
        // No statement was refused here, only the message has the marker. The recording still runs
        // and empties the table, from 2 rows to 0, and with nothing to list no form appears.
        F_Erro->Translate(erro);
        QVERIFY(vigia.vistos.isEmpty());
        QCOMPARE(linhasInconsistencia(), 0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(F_ProcessarContabilizacaoInconsistencia.isNull());
    }

    // Recording fails: the error leaves the handler and nothing is cleared.
    void failingRecordingLeavesTheHandler() {
        const db::Error contabil = recusa(historico(52));
        QCOMPARE(empresasPendentes(), 1);
        // The right is given back straight after the call and before the first check, because a
        // failing check leaves the function at once and later tests would run without it.
        t->superExec(
            "REVOKE EXECUTE ON PROCEDURE pkg_inconsistencia_contabil.grava_inconsistencia()"
            " FROM norda_user");
        Vigia vigia;
        bool lancou = false;
        try {
            F_Erro->Translate(contabil);
        } catch (const db::Error& e) {
            lancou = e.message().contains("permission denied");
        }
        t->superExec("GRANT EXECUTE ON PROCEDURE pkg_inconsistencia_contabil.grava_inconsistencia()"
                     " TO norda_user");
        QVERIFY(lancou);
        QVERIFY(vigia.vistos.isEmpty());
        // Still pending, because the clean-up belongs to the steps after a successful recording.
        QCOMPARE(empresasPendentes(), 1);
    }

    // The form cannot read the table: the clean-up runs all the same, then
    // the error leaves the handler.
    void failingFormStillCleansUp() {
        const db::Error contabil = recusa(historico(50));
        t->superExec("REVOKE SELECT ON norda_fis.inconsistencia_contabilizacao FROM norda_user");
        Vigia vigia;
        bool lancou = false;
        try {
            F_Erro->Translate(contabil);
        } catch (const db::Error& e) {
            lancou = e.message().contains("permission denied");
        }
        // Has to come before the counts below, since linhasInconsistencia reads the same table as
        // the plant user.
        t->superExec("GRANT SELECT ON norda_fis.inconsistencia_contabilizacao TO norda_user");
        QVERIFY(lancou);
        QVERIFY(vigia.vistos.isEmpty());
        // Unlike in the test before, the recording itself worked, so the clean-up is due even
        // though the form failed.
        QCOMPARE(empresasPendentes(), 0);
        QCOMPARE(linhasInconsistencia(), 0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(F_ProcessarContabilizacaoInconsistencia.isNull());
    }

    // The connection is gone: the dialog falls back to the server's primary
    // message, then offers to reconnect; nothing escapes the module's handler.
    void lostConnectionFallsBackToThePrimaryMessage() {
        // A session of its own to be cut off, so that the host's session stays usable for the
        // other tests.
        auto outra = hostSession(*t, 1);
        const int pid = scalar(*outra, "SELECT pg_backend_pid()");
        Data_Base().release();
        Data_Base().adopt(outra->handle());
        // Runs on each way out, a failed check included. Being declared after `outra`, it acts
        // before that session is destroyed, so the module does not keep a handle that is gone.
        const auto volta = qScopeGuard([this] {
            Data_Base().release();
            Data_Base().adopt(host->handle());
        });
        // The second argument lets the server wait up to 10 seconds for the process to end, so the
        // connection is really gone before Translate starts.
        t->superExec(QStringLiteral("SELECT pg_terminate_backend(%1, 10000)").arg(pid));

        const QString mensagem = "ERROR:  qualquer falha\nDETAIL:  o detalhe";
        Respondedor respostas(QMessageBox::No);
        F_Erro->Translate(db::Error(mensagem));
        QCOMPARE(respostas.vistos, QStringList({"F_Erro", "MsgConexaoPerdida"}));
        // The server cannot translate any more, so the dialog shortens the message itself: the
        // "ERROR:" prefix and the DETAIL line go, and "qualquer falha" stays.
        QCOMPARE(respostas.textos[0], QString("qualquer falha"));
        QCOMPARE(respostas.textos[1], MensagemConexaoPerdida);
        QCOMPARE(F_Erro->sMensagemTecnica, mensagem);

        // A lost connection itself goes straight to the offer.
        respostas.limpa();
        // The exception's type decides here: no F_Erro dialog appears before the offer to
        // reconnect, as the list of windows shows.
        guarded([] { throw db::ConnectionLost("server closed the connection unexpectedly"); });
        QCOMPARE(respostas.vistos, QStringList({"MsgConexaoPerdida"}));
        QVERIFY(respostas.textos[0].startsWith("A conexão com o banco de dados foi perdida..."));
    }

    // Killed from another session while a list is open: the next click shows
    // the Portuguese message, and the reconnect brings the same handle back
    // with the session's role, date style and company.
    void lostConnectionWhileAListIsOpenReconnects() {
        auto outra = hostSession(*t, 1);
        const int pid = scalar(*outra, "SELECT pg_backend_pid()");
        Data_Base().release();
        Data_Base().adopt(outra->handle());
        const auto volta = qScopeGuard([this] {
            Data_Base().release();
            Data_Base().adopt(host->handle());
        });
        FormPtr<TF_BloqueioProducao> form = TF_Single_Form5::create<TF_BloqueioProducao>();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        db::Query& etiquetas = *filho<db::Query>(*form, "Q_LoteEntrada");
        auto* localizar = filho<QToolButton>(*form, "B_Localizar");
        digitarESair(filho<QLineEdit>(*form, "edtEmpresa"), "1");
        digitarESair(filho<QLineEdit>(*form, "edtAlmoxarifado"), "101");
        localizar->click();
        QVERIFY(etiquetas.recordCount() > 0);
        // Kept for comparison: the same search after the reconnect must find as many labels.
        const int listadas = etiquetas.recordCount();

        t->superExec(QStringLiteral("SELECT pg_terminate_backend(%1, 10000)").arg(pid));
        Respondedor respostas(QMessageBox::Yes);
        // Returns only when both boxes have been answered: Yes to the offer, then the box that
        // reports success, which has no object name and so appears as an empty string.
        localizar->click();
        QCOMPARE(respostas.vistos, QStringList({"MsgConexaoPerdida", ""}));
        QCOMPARE(respostas.textos[0], MensagemConexaoPerdida);
        QCOMPARE(respostas.textos[1], QString("Conexão com o banco de dados restabelecida."));

        // The same handle with another server process behind it: the connection was renewed in
        // place, so the open form and `outra` go on with what they hold.
        QCOMPARE(Data_Base().handle(), outra->handle());
        QVERIFY(scalar(Data_Base(), "SELECT pg_backend_pid()") != pid);
        QCOMPARE(EmpresaAtual().toInt(), 1);
        respostas.limpa();
        localizar->click();
        QVERIFY(respostas.vistos.isEmpty());
        QCOMPARE(etiquetas.recordCount(), listadas);
        // The form goes before the scope guard moves the connection, while its queries still have
        // the session they ran on.
        form.reset();
    }

    // An error inside a transaction leaves it aborted; the dialog rolls it
    // back before it asks the server, and still shows the translated text.
    void errorInsideAFailedTransactionIsTranslated() {
        db::Transaction transacao(Data_Base());
        const db::Error erro = recusa(historico(999999));
        // In this state PostgreSQL refuses further statements until a rollback, including the call
        // that would translate the message.
        QVERIFY(Data_Base().transactionFailed());
        Dialogo d;
        leDialogo(d);
        F_Erro->Translate(erro);
        QVERIFY(d.visto);
        QCOMPARE(d.texto, QString("Etiqueta não cadastrada: o histórico de bloqueio só pode "
                                  "ser gravado para etiquetas existentes."));
        QVERIFY(!Data_Base().inTransaction());
    }

    // Inside a healthy transaction a failing translation spoils nothing.
    void failingTranslationKeepsAnOpenTransaction() {
        db::Transaction transacao(Data_Base());
        // This row is the proof: it can be counted after the commit only if the transaction has
        // survived the failed translation.
        Data_Base().execute("INSERT INTO norda.clausula_in (chave, numero) VALUES (77, 1)");
        t->superExec("REVOKE EXECUTE ON FUNCTION pkg_erro.mensagem_erro(text) FROM norda_user");
        const auto devolve = qScopeGuard([this] {
            t->superExec("GRANT EXECUTE ON FUNCTION pkg_erro.mensagem_erro(text) TO norda_user");
        });
        Dialogo d;
        leDialogo(d);
        // The fallback also drops the error code: "ERROR:  23505: chave duplicada" is shown as
        // "chave duplicada".
        F_Erro->Translate(db::Error("ERROR:  23505: chave duplicada\nDETAIL:  mais"));
        QVERIFY(d.visto);
        QCOMPARE(d.texto, QString("chave duplicada"));
        // A refused statement normally aborts the whole PostgreSQL transaction, so Translate must
        // keep the failure of its own call away from the caller's work.
        QVERIFY(Data_Base().inTransaction() && !Data_Base().transactionFailed());
        transacao.commit();
        QCOMPARE(scalar(Data_Base(), "SELECT count(*) FROM norda.clausula_in WHERE chave = 77"), 1);
    }

    // A second error while the dialog is up is shown after the first one is
    // closed, each with its own technical message.
    void secondErrorIsShownAfterTheFirst() {
        const db::Error primeiro = recusa(historico(999999));
        const db::Error segundo = recusa(historico(1, 7));
        QList<Dialogo> vistos;
        QString aindaMostrado, tecnicaMostrada;
        // A named std::function, because it has to register itself again for the second dialog.
        std::function<void(QWidget*)> responde = [&](QWidget* w) {
            Dialogo d{w == F_Erro, F_Erro->Memo1->toPlainText(), F_Erro->sMensagemTecnica};
            vistos << d;
            if (vistos.size() == 1) {
                // Another window's handler fails while the dialog is up.
                guarded([&] { throw segundo; });
                // The inner guarded call has come back without a second window. The dialog must
                // still show the first error, in the memo and in the technical message alike.
                aindaMostrado = F_Erro->Memo1->toPlainText();
                tecnicaMostrada = F_Erro->sMensagemTecnica;
                // Registered before the click, since the second dialog appears before the outer
                // Translate returns, with no chance to prepare for it afterwards.
                onNextModal(responde);
            }
            QTest::mouseClick(F_Erro->SpeedButton1, Qt::LeftButton);
        };
        onNextModal(responde);
        F_Erro->Translate(primeiro);

        QCOMPARE(vistos.size(), 2);
        QVERIFY(vistos[0].visto && vistos[1].visto);
        QCOMPARE(vistos[0].texto,
                 QString("Etiqueta não cadastrada: o histórico de bloqueio só pode "
                         "ser gravado para etiquetas existentes."));
        QCOMPARE(aindaMostrado, vistos[0].texto);
        QCOMPARE(tecnicaMostrada, primeiro.message());
        QCOMPARE(vistos[1].texto, QString("Situação de bloqueio inválida no histórico: use 0 "
                                          "(desbloqueio) ou 1 (bloqueio)."));
        QCOMPARE(vistos[1].tecnica, segundo.message());
        QCOMPARE(F_Erro->sMensagemTecnica, segundo.message());
        QVERIFY(!F_Erro->isVisible());
    }

    void formShowsTheTableWithACountFooter_data() {
        QTest::addColumn<int>("linhas");
        QTest::addColumn<QString>("rodape");
        QTest::newRow("one") << 1 << "Total:1";
        // 1234 rows bring in the thousands separator, a point in the Brazilian format.
        QTest::newRow("thousands") << 1234 << "Total:1.234";
    }

    void formShowsTheTableWithACountFooter() {
        QFETCH(int, linhas);
        QFETCH(QString, rodape);
        gravaLinhas(linhas);
        // 300 characters, to be cut to 250 by the form's query, as checked further down.
        trocaDescricao(1, QString(300, QLatin1Char('x')));
        auto f = TF_Single_Form5::create<TF_ProcessarContabilizacaoInconsistencia>();
        ui::DataGrid* g = f->cxGrid1;
        QCOMPARE(g->footerText(0), rodape);
        QCOMPARE(int(g->visibleRows().size()), linhas);

        const QStringList titulos{"Empresa", "Data", "Chave", "Espécie", "Documento", "Descrição"};
        const QStringList campos{"CODIGO_EMPRESA", "DATA",      "CHAVE",
                                 "ESPECIE",        "DOCUMENTO", "DESCRICAO"};
        // Five widths for six columns: the last column has no fixed width and is checked after the
        // form has been shown.
        const QList<int> larguras{76, 74, 69, 126, 146};
        QCOMPARE(g->columnCount(), 6);
        for (int c = 0; c < 6; ++c) {
            QCOMPARE(g->column(c).caption, titulos[c]);
            QCOMPARE(g->column(c).field, campos[c]);
            QCOMPARE(g->column(c).captionAlignment, Qt::Alignment(Qt::AlignCenter));
            if (c < 5)
                QCOMPARE(g->columnWidth(c), larguras[c]);
        }
        db::Query& q = *f->Q_Inconsistencia;
        QCOMPARE(q.text(0, q.fieldIndex("DESCRICAO")).size(), 250);
        QCOMPARE(q.text(0, q.fieldIndex("DATA")), QString("02/12/2026"));

        QCOMPARE(f->windowTitle(), QString("Inconsistências Contábeis"));
        QVERIFY(f->windowFlags() & Qt::WindowMaximizeButtonHint);
        QCOMPARE(f->B_Imprime->text(), QString("&Imprime"));
        QCOMPARE(f->B_Imprime->toolTip(), QString("Imprimir o relatório"));
        QVERIFY(f->B_Imprime->autoRaise());
        // Positions and the last column's width are read only after this, once the layout has been
        // applied.
        f->show();
        QCOMPARE(f->size(), QSize(885, 560));
        // Sair, its separator, the divider, then Imprime.
        QVERIFY(f->B_Sair->x() < f->ToolButton1->x());
        QVERIFY(f->ToolButton1->x() < f->B_Imprime->x());
        // The description takes the rest of the width.
        int outras = 0;
        for (int c = 0; c < 5; ++c)
            outras += g->columnWidth(c);
        // Measured against the viewport, which leaves out the frame and a vertical scroll bar, so
        // the columns fill the visible width exactly.
        QCOMPARE(g->columnWidth(5), g->view()->viewport()->width() - outras);
        f->close();
    }

    // The report on a PDF file, read back as text.
    void reportPrintsEveryRowOverSeveralPages() {
        gravaLinhas(150);
        // Row 30 wraps over many lines; row 100 has line breaks and is taller
        // than a page.
        trocaDescricao(30, sequencia("m", 1, 250, 3).join(' '));
        // 80 lines of five words each, from p0001 to p0005 on the first up to p0396 to p0400 on
        // the last.
        QStringList alta;
        for (int i = 0; i < 80; ++i)
            alta << sequencia("p", i * 5 + 1, i * 5 + 5, 4).join(' ');
        trocaDescricao(100, alta.join('\n'));

        // Created after the rows have been written, because the form reads the table while it is
        // being created.
        auto f = TF_Single_Form5::create<TF_ProcessarContabilizacaoInconsistencia>();
        f->sEmpresaContabil = "ABATEDOURO CAMPO ALTO LTDA";
        f->sPeriodoContabil = "15/12/2026 a 15/12/2026";
        const QString arquivo = dir.filePath("relatorio.pdf");
        int paginas = 0;
        {
            // The inner block ends the writer's life, so the file is complete before pdftotext
            // opens it.
            QPdfWriter pdf(arquivo);
            // The date of issue is passed in, which lets the footer be checked against a fixed
            // day.
            paginas = f->Relatorio->PrintTo(pdf, QDate(2026, 12, 16));
        }
        QCOMPARE(f->Relatorio->pplbEmpresa, f->sEmpresaContabil);
        QCOMPARE(f->Relatorio->pplbPeriodo, f->sPeriodoContabil);

        QFile::copy(arquivo, "/tmp/erro_relatorio.pdf");
        const QString texto = pdfTexto(arquivo);
        QVERIFY(!texto.isEmpty());
        // pdftotext ends a page with a form feed, so the split leaves an empty piece at the end,
        // which must not count as a page.
        QStringList folhas = texto.split('\f');
        if (folhas.last().trimmed().isEmpty())
            folhas.removeLast();
        QCOMPARE(folhas.size(), paginas);
        QVERIFY2(paginas >= 4, qPrintable(QString::number(paginas)));

        // The [\s\S] parts also run over line breaks, which a plain dot would not, so the headings
        // are found in this order wherever the lines break.
        const QRegularExpression cabecalho(
            "Relação Inconsistências Contabilização[\\s\\S]*Empresa:\\s+ABATEDOURO CAMPO ALTO "
            "LTDA[\\s\\S]*Período:\\s+15/12/2026 a 15/12/2026[\\s\\S]*Empresa\\s*Data\\s+Chave\\s+"
            "Espécie\\s+Documento\\s+Descrição");
        for (int i = 0; i < folhas.size(); ++i) {
            QVERIFY2(cabecalho.match(folhas[i]).hasMatch(), qPrintable(folhas[i].left(600)));
            // The end anchor makes the footer the last text on its page, and %1 is the page's own
            // number, counted from 1.
            const QRegularExpression rodape(
                QStringLiteral("Norda - Sistemas Corporativos - RB\\s+Emissão:\\s+16/12/2026\\s+"
                               "Pag\\.:\\s+%1\\s*$")
                    .arg(i + 1));
            QVERIFY2(rodape.match(folhas[i]).hasMatch(), qPrintable(folhas[i].right(300)));
        }

        // Every row once, in the query's order, with its fields.
        QCOMPARE(achados(texto, "DOC-\\d{4}"), sequencia("DOC-", 1, 150, 4));
        QVERIFY(QRegularExpression("\\b3\\s+02/12/2026\\s+1001\\s+ETIQUETA\\s+DOC-0001\\s+"
                                   "Inconsistência da linha 1\\n")
                    .match(texto)
                    .hasMatch());
        // The long descriptions whole, wrapped, and split over pages.
        QCOMPARE(achados(texto, "\\bm\\d{3}\\b"), sequencia("m", 1, 250, 3));
        // The dot stops at a line break, so this counts printed lines: more than five prove that
        // the description was wrapped and not cut.
        QVERIFY(achados(texto, "m\\d{3}.*\\n").size() > 5);
        QCOMPARE(achados(texto, "\\bp\\d{4}\\b"), sequencia("p", 1, 400, 4));
        // Counts the pages that carry words of row 100; at least two show that a row taller than a
        // page continues on the next one.
        int folhasComP = 0;
        for (const QString& folha : folhas)
            folhasComP += folha.contains(QRegularExpression("\\bp\\d{4}\\b")) ? 1 : 0;
        QVERIFY(folhasComP >= 2);
    }

    void reportOfAnEmptyListIsOnePage() {
        auto f = TF_Single_Form5::create<TF_ProcessarContabilizacaoInconsistencia>();
        const QString arquivo = dir.filePath("vazio.pdf");
        int paginas = 0;
        {
            QPdfWriter pdf(arquivo);
            paginas = f->Relatorio->PrintTo(pdf, QDate(2026, 12, 16));
        }
        // Title, company and page number are printed even when there is no row to list.
        QCOMPARE(paginas, 1);
        const QString texto = pdfTexto(arquivo);
        QVERIFY(texto.contains("Relação Inconsistências Contabilização"));
        // No company was set on this form, so the report shows the one the session works in.
        QVERIFY(texto.contains(NomeEmpresa(1)));
        QVERIFY(texto.contains(QRegularExpression("Pag\\.:\\s+1")));
    }

    // Without a default printer the click fails with a message of its own,
    // shown through the module's handler.
    void printingWithoutAPrinterIsReported() {
        // With a default printer the click would not end in the error that this test expects.
        if (!QPrinterInfo::defaultPrinter().isNull())
            QSKIP("this machine has a default printer");
        gravaLinhas(1);
        auto f = TF_Single_Form5::create<TF_ProcessarContabilizacaoInconsistencia>();
        f->show();
        Dialogo d;
        leDialogo(d);
        // The error arises in the button's own handler and still reaches F_Erro, with no try block
        // here. The click returns once leDialogo has closed the dialog.
        QTest::mouseClick(f->B_Imprime, Qt::LeftButton);
        QVERIFY(d.visto);
        QCOMPARE(d.texto, QString("Nenhuma impressora padrão está configurada neste computador. O "
                                  "relatório não foi impresso."));
        f->close();
    }
};

// Provides the QApplication for the widgets and the clipboard, then runs the slots in their order
// of declaration.
QTEST_MAIN(TestErro)
#include "tst_erro.moc"
