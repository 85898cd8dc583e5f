#!/usr/bin/env python3
"""Fails when a file under src/ includes from a folder its layer may not reach, or declares a
namespace other than its folder's.

Each folder of src/ is a library; the panel's rooms and the platform's implementations count
as folders of their own. ALLOWED lists, for every folder, the folders it may include from
besides itself: the layer diagram of docs/architecture.md as data. A folder missing from the
table fails too, so a new library has to be placed in the diagram.

Usage: check_layers.py [SRC_DIR]  (default: the project's src/)
"""
import pathlib
import re
import sys

BELOW_PANEL = {"common", "platform", "phrases", "input", "accessibility", "picture", "im_clients",
               "runner", "kb", "ai"}
# The views and the shell hand each other narrow references and signals, so they share a
# layer; the devices they all use (look, window, notices) stay below them.
PANEL_VIEWS = {"panel/shell", "panel/phrases", "panel/picker", "panel/draft", "panel/settings",
               "panel/guides"}
PANEL_DEVICES = {"panel/look", "panel/window", "panel/notices"}

ALLOWED = {
    "common": set(),
    # The interface itself reaches neither implementation; default_platform.cpp, which chooses
    # between them, is the one file here that includes them (their libraries keep it so).
    "platform": {"common", "platform/sim", "platform/native"},
    "platform/sim": {"common", "platform"},
    "platform/native": {"common", "platform"},
    # The demo's windows of the simulated clients: widgets drawn from the simulator, started by
    # main alone, so that the panel never knows them.
    "platform/demo": {"common", "platform", "platform/sim"},
    "phrases": {"common"},
    "input": {"common", "platform"},
    "accessibility": {"common", "platform", "input"},
    "picture": {"common"},
    "im_clients": {"common", "platform", "input", "accessibility", "picture"},
    "send_tool": {"common", "platform", "im_clients"},
    "profile_tool": {"common", "platform", "accessibility", "im_clients"},
    "runner": {"common"},
    "kb": {"common", "runner"},
    "ai": {"common", "runner", "kb"},
    "panel/look": {"common"},
    "panel/window": {"common", "platform", "panel/look"},
    "panel/notices": {"common", "panel/look", "panel/window"},
    **{view: BELOW_PANEL | PANEL_DEVICES | PANEL_VIEWS for view in PANEL_VIEWS},
    "app": {"common", "platform", "platform/demo", "panel/shell"},
}

# The namespace of each folder; a file may open it or one nested in it. The common records live
# in quillet itself, with a nested namespace per helper module.
NAMESPACES = {
    "common": "quillet",
    "platform": "quillet::platform",
    "platform/sim": "quillet::platform",
    "platform/native": "quillet::platform",
    "platform/demo": "quillet::platform",
    "phrases": "quillet::phrases",
    "input": "quillet::input",
    "accessibility": "quillet::ax",
    "picture": "quillet::picture",
    "im_clients": "quillet::im",
    "send_tool": "quillet::send_tool",
    "profile_tool": "quillet::profile_tool",
    "runner": "quillet::runner",
    "kb": "quillet::kb",
    "ai": "quillet::ai",
    "app": "quillet::app",
    **{room: "quillet::panel" for room in PANEL_VIEWS | PANEL_DEVICES},
}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def folder_of(relative: str) -> str:
    """The folder a path under src/ belongs to: its top folder, or a room or implementation."""
    parts = relative.split("/")
    if parts[0] in ("panel", "platform") and len(parts) > 2:
        return "/".join(parts[:2])
    return parts[0]


NAMESPACE = re.compile(r"^namespace (quillet(?:::\w+)*) \{", re.MULTILINE)
# A block that only declares classes of another folder ahead of their use.
FORWARD_DECLARATIONS = re.compile(r"^namespace quillet(?:::\w+)* \{\n(?:(?:class|struct) \w+;\n)+\}", re.MULTILINE)


def foreign_namespaces(folder: str, text: str):
    """The namespaces the file opens that are neither its folder's nor nested in it."""
    own = NAMESPACES[folder]
    for name in NAMESPACE.findall(FORWARD_DECLARATIONS.sub("", text)):
        if name != own and not name.startswith(own + "::"):
            yield name


def violations(src: pathlib.Path):
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cpp"):
            continue
        relative = path.relative_to(src).as_posix()
        source = folder_of(relative)
        allowed = ALLOWED.get(source)
        if allowed is None:
            yield f"{relative}: folder '{source}' is not in the layer table"
            continue
        text = path.read_text(encoding="utf-8")
        for name in foreign_namespaces(source, text) if source in NAMESPACES else ():
            yield f"{relative}: opens namespace {name} (the folder's is {NAMESPACES[source]})"
        for included in INCLUDE.findall(text):
            if not (src / included).exists():
                continue  # a sibling include or a system header
            target = folder_of(included)
            if target != source and target not in allowed:
                yield f"{relative}: includes {included} ('{source}' may not reach '{target}')"


def main() -> int:
    # Without an argument: the project's own src/.
    src = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parents[2] / "src"
    found = list(violations(src))
    for line in found:
        print(line)
    print(f"layers: {len(found)} fault(s) against the layer and namespace tables")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
