#!/usr/bin/env python3
"""Checks that every file keeps to its layer, by the rules of tools/layers.txt.

  tools/check_layers.py                 the include lines of every source file
  tools/check_layers.py --build DIR     every header the compiler read for
                                        every object of the Ninja build in DIR

The first is quick and needs no build (`make layers`). The second reads what
the compiler itself found, so an include that the line scan misreads (a macro,
a path that the preprocessor spells differently) cannot pass it; it runs as
the `layers` test. Each violation names the file, the header and the rule.
"""

import argparse
import fnmatch
import os
import re
import subprocess
import sys
from dataclasses import dataclass, field

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# Where the build looks for quoted and bracketed includes of the tree.
INCLUDE_ROOTS = ["src", "tests"]
SOURCE_SUFFIXES = (".h", ".hh", ".hpp", ".hxx", ".h++", ".inc", ".inl", ".ipp", ".tcc",
                   ".c", ".cc", ".cpp", ".cxx", ".c++")
CHECKED_FOLDERS = ["src", "tests", "fuzz", "tools", "bench"]
ANYTHING = "*"  # the layer of the files that may include whatever they like


@dataclass
class Layer:
    name: str
    files: list = field(default_factory=list)
    uses: list = field(default_factory=list)
    common: bool = False
    external: bool = False


@dataclass
class Table:
    layers: dict = field(default_factory=dict)
    test_patterns: list = field(default_factory=list)
    test_uses: list = field(default_factory=list)
    anything: list = field(default_factory=list)


def read_table(path):
    entries = []
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            words = line.split("#", 1)[0].split()
            if not words:
                continue
            if line[0] in " \t":
                if not entries:
                    sys.exit(f"{path}:{number}: a continued line with nothing above it")
                entries[-1][1].extend(words)
            else:
                entries.append((number, words))
    table = Table()
    for number, words in entries:
        kind, rest = words[0], words[1:]
        names, uses = rest, []
        if "uses" in rest:
            at = rest.index("uses")
            names, uses = rest[:at], rest[at + 1:]
        if kind in ("layer", "common", "external"):
            if len(names) < 2:
                sys.exit(f"{path}:{number}: {kind} needs a name and its files")
            name = names[0]
            if name in table.layers:
                sys.exit(f"{path}:{number}: layer {name} twice")
            table.layers[name] = Layer(name, names[1:], uses, common=kind == "common",
                                       external=kind == "external")
        elif kind == "tests":
            table.test_patterns += names
            table.test_uses += uses
        elif kind == "anything":
            table.anything += names
        else:
            sys.exit(f"{path}:{number}: unknown entry {kind!r}")
    for layer in table.layers.values():
        for used in layer.uses:
            if used not in table.layers:
                sys.exit(f"{path}: {layer.name} uses {used}, which is not in the table")
    for used in table.test_uses:
        if used not in table.layers:
            sys.exit(f"{path}: tests use {used}, which is not in the table")
    return table


def matches(pattern, path):
    """A pattern ending in "/" is a folder and everything below it
    ("ncursesw/", "python3*/"); any other a whole path."""
    if pattern.endswith("/"):
        return fnmatch.fnmatchcase(path, pattern + "*")
    return fnmatch.fnmatchcase(path, pattern)


def layer_of(table, path):
    """The layer of a file of the tree (path from the top), ANYTHING or None."""
    best, best_length = None, -1
    for layer in table.layers.values():
        if layer.external:
            continue
        for pattern in layer.files:
            if matches(pattern, path) and len(pattern) > best_length:
                best, best_length = layer.name, len(pattern)
    for pattern in table.anything:
        if matches(pattern, path) and len(pattern) > best_length:
            best, best_length = ANYTHING, len(pattern)
    return best


def external_of(table, header):
    """The external layer of an outside header, given as included or as a
    full path (any tail of it may be the included name), or None."""
    parts = header.split("/")
    tails = ["/".join(parts[i:]) for i in range(len(parts))]
    for layer in table.layers.values():
        if not layer.external:
            continue
        for pattern in layer.files:
            if any(matches(pattern, tail) for tail in tails):
                return layer.name
    return None


def closure(table, names):
    seen, todo = set(), list(names)
    while todo:
        name = todo.pop()
        if name not in seen:
            seen.add(name)
            todo.extend(table.layers[name].uses)
    return seen


def is_test(table, path):
    return any(fnmatch.fnmatchcase(os.path.basename(path), p) for p in table.test_patterns)


@dataclass
class Rule:
    layer: str
    allowed: set
    test: bool

    def who(self):
        return f"a test of {self.layer}" if self.test else self.layer

    def describe(self):
        others = sorted(self.allowed - {self.layer})
        return f"{self.who()} may use {', '.join(others) if others else 'nothing else'}"


def rule_for(table, path):
    layer = layer_of(table, path)
    if layer is None or layer == ANYTHING:
        return layer
    test = is_test(table, path)
    common = [name for name, other in table.layers.items() if other.common]
    allowed = closure(table, [layer] + (table.test_uses if test else []) + common)
    return Rule(layer, allowed, test)


def strip_comments(text):
    """The text with its comments made blanks, line ends kept, so that the
    directives are where the preprocessor sees them."""
    out, i, n = [], 0, len(text)
    pattern = re.compile(r'/\*|//|"|\'')
    while i < n:
        m = pattern.search(text, i)
        if not m:
            out.append(text[i:])
            break
        out.append(text[i:m.start()])
        token, i = m.group(), m.end()
        if token == "/*":
            end = text.find("*/", i)
            end = n if end < 0 else end + 2
            out.append(" " + "\n" * text.count("\n", i, end))
            i = end
        elif token == "//":
            end = i
            while True:  # a backslash at the end goes on with the next line
                end = text.find("\n", end)
                if end < 0:
                    end = n
                    break
                if text[end - 1] != "\\":
                    break
                end += 1
            out.append("\n" * text.count("\n", i, end))
            i = end
        else:
            # A string or character literal, kept as it is; a bracketed or
            # quoted include name never holds a quote of the other kind.
            end = i
            while end < n and text[end] != token and text[end] != "\n":
                end += 2 if text[end] == "\\" else 1
            out.append(token + text[i:end + 1])
            i = end + 1
    return "".join(out)


DIRECTIVE = re.compile(r'^[ \t]*#[ \t]*include(?:_next)?[ \t]*([<"])([^>"\n]*)[>"]', re.M)


def includes(path):
    """(line, bracket, name) of each include directive of a file."""
    with open(path, encoding="utf-8", errors="replace") as f:
        text = f.read()
    # Lines joined by a backslash at their end are one line to the preprocessor.
    text = re.sub(r"\\\n", lambda m: "", strip_comments(text))
    found = []
    for m in DIRECTIVE.finditer(text):
        found.append((text.count("\n", 0, m.start()) + 1, m.group(1), m.group(2)))
    return found


def resolve(including, bracket, name):
    """The file of the tree (path from the top) that an include names, as the
    build finds it, or None for an outside header."""
    folders = [os.path.dirname(including)] if bracket == '"' else []
    for folder in folders + INCLUDE_ROOTS:
        candidate = os.path.normpath(os.path.join(folder, name))
        if not candidate.startswith("..") and os.path.isfile(os.path.join(ROOT, candidate)):
            return candidate
    return None


class Report:
    def __init__(self, table):
        self.table = table
        self.seen = set()

    def violation(self, where, header, message):
        key = (where, header)
        if key not in self.seen:
            self.seen.add(key)
            print(f"{where}: {header}: {message}", file=sys.stderr)

    def judge(self, path, rule, header, header_layer):
        """The message when `path` under `rule` may not use `header`, else None."""
        if rule is None:
            return f"{path} is in no layer of tools/layers.txt"
        if rule == ANYTHING or header_layer in rule.allowed:
            return None
        if header_layer is None:
            return "in no layer of tools/layers.txt"
        if header_layer == ANYTHING:
            return f"a file of the whole-program tests, fuzz targets, tools or benchmarks, " \
                   f"which no layer may use ({rule.describe()})"
        return f"{rule.who()} may not use {header_layer} ({rule.describe()})"


def tree_files():
    for folder in CHECKED_FOLDERS:
        for top, dirs, files in os.walk(os.path.join(ROOT, folder)):
            dirs.sort()
            for name in sorted(files):
                if name.endswith(SOURCE_SUFFIXES):
                    yield os.path.relpath(os.path.join(top, name), ROOT)


def check_lines(table):
    report = Report(table)
    count = 0
    for path in tree_files():
        rule = rule_for(table, path)
        if rule is None:
            report.violation(path, "-", "in no layer of tools/layers.txt")
            continue
        for line, bracket, name in includes(os.path.join(ROOT, path)):
            count += 1
            target = resolve(path, bracket, name)
            header_layer = layer_of(table, target) if target else external_of(table, name)
            if target is None and header_layer is None:
                continue  # the C and C++ libraries, POSIX
            message = report.judge(path, rule, target or name, header_layer)
            if message:
                closing = ">" if bracket == "<" else '"'
                report.violation(f"{path}:{line}", f"{bracket}{name}{closing}", message)
    return report, f"{count} includes"


def ninja_deps(build, ninja):
    """{object: [source, headers...]} from the build's dependency log, for the
    objects of the current build files only."""
    def run(*args):
        return subprocess.run([ninja, "-C", build, "-t", *args], check=True, text=True,
                              capture_output=True).stdout
    objects = set()
    for line in run("targets", "all").splitlines():
        target = line.rsplit(": ", 1)[0]
        if target.endswith(".o"):
            objects.add(target)
    deps, current = {}, None
    for line in run("deps").splitlines():
        if not line.strip():
            current = None
        elif not line[0].isspace():
            target = line.split(": #deps", 1)[0]
            current = target if target in objects else None
            if current is not None:
                deps[current] = []
        elif current is not None:
            deps[current].append(line.strip())
    return deps


def tree_path(path, build):
    """The path from the top of the tree, None for an outside file, or "" for
    one the build made."""
    full = os.path.normpath(path if os.path.isabs(path) else os.path.join(build, path))
    if full == build or full.startswith(build + os.sep):
        return ""
    # The builds' folder holds other builds and the arm64 libraries the
    # aarch64 build compiles against: never a source of the tree's.
    if full.startswith(os.path.join(ROOT, "build") + os.sep):
        return None
    if full.startswith(ROOT + os.sep):
        return os.path.relpath(full, ROOT)
    return None


def includer(headers, source, header):
    """The file among `source` and `headers` (paths from the top) that names
    `header` in an include line: the one to mend. None when none does."""
    name = os.path.basename(header)
    for path in [source] + headers:
        if not os.path.isfile(os.path.join(ROOT, path)):
            continue
        for _, bracket, included in includes(os.path.join(ROOT, path)):
            if os.path.basename(included) == name:
                target = resolve(path, bracket, included)
                if target == header or (target is None and header.endswith(included)):
                    return path
    return None


def check_build(table, build, ninja):
    report = Report(table)
    build = os.path.normpath(os.path.abspath(build))
    deps = ninja_deps(build, ninja)
    if not deps:
        sys.exit(f"layers: no dependency records in {build}: build it first")
    checked = 0
    for obj, files in sorted(deps.items()):
        if not files:
            continue
        source = tree_path(files[0], build)
        if not source:
            continue  # an outside or generated source
        rule = rule_for(table, source)
        checked += 1
        tree_headers, outside = [], []
        for dep in files[1:]:
            path = tree_path(dep, build)
            if path:
                tree_headers.append(path)
            elif path is None:
                outside.append(os.path.normpath(dep))
        if rule is None:
            report.violation(source, "-", "in no layer of tools/layers.txt")
            continue
        if rule == ANYTHING:
            continue
        wrong = []
        for header in tree_headers:
            if report.judge(source, rule, header, layer_of(table, header)):
                wrong.append(header)
        for header in outside:
            header_layer = external_of(table, header)
            if header_layer and header_layer not in rule.allowed:
                wrong.append(header)
        told = False
        for header in wrong:
            header_layer = layer_of(table, header) if header in tree_headers else \
                external_of(table, header)
            by = includer(tree_headers, source, header)
            if by is None and header not in tree_headers:
                continue  # an outside header that another outside header includes
            by_rule = rule_for(table, by) if by else rule
            message = report.judge(by or source, by_rule, header, header_layer)
            if message:
                report.violation(by or source, header, message)
                told = True
        if wrong and not told:
            # Only by way of headers that may include it: name the object's source.
            report.violation(source, wrong[0],
                             report.judge(source, rule, wrong[0],
                                          layer_of(table, wrong[0]) or external_of(table, wrong[0]))
                             + ", by way of the headers it includes")
    return report, f"{checked} objects"


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", help="a Ninja build folder: check its dependency log")
    parser.add_argument("--ninja", default="ninja", help="the ninja program")
    parser.add_argument("--root", help="the top of the tree (default: above this tool)")
    args = parser.parse_args()
    if args.root:
        global ROOT
        ROOT = os.path.normpath(os.path.abspath(args.root))
    table = read_table(os.path.join(ROOT, "tools", "layers.txt"))
    if args.build:
        report, what = check_build(table, args.build, args.ninja)
    else:
        report, what = check_lines(table)
    if report.seen:
        print(f"layers: {len(report.seen)} forbidden include(s)", file=sys.stderr)
        return 1
    print(f"layers: every file keeps to its layer ({what} checked)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
