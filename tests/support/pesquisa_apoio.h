#pragma once

// Helpers of the search dialog tests: the module in-process on a fresh
// database, and modal dialogs driven from timers.

#include "host/ModuleApplication.h"
#include "host/U_Datamodule_Library.h"
#include "module/ModuleEntry.h"
#include "platform/db/Query.h"
#include "platform/ui/DataGrid.h"
#include "tests/support/ModuleSession.h"
#include "tests/support/janela_apoio.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

namespace apoio {

using testing::Sessao;

inline int geracao = 0;

// Closes `janela` if it is still open after `limiteMs` and no later guard was set.
inline void vigiar(QWidget* janela, int limiteMs = 8000) {
    const int minha = ++geracao;
    QPointer<QWidget> alvo(janela);
    QTimer::singleShot(limiteMs, qApp, [alvo, minha] {
        if (alvo && minha == geracao && alvo->isVisible()) {
            qWarning("a modal window was left open; closing it");
            if (auto* d = qobject_cast<QDialog*>(alvo.data()))
                d->reject();
        }
    });
}

// Counts how often a window is shown.
struct ContaExibicoes : QObject {
    int vezes = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        vezes += e->type() == QEvent::Show ? 1 : 0;
        return false;
    }
};

// Runs `passos` once `janela` is the active modal window. A window still
// open a while later is closed, so that a failing test cannot hang.
inline void quandoModal(QWidget* janela, std::function<void()> passos, int limiteMs = 8000) {
    vigiar(janela, limiteMs);
    auto* timer = new QTimer(qApp);
    auto esperado = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [=] {
        *esperado += 10;
        if (QApplication::activeModalWidget() == janela) {
            timer->stop();
            timer->deleteLater();
            passos();
        } else if (*esperado > limiteMs) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start(10);
}

// Runs `passos` on the next message box that shows up.
inline void quandoMensagem(std::function<void(QMessageBox*)> passos) {
    auto* timer = new QTimer(qApp);
    auto esperado = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [=] {
        *esperado += 10;
        if (auto* m = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            passos(m);
        } else if (*esperado > 8000) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start(10);
}

using testing::digitar;
using testing::duploClique;
using testing::teclar;

inline void clicarTitulo(ui::DataGrid* grade, int coluna) {
    QHeaderView* h = grade->view()->header();
    const QPoint p(h->sectionViewportPosition(coluna) + h->sectionSize(coluna) / 2,
                   h->fontMetrics().height() / 2 + 2);
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, p);
}

inline int indiceTitulo(ui::DataGrid* grade, const QString& campo) {
    for (int c = 0; c < grade->columnCount(); ++c)
        if (grade->column(c).field == campo)
            return c;
    return -1;
}

// One column of every cached row, as text.
inline QStringList coluna(const db::Query& q, int c) {
    QStringList r;
    for (int row = 0; row < q.recordCount(); ++row)
        r << q.value(row, c).toString();
    return r;
}

inline int linhasComecandoPor(const QStringList& linhas, const QString& inicio) {
    int n = 0;
    for (const QString& l : linhas)
        n += l.startsWith(inicio) ? 1 : 0;
    return n;
}

} // namespace apoio
