#pragma once

#include <QElapsedTimer>
#include <QTimer>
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

    // Tells assistive tools at once of a value that waits to be told.
    void tellPending();

    // The value last told to assistive tools: the progress of the load that
    // runs or that ran last, kept when the bar is reset to 0 at its end.
    int toldValue() const { return m_told; }

    static constexpr int RepaintInterval = 50;
    // Assistive tools hear of the value at most this often while it grows,
    // and once more of the last value a load reached.
    static constexpr int TellInterval = 250;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void valueShown();
    void tell();

    int m_max = 100;
    int m_value = 0;
    QElapsedTimer m_sinceRepaint;
    int m_told = 0;
    QElapsedTimer m_sinceTold;
    QTimer m_tellLater;
};
