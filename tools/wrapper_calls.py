#!/usr/bin/env python3
"""Calls of the named "in force" wrappers from code below the session: exits 1 when there is any.

Usage: python3 tools/wrapper_calls.py [PROJECT_ROOT]

The wrappers are the free functions defined at namespace scope in the wrapper files of the layers below the
session (src/**/*_in_force.cpp of L0-L5): each reads the contexts installed on its thread and forwards to an
explicit form that takes them as arguments. A caller of a wrapper reads the installed contexts as surely as
a caller of the accessor, so code below the session must not call one. The layer check already keeps the
wrapper headers out of that code; this check looks at the calls themselves, so that a declaration copied
into another header does not open the way again.

A call counts when it names a wrapper (not as a member: no ".", "->" or "::" before it, and not in a
declaration: no type name right before it on its line), its argument count fits the wrapper's, and no
declaration of that name outside the wrapper files takes that many arguments (the explicit forms share the
wrappers' names). Each call is printed as "path:line: call of NAME (N arguments)";
the last line gives the counts. Files are read as the layer check reads them (comments, strings and
preprocessor lines blanked), without a compiler.
"""
import os
import re
import sys
from collections import defaultdict

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import layer_check  # noqa: E402  (the layer table and the source reading are the layer check's)


def count_arguments(code, i):
    """The number of arguments of the call whose '(' is just before code[i]."""
    depth, commas, seen = 1, 0, False
    while i < len(code) and depth:
        c = code[i]
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
        elif c == "," and depth == 1:
            commas += 1
        if depth and not c.isspace():
            seen = True
        i += 1
    return commas + 1 if seen else 0


# The text before a name on its line that makes the name a declaration's (a type), unless an expression
# goes on there (an assignment, an argument, a condition).
DECLARATION = re.compile(r"\b(?:void|double|int|bool|auto|const|[\w:]+[&*]?)\s*$")
EXPRESSION = re.compile(r"(?:return|=|\(|,|\?|:|&&|\|\||!)\s*$")


def below_session(order, folder):
    layer = order.layer(folder)
    return layer is not None and layer < layer_check.SESSION_LAYER


def main(argv):
    root = argv[0] if argv else "."
    if not os.path.isdir(os.path.join(root, "src")):
        print(f"wrapper calls: no src/ under {root}")
        return 2
    ranks, _ = layer_check.read_order(os.path.join(root, "tools", "layer_subfolders.txt"))
    order = layer_check.Order(ranks)
    files = layer_check.scan_tree(root, order)

    # name -> the argument counts of its wrappers; name -> (required, total) of the other declarations.
    wrappers = defaultdict(set)
    others = defaultdict(list)
    for f in files:
        if f.rel.endswith("_in_force.cpp") and below_session(order, f.folder):
            for _, qualifier, name, arity in f.definitions:
                if not qualifier:
                    wrappers[name].add(arity)
    for f in files:
        if f.rel.endswith(layer_check.WRAPPER_SUFFIXES):
            continue
        for name, arity, required in f.declarations:
            if name in wrappers:
                others[name].append((required, arity))

    def explicit(name, n):
        return any(required <= n <= arity for required, arity in others[name])

    calls = []
    if wrappers:
        call = re.compile(r"(?<![\w.:>~])(" + "|".join(sorted(map(re.escape, wrappers), key=len, reverse=True))
                          + r")\s*\(")
        for f in files:
            if f.rel.endswith(layer_check.WRAPPER_SUFFIXES) or not below_session(order, f.folder):
                continue
            with open(os.path.join(root, "src", f.rel), encoding="utf-8", errors="replace") as source:
                code = layer_check.code_only(layer_check.strip_comments(source.read()))
            for m in call.finditer(code):
                name = m.group(1)
                before = code[code.rfind("\n", 0, m.start()) + 1:m.start()]
                if DECLARATION.search(before) and not EXPRESSION.search(before):
                    continue
                n = count_arguments(code, m.end())
                if n in wrappers[name] and not explicit(name, n):
                    calls.append((f.rel, code.count("\n", 0, m.start()) + 1, name, n))
    for rel, line, name, n in sorted(calls):
        print(f"src/{rel}:{line}: call of {name} ({n} arguments), a wrapper that reads the contexts in force")
    print(f"wrapper calls: {len(calls)} below the session ({len(wrappers)} wrapper names)")
    return 1 if calls else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
