"""Prints, as JSON lines, the accessible objects of the running program named in argv[1] as a
screen reader finds them on the accessibility bus: role, name, description and whether it is
showing. Run with the session's environment, so that it reaches that session's bus."""

import json
import sys

import pyatspi

DEPTH = 40


def walk(node, depth=0):
    if node is None or depth > DEPTH:
        return
    states = node.getState()
    print(json.dumps({"role": node.getRoleName(), "name": node.name, "description": node.description,
                      "showing": states.contains(pyatspi.STATE_SHOWING)}, ensure_ascii=False))
    for index in range(node.childCount):
        walk(node.getChildAtIndex(index), depth + 1)


def main():
    desktop = pyatspi.Registry.getDesktop(0)
    for index in range(desktop.childCount):
        application = desktop.getChildAtIndex(index)
        if application is not None and application.name == sys.argv[1]:
            walk(application)
            return 0
    return 1


if __name__ == "__main__":
    sys.exit(main())
