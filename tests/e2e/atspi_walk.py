#!/usr/bin/python3
"""Walks the accessibility tree (AT-SPI) of a running program, as a screen reader reads it.

atspi_walk.py <application name> <check> [arguments]
  windows                  every window of the program: its role, name and the names of its
                           controls; prints one line per element ("role|name|description")
  wait <role> <name regex> waits until a window of that role and name is shown
  press <name>             presses the shown button of that name, as a screen reader does
  type <name> <text>       replaces the text of the shown edit of that name
Exits 1 with the faults found: a window that is not a frame, dialog or alert or has no name, a
control without a name, a chart without a description, an edit without the caption it is
labelled by, or an English text of Qt's own.
"""
import re
import sys
import time

import pyatspi

ENGLISH = {"ok", "cancel", "open", "save", "close", "yes", "no", "look in:", "file name:",
           "files of type:", "name", "size", "type", "date modified", "computer",
           "my computer", "back", "forward", "parent directory", "create new folder",
           "list view", "detail view", "sidebar", "recent places", "directory:", "file",
           "folder", "drive", "main_icon", "untitled dialog"}
MONTHS = re.compile(r"\b(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec)\b")
NAMED_ROLES = {pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_RADIO_BUTTON, pyatspi.ROLE_CHECK_BOX,
               pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY, pyatspi.ROLE_LIST, pyatspi.ROLE_LIST_BOX,
               pyatspi.ROLE_TABLE, pyatspi.ROLE_TREE, pyatspi.ROLE_TREE_TABLE,
               pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_ICON, pyatspi.ROLE_CHART,
               pyatspi.ROLE_FRAME, pyatspi.ROLE_DIALOG, pyatspi.ROLE_ALERT,
               pyatspi.ROLE_IMAGE, pyatspi.ROLE_MENU, pyatspi.ROLE_MENU_ITEM}
EDIT_ROLES = {pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY}


def application(name, seconds=20):
    end = time.time() + seconds
    while time.time() < end:
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is not None and app.name == name:
                return app
        time.sleep(0.2)
    sys.exit(f"FALLO: la aplicación «{name}» no está en el árbol de accesibilidad")


def showing(node):
    try:
        return node.getState().contains(pyatspi.STATE_SHOWING)
    except Exception:
        return False


def labelled_by(node):
    names = []
    for relation in node.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            names += [relation.getTarget(i).name for i in range(relation.getNTargets())]
    return names


def walk(node, lines, faults, depth=0):
    role, name = node.getRole(), node.name or ""
    description = node.description or ""
    line = f"{'  ' * depth}{node.getRoleName()}|{name}|{description}"
    if role in EDIT_ROLES:
        line += f"|etiqueta={','.join(labelled_by(node))}"
    lines.append(line)
    for text in (name, description):
        if text.strip().lower() in ENGLISH or MONTHS.search(text):
            faults.append(f"texto en inglés «{text}» ({node.getRoleName()})")
    # A frame inside a window is a plain container (Qt's QFrame), not a window of its own.
    container = depth > 1 and role == pyatspi.ROLE_FRAME
    if role in NAMED_ROLES and not container and not name.strip():
        faults.append(f"{node.getRoleName()} sin nombre: {line.strip()}")
    # A chart has no text of its own but its description: without one a reader hears nothing.
    if role == pyatspi.ROLE_CHART and not description.strip():
        faults.append(f"gráfico «{name}» sin descripción")
    if role == pyatspi.ROLE_PUSH_BUTTON and name != name.strip():
        faults.append(f"botón nombrado por espacios: «{name}»")
    if role in EDIT_ROLES and node.parent.getRole() != pyatspi.ROLE_COMBO_BOX:
        if not labelled_by(node):
            faults.append(f"edición «{name}» sin etiqueta que la nombre")
    for child in node:
        if child is not None and (showing(child) or depth == 0):
            walk(child, lines, faults, depth + 1)


def find(node, name):
    """The first shown control of that name, as a screen reader's user reaches it."""
    for child in node:
        if child is None or not showing(child):
            continue
        if child.name == name and child.getRole() in NAMED_ROLES:
            return child
        found = find(child, name)
        if found is not None:
            return found
    return None


def windows(app):
    lines, faults = [], []
    for window in app:
        if window is None or not showing(window):
            continue
        # A message box is an alert, a dialog that a reader announces at once.
        if window.getRole() not in (pyatspi.ROLE_FRAME, pyatspi.ROLE_DIALOG, pyatspi.ROLE_ALERT):
            faults.append(f"ventana «{window.name}» con el papel {window.getRoleName()}")
        walk(window, lines, faults, 1)
    return lines, faults


def main():
    name, check = sys.argv[1], sys.argv[2]
    app = application(name)
    if check == "wait":
        role, pattern = sys.argv[3], re.compile(sys.argv[4])
        end = time.time() + 20
        while time.time() < end:
            for window in app:
                if (window is not None and showing(window) and window.getRoleName() == role
                        and pattern.search(window.name or "")):
                    return 0
            time.sleep(0.2)
        seen = [f"{w.getRoleName()} «{w.name}»" for w in app if w is not None and showing(w)]
        sys.exit(f"FALLO: no aparece un {role} «{sys.argv[4]}»; se ven: {', '.join(seen)}")
    if check in ("press", "type"):
        target = find(app, sys.argv[3])
        if target is None:
            sys.exit(f"FALLO: no hay ningún control «{sys.argv[3]}»")
        if check == "press":
            target.queryAction().doAction(0)
        else:
            target.queryEditableText().setTextContents(sys.argv[4])
        return 0
    lines, faults = windows(app)
    print("\n".join(lines))
    if faults:
        print("\n".join("FALLO: " + f for f in faults), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
