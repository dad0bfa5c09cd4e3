#!/usr/bin/python3
"""Reads the program's window as a screen reader does, over AT-SPI (pyatspi).

  atspi_tree.py outline PID        prints the window's outline, one "role: name" a line
  atspi_tree.py tick PID           presses Space on the first result row and reports the
                                   tick cell's checked state before and after, and whether
                                   the change was announced

The outline leaves out the lists' rows and the window's unnamed scaffolding: what a user
moves between. Table cells are listed for the first result row only (its tick cell's role
shows there), a table's column headers under it.
"""
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

T_FIND = 30


def application(pid):
    deadline = time.time() + T_FIND
    while time.time() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            try:
                if app is not None and app.get_process_id() == pid:
                    return app
            except Exception:  # an application that left meanwhile
                continue
        time.sleep(0.3)
    sys.exit(f"atspi: no application with pid {pid} on the accessibility bus")


def main_window(app):
    for window in app:
        if window.name == "Fennaway":
            return window
    sys.exit("atspi: no window named Fennaway; the application has: "
             + ", ".join(f"{w.getRoleName()} {w.name!r}" for w in app))


def role_name(node):
    return node.getRoleName()


def outline(node, depth, out):
    role = role_name(node)
    if role in ("table", "tree table", "list"):
        out.append(f"{'  ' * depth}{role}: {node.name}")
        table = node.queryTable()
        for column in range(table.nColumns):
            header = table.getColumnHeader(column)
            out.append(f"{'  ' * (depth + 1)}column header: {header.name if header else '?'}")
        if table.nRows > 0:
            for column in range(table.nColumns):
                cell = table.getAccessibleAt(0, column)
                out.append(f"{'  ' * (depth + 1)}row 1 {role_name(cell)}")
        return
    named = bool(node.name) or role in ("frame", "progress bar")
    if named:
        out.append(f"{'  ' * depth}{role}: {node.name}")
    for child in node:
        if child is not None:
            outline(child, depth + 1 if named else depth, out)


def walk(node):
    yield node
    for child in node:
        if child is not None:
            yield from walk(child)


def find(window, role, name):
    for node in walk(window):
        if role_name(node) == role and node.name == name:
            return node
    sys.exit(f"atspi: no {role} named {name!r}")


def checked(node):
    return node.getState().contains(pyatspi.STATE_CHECKED)


def tick(window):
    results = find(window, "table", "Results list")
    table = results.queryTable()
    if table.nRows == 0:
        sys.exit("atspi: the results list is empty")
    cell = table.getAccessibleAt(0, 0)
    # The text cell beside the tick box: a click there makes the row current without ticking.
    beside = table.getAccessibleAt(0, 1)
    box = beside.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)

    announced = []

    def on_change(event):
        if event.source == cell:
            announced.append(event.detail1)

    pyatspi.Registry.registerEventListener(on_change, "object:state-changed:checked")
    before = checked(cell)
    x, y = box.x + box.width // 2, box.y + box.height // 2
    subprocess.run(["xdotool", "mousemove", "--sync", str(x), str(y)], check=True, timeout=5)
    subprocess.run(["xdotool", "click", "1"], check=True)
    time.sleep(0.3)
    subprocess.run(["xdotool", "key", "space"], check=True)

    context = GLib.MainContext.default()
    deadline = time.time() + 5
    while not announced and time.time() < deadline:
        context.iteration(False)
        time.sleep(0.05)
    pyatspi.Registry.deregisterEventListener(on_change, "object:state-changed:checked")
    print(f"role {role_name(cell)}; checked before {before}; checked after {checked(cell)}; "
          f"announced {announced}")


def run():
    if len(sys.argv) != 3 or sys.argv[1] not in ("outline", "tick"):
        sys.exit(__doc__)
    window = main_window(application(int(sys.argv[2])))
    if sys.argv[1] == "outline":
        print_outline(window)
    else:
        tick(window)


def print_outline(window):
    out = [f"{role_name(window)}: {window.name}"]
    for child in window:
        if child is not None:
            outline(child, 1, out)
    print("\n".join(out))
    for node in walk(window):
        if role_name(node) == "progress bar":
            value = node.queryValue()
            print(f"progress: value {value.currentValue:g} of {value.minimumValue:g}"
                  f"..{value.maximumValue:g}; description: {node.description}")


if __name__ == "__main__":
    run()
