#!/usr/bin/env python3
"""Write access to the options from code below the session: exits 1 when there is any.

Usage: python3 tools/options_writes.py [PROJECT_ROOT]

The options (struct Options of src/options/Options.h) are the user's settings: the session owns them, the
dialogs edit copies, and a calculation reads them. Code below the session takes them as const references, so
that one calculation can never change what the next one (or another thread) reads. A function that has to
try other settings (a mechanism variant, forced evaporation channels) works on its own copy.

Below the session (L0-L5, the folder of the options themselves excepted: its functions edit the record the
caller gives them), a file must not declare
  - a reference or pointer to a non-const Options or to one of its member records (s_option, s_paths...),
    which is read from the member list of struct Options;
  - a smart pointer or reference_wrapper to one of them that is not const;
  - a const_cast to one of them;
nor assign through CurrentOptions() (the options in force, which the wrapper files may read).
A local copy (`Options own = options;`) is a value and may be changed. Each fault is printed as
"path:line: what"; the last line gives the count. Files are read as the layer check reads them (comments,
strings and preprocessor lines blanked), without a compiler.
"""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import layer_check  # noqa: E402  (the layer table and the source reading are the layer check's)

OWN_FOLDER = "options"
BUILTIN = {"int", "double", "float", "bool", "char", "short", "long", "unsigned", "signed", "auto"}


def record_types(root):
    """Options and the types of its members, from the member list of struct Options."""
    path = os.path.join(root, "src", OWN_FOLDER, "Options.h")
    with open(path, encoding="utf-8", errors="replace") as f:
        code = layer_check.code_only(layer_check.strip_comments(f.read()))
    head = re.search(r"\bstruct\s+Options\s*\{", code)
    if not head:
        return set()
    body = code[head.end():layer_check.matching(code, head.end() - 1, "{", "}")]
    types = {"Options"}
    for m in re.finditer(r"^\s*((?:\w+::)*)(\w+)\s+\w+\s*(?:=[^;]*|\{[^;]*\})?;", body, re.M):
        qualifier, name = m.groups()
        if qualifier in ("", "zefo::") and name not in BUILTIN and not re.match(r"u?int\d*_t$", name):
            types.add(name)
    return types


HOLDERS = re.compile(r"\b(?:unique_ptr|shared_ptr|weak_ptr|reference_wrapper|Installed)\s*<\s*(?:zefo::)?$")
CONST_CAST = re.compile(r"\bconst_cast\s*<\s*(?:const\s+)?(?:zefo::)?$")
CONST_BEFORE = re.compile(r"\bconst\s+(?:zefo::)?$")
DECLARATOR = re.compile(r"\s*(?:&&?|\*)")
CLOSING = re.compile(r"\s*>")
IN_FORCE = re.compile(r"\bCurrentOptions\s*\(\s*\)\s*(?:(?:\.|->)\s*\w+\s*|\[[^\]]*\]\s*)*")
WRITE_AFTER = re.compile(r"(?:[-+*/%&|^]?=(?!=)|<<=|>>=|\+\+|--)")
WRITE_BEFORE = re.compile(r"(?:\+\+|--)\s*$")


def record_faults(code, uses):
    """line -> the first write access found on it: each use of a record type is judged by what stands
    around it (a plain search with look-behinds over every position is far slower)."""
    found = {}

    def note(pos, what, text):
        found.setdefault(code.count("\n", 0, pos) + 1, f"{what}: {' '.join(text.split())}")

    for m in uses.finditer(code):
        start, end = m.span()
        before = code[max(0, start - 80):start]
        if before.endswith((".", "->")) or (before.endswith("::") and not before.endswith("zefo::")):
            continue   # a member, or another scope's name
        if CONST_CAST.search(before):
            note(start, "const_cast to an options record", m.group(0))
        elif HOLDERS.search(before) and CLOSING.match(code, end):
            note(start, "non-const options record held by", before.split()[-1] + m.group(0) + ">")
        else:
            d = DECLARATOR.match(code, end)
            if d and not CONST_BEFORE.search(before):
                note(start, "reference or pointer to a non-const options record", m.group(0) + d.group(0))
    at = code.find("CurrentOptions")
    while at >= 0:
        m = IN_FORCE.match(code, at)
        if m:
            prefix = WRITE_BEFORE.search(code, max(0, at - 8), at)
            suffix = WRITE_AFTER.match(code, m.end())
            if prefix or suffix:
                text = (prefix.group(0) if prefix else "") + m.group(0) + (suffix.group(0) if suffix else "")
                note(at, "assignment through CurrentOptions()", text)
        at = code.find("CurrentOptions", at + 1)
    return found


def main(argv):
    root = argv[0] if argv else "."
    if not os.path.isfile(os.path.join(root, "src", OWN_FOLDER, "Options.h")):
        print(f"options writes: no src/{OWN_FOLDER}/Options.h under {root}")
        return 2
    ranks, _ = layer_check.read_order(os.path.join(root, "tools", "layer_subfolders.txt"))
    order = layer_check.Order(ranks)
    types = record_types(root)
    uses = re.compile(r"\b(?:" + "|".join(sorted(map(re.escape, types), key=len, reverse=True)) + r")\b")
    faults = []
    src = os.path.join(root, "src")
    for dirpath, dirnames, names in os.walk(src):
        dirnames.sort()
        for name in sorted(names):
            if not name.endswith(layer_check.SOURCE_SUFFIXES):
                continue
            rel = os.path.relpath(os.path.join(dirpath, name), src).replace(os.sep, "/")
            if "/" not in rel:
                continue
            folder = order.folder(rel)
            layer = order.layer(folder)
            if layer is None or layer >= layer_check.SESSION_LAYER or folder.split("/")[0] == OWN_FOLDER:
                continue
            with open(os.path.join(dirpath, name), encoding="utf-8", errors="replace") as f:
                code = layer_check.code_only(layer_check.strip_comments(f.read()))
            found = record_faults(code, uses)
            faults.extend((rel, line, what) for line, what in found.items())
    for rel, line, what in sorted(faults):
        print(f"src/{rel}:{line}: {what}")
    print(f"options writes: {len(faults)} below the session ({len(types)} record types)")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
