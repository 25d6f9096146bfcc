#pragma once

#include "controls/controls.h"
#include "browse/browse.h"

#include <QWidget>

// The program's one window: every control of the catalogue browser lies on
// it, and its event handlers are the program's only entries.
class Menu : public QWidget
{
    Q_OBJECT

public:
    explicit Menu(QWidget *parent = nullptr);

    MenuControls &controls() { return m_c; }
    const BrowseState &browseState() const { return m_state; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    void bindControls();
    void connectHandlers();

    MenuControls m_c;
    BrowseState m_state;
    QPixmap m_background;
};
