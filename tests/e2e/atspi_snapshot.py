#!/usr/bin/python3
"""Prints, as JSON, what a screen reader sees of one application over AT-SPI: its accessible
tree, each node as {"role", "name", "description", "children"}; null when no application of
that name is registered. Runs under a Python that has pyatspi (python3-pyatspi), on the
session bus DBUS_SESSION_BUS_ADDRESS names.

    atspi_snapshot.py <application name>"""

import json
import sys

import pyatspi


def node(accessible):
    return {"role": accessible.getRoleName(), "name": accessible.name or "",
            "description": accessible.description or "",
            "children": [node(accessible.getChildAtIndex(i))
                         for i in range(accessible.childCount)]}


def main():
    wanted = sys.argv[1]
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        application = desktop.getChildAtIndex(i)
        if application is not None and application.name == wanted:
            print(json.dumps(node(application), ensure_ascii=False))
            return
    print("null")


if __name__ == "__main__":
    main()
