#!/usr/bin/env python3
"""Renders the user guide from Markdown to one HTML page with Debian's
python3-markdown (tables, heading anchors, fenced code):
    render_guide.py IN.md OUT.html TITLE
A picture whose file is not there yet (its window comes with a later version
of a program; scripts/screenshots.sh takes it once the window exists) is left
out of the page, with a note on stderr, instead of showing as a broken image."""
import html
import os
import re
import sys

import markdown

STYLE = """
body { font-family: sans-serif; max-width: 60em; margin: 2em auto; padding: 0 1em; line-height: 1.45; color: #222; }
img { max-width: 100%; border: 1px solid #bbb; }
code, pre { background: #f3f3f3; }
pre { padding: .6em; overflow-x: auto; }
table { border-collapse: collapse; }
th, td { border: 1px solid #bbb; padding: .25em .6em; text-align: left; }
"""


def main():
    if len(sys.argv) != 4:
        sys.exit("usage: render_guide.py IN.md OUT.html TITLE")
    source, target, title = sys.argv[1:]
    with open(source, encoding="utf-8") as f:
        text = f.read()
    base = os.path.dirname(os.path.abspath(source))

    def present(match):
        if os.path.isfile(os.path.join(base, match.group(2))):
            return match.group(0)
        print(f"render_guide: no picture {match.group(2)} yet; left out", file=sys.stderr)
        return ""

    text = re.sub(r"!\[([^\]]*)\]\(([^)\s]+)\)", present, text)
    body = markdown.markdown(text, extensions=["tables", "toc", "fenced_code"], output_format="html5")
    page = ("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
            f"<title>{html.escape(title)}</title>\n<style>{STYLE}</style>\n</head>\n<body>\n{body}\n</body>\n</html>\n")
    with open(target, "w", encoding="utf-8", newline="\n") as f:
        f.write(page)


if __name__ == "__main__":
    main()
