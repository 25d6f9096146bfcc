#pragma once

#include <QObject>
#include <QPointer>

#include <deque>
#include <functional>
#include <memory>

class QEvent;
class QKeyEvent;
class QWidget;
class QWindow;

// The window's input while a long work runs. The window handles no input
// then: mouse, key and wheel input given to it is held and handed on
// through the event loop once the work is done, one item after another in
// the order it came; input that comes while held items are still being
// handed on waits behind them. Calls put off with whenIdle() (a press
// action of an assistive tool, a handler reached by a move that a shown or
// hidden control makes) wait in the same queue. Only the window the gate
// belongs to is held back; other windows are not.
//
// The keys that mean something during the work are read as they come:
// Stop (Escape) and Quit (Ctrl+Q) are told to the gate's owner at once and
// never held; a key that acts Once (Ctrl+O: a dialog) is held the first
// time it is pressed and its later presses are dropped, so that it acts
// once after the work. A request to close the window (the window
// manager's, or Quit) is told to the owner and drops everything held: the
// window closes at once.
class InputGate : public QObject
{
public:
    // What a key does while the gate holds input.
    enum class Key {
        Other, // held and handed on after the work
        Stop,  // stops the work
        Quit,  // closes the window
        Once,  // held once, and its later presses dropped until it is handed on
    };
    using Keys = std::function<Key(const QKeyEvent &)>;

    // What the gate tells its owner, on the window's thread.
    struct Owner
    {
        std::function<bool()> working; // input is held while this is true
        std::function<void()> stop;    // Stop was pressed
        std::function<void()> closing; // the window is asked to close
        // A Once key was held (not its later presses): the window may say
        // that it acts after the work.
        std::function<void(const QKeyEvent &)> heldOnce;
    };

    InputGate(QWidget *window, Owner owner);
    ~InputGate() override;

    void setKeys(Keys keys, std::function<void(const QKeyEvent &)> heldOnce);

    // Starts holding input given to the window (called as a work starts;
    // the window's native window may have changed since the last one).
    void hold();

    // True when no work runs and nothing held waits to be handed on. The
    // item being handed on runs as if nothing waited: what it starts or puts
    // off comes before the items held behind it.
    bool idle() const;

    // Runs fn now when idle(); otherwise queues it behind the input held,
    // to run as long as context lives.
    void whenIdle(QObject *context, std::function<void()> fn);

    // Hands what is held on through the event loop, one item at a time,
    // oldest first, while no work runs: one that starts a new work has the
    // rest wait behind it.
    void handOn();

    // Drops everything held (the window closes).
    void drop();

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    // Input held back, or a call put off. An event is kept as the values it
    // was made of and made again when it is handed on: the points of a
    // pointer event share their data with the device's state, which Qt goes
    // on changing as later events come, so a copy made early would move
    // with the pointer.
    struct Held
    {
        QPointer<QObject> target;
        std::function<std::unique_ptr<QEvent>()> event; // empty for a call
        std::function<void()> call;
        bool once = false; // the press of a Once key
    };

    void handOnNext();

    QPointer<QWidget> m_window;
    Owner m_owner;
    Keys m_keys;
    std::function<void(const QKeyEvent &)> m_heldOnce;
    QPointer<QWindow> m_gated;
    std::deque<Held> m_held;
    bool m_handing = false;    // the next held item is posted
    bool m_delivering = false; // a held item is being handed on
};
