#pragma once

#include "controls/controls.h"
#include "state/WindowState.h"

#include <QWidget>

#include <functional>

// The program's one window: every control of the catalogue browser lies on
// it, and its event handlers are the program's only entries.
class Menu : public QWidget
{
    Q_OBJECT

public:
    explicit Menu(QWidget *parent = nullptr);

    MenuControls &controls() { return m_c; }

    // What the window shows, and the one way to change it: the state is
    // kept and shown on the controls. rowsIn, if given, puts rows into the
    // tables once they are laid out for them, before they show.
    const WindowState &state() const { return m_state; }
    void apply(const WindowState &state, const std::function<void()> &rowsIn = {});
    const BrowseState &browseState() const { return m_state.browse; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void buildControls();
    void connectHandlers();

    MenuControls m_c;
    WindowState m_state;
    QPixmap m_background;
    bool m_applying = false;
};
