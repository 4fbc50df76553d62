#!/usr/bin/env python3
"""Fails, naming file and line, on a project include that breaks the layers.

Every quoted include names the folder it comes from ("formats/bmp.h",
"app/captions.h") and never uses "..". Within the core a layer includes only
itself and the layers below it, describe and convert being siblings; the HF
codec's internals (formats/hf/) are included only from formats/, everyone else
goes through formats/hf_block.h. The front ends include the core and the
folders listed for them, never one another.

Usage: scripts/check_includes.py [SOURCE_ROOT]   (default: src beside this script)
"""
import os
import re
import sys

CORE = ("base", "formats", "io", "describe", "convert")
# What each folder may include, besides itself.
ALLOWED = {
    "core/base": set(),
    "core/formats": {"base"},
    "core/io": {"base", "formats"},
    "core/describe": {"base", "formats", "io"},
    "core/convert": {"base", "formats", "io"},
    "app": set(CORE),
    "cli": set(CORE) | {"windows_text"},
    "thumbnailer": set(CORE),
    "qt": set(CORE) | {"app"},
    "win32": set(CORE) | {"app", "windows_text"},
    "windows_text": set(),
    "lib": set(CORE),
}
CODEC_INTERNALS = "formats/hf/"
QUOTED_INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def folder_of(relative_path):
    parts = relative_path.split("/")
    if parts[0] == "core":
        return "core/" + parts[1]
    return parts[0]


def own_name(folder):
    return folder[len("core/"):] if folder.startswith("core/") else folder


def problems_in(source_root, relative_path):
    folder = folder_of(relative_path)
    allowed = ALLOWED.get(folder)
    if allowed is None:
        yield 0, f"{folder}/ is not a known folder of the sources"
        return
    allowed = allowed | {own_name(folder)}
    with open(os.path.join(source_root, relative_path), encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            match = QUOTED_INCLUDE.match(line)
            if not match:
                continue
            name = match.group(1)
            if ".." in name.split("/"):
                yield number, f'"{name}" climbs with ..; name the folder instead'
            elif "/" not in name:
                yield number, f'"{name}" does not name its folder'
            elif name.split("/")[0] not in allowed:
                yield number, f'"{name}": {folder}/ may not include from {name.split("/")[0]}/'
            elif name.startswith(CODEC_INTERNALS) and folder != "core/formats":
                yield number, f'"{name}" is internal to the codec; include formats/hf_block.h'
            elif not os.path.exists(os.path.join(source_root, include_root(name), name)):
                yield number, f'"{name}" is not a file of the sources'


def include_root(name):
    return "core" if name.split("/")[0] in CORE else "."


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    source_root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "src")
    failures = 0
    for directory, _, files in sorted(os.walk(source_root)):
        for file in sorted(files):
            if not file.endswith((".h", ".cpp", ".in")):
                continue
            relative_path = os.path.relpath(os.path.join(directory, file), source_root)
            for number, problem in problems_in(source_root, relative_path.replace(os.sep, "/")):
                print(f"{relative_path}:{number}: {problem}", file=sys.stderr)
                failures += 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
