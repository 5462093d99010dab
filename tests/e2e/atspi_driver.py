"""Drives the real brimvale program as a user or a screen reader would: through the
accessibility tree (AT-SPI) and real key and pointer events (XTest, by xdotool).

Runs inside an X display and a private D-Bus session with the accessibility bus; see
run-e2e.sh.
"""

import os
import shutil
import signal
import subprocess
import time

import pyatspi

# Bounded waits: generous for a loaded CI machine, short enough to fail in time.
DEFAULT_TIMEOUT = 20.0
POLL_INTERVAL = 0.1


class E2EError(AssertionError):
    pass


def wait_for(condition, what, timeout=DEFAULT_TIMEOUT):
    """Polls `condition` until it returns something true, and returns that."""
    deadline = time.monotonic() + timeout
    last_error = None
    while time.monotonic() < deadline:
        try:
            value = condition()
            if value:
                return value
        except Exception as error:  # the tree changes under our feet
            last_error = error
        time.sleep(POLL_INTERVAL)
    detail = f" (last error: {last_error})" if last_error else ""
    raise E2EError(f"timed out after {timeout:.0f} s waiting for {what}{detail}")


def role_of(node):
    return node.getRoleName()


def has_state(node, state):
    return node.getState().contains(state)


def safe(function, default=None):
    try:
        return function()
    except Exception:
        return default


def walk(node, out=None):
    out = [] if out is None else out
    out.append(node)
    for index in range(safe(lambda: node.childCount, 0)):
        child = safe(lambda: node.getChildAtIndex(index))
        if child is not None:
            walk(child, out)
    return out


def xdotool(*arguments):
    subprocess.run(["xdotool", *arguments], check=True, timeout=10)


class Brimvale:
    """One run of the program over a home folder of its own."""

    def __init__(self, binary, home, log_path, extra_env=None):
        self.binary = binary
        self.home = home
        self.log_path = log_path
        self.extra_env = extra_env or {}
        self.process = None
        self.app = None
        self.window_id = None

    # --- life -------------------------------------------------------------------------

    def start(self):
        env = {
            key: value
            for key, value in os.environ.items()
            if key not in ("APP_SANDBOX_CONTAINER_ID", "XDG_DATA_HOME", "QT_QPA_PLATFORM")
        }
        env.update(
            {
                "HOME": self.home,
                "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
                "QT_QPA_PLATFORM": "xcb",
                "QT_QUICK_BACKEND": "software",
                "LC_ALL": "C.UTF-8",
            }
        )
        env.update(self.extra_env)
        self.log = open(self.log_path, "wb")
        self.process = subprocess.Popen(
            [self.binary], env=env, stdout=self.log, stderr=subprocess.STDOUT,
            stdin=subprocess.DEVNULL, start_new_session=True,
        )
        self.started_at = time.monotonic()
        return self

    def wait_until_shown(self, timeout=DEFAULT_TIMEOUT):
        """The mapped X window titled "Brimvale" and the application in the AT-SPI tree."""
        def mapped():
            self.check_running()
            found = subprocess.run(
                ["xdotool", "search", "--onlyvisible", "--name", "^Brimvale$"],
                capture_output=True, text=True, timeout=10,
            ).stdout.split()
            return found[0] if found else None

        self.window_id = wait_for(mapped, "the mapped window titled Brimvale", timeout)
        mapped_after = time.monotonic() - self.started_at
        self.app = wait_for(self.find_application, "the application on the accessibility bus")
        wait_for(lambda: self.frame() is not None, "the window's frame")
        return mapped_after

    def find_application(self):
        desktop = pyatspi.Registry.getDesktop(0)
        for index in range(desktop.childCount):
            app = safe(lambda: desktop.getChildAtIndex(index))
            if app is not None and safe(lambda: app.get_process_id()) == self.process.pid:
                return app
        return None

    def check_running(self):
        if self.process.poll() is not None:
            raise E2EError(f"brimvale exited with status {self.process.returncode}")

    def stop(self):
        if self.process and self.process.poll() is None:
            os.killpg(self.process.pid, signal.SIGKILL)
            self.process.wait(timeout=10)
        if getattr(self, "log", None):
            self.log.close()

    def screenshot(self, path):
        """The window as it is shown now, as a PNG."""
        target = self.window_id or "root"
        subprocess.run(["import", "-window", target, path], check=False, timeout=30,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    # --- reading the tree -------------------------------------------------------------

    def frame(self):
        app = self.app or self.find_application()
        if app is None:
            return None
        for index in range(app.childCount):
            child = app.getChildAtIndex(index)
            if child is not None and role_of(child) == "frame":
                return child
        return None

    def nodes(self, within=None):
        return walk(within or self.frame())

    def find_all(self, role=None, name=None, within=None, showing=False, where=None):
        found = []
        for node in self.nodes(within):
            if role is not None and safe(lambda: role_of(node)) != role:
                continue
            if name is not None:
                node_name = safe(lambda: node.name, "")
                if callable(name):
                    if not name(node_name):
                        continue
                elif node_name != name:
                    continue
            if showing and not safe(lambda: has_state(node, pyatspi.STATE_SHOWING), False):
                continue
            if where is not None and not safe(lambda: where(node), False):
                continue
            found.append(node)
        return found

    def find(self, role=None, name=None, within=None, showing=False, where=None):
        found = self.find_all(role, name, within, showing, where)
        return found[0] if found else None

    def wait_find(self, role=None, name=None, within=None, showing=False, where=None,
                  timeout=DEFAULT_TIMEOUT):
        self.check_running()
        return wait_for(lambda: self.find(role, name, within, showing, where),
                        f"a {role or 'node'} named {name!r}", timeout)

    def wait_gone(self, role=None, name=None, within=None, timeout=DEFAULT_TIMEOUT):
        wait_for(lambda: self.find(role, name, within) is None,
                 f"the {role or 'node'} named {name!r} to go", timeout)

    def list_item(self, starts_with, within=None, timeout=DEFAULT_TIMEOUT):
        """The row whose accessible name starts with the given title (rows are named
        after their title and size)."""
        return self.wait_find(
            "list item", lambda text: text == starts_with or text.startswith(starts_with + ", "),
            within=within, timeout=timeout)

    def child(self, node, role, name=None):
        for candidate in walk(node)[1:]:
            if safe(lambda: role_of(candidate)) != role:
                continue
            candidate_name = safe(lambda: candidate.name)
            if name is None or (name(candidate_name) if callable(name) else candidate_name == name):
                return candidate
        raise E2EError(f"no {role} named {name!r} in {safe(lambda: node.name)!r}")

    def wait_notification(self, predicate, what, timeout=DEFAULT_TIMEOUT):
        """Waits for a showing notification (what a screen reader speaks without a focus
        move) whose name matches, and returns its name."""
        def found():
            for node in self.find_all("notification", showing=True):
                if predicate(self.name(node)):
                    return self.name(node)
            return None
        return wait_for(found, f"a notification {what}", timeout)

    def program_output(self):
        with open(self.log_path, "rb") as handle:
            return handle.read().decode("utf-8", "replace")

    def focused(self):
        """The deepest focused node: Qt also marks the focused control's ancestors."""
        found = None
        for node in self.nodes():
            if safe(lambda: role_of(node)) in ("frame", "application"):
                continue
            if safe(lambda: has_state(node, pyatspi.STATE_FOCUSED), False):
                found = node
        return found

    @staticmethod
    def focus_key(node):
        if node is None:
            return None
        extents = safe(lambda: tuple(node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)))
        return (safe(lambda: role_of(node)), safe(lambda: node.name), extents)

    def moved_focus(self, before):
        node = self.focused()
        return node if node is not None and self.focus_key(node) != before else None

    @staticmethod
    def role(node):
        return safe(lambda: role_of(node), "")

    @staticmethod
    def name(node):
        return safe(lambda: node.name, "")

    @staticmethod
    def description(node):
        return safe(lambda: node.description, "")

    def inside_scrolled_area(self, node):
        """Whether a list or a scroll pane above the node clips it (it may lie outside
        that area while inside the window)."""
        x, y, w, h = self.extents(node)
        parent = safe(lambda: node.parent)
        while parent is not None and self.role(parent) not in ("frame", "application"):
            if self.role(parent) in ("list", "scroll pane", "table", "tree", "viewport"):
                px, py, pw, ph = self.extents(parent)
                if y < py or y + h > py + ph:
                    return True
            parent = safe(lambda: parent.parent)
        return False

    @staticmethod
    def is_showing(node):
        return has_state(node, pyatspi.STATE_SHOWING)

    @staticmethod
    def is_focusable(node):
        return has_state(node, pyatspi.STATE_FOCUSABLE)

    @staticmethod
    def extents(node):
        """Where the node lies on the screen; nothing for a node without an area."""
        return safe(lambda: tuple(node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)),
                    (0, 0, 0, 0))

    @staticmethod
    def value_range(node):
        """(minimum, maximum, step, current) of a node with the value interface."""
        value = node.queryValue()
        return (value.minimumValue, value.maximumValue, value.minimumIncrement,
                value.currentValue)

    @staticmethod
    def set_value(node, number):
        node.queryValue().currentValue = number

    @staticmethod
    def is_checked(node):
        return has_state(node, pyatspi.STATE_CHECKED)

    @staticmethod
    def is_selected(node):
        return has_state(node, pyatspi.STATE_SELECTED)

    @staticmethod
    def parent_name(node):
        parent = safe(lambda: node.parent)
        return safe(lambda: parent.name, "")

    # --- acting as a screen reader ----------------------------------------------------

    def act(self, node, *names):
        action = node.queryAction()
        available = [action.getName(index) for index in range(action.nActions)]
        for wanted in names:
            if wanted in available:
                action.doAction(available.index(wanted))
                return
        raise E2EError(f"{node.name!r} offers {available}, not {names}")

    def press(self, node):
        self.act(node, "Press")

    def toggle(self, node):
        self.act(node, "Toggle", "Press")

    # --- acting as a person -----------------------------------------------------------

    def click(self, node):
        x, y, width, height = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        if width <= 0 or height <= 0:
            raise E2EError(f"{node.name!r} has no area to click")
        xdotool("mousemove", "--sync", str(x + width // 2), str(y + height // 2))
        xdotool("click", "1")

    def park_pointer(self):
        # Without --sync, which waits for a motion that never comes when the pointer is
        # already parked there from an earlier case.
        xdotool("mousemove", "1279", "899")
        time.sleep(0.1)

    def key(self, *keys):
        xdotool("key", "--clearmodifiers", *keys)

    def wait_focused(self, name, timeout=DEFAULT_TIMEOUT):
        """Waits until the control named `name` has the keyboard focus, and returns it."""
        def named():
            node = self.focused()
            return node is not None and node.name == name
        wait_for(named, f"the focus on {name}", timeout=timeout)
        return self.focused()

    def tab_to(self, predicate, what, limit=250, backwards=False):
        """Presses Tab (or Shift+Tab) until the focused control matches, as a keyboard
        user listening to a screen reader would."""
        before = self.focus_key(self.focused())
        for _ in range(limit):
            self.check_running()
            self.key("shift+Tab" if backwards else "Tab")
            node = wait_for(lambda: self.moved_focus(before), "the focus to move", timeout=5)
            before = self.focus_key(node)
            if safe(lambda: predicate(node), False):
                return node
        raise E2EError(f"Tab never reached {what}")


def titled(title):
    """A name that is the title, or the title followed by the row's figures."""
    return lambda text: text == title or (text or "").startswith(title + ", ")


def fresh_dir(path):
    shutil.rmtree(path, ignore_errors=True)
    os.makedirs(path)
    return path
