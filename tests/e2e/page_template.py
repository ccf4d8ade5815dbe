"""The page templates of tests/data (*.template.html), filled as tests/support/page_template.h
fills them for the C++ tests and benchmarks: "{{name}}" stands for the value of name, and
"{{#name}}...{{/name}}" for what it encloses when name's value is true (a non-empty text or
True), for nothing otherwise. Values are put in as they are, never read as template text
themselves; a name without a value raises KeyError."""

import os

DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data")


def fill(template, values):
    filled = []
    rest = template
    while True:
        start = rest.find("{{")
        if start < 0:
            filled.append(rest)
            return "".join(filled)
        filled.append(rest[:start])
        end = rest.index("}}", start)
        tag = rest[start + 2:end]
        rest = rest[end + 2:]
        if not tag.startswith("#"):
            filled.append(str(values[tag]))
            continue
        closing = "{{/%s}}" % tag[1:]
        inner = rest.index(closing)
        if values[tag[1:]]:
            filled.append(fill(rest[:inner], values))
        rest = rest[inner + len(closing):]


def filled(name, values):
    """The template at name in tests/data, filled; its line ends kept as the file has them."""
    with open(os.path.join(DATA, name), encoding="utf-8", newline="") as f:
        return fill(f.read(), values)
