#!/usr/bin/env python3
"""Holds the includes to the layers of cmake/Layers.txt.

Every quoted include of engine/, the game folders, app/, tools/, bench/ and tests/ is
checked; each include that runs upward (or sideways within a layer) is printed as
FILE:LINE: ... and the exit status is 1. Also: engine/ includes no game header, and only
engine/sdl/, app/ and the authoring window (tools/author/window/) include SDL headers.
Run from anywhere: scripts/check-layers.sh
"""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
SOURCES = (".h", ".hpp", ".cpp", ".cc")
TOP = ("app", "tools", "bench")  # above every game folder


def read_layers():
    layers = {}
    with open(os.path.join(ROOT, "cmake", "Layers.txt"), encoding="utf-8") as f:
        n = 0
        for line in f:
            line = line.split("#", 1)[0].split()
            if not line:
                continue
            n += 1
            for folder in line:
                layers[folder] = n
    return layers


LAYERS = read_layers()


def rank(folder):
    """engine 0, game folders 1.., app/tools/bench above them all; None: not ours."""
    if folder == "engine":
        return 0
    if folder in LAYERS:
        return LAYERS[folder]
    if folder in TOP:
        return max(LAYERS.values()) + 1
    return None


def may_include(src, dst):
    """Whether code of folder src may include a header of folder dst (both top folders)."""
    if src == dst or rank(dst) is None:
        return True  # its own folder, or not one of ours (a system or third-party path)
    if dst == "tests":
        return False
    if src == "engine":
        return False
    if src in ("app", "bench"):
        return True  # they assemble the game (app/assembly) and stand on all of it
    if src == "tools":
        return dst not in TOP
    return rank(dst) < rank(src)


def check_file(path, rel, problems):
    parts = rel.split("/")
    top = parts[0]
    test_folder = None
    if top == "tests":
        if len(parts) < 3:
            return
        test_folder = parts[1]
        owner = test_folder if rank(test_folder) is not None else None
        if owner is None:
            problems.append(f"{rel}:1: tests/{test_folder}/ mirrors no folder of cmake/Layers.txt, engine, app or tools")
            return
    else:
        owner = top
    # (tools/author/window/: the authoring window, a tool's own SDL window, no game code.)
    sdl_ok = rel.startswith(("engine/sdl/", "tests/engine/", "tools/author/window/")) or top == "app"
    with open(path, encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            kind, header = m.groups()
            if kind == "<":
                if header.startswith("SDL") and not sdl_ok:
                    problems.append(f"{rel}:{number}: includes <{header}>: only engine/sdl/ and app/ see SDL "
                                    "(and the engine's tests)")
                continue
            hparts = header.split("/")
            if len(hparts) < 2:
                continue
            dst = hparts[0]
            if dst == "tests":
                # A test may use the fixtures of its own test folder and of folders it may include.
                other = hparts[1] if len(hparts) > 2 else None
                if test_folder is None:
                    problems.append(f"{rel}:{number}: includes \"{header}\": only tests use tests/")
                elif other is None or not (other == test_folder or may_include(test_folder, other)):
                    problems.append(
                        f"{rel}:{number}: includes \"{header}\": tests/{test_folder}/ may not use tests/{other}/")
                continue
            if not may_include(owner, dst):
                where = f"tests/{test_folder}/" if test_folder else f"{owner}/"
                problems.append(f"{rel}:{number}: includes \"{header}\": {where} may not include {dst}/ "
                                f"(layers: cmake/Layers.txt)")


def main():
    problems = []
    roots = ["engine", "tests", *TOP, *LAYERS]
    for folder in roots:
        base = os.path.join(ROOT, folder)
        if not os.path.isdir(base):
            continue
        for dirpath, dirnames, filenames in os.walk(base):
            dirnames.sort()
            for name in sorted(filenames):
                if name.endswith(SOURCES):
                    path = os.path.join(dirpath, name)
                    check_file(path, os.path.relpath(path, ROOT).replace(os.sep, "/"), problems)
    for p in problems:
        print(p)
    if problems:
        print(f"check-layers: {len(problems)} include(s) against the layers", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
