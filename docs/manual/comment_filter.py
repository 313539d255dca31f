#!/usr/bin/env python3
"""Doxygen's input filter for our headers: it reads the plain // comments the way a reader does.

    comment_filter.py FILE      prints FILE with its comments turned into documentation comments

- The comment block at the top of a header, before any code, documents the file.
- A comment block directly above a declaration (no blank line between) documents that declaration;
  a block followed by a blank line, an #include or a closing brace stays a plain comment (section
  headings, notes).
- A comment after code on the same line documents that line's declaration, and the comment lines
  aligned under it continue it.
- One comment over a declaration of several names (extern int16_t ViewX, ViewY;) documents each.

Every line stays on its line, so doxygen's warnings point at the header's own line numbers.
"""
import re
import sys

PLAIN_COMMENT = re.compile(r"^(\s*)//(?![/!])(.*)$")
CODE_THEN_COMMENT = re.compile(r"^(.*?\S.*?)(\s*)//(?![/!])(.*)$")
BLOCK_STOPPERS = re.compile(r"^\s*(#\s*(include|pragma|if|ifdef|ifndef|else|elif|endif)\b|}|$)")


def code_part_has_no_string(code):
    """A // inside a string or character literal is not a comment."""
    return code.count('"') % 2 == 0 and code.count("'") % 2 == 0


def declares_several_names(line):
    """int16_t ViewX, ViewY;  or  constexpr uint8_t A = 1, B = 2;  (not a function's parameters)."""
    code = line.split("//")[0].strip()
    return code.endswith(";") and "," in code and "(" not in code and "<" not in code and not code.startswith("return")


def end_of_declaration_run(lines, first):
    """The last line of the run of declarations starting at `first`: lines up to a blank line, a comment
    line, a preprocessor line, a closing brace or a line with a comment of its own, ending in ';' as a
    whole. None when the run has a body ({): then each declaration stands alone."""
    k = first
    while k < len(lines) and lines[k].strip() and not PLAIN_COMMENT.match(lines[k]) \
            and not lines[k].lstrip().startswith(("#", "}")):
        if "{" in lines[k] or "}" in lines[k]:
            return None
        if "//" in lines[k]:
            break
        k += 1
    last = k - 1
    if last < first or not lines[last].rstrip().endswith(";"):
        return None
    return last


def document(lines, out, start, end):
    """Turns the plain comment lines start..end-1 into documentation lines."""
    for k in range(start, end):
        m = PLAIN_COMMENT.match(lines[k])
        out[k] = m.group(1) + "///" + m.group(2)


def filter_lines(lines):
    out = list(lines)
    i, n = 0, len(lines)
    seen_code = False
    trailing_column = None  # column of the trailing comment on the line before, for continuations
    while i < n:
        line = lines[i]
        plain = PLAIN_COMMENT.match(line)
        if plain and trailing_column is not None and len(plain.group(1)) == trailing_column:
            out[i] = plain.group(1) + "///<" + plain.group(2)
            i += 1
            continue
        trailing_column = None
        if plain:
            start = i
            while i < n and PLAIN_COMMENT.match(lines[i]):
                i += 1
            following = lines[i] if i < n else ""
            if not seen_code:
                document(lines, out, start, i)
                out[start] += " @file"
                seen_code = True
            elif not BLOCK_STOPPERS.match(following):
                document(lines, out, start, i)
                run_end = end_of_declaration_run(lines, i)
                if run_end is not None:
                    out[i] = "/**@{*/ " + out[i]
                    out[run_end] = out[run_end] + " /**@}*/"
                    i = run_end + 1
                    continue
            continue
        if line.strip() and not line.lstrip().startswith("#"):
            seen_code = True
        after = CODE_THEN_COMMENT.match(line)
        if after and code_part_has_no_string(after.group(1)):
            code = after.group(1)
            trailing_column = len(code) + len(after.group(2))
            if declares_several_names(line):
                out[i] = "/**@{*/ " + code + after.group(2) + "/**<" + after.group(3).replace("*/", "* /") + " */ /**@}*/"
            else:
                out[i] = code + after.group(2) + "///<" + after.group(3)
        i += 1
    return out


def main():
    with open(sys.argv[1], encoding="utf-8", errors="replace") as file:
        lines = file.read().split("\n")
    sys.stdout.write("\n".join(filter_lines(lines)))


if __name__ == "__main__":
    main()
