#pragma once

#include <QLabel>

// A caption that acts as a link: hand cursor and bold while hovered, red while
// pressed, navy otherwise; a left click released over it emits clicked().
class TLinkLabel : public QLabel {
    Q_OBJECT
public:
    explicit TLinkLabel(const QString& text, QWidget* parent = nullptr);

signals:
    void clicked();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void restyle(bool hovered, bool pressed);
    bool hovered_ = false;
};
