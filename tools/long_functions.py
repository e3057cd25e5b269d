#!/usr/bin/env python3
"""Lists C++ function bodies longer than a limit (default 80 lines), longest first.

A quick reading aid, not a parser: comments, strings and character literals are blanked, then braces are matched.
A brace opened at namespace or class scope after a closing parenthesis starts a function; lambdas and local classes
count toward the function that holds them. Other blocks at that scope (tables, or a constructor's body after a
braced member initialiser) are listed too, so nothing long hides behind the guess.

    python3 tools/long_functions.py [--limit N] PATH...
"""
import argparse
import pathlib
import re
import sys


def blank(text):
    """Replaces comments and literals by spaces, keeping the line breaks."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            out.append(" " * (j - i))
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
        elif text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            m = re.match(r'R"([^(\s]*)\(', text[i:])
            if not m:
                out.append(c)
                i += 1
                continue
            end = ")" + m.group(1) + '"'
            j = text.find(end, i + m.end())
            j = n if j < 0 else j + len(end)
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
        elif c in "\"'":
            if c == "'" and i > 0 and text[i - 1].isalnum() and i + 1 < n and text[i + 1].isalnum():
                out.append(" ")  # a digit separator: 1'000
                i += 1
                continue
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            j = min(j + 1, n)
            out.append(" " * (j - i))
            i = j
        else:
            out.append(c)
            i += 1
    return "".join(out)


def functions(path):
    text = blank(path.read_text(encoding="utf-8", errors="replace"))
    stack = []  # (kind, start line, header)
    header_start = 0
    line = 1
    for i, c in enumerate(text):
        if c == "\n":
            line += 1
        elif c == "{":
            header = text[header_start:i]
            enclosing = stack[-1][0] if stack else "namespace"
            if enclosing in ("namespace", "class"):
                if re.search(r"\bnamespace\b|\bextern\s*$", header):
                    kind = "namespace"
                elif re.search(r"\b(class|struct|union|enum)\b", header) and ")" not in header.split("=")[0]:
                    kind = "class"
                elif ")" in header and "=" not in header.split("(")[0]:
                    kind = "function"
                else:
                    kind = "other"
            else:
                kind = "inner"
            name = " ".join(header.split())[-120:]
            stack.append((kind, line, name))
            header_start = i + 1
        elif c == "}":
            if stack:
                kind, start, name = stack.pop()
                if kind in ("function", "other"):
                    yield name, start, line
            header_start = i + 1
        elif c == ";":
            header_start = i + 1
        elif c == ":" and stack and stack[-1][0] == "class":
            # access specifiers end a header inside a class
            if re.search(r"\b(public|private|protected)\s*$", text[header_start:i]):
                header_start = i + 1


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--limit", type=int, default=80)
    parser.add_argument("paths", nargs="+")
    args = parser.parse_args()
    found = []
    for root in args.paths:
        p = pathlib.Path(root)
        files = [p] if p.is_file() else sorted(q for q in p.rglob("*") if q.suffix in (".cpp", ".h"))
        for f in files:
            for name, start, end in functions(f):
                length = end - start + 1
                if length > args.limit:
                    found.append((length, f"{f}:{start}", name))
    for length, where, name in sorted(found, reverse=True):
        print(f"{length:5d}  {where}  {name}")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
