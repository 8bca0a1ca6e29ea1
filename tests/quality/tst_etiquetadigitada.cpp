// A label number typed in the labels tab and searched by Localizar, without
// leaving the field: the label is read once and the list searched once.

#include "common/NumEdit.h"
#include "platform/db/Query.h"
#include "quality/U_BloqueioProducao.h"
#include "tests/support/ModuleSession.h"
#include "tests/support/bloqueio_apoio.h"
#include "tests/support/janela_apoio.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

using namespace testing;
using namespace bloqueio_apoio;

class TestEtiquetaDigitada : public QObject {
    Q_OBJECT

    Sessao sessao;
    FormPtr<TF_BloqueioProducao> form;

    template <class T = QWidget> T* w(const char* nome) { return filho<T>(*form, nome); }

    QStringList listadas() {
        db::Query& q = consultaDaAba(*form, AbaEtiquetas);
        QStringList numeros;
        if (q.active())
            for (int r = 0; r < q.recordCount(); ++r)
                numeros << q.text(r, q.fieldIndex("NUMERO_CAIXA"));
        numeros.sort();
        return numeros;
    }

    // Typed with the focus staying in the field, then Localizar clicked.
    Resposta localizarDigitada(const QString& numero) {
        w<QCheckBox>("ckbEtiqueta")->click();
        digitar(w<QLineEdit>("edtEtiqueta"), numero);
        return responder([&] { w<QToolButton>("B_Localizar")->click(); });
    }

private slots:
    void initTestCase() { sessao.iniciar(); }

    void init() {
        form = TF_Single_Form5::create<TF_BloqueioProducao>();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }

    void cleanup() {
        form.reset();
        QVERIFY2(sessao.erros.isEmpty(), qPrintable(sessao.erros.join('\n')));
    }

    void labelNumber() {
        const Resposta r = localizarDigitada("100015");
        QVERIFY2(!r.vista, qPrintable(r.textos.join('\n')));
        QCOMPARE(listadas(), QStringList{"100015"});
        QCOMPARE(int(w<TNumEdit>("edtEmpresa")->Value()), 1);
        QCOMPARE(int(w<TNumEdit>("edtAlmoxarifado")->Value()), 101);
        QCOMPARE(int(w<TNumEdit>("edtProduto")->Value()), 1008);
        QCOMPARE(w<QLabel>("lblEmpresa")->text(), QString("Frigorífico Vale Verde Ltda"));
    }

    // The pallet's labels, not an empty list searched again by an emptied
    // label number.
    void palletCode() {
        const Resposta r = localizarDigitada("P8001");
        QVERIFY2(!r.vista, qPrintable(r.textos.join('\n')));
        QCOMPARE(listadas(), (QStringList{"100001", "100022"}));
        QVERIFY(w<QLineEdit>("edtEtiqueta")->text().isEmpty());
        QCOMPARE(int(w<TNumEdit>("edtPallet")->Value()), 0);
        QCOMPARE(w<QLabel>("txtPallet")->text(), QString("<Todas>"));
    }

    // One warning: the filters it emptied are not asked for after it.
    void unknownLabel() {
        const Resposta r = localizarDigitada("100004");
        QCOMPARE(r.textos, QStringList{"ATENÇÃO! Etiqueta não localizada. Por favor verifique."});
        QVERIFY(listadas().isEmpty());
        QCOMPARE(w<QLabel>("lblEmpresa")->text(), QString("<Todas>"));
    }
};

QTEST_MAIN(TestEtiquetaDigitada)
#include "tst_etiquetadigitada.moc"
