/*
 * Draws a text label that behaves as a link. The mouse handlers keep the hover state and pass it
 * with the pressed state to restyle(), which sets font, colour and cursor together.
 */
#include "platform/ui/LinkLabel.h"

#include <QMouseEvent>

TLinkLabel::TLinkLabel(const QString& text, QWidget* parent)
    : QLabel(text, parent) {
    restyle(false, false);
}

void TLinkLabel::restyle(bool hovered, bool pressed) {
    QFont f = font();
    f.setUnderline(true);
    f.setBold(hovered);
    setFont(f);
    setStyleSheet(pressed ? "color: red;" : "color: navy;");
    setCursor(hovered ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void TLinkLabel::enterEvent(QEnterEvent*) {
    hovered_ = true;
    restyle(true, false);
}

void TLinkLabel::leaveEvent(QEvent*) {
    hovered_ = false;
    restyle(false, false);
}

void TLinkLabel::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        restyle(hovered_, true);
}

void TLinkLabel::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    restyle(hovered_, false);
    // The label keeps receiving the mouse while the button is held, so a release may land outside
    // it; dragging off before letting go cancels the click.
    if (rect().contains(event->position().toPoint()))
        emit clicked();
}
