#include "controls/ProgressBar.h"

#include <QAccessible>
#include <QPainter>
#include <qdrawutil.h>

#include <algorithm>

namespace {

const QColor Trough(212, 208, 200);
const QColor Fill(0, 0, 128);
constexpr int BlockGap = 2;

} // namespace

ProgressBar::ProgressBar(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_tellLater.setSingleShot(true);
    connect(&m_tellLater, &QTimer::timeout, this, &ProgressBar::tell);
}

void ProgressBar::setMax(int m)
{
    m = std::max(m, 0);
    if (m == m_max)
        return;
    m_max = m;
    m_value = std::min(m_value, m_max);
    update();
}

void ProgressBar::setValue(int v)
{
    v = std::clamp(v, 0, m_max);
    if (v == m_value)
        return;
    if (v == 0 && m_tellLater.isActive()) {
        // The bar is reset at the end of a load: its last value is told
        // before it goes.
        m_tellLater.stop();
        tell();
    }
    m_value = v;
    valueShown();
    if (v > 0 && isVisible()) {
        if (!m_sinceTold.isValid() || m_sinceTold.elapsed() >= TellInterval)
            tell();
        else if (!m_tellLater.isActive())
            m_tellLater.start(int(TellInterval - m_sinceTold.elapsed()));
    }
}

void ProgressBar::tellPending()
{
    if (m_tellLater.isActive()) {
        m_tellLater.stop();
        tell();
    }
}

void ProgressBar::tell()
{
    if (m_value <= 0 || m_value == m_told)
        return;
    m_told = m_value;
    m_sinceTold.start();
    QAccessibleValueChangeEvent event(this, m_told);
    QAccessible::updateAccessibility(&event);
}

void ProgressBar::showEvent(QShowEvent *event)
{
    // A new load starts from nothing.
    m_told = 0;
    m_sinceTold.invalidate();
    QWidget::showEvent(event);
}

void ProgressBar::hideEvent(QHideEvent *event)
{
    tellPending();
    QWidget::hideEvent(event);
}

void ProgressBar::valueShown()
{
    // repaint() paints and flushes to the screen at once, without an event
    // loop; update() only marks the bar for the next paint.
    if (isVisible() && (!m_sinceRepaint.isValid() || m_sinceRepaint.elapsed() >= RepaintInterval)) {
        m_sinceRepaint.start();
        repaint();
    } else {
        update();
    }
}

int ProgressBar::filledWidth() const
{
    const int inner = std::max(width() - 2, 0);
    if (m_max <= 0 || m_value <= 0)
        return 0;
    return int(qint64(inner) * m_value / m_max);
}

void ProgressBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect frame = rect();
    painter.fillRect(frame, Trough);
    qDrawShadePanel(&painter, frame, palette(), true, 1, nullptr);

    const QRect inner = frame.adjusted(1, 1, -1, -1);
    const int filled = filledWidth();
    if (filled <= 0 || inner.height() <= 0)
        return;
    // Blocks as the classic bar draws them, a little wider than high.
    const QRect bar(inner.left() + 1, inner.top() + 1, filled - 1, inner.height() - 2);
    const int blockWidth = std::max(2, bar.height() * 2 / 3 + 1);
    painter.setClipRect(bar);
    for (int x = bar.left(); x <= bar.right(); x += blockWidth + BlockGap)
        painter.fillRect(QRect(x, bar.top(), blockWidth, bar.height()), Fill);
}
