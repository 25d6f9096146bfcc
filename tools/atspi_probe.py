#!/usr/bin/python3
"""Drives the program through the desktop's accessibility bus (AT-SPI), the
way a screen reader does: finds the three medium tabs, presses "časopis"
through its action, presses the first menu entry, and waits for the section
table to show.

    tools/atspi_probe.py path/to/zorvik [--tree] [--during-work FOLDER | --keys]

Starts its own virtual display (xvfb-run), session bus (dbus-run-session)
and accessibility bus (at-spi-bus-launcher), and runs a copy of the program
with its Data folder in a temporary folder, so the counts it writes go
there. --tree prints the role and name of every showing object of the start
screen. Exits 0 when the table shows, 1 when a step fails, 77 (skipped)
when the bus cannot be started or a tool is missing.

--during-work FOLDER runs on the catalogue in FOLDER/Data (a large one, so
that a listing of the magazine takes seconds) and, while that listing runs,
toggles the "cd" option, sets the search box's text and presses the "cd"
tab through the bus: each must wait until the listing is done, whose rows
are then the magazine's.

--keys walks the window with the keyboard alone, as a screen reader's user
does (Tab to "cd", Enter, Tab to the first entry, Enter, then Ctrl+F, type
"Doom", Enter), and prints what the bus tells: each focused object's role
and name as it is reached, the selected tab, the table's name and count, and
the announcements (a notification object that shows). It fails unless every
Tab reaches an object, the tab "cd" is selected, the table is named by its
path line (the count is one label, not repeated by the table), and the
choice, each opening and the search are announced once, with the count the
window shows. It goes on as a blind
user does and checks what the reader is told: a digit pressed in the table
keeps the focus in it, the search box is named "Hledaný text" after an empty
Enter too, the option buttons are the group "Médium", the tabs tell their
keys, an empty search, a listing, Escape from the search screen (the focus
goes to the current medium's tab), both panels (each takes the focus
from its key, their texts reachable as showing objects, the focus on the
panel's letter after Escape), each announcement's text without the
signs a reader speaks (":", ">"), and that no hidden object is reachable
from the window or heard of (a tool that read a hidden object's states would
keep it not visible after it shows).
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

SKIP = 77
BUS_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
STEP_SECONDS = 15


def skip(why):
    print("atspi_probe: skipped: " + why)
    sys.exit(SKIP)


def outer(program, args):
    """Starts the display and the session bus, and runs the inner part there."""
    tools = ("xvfb-run", "dbus-run-session", "dbus-send") + (("xdotool",) if "--keys" in args else ())
    for tool in tools:
        if shutil.which(tool) is None:
            skip(tool + " is not installed")
    if not os.access(BUS_LAUNCHER, os.X_OK):
        skip(BUS_LAUNCHER + " is not installed (Debian package at-spi2-core)")
    try:
        import pyatspi  # noqa: F401
    except ImportError:
        skip("pyatspi is not installed (Debian package python3-pyatspi)")
    env = dict(os.environ)
    for key in ("DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS", "DISPLAY", "WAYLAND_DISPLAY"):
        env.pop(key, None)
    cmd = ["xvfb-run", "-a", "-s", "-screen 0 1024x768x24", "dbus-run-session", "--",
           sys.executable, os.path.abspath(__file__), "--inner", program] + args
    try:
        return subprocess.run(cmd, env=env, timeout=120).returncode
    except subprocess.TimeoutExpired:
        print("atspi_probe: FAILED: no result within 120 seconds")
        return 1


def showing(obj):
    import pyatspi
    return obj.getState().contains(pyatspi.STATE_SHOWING)


def descendants(obj):
    """Every object under obj, not descending into tables (their cells)."""
    import pyatspi
    stack = [obj]
    while stack:
        node = stack.pop()
        yield node
        if node.getRole() == pyatspi.ROLE_TABLE:
            continue
        for i in range(node.childCount - 1, -1, -1):
            child = node.getChildAtIndex(i)
            if child is not None:
                stack.append(child)


def wait_for(what, find):
    """Calls find() until it gives something, taking in the bus's events."""
    from gi.repository import GLib
    deadline = time.monotonic() + STEP_SECONDS
    while time.monotonic() < deadline:
        context = GLib.MainContext.default()
        while context.pending():
            context.iteration(False)
        try:
            found = find()
        except Exception:  # an object that went away meanwhile
            found = None
        if found:
            return found
        time.sleep(0.1)
    raise RuntimeError("not found within %d seconds: %s" % (STEP_SECONDS, what))


def bus_address():
    """The accessibility bus's address, once at-spi-bus-launcher serves it."""
    reply = subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus",
                            "/org/a11y/bus", "org.a11y.Bus.GetAddress"],
                           capture_output=True, text=True)
    return reply.returncode == 0 and "unix:" in reply.stdout


def items(n):
    """1 položka, 3 položky, 24 položek."""
    return "%d %s" % (n, "položka" if n == 1 else "položky" if 2 <= n <= 4 else "položek")


def clean(text):
    """A text composed for the reader has none of the signs it speaks."""
    for sign in (":", ">", "/", "!"):
        if sign in text:
            raise RuntimeError("%r has %r, which a reader speaks" % (text, sign))


def press(obj):
    action = obj.queryAction()
    names = [action.getName(i).lower() for i in range(action.nActions)]
    action.doAction(names.index("press") if "press" in names else 0)


def inner(program, args):
    import pyatspi

    folder = tempfile.mkdtemp(prefix="zorvik-atspi-")
    launcher = app_process = None
    try:
        launcher = subprocess.Popen([BUS_LAUNCHER, "--launch-immediately"],
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            wait_for("the accessibility bus", bus_address)
        except RuntimeError:
            skip("the accessibility bus could not be started")
        desktop = pyatspi.Registry.getDesktop(0)

        copy = os.path.join(folder, os.path.basename(program))
        shutil.copy2(program, copy)
        data = os.path.join(os.path.dirname(os.path.abspath(program)), "Data")
        if "--during-work" in args:
            data = os.path.join(args[args.index("--during-work") + 1], "Data")
        shutil.copytree(data, os.path.join(folder, "Data"))
        env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb")
        app_process = subprocess.Popen([copy], cwd=folder, env=env)

        def application():
            for i in range(desktop.childCount):
                app = desktop.getChildAtIndex(i)
                if app is not None and app.name == os.path.basename(copy):
                    return app
            return None

        def showing_with(role):
            app = application()
            if app is None:
                return []
            app.clearCache()
            return [o for o in descendants(app) if o.getRole() == role and showing(o)]

        tabs = wait_for("three page tabs", lambda: (lambda t: t if len(t) == 3 else None)(
            showing_with(pyatspi.ROLE_PAGE_TAB)))
        print("tabs:", ", ".join(t.name for t in tabs))
        if "--tree" in args:
            print("start screen, showing objects:")
            for o in descendants(application()):
                if showing(o):
                    print("  %-14s %s" % (o.getRoleName(), repr(o.name)))
        if sorted(t.name for t in tabs) != sorted(["časopis", "cd", "dvd"]):
            raise RuntimeError("the tabs are not časopis, cd, dvd")

        if "--during-work" in args:
            return during_work(showing_with, tabs)
        if "--keys" in args:
            return keys_walk(application, showing_with, tabs)

        press(next(t for t in tabs if t.name == "časopis"))
        fixed = {"Informace", "Nápověda", "Hledat"}
        entries = wait_for("the menu entries", lambda: [
            b for b in showing_with(pyatspi.ROLE_PUSH_BUTTON) if b.name not in fixed])
        print("menu entries:", ", ".join(e.name for e in entries))
        if not any(t.name == "časopis" for t in showing_with(pyatspi.ROLE_PAGE_TAB)):
            raise RuntimeError("the tabs went away")

        # The top entry: the objects come in the window's stacking order.
        entry = min(entries, key=lambda e: e.queryComponent().getExtents(pyatspi.DESKTOP_COORDS).y)
        press(entry)
        table = wait_for("the section table", lambda: next(
            (t for t in showing_with(pyatspi.ROLE_TABLE) if t.queryTable().nRows > 0), None))
        t = table.queryTable()
        print("section table after pressing %r: %d rows, %d columns" % (entry.name, t.nRows, t.nColumns))
        first = [t.getAccessibleAt(0, c).name for c in range(t.nColumns)]
        print("first row:", " | ".join(first))
        print("atspi_probe: OK")
        return 0
    except RuntimeError as error:
        print("atspi_probe: FAILED: %s" % error)
        return 1
    finally:
        for process in (app_process, launcher):
            if process is not None:
                process.terminate()
                try:
                    process.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    process.kill()
        shutil.rmtree(folder, ignore_errors=True)


def during_work(showing_with, tabs):
    """The listing of the magazine, and a tool's changes while it runs."""
    import pyatspi
    press(wait_for("the search button", lambda: next(
        (b for b in showing_with(pyatspi.ROLE_PUSH_BUTTON) if b.name == "Hledat"), None)))
    box = wait_for("the search box", lambda: next(iter(showing_with(pyatspi.ROLE_TEXT)), None))
    options = wait_for("the option buttons", lambda: (lambda o: o if len(o) == 3 else None)(
        showing_with(pyatspi.ROLE_RADIO_BUTTON)))
    box.queryEditableText().setTextContents("*")
    subprocess.run(["xdotool", "key", "Return"], check=True)
    time.sleep(0.5)
    started = time.monotonic()
    cd = next(o for o in options if o.name == "cd")
    action = cd.queryAction()
    names = [action.getName(i).lower() for i in range(action.nActions)]
    action.doAction(names.index("toggle") if "toggle" in names else 0)
    box.queryEditableText().setTextContents("Doom")
    press(next(t for t in tabs if t.name == "cd"))
    answered = time.monotonic() - started
    during = (cd.getState().contains(pyatspi.STATE_CHECKED), box.queryText().getText(0, -1))
    print("during the listing (calls answered in %.2f s): cd checked %s, box %r" % (answered, *during))
    table = wait_for("the results table", lambda: next(
        (t for t in showing_with(pyatspi.ROLE_TABLE) if t.queryTable().nRows > 0), None))
    t = table.queryTable()
    after = (cd.getState().contains(pyatspi.STATE_CHECKED), box.queryText().getText(0, -1))
    sections = {t.getAccessibleAt(r, t.nColumns - 1).name for r in range(min(t.nRows, 50))}
    print("after the listing: %d rows, sections %s; cd checked %s, box %r" % (t.nRows, sorted(sections), *after))
    if during != (False, "*") or after != (True, "Doom") or "Recenze" not in sections:
        raise RuntimeError("the tool's changes did not wait for the listing")
    print("atspi_probe: OK")
    return 0


def keys_walk(application, showing_with, tabs):
    """The keyboard walk of a screen reader's user, heard on the bus."""
    import pyatspi
    from gi.repository import GLib

    heard = []
    from_hidden = []

    def listen(event):
        try:
            role, name = event.source.getRoleName(), event.source.name
        except Exception:  # an object that went away meanwhile
            return
        # The bridge unfocuses the control that had the focus after it hid;
        # every tool has read that one while it showed and had the focus.
        # A control that showed may have hidden again before its showing is
        # heard here (the bar of a short opening).
        unfocused = event.type.startswith("object:state-changed:focused") and not event.detail1
        shown = event.type.startswith("object:state-changed:showing") and event.detail1
        try:
            if not showing(event.source) and not unfocused and not shown:
                from_hidden.append("%s %s %r" % (event.type, role, name))
        except Exception:
            pass
        if event.type.startswith("object:state-changed:focused") and event.detail1:
            heard.append(("focus", role, name))
        elif event.type.startswith("object:state-changed:selected") or \
                event.type.startswith("object:state-changed:checked"):
            heard.append(("%s=%d" % (event.type.split(":")[2], event.detail1), role, name))
        elif event.type.startswith("object:state-changed:showing") and event.detail1 and \
                event.source.getRole() == pyatspi.ROLE_NOTIFICATION:
            heard.append(("announcement", role, name))

    pyatspi.Registry.registerEventListener(listen, "object:state-changed:focused",
                                           "object:state-changed:selected", "object:state-changed:checked",
                                           "object:state-changed:showing", "object:property-change:accessible-name",
                                           "object:property-change:accessible-description")

    def pump(seconds):
        deadline = time.monotonic() + seconds
        context = GLib.MainContext.default()
        while time.monotonic() < deadline:
            while context.pending():
                context.iteration(False)
            time.sleep(0.05)

    window = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "Zorvik"],
                            capture_output=True, text=True).stdout.split()
    if not window:
        raise RuntimeError("the window is not on the display")
    subprocess.run(["xdotool", "windowfocus", "--sync", window[0]], check=False)
    pump(0.5)
    print("window active:", "; ".join("%s %s %r" % h for h in heard) or "(nothing heard)")
    heard.clear()

    def key(*names):
        for name in names:
            subprocess.run(["xdotool", "key", "--window", window[0], name], check=True)
            pump(0.4)
            print("  key %-10s" % name, "; ".join("%s %s %r" % h for h in heard) or "(nothing heard)")
            del printed[:]
            printed.extend(heard)
            heard.clear()

    printed = []
    transcript = []

    def record():
        transcript.extend(printed)

    print("keyboard walk:")
    key("Tab")
    record()
    key("Tab")
    record()
    if not transcript or transcript[-1][1:] != ("page tab", "cd"):
        raise RuntimeError("two Tabs did not reach the tab cd: %r" % transcript)
    key("Return")
    record()
    selected = [t.name for t in showing_with(pyatspi.ROLE_PAGE_TAB)
                if t.getState().contains(pyatspi.STATE_SELECTED)]
    print("selected tab:", ", ".join(selected) or "none")
    if selected != ["cd"]:
        raise RuntimeError("the tab cd is not selected")
    key("Tab")  # from "cd": "dvd", then the first entry
    record()
    key("Tab")
    record()
    if transcript[-1][1] != "push button":
        raise RuntimeError("Tab did not reach a menu entry: %r" % (transcript[-1],))
    entry = transcript[-1][2]
    key("Return")
    record()
    table = wait_for("the section table", lambda: next(
        (t for t in showing_with(pyatspi.ROLE_TABLE) if t.queryTable().nRows > 0), None))
    pump(0.5)
    heard_now = list(heard)
    heard.clear()
    transcript.extend(heard_now)
    print("section table after %r: name %r, description %r, %d rows" % (
        entry, table.name, table.description, table.queryTable().nRows))
    # The count is announced and read from its label: the table repeats it
    # not (a reader tells a table's rows itself).
    count_label = [o.name for o in showing_with(pyatspi.ROLE_LABEL) if o.name.startswith("Celkem položek ")]
    print("count label:", count_label)
    if not table.name.endswith(entry) or table.description or \
            count_label != ["Celkem položek %d" % table.queryTable().nRows]:
        raise RuntimeError("the table is not named by its path, or the count is not one label")
    clean(table.name)
    checked = [e.name for e in showing_with(pyatspi.ROLE_PUSH_BUTTON)
               if e.getState().contains(pyatspi.STATE_CHECKED)]
    print("checked entry:", ", ".join(checked) or "none")
    opening = [h[2] for h in transcript if h[0] == "announcement"]
    count = table.queryTable().nRows
    told = [table.name + ", " + items(count)]
    entries = [e for e in showing_with(pyatspi.ROLE_PUSH_BUTTON) if e.name not in ("Informace", "Nápověda", "Hledat")]
    chosen = "cd, " + items(len(entries)) + " nabídky"
    print("announced:", opening)
    if opening != [chosen] + told:
        raise RuntimeError("the choice and the opening were not announced once each as %r: %r"
                           % ([chosen] + told, opening))

    # The tabs tell their keys.
    for tab, key_name in (("časopis", "F2"), ("cd", "F3"), ("dvd", "F4")):
        t = next(t for t in showing_with(pyatspi.ROLE_PAGE_TAB) if t.name == tab)
        binding = t.queryAction().getKeyBinding(0)
        if key_name not in binding.split(";"):
            raise RuntimeError("the tab %s does not tell its key %s: %r" % (tab, key_name, binding))

    # A digit pressed in the table opens that entry: the focus stays in the
    # table, which shows the new section.
    for _ in range(25):
        key("Tab")
        if printed and printed[-1][0] == "focus" and printed[-1][1] in ("table", "table cell"):
            break
    if not printed or printed[-1][1] not in ("table", "table cell"):
        raise RuntimeError("Tab did not reach the table")
    heard.clear()
    key("2")
    table = wait_for("the second section", lambda: next(
        (t for t in showing_with(pyatspi.ROLE_TABLE) if t.name != told[0].rsplit(",", 1)[0]
         and t.queryTable().nRows > 0), None))
    pump(1.0)
    after_digit = printed + heard
    heard.clear()
    moved = [h for h in after_digit if h[0] == "focus" and h[1] not in ("table", "table cell")]
    print("after 2 in the table:", after_digit)
    if moved:
        raise RuntimeError("the focus left the table: %r" % moved)
    second = [h[2] for h in after_digit if h[0] == "announcement"]
    if second != [table.name + ", " + items(table.queryTable().nRows)]:
        raise RuntimeError("the second opening was not announced once: %r" % second)
    transcript.clear()

    key("ctrl+f")
    record()
    subprocess.run(["xdotool", "type", "--window", window[0], "--delay", "50", "Doom"], check=True)
    pump(0.3)
    heard.clear()
    key("Return")
    record()
    results = wait_for("the results table", lambda: next(
        (t for t in showing_with(pyatspi.ROLE_TABLE) if t.name == "Výsledky hledání"), None))
    pump(1.0)
    transcript.extend(heard)
    print("results table: name %r, description %r, %d rows" % (
        results.name, results.description, results.queryTable().nRows))
    announced = [h[2] for h in transcript if h[0] == "announcement"]
    print("announcements:", announced)
    rows = results.queryTable().nRows
    found = ("Nalezena " if rows == 1 else "Nalezeny " if 2 <= rows <= 4 else "Nalezeno ") + items(rows) + " v časopise"
    count_label = [o.name for o in showing_with(pyatspi.ROLE_LABEL) if o.name.startswith("Nalezeno položek ")]
    if announced != [found] or results.description or count_label != ["Nalezeno položek %d" % rows]:
        raise RuntimeError("the search was not announced once as %r, or its count is not one label" % found)
    # The same search again: told again, once.
    heard.clear()
    key("Return")
    pump(1.0)
    again = [h[2] for h in printed + heard if h[0] == "announcement"]
    print("the same search again, announcements:", again)
    if again != [found]:
        raise RuntimeError("the search again was not announced once")

    box = next(iter(showing_with(pyatspi.ROLE_TEXT)))
    options = showing_with(pyatspi.ROLE_RADIO_BUTTON)
    groups = set()
    for option in options:
        for relation in option.getRelationSet():
            if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
                groups.add(relation.getTarget(0).name)
    print("option buttons: %s, labelled by %s" % ([o.name for o in options], sorted(groups)))
    if groups != {"Médium"}:
        raise RuntimeError("the option buttons are not the group Médium")

    def step(name, keys, expect, focused=None):
        """Keys, then the announcements heard must be expect; focused: the
        (role, name) the focus must have moved to, or None for no move."""
        heard.clear()
        for k in keys:
            if k.startswith("type:"):
                subprocess.run(["xdotool", "type", "--window", window[0], "--delay", "50", k[5:]], check=True)
                pump(0.3)
            else:
                key(k)
        pump(1.0)
        got = printed + heard
        heard.clear()
        said = [h[2] for h in got if h[0] == "announcement"]
        moves = [h[1:] for h in got if h[0] == "focus"]
        print("%s: announced %r, focus %r, box %r" % (name, said, moves, box.name))
        if said != expect:
            raise RuntimeError("%s: announced %r, not %r" % (name, said, expect))
        for text in said:
            clean(text)
        if focused is None and moves:
            raise RuntimeError("%s: the focus moved to %r" % (name, moves))
        if focused is not None and (not moves or moves[-1] != focused):
            raise RuntimeError("%s: the focus went to %r, not %r" % (name, moves, focused))
        if box.name != "Hledaný text":
            raise RuntimeError("%s: the search box is named %r" % (name, box.name))
        hidden = [o for o in descendants(application()) if not showing(o) and o.getRole() != pyatspi.ROLE_APPLICATION]
        if hidden:
            raise RuntimeError("%s: hidden objects are reachable: %r" % (
                name, [(o.getRoleName(), o.name) for o in hidden[:5]]))
        return got

    step("an empty search", ["ctrl+a", "BackSpace", "Return"], ["Zadejte hledaný text"])
    heard.clear()
    subprocess.run(["xdotool", "type", "--window", window[0], "--delay", "50", "*"], check=True)
    pump(0.3)
    key("Return")
    listed = wait_for("the listing", lambda: next(
        (t for t in showing_with(pyatspi.ROLE_TABLE) if t.name == "Výsledky hledání"
         and t.queryTable().nRows > 0), None))
    pump(1.0)
    said = [h[2] for h in printed + heard if h[0] == "announcement"]
    print("a listing: announced %r" % said)
    if said != ["Celkem " + items(listed.queryTable().nRows) + " v časopise"]:
        raise RuntimeError("the listing was not announced once with its count and medium: %r" % said)
    step("Escape from the search screen", ["Escape"], ["Hledání zavřeno"], ("page tab", "cd"))

    def panel(name):
        found = [o for o in showing_with(pyatspi.ROLE_PANEL) if o.name == name]
        if not found:
            raise RuntimeError("no panel %s shows" % name)
        texts = [o.name for o in descendants(found[0]) if o.getRole() == pyatspi.ROLE_LABEL]
        states = found[0].getState()
        print("panel %s: showing %s, visible %s, %d texts, description %r..." % (
            name, states.contains(pyatspi.STATE_SHOWING), states.contains(pyatspi.STATE_VISIBLE),
            len(texts), found[0].description[:40]))
        if not states.contains(pyatspi.STATE_VISIBLE) or len(texts) < 5:
            raise RuntimeError("the panel %s is not readable" % name)
        return texts

    # A panel shown by a key takes the focus, and the reader reads it.
    step("F1", ["F1"], [], ("panel", "Nápověda"))
    if not any("*" in t for t in panel("Nápověda")):
        raise RuntimeError("the help panel does not explain *")
    step("Alt+I", ["alt+i"], [], ("panel", "Informace"))
    panel("Informace")
    step("Tab to the web address", ["Tab"], [], ("link", "www.zorvik.cz"))
    step("Escape from the information panel", ["Escape"], ["Informace zavřeny"], ("push button", "Informace"))
    step("F1 again", ["F1"], [], ("panel", "Nápověda"))
    step("Escape from the help panel", ["Escape"], ["Nápověda zavřena"], ("push button", "Nápověda"))
    if from_hidden:
        raise RuntimeError("heard of hidden objects: %r" % from_hidden[:5])
    print("atspi_probe: OK")
    return 0


def main():
    argv = sys.argv[1:]
    if argv and argv[0] == "--inner":
        sys.exit(inner(argv[1], argv[2:]))
    if not argv or argv[0].startswith("-"):
        print(__doc__)
        sys.exit(2)
    sys.exit(outer(argv[0], argv[1:]))


if __name__ == "__main__":
    main()
