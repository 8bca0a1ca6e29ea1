/*
 * Paints the toolbar glyphs with vector strokes. `iconeBarra` asks `pixmap` for each size and
 * state; `pixmap` prepares a transparent, scaled canvas and the colours, and `desenha` strokes the
 * shape in grid units, whatever the final size.
 */
#include "quality/IconesBarra.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// Drawn on a 12 x 12 grid, scaled to the pixmap.
void desenha(QPainter& p, IconeBarra icone, const QColor& traco, const QColor& fundo) {
    p.setPen(QPen(traco, 1.2));
    switch (icone) {
    case IconeBarra::Localizar: // a magnifying glass
        p.setBrush(fundo);
        p.drawEllipse(QRectF(1, 1, 6.5, 6.5));
        p.setPen(QPen(traco, 2.0, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(7, 7), QPointF(10.8, 10.8));
        break;
    case IconeBarra::Bloquear:    // a closed padlock
    case IconeBarra::Desbloquear: // an open one: the shackle's right leg up
    {
        QPainterPath argola;
        argola.moveTo(3.5, 6);
        argola.lineTo(3.5, 3.5);
        // Angles grow counter-clockwise from the right, so starting at 180 and sweeping -180 goes
        // from (3.5, 3.5) over the top to (8.5, 3.5).
        argola.arcTo(QRectF(3.5, 1, 5, 5), 180, -180);
        if (icone == IconeBarra::Bloquear)
            argola.lineTo(8.5, 6);
        p.setBrush(Qt::NoBrush);
        p.drawPath(argola);
        p.setBrush(traco);
        p.drawRect(QRectF(2, 6, 8, 5.5));
        break;
    }
    case IconeBarra::ConsultaEtiqueta: // a label with lines
        p.setBrush(fundo);
        p.drawRect(QRectF(1.5, 1.5, 9, 9));
        p.drawLine(QPointF(3.5, 4.5), QPointF(8.5, 4.5));
        p.drawLine(QPointF(3.5, 7.5), QPointF(8.5, 7.5));
        break;
    case IconeBarra::LimparFiltro: // a cross
        p.setPen(QPen(traco, 2.0, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(2.5, 2.5), QPointF(9.5, 9.5));
        p.drawLine(QPointF(9.5, 2.5), QPointF(2.5, 9.5));
        break;
    }
}

QPixmap pixmap(IconeBarra icone, int tamanho, bool habilitado) {
    QPixmap pm(tamanho, tamanho);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // From here on one unit is a twelfth of the side: at 24 pixels the factor is 2, and the 1.2
    // pen draws 2.4 pixels wide.
    p.scale(tamanho / 12.0, tamanho / 12.0);
    const QColor traco = habilitado ? QColor(0, 0, 128) : QColor(150, 150, 150);
    const QColor fundo = habilitado ? QColor(224, 236, 255) : QColor(230, 230, 230);
    desenha(p, icone, traco, fundo);
    return pm;
}

} // namespace

QIcon iconeBarra(IconeBarra icone) {
    QIcon i;
    for (int tamanho : {12, 24}) {
        i.addPixmap(pixmap(icone, tamanho, true), QIcon::Normal);
        // The grey version is supplied explicitly, so Qt need not derive one from the normal
        // pixmap.
        i.addPixmap(pixmap(icone, tamanho, false), QIcon::Disabled);
    }
    return i;
}
