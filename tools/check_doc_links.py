#!/usr/bin/env python3
"""Checks the relative links of the project's documents.

Every link [text](target) and picture ![text](target) of README.md, CHANGELOG.md and docs/ (recursively)
must lead to a file or folder inside the tree, and a '#anchor' after a Markdown file, or alone for the
same document, must name one of that document's headings by the anchor GitHub gives it (lower case,
letters, digits, '-' and '_' kept, blanks as '-', a repeated heading numbered -1, -2, ...). Links inside
code (fenced blocks, `spans`) are text, and web and mail addresses are not followed.

Usage: check_doc_links.py [root]   (default: the folder above tools/)
Prints one line per broken link, "<file>:<line>: <target>: <what is wrong>", and a summary; exit status 1
when a link is broken, 0 otherwise.
"""
import re
import sys
from pathlib import Path

LINK = re.compile(r"!?\[(?:[^\[\]]|\[[^\[\]]*\])*\]\(\s*<?([^)\s>]+)>?(?:\s+\"[^\"]*\")?\s*\)")
CODE_SPAN = re.compile(r"`+[^`]*`+")
FENCE = re.compile(r"^\s*(```|~~~)")
OUTSIDE = ("http://", "https://", "mailto:", "ftp://")


def anchor_of(heading):
    anchor = ""
    for c in heading.strip().lower():
        if c.isalnum() or c in "-_":
            anchor += c
        elif c == " ":
            anchor += "-"
    return anchor


def text_lines(path):
    """(line number, line) of the document outside fenced code, code spans blanked."""
    inside = False
    for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        if FENCE.match(line):
            inside = not inside
            continue
        if not inside:
            yield number, CODE_SPAN.sub("", line)


def anchors(path, cache={}):
    if path not in cache:
        seen, found = {}, set()
        for _, line in text_lines(path):
            match = re.match(r"^(#{1,6})\s+(.*?)\s*#*\s*$", line)
            if not match:
                continue
            anchor = anchor_of(match.group(2))
            count = seen.get(anchor, 0)
            seen[anchor] = count + 1
            found.add(anchor if count == 0 else f"{anchor}-{count}")
        cache[path] = found
    return cache[path]


def documents(root):
    found = [root / name for name in ("README.md", "CHANGELOG.md") if (root / name).is_file()]
    if (root / "docs").is_dir():
        found += sorted((root / "docs").rglob("*.md"))
    return found


def paragraphs(path):
    """(first line number, text) of each paragraph outside code: a link may run over line ends."""
    start, text = None, []
    for number, line in text_lines(path):
        if not line.strip() or line.lstrip().startswith(("#", "- ", "|")):
            if text:
                yield start, " ".join(text)
            start, text = None, []
            if not line.strip():
                continue
        if start is None:
            start = number
        text.append(line.strip())
    if text:
        yield start, " ".join(text)


def problems_of(document, root):
    for number, line in paragraphs(document):
        for match in LINK.finditer(line):
            target = match.group(1)
            if target.startswith(OUTSIDE):
                continue
            file, _, anchor = target.partition("#")
            where = f"{document.relative_to(root)}:{number}: {target}"
            resolved = (document.parent / file).resolve() if file else document.resolve()
            if root.resolve() not in (resolved, *resolved.parents):
                yield f"{where}: leads out of the tree"
            elif not resolved.exists():
                yield f"{where}: no such file"
            elif anchor and resolved.suffix == ".md" and anchor not in anchors(resolved):
                yield f"{where}: no heading with that anchor"


def main(argv):
    root = Path(argv[1]) if len(argv) > 1 else Path(__file__).resolve().parent.parent
    checked = documents(root)
    problems = [problem for document in checked for problem in problems_of(document, root)]
    for problem in problems:
        print(problem)
    print(f"doc links: {len(checked)} documents, {len(problems)} broken link{'' if len(problems) == 1 else 's'}")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
