#!/usr/bin/env python3
"""Calls of the named "in force" wrappers from code below the session: exits 1 when there is any.

Usage: python3 tools/wrapper_calls.py [PROJECT_ROOT]

The wrappers are the functions defined in the wrapper files of the layers below the session
(src/**/*_in_force.cpp of L0-L5): the free functions at namespace scope and the members of classes
(constructors too), each of which reads the contexts installed on its thread and forwards to an explicit
form that takes them as arguments. A caller of a wrapper reads the installed contexts as surely as a caller
of the accessor, so code below the session must not call one. The layer check already keeps the wrapper
headers out of that code, but a member wrapper is declared in its class's own header, which that code
includes: only the calls show it.

A call of a free wrapper counts when it names the wrapper (not as a member: no ".", "->" or "::" before it,
and not in a declaration: no type name right before it on its line), its argument count fits the wrapper's,
and no declaration of that name outside the wrapper files takes that many arguments (the explicit forms
share the wrappers' names). A call of a member wrapper counts when it names the member after "." or "->",
or bare (a member calling another of its class), or, for a constructor, names the class before a variable
and its arguments, before its arguments alone or in make_unique<Class>(...); its argument count must fit
the wrapper's (the defaults of its declaration included), and no other declaration of that name (its
parameter types differ from the wrapper's) may take that many arguments. Each call is printed as
"path:line: call of NAME (N arguments)" (Class::member for a member); the last line gives the counts.
A declaration is told from a call by what stands before the name on its line (a type, or nothing for a
constructor): a bare call such as "Check();" or "own ? Thickness() : t" ends as a declaration does.
Files are read as the layer check reads them (comments, strings and preprocessor lines blanked), without a
compiler.

The compiler tells members apart: each member wrapper's declaration in its class carries ZEFO_IN_FORCE
(base/in_force_mark.h), which makes a call of it written in the libraries below the session a compile
error whatever its argument count (a call this reading cannot tell from another class's member of the same
name and count). A member wrapper declared without the mark is a fault here. The compiler says nothing of
a call inside a system header (a constructor run by std::make_unique, std::optional::emplace or
emplace_back): tools/in_force_links.py finds those in the built libraries.
"""
import os
import re
import sys
from collections import defaultdict

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import layer_check  # noqa: E402  (the layer table and the source reading are the layer check's)


def count_arguments(code, i):
    """The number of arguments of the call (or elements of the braced list) whose '(' or '{' is just before
    code[i]."""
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


# A parameter's trailing name (dropped to compare parameter types) and the specifiers after a parameter list.
PARAMETER_NAME = re.compile(r"^(.*?[\w>&*\]])\s+(\w+)$", re.S)
AFTER_PARAMETERS = re.compile(r"\)\s*(?:const\b|noexcept\b|override\b|final\b|&&?|\s)*(?:->[^;{]*)?"
                              r"(?:=\s*(?:default|delete|0)\s*)?([;{:])(?!:)")
TYPE_WORDS = {"void", "bool", "char", "short", "int", "long", "float", "double", "unsigned", "signed", "auto",
              "const", "volatile", "std", "size_t"}


def split_parameters(text):
    """The top-level comma-separated parts of a parameter or argument list's text."""
    parts, depth, current = [], 0, []
    for c in text:
        if c in "(<[{":
            depth += 1
        elif c in ")>]}":
            depth -= 1
        if c == "," and depth == 0:
            parts.append("".join(current).strip())
            current = []
        else:
            current.append(c)
    last = "".join(current).strip()
    return parts + [last] if parts or last else []


def parameter_types(text):
    """A parameter list's types, names and defaults dropped, blanks removed: the signature to compare."""
    types = []
    for part in split_parameters(text):
        part = part.split("=", 1)[0].strip()
        m = PARAMETER_NAME.match(part)
        if m and m.group(2) not in TYPE_WORDS:
            part = m.group(1)
        types.append(re.sub(r"\s+", "", part))
    return tuple(types)


def looks_declared(parameters):
    """Whether a list's parts are parameters (a type, with or without a name), not arguments."""
    parts = split_parameters(parameters)
    for part in parts:
        part = part.split("=", 1)[0].strip()
        words = re.findall(r"[A-Za-z_]\w*", part)
        if not words:
            return False
        if len(words) < 2 and not re.search(r"[&*]|::|<", part) and words[0] not in TYPE_WORDS:
            return False
    return True


def matching_paren(code, i):
    """The index just after the ')' that closes the '(' at code[i]."""
    depth = 0
    for k in range(i, len(code)):
        if code[k] == "(":
            depth += 1
        elif code[k] == ")":
            depth -= 1
            if depth == 0:
                return k + 1
    return len(code)


CLASS_BODY = re.compile(r"\b(?:class|struct)\s+(\w+)[^;{()]*\{")


def class_spans(code):
    """(start, end, name) of the class bodies in code."""
    spans = []
    for m in CLASS_BODY.finditer(code):
        depth, k = 0, m.end() - 1
        while k < len(code):
            if code[k] == "{":
                depth += 1
            elif code[k] == "}":
                depth -= 1
                if depth == 0:
                    break
            k += 1
        spans.append((m.end(), k, m.group(1)))
    return spans


def enclosing_class(spans, at):
    inside = [s for s in spans if s[0] <= at < s[1]]
    return max(inside)[2] if inside else None


def member_declarations(code, head):
    """(name, class, parameter text, position) of the declarations and definitions of the functions head
    finds: a name, its parameter list and then ';', a body or a constructor's initialisers. The class is
    the qualifier before the name or the class body around it (None: a free function)."""
    found = []
    spans = None
    for m in head.finditer(code):
        close = matching_paren(code, m.end() - 1)
        params = code[m.end():close - 1]
        if not (AFTER_PARAMETERS.match(code, close - 1) and looks_declared(params)):
            continue
        qualifier = re.search(r"(\w+)\s*::\s*$", code[max(0, m.start() - 200):m.start()])
        if qualifier:
            cls = qualifier.group(1)
        else:
            spans = class_spans(code) if spans is None else spans
            cls = enclosing_class(spans, m.start())
        # What stands before the name (and its qualifier) on its line: a type, or nothing for a constructor.
        # Anything else ("return 2 * ", "n < 0 ? ", an indented statement) makes it a call, whose ')' may
        # well be followed by ';' or ':' as a declaration's is.
        start = qualifier.start() + max(0, m.start() - 200) if qualifier else m.start()
        before = code[code.rfind("\n", 0, start) + 1:start]
        if before.strip() in ("", "explicit", "inline", "constexpr"):
            if m.group(1) != cls:
                continue
        elif not DECLARATION.search(before) or EXPRESSION.search(before):
            continue
        found.append((m.group(1), cls, params, m.start()))
    return found


def below_session(order, folder):
    layer = order.layer(folder)
    return layer is not None and layer < layer_check.SESSION_LAYER


CODE = {}


def read_code(root, f):
    """The file's code as the layer check reads it, read once."""
    if f.rel not in CODE:
        with open(os.path.join(root, "src", f.rel), encoding="utf-8", errors="replace") as source:
            CODE[f.rel] = layer_check.code_only(layer_check.strip_comments(source.read()))
    return CODE[f.rel]


def line_offset(code, line):
    """The index of the first character of a line (1-based)."""
    at = 0
    for _ in range(line - 1):
        at = code.index("\n", at) + 1
    return at


class MemberWrapper:
    def __init__(self, cls, name, types):
        self.cls, self.name, self.types = cls, name, types
        self.arity = self.required = len(types)

    def fits(self, n):
        return self.required <= n <= self.arity


def member_wrappers(root, order, files):
    """name -> the member wrappers of that name, from the definitions in the wrapper files below the session."""
    members = defaultdict(list)
    for f in files:
        if not (f.rel.endswith("_in_force.cpp") and below_session(order, f.folder)):
            continue
        code = read_code(root, f)
        for line, qualifier, name, _ in f.definitions:
            if not qualifier:
                continue
            cls = qualifier[-1]
            head = re.compile(r"\b" + re.escape(cls) + r"\s*::\s*" + re.escape(name) + r"\s*\(")
            m = head.search(code, line_offset(code, line))
            if m:
                params = code[m.end():matching_paren(code, m.end() - 1) - 1]
                members[name].append(MemberWrapper(cls, name, parameter_types(params)))
    return members


# The mark of a member wrapper's declaration (base/in_force_mark.h).
MARK = "ZEFO_IN_FORCE"


class MemberPatterns:
    """The expressions member_calls looks for, made once for a set of member wrappers."""

    def __init__(self, members):
        alternatives = "|".join(map(re.escape, sorted(members, key=len, reverse=True)))
        self.declaration = re.compile(r"(?<![\w.>])(" + alternatives + r")\s*\(")
        self.method = re.compile(r"(?:\.|->)\s*(" + alternatives + r")\s*\(")
        self.bare = re.compile(r"(?<![\w.:>~])(" + alternatives + r")\s*\(")
        classes = sorted({w.cls for ws in members.values() for w in ws if w.cls == w.name}, key=len, reverse=True)
        self.made = []
        self.default_made = None
        if classes:
            names = "|".join(map(re.escape, classes))
            # A variable made with arguments (parentheses or braces), or make_unique / make_shared<Class>(...),
            # and a variable made without arguments.
            self.made = [re.compile(r"(?<![\w:~])(" + names + r")\s+\w+\s*([({])"),
                         re.compile(r"<\s*(" + names + r")\s*>\s*(\()")]
            self.default_made = re.compile(r"(?<![\w:~<,])(" + names + r")\s+\w+\s*(?:;|\{\s*\})")


def member_calls(code, members, patterns, declared_at):
    """(position, name, argument count, class) of the calls in code that may reach a member wrapper: after
    "." or "->", bare (not a declaration), and for constructors the forms that make an object."""
    found = []
    if not members:
        return found
    for m in patterns.method.finditer(code):
        found.append((m.start(1), m.group(1), count_arguments(code, m.end())))
    for m in patterns.bare.finditer(code):
        if m.start(1) in declared_at:
            continue
        before = code[code.rfind("\n", 0, m.start()) + 1:m.start()]
        if DECLARATION.search(before) and not EXPRESSION.search(before):
            continue
        found.append((m.start(1), m.group(1), count_arguments(code, m.end())))
    for pattern in patterns.made:
        for m in pattern.finditer(code):
            if m.group(2) == "(" and (m.start(2) in declared_at or looks_declared(
                    code[m.end(2):matching_paren(code, m.start(2)) - 1])) and "<" not in m.group(0):
                continue
            n = count_arguments(code, m.end(2))
            found.append((m.start(1), m.group(1), n))
    if patterns.default_made:
        for m in patterns.default_made.finditer(code):
            found.append((m.start(1), m.group(1), 0))
    return found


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

    # The member wrappers, their parameter defaults from their declarations, and the other declarations of
    # their names (parameter types unlike every wrapper's of the name): (required, total).
    members = member_wrappers(root, order, files)
    patterns = MemberPatterns(members) if members else None
    other_members = defaultdict(list)
    declared = {}
    unmarked = []
    for f in files:
        # The members are declared in headers; the calls are looked for below the session.
        if f.rel.endswith(layer_check.WRAPPER_SUFFIXES) or not members or not (
                f.header or below_session(order, f.folder)):
            continue
        code = read_code(root, f)
        found = member_declarations(code, patterns.declaration)
        declared[f.rel] = (code, {at for _, _, _, at in found})
        for name, cls, params, at in found:
            types = parameter_types(params)
            total = len(types)
            required = sum(1 for part in split_parameters(params) if "=" not in part)
            same = [w for w in members[name] if w.types == types and w.cls == cls]
            for w in same:
                w.required = min(w.required, required)
            # A member wrapper's declaration in its class carries the mark that makes a call of it below
            # the session a compile error (base/in_force_mark.h).
            if same and f.header and MARK not in code[code.rfind("\n", 0, at) + 1:at]:
                unmarked.append((f.rel, code.count("\n", 0, at) + 1, f"{cls}::{name}"))
            if not same:
                other_members[name].append((required, total))

    calls = []
    if wrappers:
        call = re.compile(r"(?<![\w.:>~])(" + "|".join(sorted(map(re.escape, wrappers), key=len, reverse=True))
                          + r")\s*\(")
        for f in files:
            if f.rel.endswith(layer_check.WRAPPER_SUFFIXES) or not below_session(order, f.folder):
                continue
            code = read_code(root, f)
            for m in call.finditer(code):
                name = m.group(1)
                before = code[code.rfind("\n", 0, m.start()) + 1:m.start()]
                if DECLARATION.search(before) and not EXPRESSION.search(before):
                    continue
                n = count_arguments(code, m.end())
                if n in wrappers[name] and not explicit(name, n):
                    calls.append((f.rel, code.count("\n", 0, m.start()) + 1, name, n))
    for f in files:
        if f.rel.endswith(layer_check.WRAPPER_SUFFIXES) or not below_session(order, f.folder) or not members:
            continue
        code, declared_at = declared[f.rel]
        seen = set()
        for at, name, n in member_calls(code, members, patterns, declared_at):
            if at in seen or any(required <= n <= total for required, total in other_members[name]):
                continue
            reached = [w for w in members[name] if w.fits(n)]
            if reached:
                seen.add(at)
                calls.append((f.rel, code.count("\n", 0, at) + 1, f"{reached[0].cls}::{name}", n))
    faults = sorted(calls)
    for rel, line, name, n in faults:
        kind = "a member wrapper" if "::" in name else "a wrapper"
        print(f"src/{rel}:{line}: call of {name} ({n} arguments), {kind} that reads the contexts in force")
    for rel, line, name in unmarked:
        print(f"src/{rel}:{line}: declaration of the member wrapper {name} without {MARK}")
    count = sum(len(ws) for ws in members.values())
    print(f"wrapper calls: {len(faults)} below the session ({len(wrappers)} wrapper names, {count} member wrappers)"
          + (f"; {len(unmarked)} member-wrapper declarations without {MARK}" if unmarked else ""))
    return 1 if faults or unmarked else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
