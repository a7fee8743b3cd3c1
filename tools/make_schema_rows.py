"""Writes src/settings/schema_rows.inc: the key rows of the document and configuration files (key text, value
kind, format, unit and comment of every key), one constant array per section, from the key tables of the
file-format description (markdown).

    python3 tools/make_schema_rows.py KEY_TABLES.md src/settings/schema_rows.inc
    python3 tools/make_schema_rows.py --verify KEY_TABLES.md src/settings/schema_rows.inc

The description gives each section as an emphasised heading followed by a markdown table:

    *[general]* Binds to: ...                 a global section (its name in brackets)
    | Key | Kind | Format | Unit | Comment | [Option-file key] |
    | "File" | 0 | "%s" |  |  |

    *DipoleSettings.* Binds to: ...           a block section (the suffix behind the block prefix "D2_")
    | # | Key | Kind | Format | Unit | Comment |      (the "#" column is optional)

Texts stand in double quotes, exactly as the files carry them (odd spellings and doubled blanks included); an
empty cell is no text. The files are Latin-1: characters above U+007F are written as Latin-1 byte escapes,
and a character outside Latin-1 stops the tool. The three delay sections share one table (EffStruct). Only
the rows are generated; which variable each key binds to is code (global_schema.cpp, block_schema.cpp).
Standard library only; the output is deterministic.
"""
import re
import sys

# Heading of a section: "*[name]*" (global) or "*Name.*" (block); the delay sections' heading names the
# three sections at once.
GLOBAL_HEADING = re.compile(r"^\*\[([^\]]+)\]\*")
BLOCK_HEADING = re.compile(r"^\*([A-Za-z0-9_]+)\.\*")
DELAY_HEADING = re.compile(r"^\*Delay sections (EffStruct_Time), (EffStruct_Eff), (EffStruct_Rate)\.\*")
# The first global section and the last block section; the scan stops behind the block sections.
FIRST_GLOBAL = "general"
LAST_BLOCK = "FitSettings"
MAX_KEY_LENGTH = 24


def cells(line):
    parts = [c.strip() for c in line.strip().split("|")]
    return parts[1:-1]


def quoted(cell, what, where):
    """The text of a cell in double quotes; None for an empty cell."""
    if cell == "":
        return None
    if len(cell) < 2 or cell[0] != '"' or cell[-1] != '"':
        raise SystemExit(f"{where}: {what} {cell!r} is not a quoted text")
    return cell[1:-1]


def c_literal(text):
    """A C string literal of the text's Latin-1 bytes."""
    if text is None:
        return "nullptr"
    out = ['"']
    escaped_hex = False
    for ch in text:
        code = ord(ch)
        if code > 0xFF:
            raise SystemExit(f"character {ch!r} of {text!r} is outside Latin-1")
        if escaped_hex and ch in "0123456789abcdefABCDEF":
            out.append('" "')   # a hex escape would swallow the digit
        escaped_hex = False
        if ch in '"\\':
            out.append("\\" + ch)
        elif code < 0x20 or code > 0x7E:
            out.append("\\x%02X" % code)
            escaped_hex = True
        else:
            out.append(ch)
    out.append('"')
    return "".join(out)


def parse(lines):
    """[(section name, scope 'global' or 'block', [(key, kind, format, unit, comment)])] in description order."""
    sections = []
    current = None
    header = None
    started = False
    for number, raw in enumerate(lines, 1):
        line = raw.rstrip("\n")
        where = f"line {number}"
        names = None
        m = DELAY_HEADING.match(line)
        if m:
            names, scope = ["EffStruct"], "block"
        else:
            m = GLOBAL_HEADING.match(line)
            if m:
                names, scope = [m.group(1)], "global"
            else:
                m = BLOCK_HEADING.match(line)
                if m and started:
                    names, scope = [m.group(1)], "block"
        if names:
            if names[0] == FIRST_GLOBAL:
                started = True
            if not started:
                continue
            current = (names[0], scope, [])
            sections.append(current)
            header = None
            continue
        if line.startswith("**") or line.startswith("# "):
            # A paragraph heading or a new chapter ends the section's table.
            if current and current[0] == LAST_BLOCK:
                break
            current = None
            header = None
            continue
        if not current:
            continue
        if not line.startswith("|"):
            if header is not None and line.strip() == "":
                header = None
            continue
        row = cells(line)
        if header is None:
            header = row
            if "Key" not in header or "Kind" not in header:
                raise SystemExit(f"{where}: table without Key and Kind columns: {line}")
            continue
        if all(set(c) <= set("-: ") for c in row):
            continue
        if len(row) != len(header):
            raise SystemExit(f"{where}: {len(row)} cells where the header has {len(header)}")
        col = dict(zip(header, row))
        key = quoted(col["Key"], "key", where)
        if key is None or len(key) > MAX_KEY_LENGTH:
            raise SystemExit(f"{where}: key {col['Key']!r} empty or longer than {MAX_KEY_LENGTH}")
        kind = int(col["Kind"])
        if "#" in col and int(col["#"]) != len(current[2]):
            raise SystemExit(f"{where}: entry number {col['#']} out of order")
        current[2].append((key, kind, quoted(col["Format"], "format", where),
                           quoted(col["Unit"], "unit", where), quoted(col["Comment"], "comment", where)))
    return sections


def identifier(name):
    return re.sub(r"[^A-Za-z0-9]", "_", name)


def render(sections):
    out = []
    out.append("// Generated by tools/make_schema_rows.py from the key tables of the file format; do not edit.")
    out.append("// Key rows of the document and configuration sections: key, value kind, format, unit, comment.")
    out.append("// Included by settings/DocumentSchema.cpp only.")
    out.append("")
    total = 0
    for name, scope, rows in sections:
        if not rows:
            continue
        prefix = "kGlobalRows_" if scope == "global" else "kBlockRows_"
        out.append(f"inline constexpr SchemaRow {prefix}{identifier(name)}[] = {{")
        for key, kind, fmt, unit, comment in rows:
            out.append(f"    {{{c_literal(key)}, {kind}, {c_literal(fmt)}, {c_literal(unit)}, {c_literal(comment)}}},")
        out.append("};")
        total += len(rows)
    out.append("")
    out.append("// The sections in description order: name (global: the section name; block: the suffix), rows.")
    out.append("inline constexpr SchemaRowTable kGlobalRowTables[] = {")
    for name, scope, rows in sections:
        if scope == "global":
            rows_ref = f"kGlobalRows_{identifier(name)}" if rows else "{}"
            out.append(f"    {{{c_literal(name)}, {rows_ref}}},")
    out.append("};")
    out.append("inline constexpr SchemaRowTable kBlockRowTables[] = {")
    for name, scope, rows in sections:
        if scope == "block" and rows:
            out.append(f"    {{{c_literal(name)}, kBlockRows_{identifier(name)}}},")
    out.append("};")
    out.append(f"// {total} rows.")
    return "\n".join(out) + "\n"


def main(argv):
    verify = "--verify" in argv
    args = [a for a in argv if a != "--verify"]
    if len(args) != 2:
        raise SystemExit(__doc__)
    with open(args[0], encoding="utf-8") as f:
        text = render(parse(f.readlines()))
    if verify:
        with open(args[1], encoding="ascii") as f:
            if f.read() != text:
                print(f"{args[1]} differs from what the key tables give", file=sys.stderr)
                return 1
        return 0
    with open(args[1], "w", encoding="ascii", newline="\n") as f:
        f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
