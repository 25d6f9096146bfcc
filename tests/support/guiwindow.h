#pragma once

// The real window on a fresh copy of a catalogue fixture, shown and made
// active, with the warm-up move over its bare surface that the offscreen
// platform needs before it hands on moves; driven as a person drives it:
// the pointer goes to a control before it clicks there, and every click or
// key waits until the window has done what it started.

#include "app/Menu.h"
#include "support/guisupport.h"
#include "support/testsupport.h"

#include <QtTest>

#include <memory>

namespace testsupport {

// The window on whatever catalogue is in use, shown and driven.
class ShownWindow
{
public:
    static constexpr QPoint BareSurface{560, 480};

    ShownWindow() : m_menu(std::make_unique<Menu>())
    {
        m_menu->show();
        if (!QTest::qWaitForWindowExposed(m_menu.get()))
            qWarning("window not exposed");
        m_menu->activateWindow();
        if (!QTest::qWaitForWindowActive(m_menu.get()))
            qWarning("window not active");
        QTest::mouseMove(window(), BareSurface);
    }

    Menu &menu() { return *m_menu; }
    MenuControls &c() { return m_menu->controls(); }
    QWindow *window() { return m_menu->windowHandle(); }

    QPoint centreOf(const QWidget *w) const { return w->mapTo(m_menu.get(), w->rect().center()); }
    void moveTo(const QPoint &pos) { QTest::mouseMove(window(), pos); }
    void moveTo(const QWidget *w) { moveTo(centreOf(w)); }

    // A click at pos, where the pointer already is.
    void clickHere(const QPoint &pos)
    {
        QTest::mouseClick(window(), Qt::LeftButton, {}, pos);
        settle();
    }
    void click(const QPoint &pos)
    {
        moveTo(pos);
        clickHere(pos);
    }
    void click(const QWidget *w) { click(centreOf(w)); }

    // A key pressed and released in the window, reaching the control that
    // has the focus.
    void key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::keyClick(window(), Qt::Key(key), mods);
        settle();
    }

private:
    std::unique_ptr<Menu> m_menu;
};

// A fresh copy of a catalogue fixture, made the application folder before
// the window that reads it is made.
class CatalogueCopy
{
protected:
    explicit CatalogueCopy(const QString &fixture) : m_catalogue(fixture) {}
    Catalogue m_catalogue;
};

// The window on a fresh copy of a catalogue fixture.
class GuiWindow : private CatalogueCopy, public ShownWindow
{
public:
    explicit GuiWindow(const QString &fixture) : CatalogueCopy(fixture)
    {
        menu().setCatalogue(m_catalogue.value());
    }
    const Catalogue &catalogue() const { return m_catalogue; }
};

} // namespace testsupport
