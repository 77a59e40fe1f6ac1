#!/usr/bin/env python3
"""Turns a program's --help text into a man page, so the page cannot drift from the help.

Usage: help_to_man.py PROGRAM NAME SECTION SUMMARY OUTPUT   (OUTPUT ending in .gz is compressed)

The help text's shape: a "Usage: ..." line, description lines, then sections headed by an
unindented line ending in ":". Inside a section, a line indented by two spaces is an item when
two or more spaces separate its term from its description, or when deeper-indented lines follow
it (the description then continues there); any other indented line is running text. Lines
indented by exactly six spaces are shown as they are (an example file or command).
"""
import gzip
import os
import re
import subprocess
import sys


def roff(text):
    text = text.replace("\\", "\\e").replace("-", "\\-")
    return "\\&" + text if text.startswith((".", "'")) else text


def item_of(line):
    m = re.match(r"^  (\S+(?: \S+)*)(?: {2,}(\S.*))?$", line)
    return (m.group(1), m.group(2)) if m else (None, None)


def verbatim(line):
    return re.match(r"^ {6}\S", line) is not None


def convert(help_text, name, section, summary, version):
    lines = help_text.rstrip("\n").split("\n")
    out = [f'.TH {name.upper()} {section} "" "{name} {version}" "User Commands"',
           ".SH NAME", f"{roff(name)} \\- {roff(summary)}"]
    first = lines.pop(0)
    if not first.startswith("Usage: "):
        raise SystemExit(f"{name}: help must start with a Usage line")
    out += [".SH SYNOPSIS", ".B " + roff(first[len("Usage: "):]), ".SH DESCRIPTION"]
    i = 0
    in_item = False  # the last output line belongs to an item's description
    while i < len(lines):
        line = lines[i]
        i += 1
        if not line.strip():
            out.append(".PP")
            in_item = False
        elif verbatim(line):
            block = [line[6:]]
            while i < len(lines) and verbatim(lines[i]):
                block.append(lines[i][6:])
                i += 1
            out += [".PP", ".RS 4", ".nf"] + [roff(b) for b in block] + [".fi", ".RE", ".PP"]
            in_item = False
        elif not line.startswith(" ") and line.endswith(":"):
            out.append(".SH " + roff(line[:-1].upper()))
            in_item = False
        elif line.startswith("  ") and not line.startswith("   "):
            term, desc = item_of(line)
            more = []
            while i < len(lines) and lines[i].startswith("    ") and not verbatim(lines[i]):
                more.append(lines[i].strip())
                i += 1
            if desc is None and not more:
                out.append(roff(line.strip()))
                continue
            out += [".TP", ".B " + roff(term)]
            out += [roff(t) for t in ([desc] if desc else []) + more]
            in_item = True
        else:
            if in_item:
                out.append(".PP")  # running text after a list stands apart from its last item
            out.append(roff(line.strip()))
            in_item = False
    # A paragraph break straight before a heading or at the end says nothing.
    cleaned = [l for n, l in enumerate(out)
               if not (l == ".PP" and (n + 1 == len(out) or out[n + 1].startswith((".SH", ".PP"))))]
    return "\n".join(cleaned) + "\n"


def main():
    program, name, section, summary, output = sys.argv[1:6]
    # A sanitizer build's programs run here too; a leak report must not fail the build.
    env = dict(os.environ, ASAN_OPTIONS="detect_leaks=0")
    help_text = subprocess.run([program, "--help"], check=True, capture_output=True, text=True,
                               env=env).stdout
    version = subprocess.run([program, "--version"], check=True, capture_output=True,
                             text=True, env=env).stdout.split()[-1]
    page = convert(help_text, name, section, summary, version).encode("utf-8")
    if output.endswith(".gz"):
        # No name and no time stamp in the header: the same page gives the same bytes.
        with open(output, "wb") as raw, gzip.GzipFile("", "wb", 9, raw, mtime=0) as f:
            f.write(page)
    else:
        with open(output, "wb") as f:
            f.write(page)


if __name__ == "__main__":
    main()
