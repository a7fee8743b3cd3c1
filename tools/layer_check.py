#!/usr/bin/env python3
"""The layer order of src/, checked: exits 1 on any fault, 0 on a clean tree.

Usage: python3 tools/layer_check.py [--allow FILE] [--order FILE] [--layers FILE] [PROJECT_ROOT]

Faults, each printed as "path:line: message" (paths relative to the project root):
  include  an #include from a folder to a higher layer, between sibling folders (of different libraries of
           one layer, such as reactions/ and beamline/), from a folder to a later step of its library's
           line in the layer table, or between ordered subfolders against their order;
  cycle    folders of one layer (and one rank) that reach each other through includes or through the
           definitions below: the cycle is printed with one witness per step;
  defined  a function or method declared in a folder's header and defined (out of line) in a folder that
           the header's folder may not include, which ties the lower layer to the higher one at link time
           although no include shows it;
  in force an include of a wrapper header (a name ending in "_in_force.h": the named forms that read the
           contexts installed on the thread) from a file below the session (L0-L5) other than the wrapper
           files themselves (*_in_force.cpp, *_in_force.h): code there takes its contexts as arguments.

The layers are those of the layer table (--layers FILE, default tools/layers.txt beside this script); every
*/ui/ folder is in the highest layer. A folder of src/ that has no layer is a fault too, so a new folder is
placed before it is used. A table that does not make an order (a folder twice, a link to a library that is
not below) stops the check with status 2.

--order FILE (default PROJECT_ROOT/tools/layer_subfolders.txt, optional) ranks the subfolders of a folder,
lowest first, one rank per line; several folders on one line share a rank (they may include each other, and
the cycle check looks at them together):
    reactions/kinematics
    reactions/evaporation reactions/fission
A folder listed there with subfolders must list all of them and itself (when it holds files).

--allow FILE (default PROJECT_ROOT/tools/layer_check_allow.txt, optional) holds known faults that are being
fixed, one key per line as the check prints it after "key:"; they are reported as allowed and do not fail.
An allowed key that no longer occurs is reported as stale (remove the line), without failing.

The definitions are found with a source-level reading (comments, strings and preprocessor lines blanked,
braces tracked with namespaces transparent): out-of-line `Class::method(` bodies are matched to the folders
whose sources declare `Class`; free-function bodies at namespace scope (not static, not in an unnamed
namespace) are matched by name and parameter count to the declarations in headers.
"""
import argparse
import os
import re
import sys
from collections import defaultdict

# The layer table (layers.txt beside this script): the layer of each folder, the layer of every */ui/ folder
# (the highest) and the sibling folders (of different libraries of one layer), which must not include
# each other. dialogs/<name> folders take the layer of dialogs.
LAYERS_FILE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "layers.txt")


def read_layers(path):
    """(layer of each folder, layer of the ui/ folders, sibling pairs, steps) from the layer table; steps
    maps each folder of a line ordered with "|" to (library, step from 1 on). ValueError names the lines
    that do not make an order."""
    layer = {}
    steps = {}
    library_layer = {}
    libraries = defaultdict(list)
    problems = []
    with open(path, encoding="utf-8") as f:
        for no, line in enumerate(f, 1):
            fields = line.split("#", 1)[0].split()
            if not fields:
                continue
            if len(fields) < 4 or not fields[0].isdigit():
                problems.append(f"{path}:{no}: expected 'layer library links folders...'")
                continue
            level, library, links = int(fields[0]), fields[1], fields[2]
            groups = [[]]
            for name in fields[3:]:
                if name == "|":
                    groups.append([])
                else:
                    groups[-1].append(name)
            if not all(groups):
                problems.append(f"{path}:{no}: a step of {library} without folders")
            folders = [folder for group in groups for folder in group]
            if len(groups) > 1:
                for step, group in enumerate(groups, 1):
                    steps.update((folder, (library, step)) for folder in group)
            for link in ([] if links == "-" else links.split(",")):
                if library_layer.get(link, level) >= level:
                    problems.append(f"{path}:{no}: {library} links {link}, which is not on a line of a "
                                    f"lower layer above")
            for folder in folders:
                if folder in layer:
                    problems.append(f"{path}:{no}: {folder} is placed twice")
                layer[folder] = level
            library_layer[library] = level
            libraries[level].append(folders)
    if not layer and not problems:
        problems.append(f"{path}: no layers")
    if problems:
        raise ValueError("\n".join(problems))
    siblings = {frozenset({a, b})
                for groups in libraries.values()
                for i, first in enumerate(groups) for second in groups[i + 1:]
                for a in first for b in second}
    return layer, max(layer.values()), siblings, steps


try:
    LAYER, UI_LAYER, SIBLINGS, STEPS = read_layers(LAYERS_FILE)
except (OSError, ValueError) as error:
    sys.exit(f"layer table: {error}")
# The session's layer: the wrapper headers may be included from here up, below only by wrapper files.
SESSION_LAYER = LAYER["session"]
WRAPPER_SUFFIXES = ("_in_force.h", "_in_force.cpp")
# Top folders whose subfolders are folders of their own (each dialog group is one).
SPLIT_TOP = {"dialogs"}
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".inc")
HEADER_SUFFIXES = (".h", ".hpp")

INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*"([^"]+)"', re.M)
NAMESPACE_HEAD = re.compile(r"^\s*(?:inline\s+)?namespace\b\s*([\w:]*)\s*$")
EXTERN_BLOCK = re.compile(r"^\s*extern\s*\"\"\s*$")
CLASS_HEAD = re.compile(
    r"^\s*(?:template\s*<.*>\s*)?(?:typedef\s+)?(class|struct|union)\s+"
    r"(?:\[\[[^\]]*\]\]\s*)?(?:alignas\s*\([^)]*\)\s*)?(\w+)", re.S)
KEYWORDS = {
    "if", "for", "while", "switch", "return", "sizeof", "alignof", "decltype", "static_assert", "alignas",
    "noexcept", "requires", "catch", "new", "delete", "throw", "typeid", "co_return", "co_await",
    "__attribute__", "defined", "assert",
}
SPECIFIERS = re.compile(r"^(?:\s|const\b|volatile\b|noexcept\b(?:\s*\([^()]*\))?|override\b|final\b|&&?)*")


class Fault:
    def __init__(self, kind, where, message, key):
        self.kind, self.where, self.message, self.key = kind, where, message, key


# ----------------------------------------------------------------------------------------------------------
# Folders and their places
# ----------------------------------------------------------------------------------------------------------

class Order:
    """The layer of each folder and the rank of ordered subfolders."""

    def __init__(self, ranks):
        self.ranks = ranks  # folder -> (parent, rank)
        self.parents = {parent for parent, _ in ranks.values()}

    def folder(self, rel):
        """Folder of a path relative to src/: 'x', 'x/ui', 'dialogs/y', 'dialogs/y/ui', 'reactions/z'..."""
        parts = rel.split("/")[:-1]
        if not parts:
            return ""
        if "ui" in parts:
            return "/".join(parts[:parts.index("ui") + 1])
        if parts[0] in SPLIT_TOP and len(parts) > 1:
            return "/".join(parts[:2])
        if parts[0] in self.parents and len(parts) > 1:
            return "/".join(parts[:2])
        return parts[0]

    @staticmethod
    def layer(folder):
        if folder.endswith("/ui") or folder == "ui":
            return UI_LAYER
        return LAYER.get(folder.split("/")[0])

    def place(self, folder):
        """(layer, parent, rank) that decides which folders see each other; rank 0 when unordered."""
        parent, rank = self.ranks.get(folder, (None, 0))
        return self.layer(folder), parent, rank

    def against(self, source, target):
        """Why an include from folder `source` to folder `target` runs against the order, or None."""
        if source == target:
            return None
        sl, tl = self.layer(source), self.layer(target)
        if sl is None or tl is None:
            return None  # reported once as a folder without a layer
        if tl > sl:
            return f"{source} (L{sl}) -> {target} (L{tl}): a higher layer"
        stop, ttop = source.split("/")[0], target.split("/")[0]
        if stop != ttop and frozenset({stop, ttop}) in SIBLINGS and sl == tl:
            return f"{source} -> {target}: siblings of L{sl} that must not include each other"
        ss, ts = STEPS.get(stop), STEPS.get(ttop)
        in_line = sl == tl == LAYER.get(stop)   # not a ui/ folder, which is only named after its parent
        if stop != ttop and in_line and ss and ts and ss[0] == ts[0] and ts[1] > ss[1]:
            return f"{source} (step {ss[1]}) -> {target} (step {ts[1]}): a later step of {ss[0]}"
        sr, tr = self.ranks.get(source), self.ranks.get(target)
        if sr and tr and sr[0] == tr[0] and tr[1] > sr[1]:
            return f"{source} (rank {sr[1]}) -> {target} (rank {tr[1]}): a later subfolder of {sr[0]}/"
        return None

    def same_level(self, a, b):
        return a != b and self.place(a) == self.place(b) and self.layer(a) is not None


def read_order(path):
    """The ordered subfolders: {folder: (parent, rank)}, ranks from 1 on the first line."""
    ranks = {}
    if not path or not os.path.isfile(path):
        return ranks, []
    problems = []
    rank_of_parent = defaultdict(int)
    with open(path, encoding="utf-8") as f:
        for no, line in enumerate(f, 1):
            names = line.split("#", 1)[0].split()
            if not names:
                continue
            parents = {n.strip("/").split("/")[0] for n in names}
            if len(parents) != 1:
                problems.append(f"{path}:{no}: one rank holds folders of one parent only")
                continue
            parent = parents.pop()
            rank_of_parent[parent] += 1
            for name in names:
                folder = name.strip("/")
                if folder in ranks:
                    problems.append(f"{path}:{no}: {folder} is ranked twice")
                ranks[folder] = (parent, rank_of_parent[parent])
    return ranks, problems


# ----------------------------------------------------------------------------------------------------------
# Reading C++ sources
# ----------------------------------------------------------------------------------------------------------

def blank(text, start, end):
    """text[start:end] with every character but newlines replaced by a blank (line numbers stay)."""
    return re.sub(r"[^\n]", " ", text[start:end])


def segments(text):
    """The pieces of C++ text in order, as (kind, start, end): 'comment', 'literal' (a string or character
    literal, raw strings too), 'directive' (a preprocessor line with its continuation lines) and 'code'."""
    i, n, code_start = 0, len(text), 0
    while i < n:
        c = text[i]
        kind, j = None, i + 1
        if c == "/" and text.startswith("//", i):
            kind, j = "comment", text.find("\n", i)
            j = n if j < 0 else j
        elif c == "/" and text.startswith("/*", i):
            kind, j = "comment", text.find("*/", i + 2)
            j = n if j < 0 else j + 2
        elif c in "\"'" and not (c == "'" and is_digit_separator(text, i)):
            kind, j = "literal", literal_end(text, i)
        elif c == "R" and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            kind, j = "literal", raw_string_end(text, i)
        elif c == "#" and line_start_blank(text, i):
            kind, j = "directive", directive_end(text, i)
        if kind:
            if code_start < i:
                yield "code", code_start, i
            yield kind, i, j
            code_start = j
        i = j
    if code_start < n:
        yield "code", code_start, n


def literal_end(text, i):
    quote, j, n = text[i], i + 1, len(text)
    while j < n and text[j] != quote and text[j] != "\n":
        j += 2 if text[j] == "\\" else 1
    return min(j + 1, n)


def is_digit_separator(text, i):
    """Whether the quote at text[i] separates digits (1'000'000) instead of opening a character literal."""
    k = i
    while k > 0 and (text[k - 1].isalnum() or text[k - 1] in "'."):
        k -= 1
    return k < i and text[k].isdigit()


def raw_string_end(text, i):
    open_paren = text.find("(", i + 2)
    if open_paren < 0:
        return i + 2
    delimiter = text[i + 2:open_paren]
    close = text.find(")" + delimiter + '"', open_paren)
    return len(text) if close < 0 else close + len(delimiter) + 2


def directive_end(text, i):
    """End of the preprocessor line at text[i] and of its continuation lines."""
    while True:
        e = text.find("\n", i)
        if e < 0:
            return len(text)
        if text[e - 1] != "\\":
            return e
        i = e + 1


def strip_comments(text):
    """Comments blanked; literals and directives kept (the includes still read)."""
    return "".join(blank(text, a, b) if kind == "comment" else text[a:b] for kind, a, b in segments(text))


def code_only(text):
    """Comments, the inside of literals and preprocessor lines blanked."""
    out = []
    for kind, a, b in segments(text):
        if kind == "code":
            out.append(text[a:b])
        elif kind == "literal" and b - a >= 2:
            out.append('""' + blank(text, a + 2, b))
        else:
            out.append(blank(text, a, b))
    return "".join(out)


def line_start_blank(text, i):
    k = i - 1
    while k >= 0 and text[k] in " \t":
        k -= 1
    return k < 0 or text[k] == "\n"


def matching(text, i, opening, closing):
    """Index after the bracket that closes the one at text[i]."""
    depth = 0
    for j in range(i, len(text)):
        if text[j] == opening:
            depth += 1
        elif text[j] == closing:
            depth -= 1
            if depth == 0:
                return j + 1
    return len(text)


def skip_template_clause(prefix):
    """prefix without a leading `template <...>` (possibly several) and attributes."""
    s = prefix.lstrip()
    while True:
        m = re.match(r"template\s*<", s)
        if m:
            s = s[matching(s, m.end() - 1, "<", ">"):].lstrip()
            continue
        m = re.match(r"\[\[", s)
        if m:
            end = s.find("]]")
            s = s[end + 2:].lstrip() if end >= 0 else s
            continue
        return s


def top_level_paren(s):
    """Index of the first '(' outside <...> in s, or -1."""
    angle = 0
    for i, c in enumerate(s):
        if c == "<":
            angle += 1
        elif c == ">" and angle:
            angle -= 1
        elif c == "(" and not angle:
            return i
        elif c in "=;{}" and not angle:
            return -1
    return -1


NAME_BEFORE_PAREN = re.compile(
    r"((?:\w+\s*(?:<[^<>()]*(?:<[^<>()]*>[^<>()]*)*>)?\s*::\s*)*)(operator\s*(?:\(\)|[^\s(\w]+|\w[\w\s:*&<>]*)|~?\w+)\s*$")


class FunctionHead:
    def __init__(self, qualifier, name, arity, required, tail, before):
        self.qualifier, self.name, self.arity, self.required, self.tail, self.before = (
            qualifier, name, arity, required, tail, before)


def parameters(params):
    """(count, required count) of a parameter list's text (without the parentheses)."""
    inner = params.strip()
    if inner in ("", "void"):
        return 0, 0
    parts, depth, current = [], 0, []
    for c in inner:
        if c in "(<[{":
            depth += 1
        elif c in ")>]}":
            depth -= 1
        if c == "," and depth == 0:
            parts.append("".join(current))
            current = []
        else:
            current.append(c)
    parts.append("".join(current))
    if parts[-1].strip() == "...":
        return 1000, len(parts) - 1
    required = sum(1 for p in parts if "=" not in p)
    return len(parts), required


def function_head(prefix):
    """The function a declaration or definition text names, or None when it is not one."""
    s = skip_template_clause(prefix)
    p = top_level_paren(s)
    if p < 0:
        return None
    m = NAME_BEFORE_PAREN.search(s[:p])
    if not m:
        return None
    name = re.sub(r"\s+", "", m.group(2)) if m.group(2).startswith("operator") else m.group(2)
    if name in KEYWORDS:
        return None
    qualifiers = [re.sub(r"<.*", "", q).strip() for q in re.split(r"::", re.sub(r"\s+", "", m.group(1)))]
    qualifiers = [q for q in qualifiers if q]
    before = s[:m.start()].strip()
    close = matching(s, p, "(", ")")
    count, required = parameters(s[p + 1:close - 1])
    return FunctionHead(qualifiers, name, count, required, s[close:], before)


def is_definition_tail(tail, body):
    """Whether the text after a parameter list fits a function body ({ ... }) or `= default;`."""
    rest = tail[SPECIFIERS.match(tail).end():]
    if rest.startswith("->"):
        rest = re.sub(r"^->[^:{=]*", "", rest)  # a trailing return type
    rest = rest.strip()
    if body:
        return rest == "" or (rest.startswith(":") and not rest.startswith("::"))
    return re.fullmatch(r"=\s*(default|delete)", rest) is not None


class SourceFile:
    def __init__(self, rel, folder, header):
        self.rel, self.folder, self.header = rel, folder, header
        self.includes = []          # (line, included path)
        self.classes = set()        # classes declared (with a body) in this file
        self.namespaces = set()
        self.declarations = []      # free functions declared or defined inline in a header: (name, arity, req)
        self.definitions = []       # (line, qualifier list, name, arity)


def read_source(root, rel, folder):
    full = os.path.join(root, "src", rel)
    with open(full, encoding="utf-8", errors="replace") as f:
        raw = f.read()
    sf = SourceFile(rel, folder, rel.endswith(HEADER_SUFFIXES))
    no_comments = strip_comments(raw)
    for m in INCLUDE.finditer(no_comments):
        sf.includes.append((no_comments.count("\n", 0, m.start()) + 1, m.group(1)))
    if rel.endswith(".inc"):
        return sf
    scan_scopes(code_only(no_comments), sf)
    return sf


def scan_scopes(code, sf):
    """Walks the braces: classes, namespace-scope function declarations and definitions."""
    stack = []          # 'ns', 'anon' (unnamed namespace) or 'block'
    stmt_start = 0
    line = 1
    line_at = 0
    for i, c in enumerate(code):
        if c not in "{};":
            continue
        line += code.count("\n", line_at, i)
        line_at = i
        prefix = code[stmt_start:i]
        depth = sum(1 for s in stack if s == "block")
        anonymous = "anon" in stack
        if c == "{":
            kind = "block"
            if depth == 0:
                ns = NAMESPACE_HEAD.match(prefix)
                if ns:
                    kind = "ns" if ns.group(1) else "anon"
                    if ns.group(1):
                        sf.namespaces.update(ns.group(1).split("::"))
                elif EXTERN_BLOCK.match(prefix):
                    kind = "ns"
                else:
                    note_scope_text(sf, prefix, line - prefix.count("\n"), True, anonymous)
            if kind == "block":
                cls = CLASS_HEAD.match(prefix)
                if cls and "enum" not in prefix[:cls.start(2)] and "(" not in prefix[cls.end():]:
                    sf.classes.add(cls.group(2))
            stack.append(kind)
        elif c == "}":
            if stack:
                stack.pop()
        elif c == ";" and depth == 0:
            note_scope_text(sf, prefix, line - prefix.count("\n"), False, anonymous)
        stmt_start = i + 1


def note_scope_text(sf, prefix, line, body, anonymous):
    """A statement at namespace scope: a free-function declaration, or a function's definition."""
    text = prefix.strip()
    if not text or re.match(r"(typedef|using|friend|static_assert|return)\b", text):
        return
    head = function_head(text)
    if head is None:
        return
    first_line = line + prefix[:len(prefix) - len(prefix.lstrip())].count("\n")
    definition = is_definition_tail(head.tail, body)
    if not head.qualifier:
        # A free function: needs a return type before the name (else it is a macro call or an initialiser).
        if not head.before or head.before.endswith((",", "=", "(", ":")) or "=" in head.before:
            return
        static = re.search(r"(^|\s)static\b", head.before) is not None
        if sf.header and not static and (definition or re.fullmatch(
                r"(?:\s|const\b|noexcept\b(?:\s*\([^()]*\))?|&&?)*(?:->[^;]*)?(?:=\s*delete)?\s*", head.tail)):
            sf.declarations.append((head.name, head.arity, head.required))
        if definition and not static and not anonymous:
            sf.definitions.append((first_line, [], head.name, head.arity))
    elif definition:
        sf.definitions.append((first_line, head.qualifier, head.name, head.arity))


# ----------------------------------------------------------------------------------------------------------
# The checks
# ----------------------------------------------------------------------------------------------------------

def scan_tree(root, order):
    src = os.path.join(root, "src")
    files = []
    for dirpath, dirnames, names in os.walk(src):
        dirnames.sort()
        for name in sorted(names):
            if name.endswith(SOURCE_SUFFIXES):
                rel = os.path.relpath(os.path.join(dirpath, name), src).replace(os.sep, "/")
                if "/" in rel:
                    files.append(read_source(root, rel, order.folder(rel)))
    return files


def check(root, order, order_problems):
    faults = []
    files = scan_tree(root, order)
    folders = sorted({f.folder for f in files})

    for problem in order_problems:
        faults.append(Fault("order", problem.split(": ", 1)[0], problem.split(": ", 1)[1], problem))
    for folder in folders:
        if order.layer(folder) is None:
            faults.append(Fault("folder", f"src/{folder}/", "a folder with no layer (place it in LAYERS.md "
                                "and tools/layer_check.py)", f"folder {folder}"))
        top = folder.split("/")[0]
        if top in order.parents and folder not in order.ranks and not folder.endswith("/ui"):
            faults.append(Fault("folder", f"src/{folder}/", f"a folder missing from the order of {top}/",
                                f"folder {folder}"))

    # Edges of the folder graph: folder -> target folder -> [witness texts]
    edges = defaultdict(lambda: defaultdict(list))

    for f in files:
        for line, path in f.includes:
            if "/" not in path:
                continue
            target = order.folder(path)
            if target == f.folder or order.layer(target) is None:
                continue
            edges[f.folder][target].append(f"src/{f.rel}:{line} includes {path}")
            why = order.against(f.folder, target)
            if why:
                faults.append(Fault("include", f"src/{f.rel}:{line}", f"include of {path} against the layer "
                                    f"order: {why}", f"include {f.rel} {path}"))
        faults += wrapper_includes(f, order)

    faults += check_definitions(files, order, edges)
    faults += check_cycles(edges, order)
    return faults


def wrapper_includes(f, order):
    """Includes of wrapper headers from a file below the session that is not a wrapper file itself."""
    layer = order.layer(f.folder)
    if layer is None or layer >= SESSION_LAYER or f.rel.endswith(WRAPPER_SUFFIXES):
        return []
    return [Fault("in force", f"src/{f.rel}:{line}", f"include of {path} below the session: only the wrapper "
                  "files read the contexts in force; pass the contexts as arguments",
                  f"inforce {f.rel} {path}")
            for line, path in f.includes if path.endswith("_in_force.h")]


def check_definitions(files, order, edges):
    faults = []
    class_folders = defaultdict(set)      # class -> folders whose sources declare it
    class_headers = defaultdict(set)
    namespaces = set()
    free_declared = defaultdict(list)     # name -> [(folder, header, arity, required)]
    for f in files:
        namespaces |= f.namespaces
        for cls in f.classes:
            class_folders[cls].add(f.folder)
            if f.header:
                class_headers[cls].add(f.rel)
        for name, arity, required in f.declarations:
            free_declared[name].append((f.folder, f.rel, arity, required))

    for f in files:
        for line, qualifier, name, arity in f.definitions:
            owner = qualifier[-1] if qualifier else None
            if owner and owner not in namespaces:
                declared_in = class_folders.get(owner)
                if not declared_in or f.folder in declared_in:
                    continue
                reasons = [order.against(d, f.folder) for d in sorted(declared_in)]
                header = ", ".join(f"src/{h}" for h in sorted(class_headers[owner])) or sorted(declared_in)[0]
                what = f"{owner}::{name}"
            else:
                declarations = [d for d in free_declared.get(name, []) if d[2] == arity or
                                (d[2] == 1000 and arity >= d[3])]
                if not declarations or any(d[0] == f.folder for d in declarations):
                    continue
                declared_in = sorted({d[0] for d in declarations})
                reasons = [order.against(d, f.folder) for d in declared_in]
                header = ", ".join(sorted({f"src/{d[1]}" for d in declarations}))
                what = f"{name}()"
            for d in sorted(declared_in):
                edges[d][f.folder].append(f"{what} declared in {header}, defined in src/{f.rel}:{line}")
            if all(reasons):
                faults.append(Fault("defined", f"src/{f.rel}:{line}",
                                    f"{what} is declared in {header} and defined here: {reasons[0]}",
                                    f"defined {f.rel} {what}"))
    return faults


def check_cycles(edges, order):
    """Strongly connected sets of folders of one level, each reported with one cycle through all of it."""
    nodes = sorted(set(edges) | {t for ts in edges.values() for t in ts})
    same = {a: sorted(b for b in edges.get(a, {}) if order.same_level(a, b)) for a in nodes}
    faults = []
    for component in strongly_connected(nodes, same):
        if len(component) < 2:
            continue
        members = sorted(component)
        layer = order.layer(members[0])
        steps = []
        for a, b in walk_through(members, same):
            steps.append(f"    {a} -> {b}: {edges[a][b][0]}" + (f" (+{len(edges[a][b]) - 1} more)"
                                                               if len(edges[a][b]) > 1 else ""))
        faults.append(Fault("cycle", f"src/{members[0]}/", f"cycle between folders of L{layer}: "
                            + " -> ".join(walk_path(members, same)) + "\n" + "\n".join(steps),
                            "cycle " + " ".join(members)))
    return faults


def strongly_connected(nodes, graph):
    """Tarjan's algorithm, iterative."""
    index, low, on_stack, stack, result, counter = {}, {}, set(), [], [], [0]
    for start in nodes:
        if start in index:
            continue
        work = [(start, iter(graph.get(start, [])))]
        index[start] = low[start] = counter[0]
        counter[0] += 1
        stack.append(start)
        on_stack.add(start)
        while work:
            v, it = work[-1]
            advanced = False
            for w in it:
                if w not in index:
                    index[w] = low[w] = counter[0]
                    counter[0] += 1
                    stack.append(w)
                    on_stack.add(w)
                    work.append((w, iter(graph.get(w, []))))
                    advanced = True
                    break
                if w in on_stack:
                    low[v] = min(low[v], index[w])
            if advanced:
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[v])
            if low[v] == index[v]:
                component = []
                while True:
                    w = stack.pop()
                    on_stack.discard(w)
                    component.append(w)
                    if w == v:
                        break
                result.append(component)
    return result


def shortest(graph, members, a, b):
    """Shortest path a -> ... -> b inside members (breadth first), as a list of nodes."""
    allowed, previous, queue = set(members), {a: None}, [a]
    for v in queue:
        for w in graph.get(v, []):
            if w in allowed and w not in previous:
                previous[w] = v
                queue.append(w)
    path, v = [], b
    while v is not None:
        path.append(v)
        v = previous.get(v)
    return path[::-1]


def walk_path(members, graph):
    """A closed walk from the first member through every member and back."""
    walk = [members[0]]
    for target in members[1:] + [members[0]]:
        if target in walk[:-1] and target != members[0]:
            continue
        walk += shortest(graph, members, walk[-1], target)[1:]
    return walk


def walk_through(members, graph):
    walk = walk_path(members, graph)
    seen, steps = set(), []
    for a, b in zip(walk, walk[1:]):
        if (a, b) not in seen:
            seen.add((a, b))
            steps.append((a, b))
    return steps


def read_allowed(path):
    allowed = []
    if path and os.path.isfile(path):
        with open(path, encoding="utf-8") as f:
            for line in f:
                key = line.split("#", 1)[0].strip()
                if key:
                    allowed.append(key)
    return allowed


def by_place(fault):
    """Sort key: kind, file, then line as a number."""
    path, _, line = fault.where.rpartition(":")
    return (fault.kind, path, int(line)) if line.isdigit() else (fault.kind, fault.where, 0)


def main(argv):
    parser = argparse.ArgumentParser(description="Checks the layer order of src/.")
    parser.add_argument("root", nargs="?", default=".", help="project root (holds src/)")
    parser.add_argument("--allow", help="known faults (default ROOT/tools/layer_check_allow.txt)")
    parser.add_argument("--order", help="ranked subfolders (default ROOT/tools/layer_subfolders.txt)")
    parser.add_argument("--layers", help="the layer table (default: layers.txt beside this script)")
    args = parser.parse_args(argv)
    if args.layers:
        global LAYER, UI_LAYER, SIBLINGS, STEPS, SESSION_LAYER
        try:
            LAYER, UI_LAYER, SIBLINGS, STEPS = read_layers(args.layers)
        except (OSError, ValueError) as error:
            print(f"layer table: {error}")
            return 2
        SESSION_LAYER = LAYER.get("session", UI_LAYER)
    root = args.root
    if not os.path.isdir(os.path.join(root, "src")):
        print(f"layer check: no src/ under {root}")
        return 2
    allow_path = args.allow or os.path.join(root, "tools", "layer_check_allow.txt")
    order_path = args.order or os.path.join(root, "tools", "layer_subfolders.txt")
    ranks, order_problems = read_order(order_path)
    faults = check(root, Order(ranks), order_problems)
    allowed = read_allowed(allow_path)
    failing = [f for f in faults if f.key not in allowed]
    tolerated = [f for f in faults if f.key in allowed]
    present = {f.key for f in faults}
    for fault in sorted(failing, key=by_place):
        print(f"{fault.where}: {fault.message}\n    key: {fault.key}")
    for fault in sorted(tolerated, key=by_place):
        print(f"{fault.where}: allowed for now: {fault.message.splitlines()[0]}")
    for key in allowed:
        if key not in present:
            print(f"{allow_path}: stale entry, the fault is gone (remove the line): {key}")
    kinds = defaultdict(int)
    for fault in failing:
        kinds[fault.kind] += 1
    summary = ", ".join(f"{n} {k}" for k, n in sorted(kinds.items())) or "none"
    print(f"layer check: {len(failing)} fault(s) ({summary}), {len(tolerated)} allowed")
    return 1 if failing else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
