/*
 * Turns colour values into QColor and gives captions and pictures their mouse behaviour: each
 * swallows every press, release, move and double click, emits moved() on each move, and emits
 * clicked() when a left press and its release both fall on the control. A picture also puts off
 * building its pixmap until it is first painted or asked for.
 */
#include "controls/controls.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>

#include <utility>

namespace VbColor {
QColor toQColor(quint32 value)
{
    if (value & 0x80000000u) {
        // System colours; the window background (5) is the only one in use.
        return QApplication::palette().color(QPalette::Base);
    }
    // The low byte is red, the next green, the third blue: 0x000000FF gives red 255, green 0, blue
    // 0.
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}
} // namespace VbColor

Caption::Caption(QWidget *parent, quint32 foreColor) : QLabel(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
    setWordWrap(true);
    setMouseTracking(true);
    setTextFormat(Qt::PlainText);
    setForeColor(foreColor);
}

void Caption::setForeColor(quint32 value)
{
    m_foreColor = value;
    QPalette p = palette();
    p.setColor(QPalette::WindowText, VbColor::toQColor(value));
    setPalette(p);
}

void Caption::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void Caption::mouseReleaseEvent(QMouseEvent *event)
{
    // A press dragged off the control before release gives no click, nor does a release whose
    // press was not a left one on this control.
    const bool click =
        m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    event->accept();
    if (click)
        emit clicked();
}

void Caption::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    emit moved();
}

void Caption::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second press of a double click makes no second click: its
    // release clicks nothing.
    m_pressed = false;
    event->accept();
}

Picture::Picture(QWidget *parent) : QWidget(parent)
{
    setMouseTracking(true);
}

void Picture::setPictureSource(std::function<QPixmap()> source)
{
    m_source = std::move(source);
    // Dropping the old pixmap makes the next picture() build from the new source.
    m_pixmap = QPixmap();
    update();
}

const QPixmap &Picture::picture() const
{
    // The source is cleared before it runs, so it runs at most once; a null result is kept and not
    // tried again.
    if (m_source)
        m_pixmap = std::exchange(m_source, nullptr)();
    return m_pixmap;
}

void Picture::setBackColor(quint32 value)
{
    m_back = VbColor::toQColor(value);
    update();
}

void Picture::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // A picture with no back colour set leaves its background unpainted.
    if (m_back.isValid())
        painter.fillRect(rect(), m_back);
    if (const QPixmap &pixmap = picture(); !pixmap.isNull())
        painter.drawPixmap(0, 0, pixmap); // natural size, cut at the control's edges
}

void Picture::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void Picture::mouseReleaseEvent(QMouseEvent *event)
{
    const bool click =
        m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    event->accept();
    if (click)
        emit clicked();
}

void Picture::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    emit moved();
}

void Picture::mouseDoubleClickEvent(QMouseEvent *event)
{
    // As for a caption: a double click is one click.
    m_pressed = false;
    event->accept();
}
