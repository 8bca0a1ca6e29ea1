/*
 * Exercises a code field made of an edit, a lookup button, a caption and a description label, all
 * configured by one `RegraCodigo`. `init` gives each test a fresh sector rule, which the test may
 * alter before `abrir` builds a `Janela` from it. The test then types, leaves the field or opens
 * the lookup inside `responder`, and compares the label, the focus, the message and `aceitos`,
 * where the window records what the field's hooks reported.
 */
#include "common/C_PesquisaGlobal5.h"
#include "common/NumEdit.h"
#include "host/C_Form5.h"
#include "quality/CampoCodigo.h"
#include "tests/support/bloqueio_apoio.h"
#include "tests/support/janela_apoio.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

using namespace bloqueio_apoio;
using testing::digitar;
using testing::digitarESair;
using testing::filho;

namespace {

// The sector as the blocks tabs check it: active rows only, "<Todos>" when empty.
RegraCodigo regraSetor() {
    RegraCodigo r;
    // Object names of the edit, the button, the description and the caption, in that order. The
    // tests find the widgets by them.
    r.nomes = {"edtSetor", "btnSetor", "txtSetor", "lblSetor"};
    r.legenda = "Setor";
    r.pesquisa = "lista_setor.sql";
    r.validacao = "etiqueta_setor.sql";
    r.parametro = "CODIGO_SETOR";
    r.naoCadastrado = "Setor Responsável inválido ou não cadastrado.";
    // The placeholder receives the sector's description, as in "Setor Responsável Manutenção
    // inativo no sistema."
    r.inativo = "Setor Responsável %1 inativo no sistema.";
    r.vazio = "<Todos>";
    r.falhaPesquisa = "Falha na pesquisa do Campo (Setor).";
    return r;
}

// A window with one code field, a field after it and F3 routed to the code
// field, as the forms and dialogs route it.
class Janela : public TF_Single_Form5 {
public:
    explicit Janela(const RegraCodigo& regra)
        : TF_Single_Form5(nullptr) {
        setObjectName("F_CampoCodigo");
        setWindowTitle("Campo");
        auto* corpo = new QWidget(this);
        auto* grade = new QGridLayout(corpo);
        campo = new CampoCodigo(regra, corpo);
        campo->poeEm(grade, 0, 0, linhaDeCampos());
        // Gives Tab somewhere to go, so focus that moved on can be told from focus that was kept.
        // The last test also uses it as the company field.
        auto* proximo = new QLineEdit(corpo);
        proximo->setObjectName("edtProximo");
        grade->addWidget(proximo, 1, 1);
        formLayout()->addWidget(corpo, 1);
        // Records the id from the validated row, not the code typed: code 20 is noted as "2".
        campo->aoAceitar = [this](db::Query& q) {
            aceitos << q.field("ID_SETOR_INDUSTRIA").asString();
        };
        campo->aoLimpar = [this] { aceitos << "-"; };
        // Connected once both hooks are in place, so that no event finds them unset.
        campo->ligaEventos();
    }

    // The base class goes first and receives `Key` by reference, so the value tested here is the
    // one it left.
    void FormKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift) override {
        TF_Single_Form5::FormKeyDown(Sender, Key, Shift);
        if (Key == Qt::Key_F3)
            campo->teclaPesquisaSeFocado();
    }

    CampoCodigo* campo;
    QStringList aceitos; // what the hooks saw: the id accepted, "-" for empty or refused
};

} // namespace

class TestCampoCodigo : public QObject {
    Q_OBJECT

    Sessao s;
    RegraCodigo regra;
    FormPtr<Janela> janela;

    // Builds the window from `regra` as it stands, so changes to the rule belong before this call.
    void abrir() {
        janela = TF_Single_Form5::create<Janela>(regra);
        janela->show();
        QVERIFY(QTest::qWaitForWindowActive(janela.get()));
    }

    QLineEdit* campo() { return filho<QLineEdit>(janela.get(), "edtSetor"); }
    QLabel* rotulo() { return filho<QLabel>(janela.get(), "txtSetor"); }

private slots:
    void initTestCase() { s.iniciar(); }

    // Runs before each data row too, so a focus mode set for one row does not carry over to the
    // next.
    void init() { regra = regraSetor(); }

    void cleanup() {
        janela.reset();
        // Empties the list before checking it, which keeps one test's errors from failing the
        // next.
        const QStringList erros = std::exchange(s.erros, {});
        QVERIFY2(erros.isEmpty(), qPrintable(erros.join('\n')));
    }

    void cleanupTestCase() { modulo::shutdown(); }

    // `ganchos` is the expected hook record: an id for an accepted code, "-" for an empty or
    // refused one. `foco` travels as an int and is cast back in the test.
    void leavingTheField_data() {
        QTest::addColumn<int>("foco");
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("aviso");
        QTest::addColumn<QString>("descricao");
        QTest::addColumn<QString>("focado");
        QTest::addColumn<QString>("ganchos");
        const int campo = int(RegraCodigo::Foco::Campo);
        const int mantido = int(RegraCodigo::Foco::Mantido);
        QTest::newRow("active") << campo << "20"
                                << ""
                                << "Produção"
                                << "edtProximo"
                                << "2";
        QTest::newRow("inactive") << campo << "40"
                                  << "Setor Responsável Manutenção inativo no sistema."
                                  << ""
                                  << "edtSetor"
                                  << "-";
        QTest::newRow("unknown") << campo << "99"
                                 << "Setor Responsável inválido ou não cadastrado."
                                 << ""
                                 << "edtSetor"
                                 << "-";
        QTest::newRow("empty") << campo << ""
                               << ""
                               << "<Todos>"
                               << "edtProximo"
                               << "-";
        // Zero counts as empty: no warning, the same label, and the focus moves on.
        QTest::newRow("zero") << campo << "0"
                              << ""
                              << "<Todos>"
                              << "edtProximo"
                              << "-";
        // The code is refused as in the "unknown" row; only the focus differs, staying on the next
        // field.
        QTest::newRow("refused, focus left where it went")
            << mantido << "99"
            << "Setor Responsável inválido ou não cadastrado."
            << ""
            << "edtProximo"
            << "-";
    }

    // Typed and left with Tab: the description, or the warning with the
    // description cleared and the focus kept on the field.
    void leavingTheField() {
        QFETCH(int, foco);
        QFETCH(QString, codigo);
        QFETCH(QString, aviso);
        QFETCH(QString, descricao);
        QFETCH(QString, focado);
        QFETCH(QString, ganchos);
        regra.foco = RegraCodigo::Foco(foco);
        abrir();
        // A leftover text, so an empty description proves that the label was cleared and not
        // merely never filled.
        rotulo()->setText("anterior");
        const Resposta r = responder([&] { digitarESair(campo(), codigo); });
        QCOMPARE(r.texto, aviso);
        if (r.vista) {
            QCOMPARE(r.icone, QMessageBox::Warning);
            QCOMPARE(r.titulo, QString("Campo"));
        }
        QCOMPARE(rotulo()->text(), descricao);
        QCOMPARE(janela->focusWidget()->objectName(), focado);
        // Joined, so a hook that ran twice would show as "2,2" and fail.
        QCOMPARE(janela->aceitos.join(','), ganchos);
    }

    // The button and F3 open the lookup; the code chosen fills the field and
    // is checked at once. Cancelled, the field stays as it was.
    void lookupFillsAndChecks() {
        abrir();
        QStringList codigos;
        bool cancelar = false;
        // One handler serves all the lookups below: it captures `codigos` and `cancelar` by
        // reference, notes the codes offered, then either cancels or picks the second row, code
        // 20.
        auto escolherSegunda = [&](QWidget* w) {
            auto* pesquisa = qobject_cast<TF_PesquisaGlobal5*>(w);
            if (!pesquisa)
                return w->close();
            db::Query& q = pesquisa->Query();
            for (int l = 0; l < q.recordCount(); ++l)
                codigos << q.text(l, 0);
            if (cancelar)
                return pesquisa->close();
            q.setRecNo(2);
            pesquisa->B_OKClick();
            return true;
        };
        responder([&] { filho<QToolButton>(janela.get(), "btnSetor")->click(); },
                  QMessageBox::NoButton, escolherSegunda);
        QCOMPARE(codigos, (QStringList{"10", "20", "30"})); // active sectors only
        // No Tab was pressed, yet the description is already there and the focus is on the field:
        // the choice itself ran the check.
        QCOMPARE(campo()->text(), QString("20"));
        QCOMPARE(rotulo()->text(), QString("Produção"));
        QCOMPARE(janela->focusWidget(), static_cast<QWidget*>(campo()));

        // Typed but not left, so 30 is still unchecked when F3 replaces it with 20.
        digitar(campo(), "30");
        codigos.clear();
        responder([&] { QTest::keyClick(campo(), Qt::Key_F3); }, QMessageBox::NoButton,
                  escolherSegunda);
        QCOMPARE(codigos.size(), 3);
        QCOMPARE(campo()->text(), QString("20"));
        // Two lookups, two acceptances of id 2; the typed 30 was never reported.
        QCOMPARE(janela->aceitos, (QStringList{"2", "2"}));

        cancelar = true;
        digitar(campo(), "30");
        responder([&] { QTest::keyClick(campo(), Qt::Key_F3); }, QMessageBox::NoButton,
                  escolherSegunda);
        // After a cancel the field keeps the typed 30, and the label still shows the last checked
        // sector, since nothing has checked 30 yet.
        QCOMPARE(campo()->text(), QString("30"));
        QCOMPARE(rotulo()->text(), QString("Produção"));

        // A disabled button looks nothing up, by click or by F3.
        filho<QToolButton>(janela.get(), "btnSetor")->setEnabled(false);
        // The handler notes the codes even when it cancels, so a list that stays empty proves that
        // no lookup opened.
        codigos.clear();
        responder([&] { QTest::keyClick(campo(), Qt::Key_F3); }, QMessageBox::NoButton,
                  escolherSegunda);
        QVERIFY(codigos.isEmpty());
    }

    // F3 with its own failure text: a lookup that fails names the field in a
    // critical box, and the window stays.
    void lookupFailureByF3() {
        abrir();
        // Without the right to read the table the lookup's query fails on the server.
        s.banco->superExec("REVOKE SELECT ON norda_pcp.setor_industria FROM norda_user");
        campo()->setFocus();
        const Resposta r = responder([&] { QTest::keyClick(campo(), Qt::Key_F3); });
        // Restored before the comparisons, because a failing one returns from the test and would
        // leave the table unreadable for the others.
        s.banco->superExec("GRANT SELECT ON norda_pcp.setor_industria TO norda_user");
        QCOMPARE(r.texto, QString("Falha na pesquisa do Campo (Setor)."));
        QCOMPARE(r.icone, QMessageBox::Critical);
        QVERIFY(janela->isVisible());
    }

    // The empty descriptions: the start and a cleared field show `vazio`, a
    // field checked empty shows `zero`; without the company the code counts
    // as empty and the lookup is refused, the focus on the company.
    void emptyDescriptionsAndRequiredContext() {
        // Two different texts, so the label tells which of the two empty cases set it.
        regra.vazio = "<Todas>";
        regra.zero = "<Todos>";
        regra.exige = "EMPRESA";
        regra.semExigido = "A empresa deve ser informada para realizar esta pesquisa.";
        abrir();
        QCOMPARE(rotulo()->text(), QString("<Todas>"));
        QCOMPARE(filho<QLabel>(janela.get(), "lblSetor")->text(), QString("Setor"));
        int empresa = 0;
        auto* focoEmpresa = filho<QLineEdit>(janela.get(), "edtProximo");
        // `empresa` is captured by reference, so setting it to 1 further down takes effect without
        // reopening the window. Names other than EMPRESA get a null value.
        janela->campo->contexto = [&](const QString& nome) {
            return nome == "EMPRESA" ? db::Variant(std::int64_t(empresa)) : db::Variant();
        };
        janela->campo->exigidoFocaEm(focoEmpresa);

        // Sector 40 is inactive and would normally bring a warning. With the company at 0 the code
        // counts as empty, so there is no box and the label shows the `zero` text.
        Resposta r = responder([&] { digitarESair(campo(), "40"); });
        QVERIFY(!r.vista);
        QCOMPARE(rotulo()->text(), QString("<Todos>"));
        campo()->setFocus();
        // The lookup is refused with the rule's own message, and the focus goes to the widget
        // given to `exigidoFocaEm`.
        r = responder([&] { QTest::keyClick(campo(), Qt::Key_F3); });
        QCOMPARE(r.texto, QString("A empresa deve ser informada para realizar esta pesquisa."));
        QCOMPARE(janela->focusWidget(), static_cast<QWidget*>(focoEmpresa));

        empresa = 1;
        r = responder([&] { digitarESair(campo(), "20"); });
        QVERIFY(!r.vista);
        QCOMPARE(rotulo()->text(), QString("Produção"));
        // Clearing from code writes 0 into the field but shows the `vazio` text, unlike a 0 that
        // is typed and checked on leaving.
        janela->campo->limpa();
        QCOMPARE(campo()->text(), QString("0"));
        QCOMPARE(rotulo()->text(), QString("<Todas>"));
    }
};

QTEST_MAIN(TestCampoCodigo)
#include "tst_campocodigo.moc"
