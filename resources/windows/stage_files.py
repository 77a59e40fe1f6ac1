#!/usr/bin/env python3
"""Writes the installer's file list for a staged Windows program folder (standard library only).

  stage_files.py STAGE OUT.nsh

OUT.nsh defines STAGE_SIZE_KB and two macros: InstallStageFiles puts every file of STAGE under
$INSTDIR, and RemoveStageFiles deletes exactly those files and then their folders, deepest first,
each only when nothing else is left in it. Listing the files one by one (rather than copying the
folder whole and removing it whole) keeps the uninstaller from deleting anything it did not put
there, whatever folder the user installed into.
"""
import os
import sys

# Characters that NSIS strings or the Windows file system would read differently.
UNSAFE = set('$"`\\') | {chr(c) for c in range(32)} | set('<>:|?*')
# Written by the installer itself.
RESERVED = {"uninstall.exe"}


def stage_files(stage):
    files = []
    for folder, subfolders, names in os.walk(stage):
        subfolders.sort()
        for name in sorted(names):
            path = os.path.join(folder, name)
            files.append(os.path.relpath(path, stage).split(os.sep))
    return files


def check(parts):
    name = "/".join(parts)
    if any(ch in UNSAFE for ch in name):
        sys.exit(f"stage_files: cannot install a file with this name: {name!r}")
    if name.lower() in RESERVED:
        sys.exit(f"stage_files: {name} would be replaced by the installer's own file")


def windows(parts):
    return "\\".join(parts)


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: stage_files.py STAGE OUT.nsh")
    stage, out = os.path.abspath(sys.argv[1]), sys.argv[2]
    if any(ch in '$"`' for ch in stage):
        sys.exit(f"stage_files: the stage's path cannot hold $, \" or `: {stage}")
    if not os.path.isfile(os.path.join(stage, "vantrel.exe")):
        sys.exit(f"stage_files: {stage} holds no vantrel.exe")
    files = stage_files(stage)
    for parts in files:
        check(parts)

    size = sum(os.path.getsize(os.path.join(stage, *parts)) for parts in files)
    lines = [f"!define STAGE_SIZE_KB {(size + 1023) // 1024}", "", "!macro InstallStageFiles"]
    current = None
    for parts in files:
        folder = parts[:-1]
        if folder != current:
            lines.append(f'  SetOutPath "$INSTDIR{"".join(chr(92) + p for p in folder)}"')
            current = folder
        source = os.path.join(stage, *parts)
        lines.append(f'  File "{source}"')
    lines += ['  SetOutPath "$INSTDIR"', "!macroend", "", "!macro RemoveStageFiles"]
    lines += [f'  Delete "$INSTDIR\\{windows(parts)}"' for parts in files]
    folders = {tuple(parts[:i]) for parts in files for i in range(1, len(parts))}
    for folder in sorted(folders, key=lambda f: (-len(f), f)):
        lines.append(f'  RMDir "$INSTDIR\\{windows(folder)}"')
    lines += ["!macroend", ""]
    # The byte-order mark tells makensis that the names are UTF-8.
    with open(out, "w", encoding="utf-8-sig", newline="\n") as f:
        f.write("\n".join(lines))


if __name__ == "__main__":
    main()
