#pragma once

#include <QElapsedTimer>
#include <QWidget>

// A progress bar in a sunken frame, filled in proportion to Value / Max.
// Minimum 0, maximum 100 and value 0 at start.
//
// Loads run inside one event handler and handle no input meanwhile, so the
// bar repaints itself at once when its value changes, at most every
// RepaintInterval milliseconds; other changes wait for the next update.
class ProgressBar : public QWidget
{
    Q_OBJECT

public:
    explicit ProgressBar(QWidget *parent = nullptr);

    // 0 is allowed and leaves the bar empty; below 0 counts as 0. The value
    // is clamped to the new maximum.
    int Max() const { return m_max; }
    void setMax(int m);

    // Clamped to 0 .. Max.
    int Value() const { return m_value; }
    void setValue(int v);

    // Width in pixels of the filled part inside the frame.
    int filledWidth() const;

    static constexpr int RepaintInterval = 50;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void valueShown();

    int m_max = 100;
    int m_value = 0;
    QElapsedTimer m_sinceRepaint;
};
