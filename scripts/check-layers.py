#!/usr/bin/env python3
"""Checks that every layer includes only itself and the layers below it.

The layer table is read from the zyr_layer(<target> DIRS ... DEPS ...) calls
of the given CMakeLists.txt files (by default the foundation's, the IPC
library's, the engine's, the engine program's and the desktop client's). An
aggregate INTERFACE library (add_library(<name> INTERFACE) with its
target_link_libraries(<name> INTERFACE ...)) stands for the layers it lists. A file belongs to the layer that lists its folder; files in tests/
folders are not looked at (tests link the whole foundation).

Reports every #include "..." of a file whose layer is neither the includer's
own nor reachable through the includer's DEPS, and every cycle among the
layers' DEPS. For Qt, which the client's layers link by module, it reports
every #include <...> of a Qt header whose module (QtGui, QtWidgets, ...) the
layer does not link through its DEPS or those of the layers it reaches, so
that a logic layer cannot take in a widget. Exits 1 when there is any
finding.
"""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DEFAULT_LISTS = ["sefo/CMakeLists.txt", "zyrtpipc/CMakeLists.txt", "engine/CMakeLists.txt",
                 "_zyr/_pi/terminal/CMakeLists.txt", "client/CMakeLists.txt"]
SOURCE_SUFFIXES = (".c", ".cpp", ".h")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.MULTILINE)
SYSTEM_INCLUDE = re.compile(r'^\s*#\s*include\s*<([^>]+)>', re.MULTILINE)
QT_INCLUDE_DIRS = ["/usr/include/x86_64-linux-gnu/qt6", "/usr/include/aarch64-linux-gnu/qt6", "/usr/include/qt6"]
# The Qt modules each module's target brings along.
QT_IMPLIES = {"QtGui": ["QtCore"], "QtWidgets": ["QtGui", "QtCore"], "QtSvg": ["QtGui", "QtCore"],
              "QtSvgWidgets": ["QtSvg", "QtWidgets", "QtGui", "QtCore"], "QtTest": ["QtCore"],
              "QtNetwork": ["QtCore"], "QtDBus": ["QtCore"]}
KEYWORDS = {"DIRS", "DEPS", "TEST_DEPS"}


def calls(text, command):
    """The argument lists of every call of command in a CMake text."""
    text = re.sub(r"#[^\n]*", "", text)
    for m in re.finditer(r"\b%s\s*\(([^)]*)\)" % re.escape(command), text):
        yield m.group(1).split()


def keyword_args(args, keyword):
    values, current = [], None
    for a in args:
        if a in KEYWORDS:
            current = a
        elif current == keyword:
            values.append(a)
    return values


def read_layers(lists):
    """{target: (folders relative to ROOT, DEPS)} and {aggregate: members}."""
    layers, aggregates = {}, {}
    for path in lists:
        base = os.path.dirname(path)
        with open(os.path.join(ROOT, path)) as f:
            text = f.read()
        for args in calls(text, "zyr_layer"):
            dirs = [os.path.normpath(os.path.join(base, d)) for d in keyword_args(args, "DIRS")]
            layers[args[0]] = (dirs, keyword_args(args, "DEPS"))
        interfaces = {a[0] for a in calls(text, "add_library") if a[1:2] == ["INTERFACE"]}
        for args in calls(text, "target_link_libraries"):
            if args[0] in interfaces and args[1:2] == ["INTERFACE"]:
                aggregates[args[0]] = args[2:]
    return layers, aggregates


def layer_deps(layers, aggregates):
    """Each layer's direct DEPS among the layers, aggregates expanded."""
    def expand(name, seen=()):
        if name in layers:
            return [name]
        if name in aggregates and name not in seen:
            return [t for m in aggregates[name] for t in expand(m, seen + (name,))]
        return []  # an outside library
    return {t: sorted({d for dep in deps for d in expand(dep)}) for t, (_, deps) in layers.items()}


def reachable(deps, start):
    seen, todo = set(), list(deps[start])
    while todo:
        t = todo.pop()
        if t not in seen:
            seen.add(t)
            todo.extend(deps[t])
    return seen


def cycles(deps):
    """The groups of layers that reach one another, each sorted."""
    groups = []
    for t in sorted(deps):
        if t in reachable(deps, t) and not any(t in g for g in groups):
            groups.append(sorted(u for u in reachable(deps, t) if t in reachable(deps, u)))
    return groups


def qt_include_dir():
    for d in QT_INCLUDE_DIRS:
        if os.path.isdir(os.path.join(d, "QtCore")):
            return d
    return None


def qt_module(qt_dir, header):
    """The Qt module of a system header ("QtWidgets"), or None when it is no Qt header."""
    if "/" in header:
        module = header.split("/", 1)[0]
        return module if module.startswith("Qt") and os.path.isdir(os.path.join(qt_dir, module)) else None
    if not header.startswith("Q"):
        return None
    for module in sorted(os.listdir(qt_dir)):
        if os.path.isfile(os.path.join(qt_dir, module, header)):
            return module
    return None


def qt_modules(layers, aggregates, deps, target):
    """The Qt modules a layer links, through its own DEPS and those of the layers it reaches."""
    def outside(name, seen=()):
        if name in aggregates and name not in seen:
            return [o for m in aggregates[name] for o in outside(m, seen + (name,))]
        return [] if name in layers else [name]
    modules = set()
    for t in reachable(deps, target) | {target}:
        for dep in layers[t][1]:
            for o in outside(dep):
                if o.startswith("Qt6::"):
                    module = "Qt" + o[len("Qt6::"):]
                    modules.add(module)
                    modules.update(QT_IMPLIES.get(module, []))
    return modules


def main(argv):
    lists = argv[1:] or DEFAULT_LISTS
    layers, aggregates = read_layers(lists)
    deps = layer_deps(layers, aggregates)
    owner = {d: t for t, (dirs, _) in layers.items() for d in dirs}
    findings = []
    for cycle in cycles(deps):
        findings.append("layers that depend on one another: " + ", ".join(cycle))
    qt_dir = qt_include_dir()
    for target, (dirs, _) in sorted(layers.items()):
        allowed = reachable(deps, target) | {target}
        linked_qt = qt_modules(layers, aggregates, deps, target)
        for d in dirs:
            folder = os.path.join(ROOT, d)
            for name in sorted(os.listdir(folder)) if os.path.isdir(folder) else []:
                path = os.path.join(folder, name)
                if not name.endswith(SOURCE_SUFFIXES) or not os.path.isfile(path):
                    continue
                with open(path, errors="replace") as f:
                    text = f.read()
                for m in INCLUDE.finditer(text):
                    included = os.path.normpath(m.group(1))
                    other = owner.get(os.path.dirname(included))
                    if other is not None and other not in allowed:
                        line = text.count("\n", 0, m.start()) + 1
                        findings.append("%s:%d: %s includes %s of %s"
                                        % (os.path.join(d, name), line, target, included, other))
                if qt_dir is None:
                    continue
                for m in SYSTEM_INCLUDE.finditer(text):
                    module = qt_module(qt_dir, m.group(1))
                    if module is not None and module not in linked_qt:
                        line = text.count("\n", 0, m.start()) + 1
                        findings.append("%s:%d: %s includes <%s> of %s, which it does not link"
                                        % (os.path.join(d, name), line, target, m.group(1), module))
    for f in findings:
        print(f)
    return 1 if findings else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
