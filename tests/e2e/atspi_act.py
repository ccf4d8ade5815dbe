#!/usr/bin/python3
"""Does what a screen reader's user does to one control of an application over AT-SPI: runs
one of its actions (such as "toggle" on a check box or "press" on a button). The control is
the first, depth first, with that role and name. Runs under a Python that has pyatspi, on the
session bus DBUS_SESSION_BUS_ADDRESS names. Exits 0 when the action ran, 2 when there is no
such control or action.

    atspi_act.py <application name> <role> <name> <action>"""

import sys

import pyatspi


def find(accessible, role, name):
    if accessible.getRoleName() == role and (accessible.name or "") == name:
        return accessible
    for i in range(accessible.childCount):
        found = find(accessible.getChildAtIndex(i), role, name)
        if found is not None:
            return found
    return None


def main():
    application_name, role, name, action = sys.argv[1:5]
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        application = desktop.getChildAtIndex(i)
        if application is None or application.name != application_name:
            continue
        control = find(application, role, name)
        if control is None:
            break
        actions = control.queryAction()
        for k in range(actions.nActions):
            if actions.getName(k).lower() == action.lower():
                actions.doAction(k)
                return 0
        print("actions: %s" % [actions.getName(k) for k in range(actions.nActions)],
              file=sys.stderr)
        return 2
    return 2


if __name__ == "__main__":
    sys.exit(main())
