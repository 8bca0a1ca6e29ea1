/*
 * Builds the small widgets that code fields and block dialogs share, so that lookup buttons and
 * descriptions look alike. Each factory names its widget and gives it the caller's parent, which
 * then owns it. parametroDaOperacao() supplies a statement value instead.
 */
#include "quality/DialogoBloqueio.h"

#include "common/DBControles.h"
#include "platform/db/DbError.h"

#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>

namespace bloqueio {

namespace {

// Drawn in code, so no image file is needed. The lens is a circle of radius 4 around (6, 6), and
// the handle runs from (10, 10) to (14, 14), inside the 16 by 16 pixmap.
QIcon lupa() {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 0, 128), 2));
    p.setBrush(QColor(200, 230, 255));
    p.drawEllipse(QRectF(2, 2, 8, 8));
    p.setPen(QPen(QColor(96, 64, 0), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(10, 10), QPointF(14, 14));
    return QIcon(pixmap);
}

// Bold navy: what the dialog shows rather than what the user types.
void comoDescricao(QLabel* rotulo) {
    QFont f = rotulo->font();
    f.setBold(true);
    rotulo->setFont(f);
    rotulo->setStyleSheet(QStringLiteral("color: navy;"));
    rotulo->setMinimumWidth(160);
}

} // namespace

QToolButton* botaoPesquisa(const QString& nome, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(nome);
    b->setIcon(lupa());
    b->setAutoRaise(true);
    b->setFixedSize(22, 21);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QLabel* textoDescricao(const QString& nome, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(nome);
    comoDescricao(label);
    return label;
}

TDBText* textoDoRegistro(const QString& nome, db::Query* fonte, const QString& campo,
                         QWidget* parent) {
    auto* t = new TDBText(parent);
    t->setObjectName(nome);
    comoDescricao(t);
    t->link()->setDataSource(fonte);
    t->link()->setDataField(campo);
    return t;
}

// Only the background changes, taken from the field's own palette; making the field read-only is
// left to the caller.
void fundoDeBotao(QWidget* campo) {
    QPalette pal = campo->palette();
    pal.setColor(QPalette::Base, pal.color(QPalette::Button));
    campo->setPalette(pal);
}

db::Variant parametroDaOperacao(const QString& parametro, Operacao operacao) {
    if (parametro == QLatin1String("TIPO_OPERACAO"))
        return db::Variant(codigoOperacao(operacao));
    // An unknown name raises an error instead of leaving the parameter unbound. The comparison
    // above is case-sensitive.
    throw db::Error(QStringLiteral("No value for parameter '%1'").arg(parametro));
}

} // namespace bloqueio
