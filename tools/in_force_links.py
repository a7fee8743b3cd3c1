#!/usr/bin/env python3
"""Calls of the wrappers that read the contexts in force, as the libraries below the session were compiled:
exits 1 when there is any.

Usage: python3 tools/in_force_links.py [--sources ROOT] ARCHIVE...

The archives are the static libraries of the layers below the session. Their objects built from the wrapper
files (*_in_force.cpp) define the wrappers: every function with external linkage that such an object defines.
A reference to one of them from the code of any other object of the archives is a call of a wrapper below
the session, however it is written: the compile-time mark (ZEFO_IN_FORCE, base/in_force_mark.h) is a
deprecation, which the compiler does not report inside a system header, so a constructor run by
std::make_unique, std::make_shared, std::optional::emplace or a container's emplace_back compiles, while
its reference stays in the object. Each is printed as "ARCHIVE(OBJECT): FUNCTION calls WRAPPER", FUNCTION
being the function whose code holds the call (the caller of an inlined template). A reference from a
virtual table is none: an override that is a wrapper stands in its class's table wherever an object of it
is made, and a call through the base class cannot be told from another.

With --sources, every wrapper file of a folder below the session (src/**/*_in_force.cpp, placed by the
layer table as the layer check places it) must have an object of its own in the archives: a wrapper file
compiled in a unity batch defines ZEFO_IN_FORCE_DEFINITIONS before the batch's one reading of the mark,
which then marks nothing in the files after it, and its wrappers could not be told from their callers.
The last line gives the counts. Needs binutils' readelf and c++filt.
"""
import argparse
import os
import re
import subprocess
import sys
from collections import defaultdict

WRAPPER_OBJECT = re.compile(r"_in_force\.(?:cpp\.)?o$")
FILE = re.compile(r"^File: (.*)\((.*)\)$")                            # "File: archive(member)"
SECTION_HEADER = re.compile(r"^\s*\[\s*(\d+)\]\s+(\S+)\s")              # "[ 3] .text  PROGBITS ..."
RELOCATIONS = re.compile(r"^Relocation section '\.rela?(\S*)'")
SYMBOL = re.compile(r"^\s*\d+:\s+([0-9a-f]+)\s+(0x[0-9a-f]+|\d+)\s+FUNC\s+(\w+)\s+\w+\s+(\d+)\s+(\S+)")


def run(command, text_input=None):
    return subprocess.run(command, input=text_input, capture_output=True, text=True, check=True).stdout


def demangle(names):
    """name -> its demangled form."""
    names = sorted(set(names))
    if not names:
        return {}
    out = run(["c++filt"], "\n".join(names) + "\n").splitlines()
    return dict(zip(names, out))


class Member:
    """One object of an archive: its functions by section and the references from its code."""

    def __init__(self, archive, name):
        self.archive, self.name = archive, name
        self.sections = {}                    # index -> name
        self.functions = defaultdict(list)    # section name -> (start, size, symbol)
        self.defined = []                     # the strong (global) functions it defines
        self.references = []                  # (section name, offset, symbol) from code sections

    def wrapper(self):
        return bool(WRAPPER_OBJECT.search(self.name))

    def function_at(self, section, offset):
        """The function whose code holds the offset of the section (a cold part named as its function)."""
        for start, size, symbol in self.functions.get(section, ()):
            if start <= offset < start + max(size, 1):
                return re.sub(r"\.cold(?:\.\d+)?$", "", symbol)
        return None


def read_archive(archive):
    """The members of an archive, as readelf shows them."""
    members = []
    member = section = None
    for line in run(["readelf", "-W", "-S", "-r", "-s", archive]).splitlines():
        m = FILE.match(line)
        if m:
            member, section = Member(archive, m.group(2)), None
            members.append(member)
            continue
        if member is None:
            continue
        m = RELOCATIONS.match(line)
        if m:
            section = m.group(1)
            continue
        if line.startswith("Symbol table"):
            section = None
            continue
        m = SECTION_HEADER.match(line)
        if m:
            member.sections[int(m.group(1))] = m.group(2)
            continue
        m = SYMBOL.match(line)
        if m:
            start, size, bind, index, symbol = m.groups()
            name = member.sections.get(int(index))
            member.functions[name].append((int(start, 16), int(size, 0), symbol))
            # Strong functions only: an inline function or a template instance (weak) is defined in every
            # object that uses it.
            if bind == "GLOBAL":
                member.defined.append(symbol)
            continue
        fields = line.split()
        # A relocation of a code section: offset, info, type, symbol value, symbol name, addend.
        if section and section.startswith(".text") and len(fields) >= 5 and re.fullmatch(r"[0-9a-f]+", fields[0]):
            member.references.append((section, int(fields[0], 16), fields[4]))
    return members


def wrapper_files(root):
    """The wrapper files (paths under src/) of the folders below the session."""
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    import layer_check  # noqa: E402  (the layer table and the tree are read as the layer check reads them)
    ranks, _ = layer_check.read_order(os.path.join(root, "tools", "layer_subfolders.txt"))
    order = layer_check.Order(ranks)
    files = []
    for f in layer_check.scan_tree(root, order):
        layer = order.layer(f.folder)
        if f.rel.endswith("_in_force.cpp") and layer is not None and layer < layer_check.SESSION_LAYER:
            files.append(f.rel)
    return sorted(files)


def main(argv):
    parser = argparse.ArgumentParser(description="Calls of the in-force wrappers in the libraries below the session.")
    parser.add_argument("--sources", help="the project root: every wrapper file below the session needs an object")
    parser.add_argument("archives", nargs="+")
    args = parser.parse_args(argv)

    members = [m for archive in args.archives for m in read_archive(archive)]
    wrappers = [m for m in members if m.wrapper()]
    defined = {symbol for m in wrappers for symbol in m.defined}
    faults = set()
    for m in members:
        if m.wrapper():
            continue
        for section, offset, symbol in m.references:
            if symbol in defined:
                faults.add((os.path.basename(m.archive), m.name, m.function_at(section, offset), symbol))
    names = demangle([f for *_, f, _ in faults if f] + [s for *_, s in faults])
    for archive, member, function, symbol in sorted(faults, key=lambda f: (f[0], f[1], f[2] or "", f[3])):
        where = names.get(function, function) if function else "its code"
        print(f"{archive}({member}): {where} calls {names.get(symbol, symbol)}, a wrapper that reads the "
              "contexts in force")

    unbuilt = []
    if args.sources:
        built = {m.name for m in wrappers}
        for rel in wrapper_files(args.sources):
            if os.path.basename(rel) + ".o" not in built:
                unbuilt.append(rel)
                print(f"src/{rel}: no object of its own in the libraries (compiled inside a unity batch, where "
                      "its ZEFO_IN_FORCE_DEFINITIONS leaves the files after it unmarked)")
    print(f"in-force links: {len(faults)} calls below the session ({len(wrappers)} wrapper objects, {len(defined)}"
          " wrapper functions)" + (f"; {len(unbuilt)} wrapper files without an object" if unbuilt else ""))
    return 1 if faults or unbuilt else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
