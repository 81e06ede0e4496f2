#!/usr/bin/env python3
"""The layers check on a small tree under the real tools/layers.txt, built by
the real compiler and ninja: each way of reaching across a layer that a scan
of include lines can miss must fail both forms of the check, naming the file,
the header and the rule.

  tools/check_layers_test.py [--ninja NINJA] [--cxx CXX]
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
NINJA, CXX = "ninja", "c++"

# A few files of the layers, each including only what it may.
TREE = {
    "src/arith/fault.h": "#pragma once\n",
    "src/formulas/moisture.h": '#pragma once\n#include "arith/fault.h"\n',
    "src/formulas/moisture.cpp": '#include "formulas/moisture.h"\n',
    "src/formulas/comfort.cpp": '#include "formulas/moisture.h"\n',
    "src/calculations/windchill.cpp": '#include "formulas/moisture.h"\n',
    "src/platform/screen.h": "#pragma once\n",
    "src/platform/cp437.cpp": '#include "platform/screen.h"\n',
    "src/platform/terminal.h": '#pragma once\n#include "platform/screen.h"\n',
    "src/platform/terminal.cpp": '#include "platform/terminal.h"\n#include <curses.h>\n',
    "src/console/console.cpp": '#include "platform/screen.h"\n',
    "src/dialogues/dialogues.h": '#pragma once\n#include "formulas/moisture.h"\n',
    "src/shell/shell.h": '#pragma once\n#include "dialogues/dialogues.h"\n',
    "src/shell/shell.cpp": '#include "shell/shell.h"\n',
    "src/formulas/moisture_test.cpp": '#include "formulas/moisture.h"\n',
    "src/catalog/row_plan.h": '#pragma once\n#include "formulas/moisture.h"\n',
    "src/io/output.h": "#pragma once\n",
    "src/csv/csv_reader.cpp": '#include "io/output.h"\n',
    "src/batch/driver.cpp": '#include "io/output.h"\n',
    "src/cli/batch.cpp": '#include "catalog/row_plan.h"\n#include "io/output.h"\n',
}

# (what, {file: text added at its end}, the file and the header the check must name, rule)
PROBES = [
    ("a bracketed include", {"src/formulas/moisture.cpp": "#include <shell/shell.h>\n"},
     "src/formulas/moisture.cpp", "shell/shell.h", "formulas may not use shell"),
    ("a path through another folder",
     {"src/calculations/windchill.cpp": '#include "formulas/../dialogues/dialogues.h"\n'},
     "src/calculations/windchill.cpp", "dialogues/dialogues.h",
     "calculations may not use dialogues"),
    ("an include after a comment",
     {"src/console/console.cpp": '/* the menu */ #include "shell/shell.h"\n'},
     "src/console/console.cpp", "shell/shell.h", "console may not use shell"),
    ("a .hpp header", {"src/formulas/comfort_detail.hpp": '#pragma once\n#include "shell/shell.h"\n',
                       "src/formulas/comfort.cpp": '#include "formulas/comfort_detail.hpp"\n'},
     "src/formulas/comfort_detail.hpp", "shell/shell.h", "formulas may not use shell"),
    ("platform's interface reaching its terminal",
     {"src/platform/cp437.cpp": '#include "platform/terminal.h"\n'},
     "src/platform/cp437.cpp", "platform/terminal.h", "platform may not use terminal"),
    ("curses outside the terminal", {"src/console/console.cpp": "#include <curses.h>\n"},
     "src/console/console.cpp", "curses.h", "console may not use curses"),
    ("GoogleTest outside the tests", {"src/formulas/moisture.cpp": "#include <gtest/gtest.h>\n"},
     "src/formulas/moisture.cpp", "gtest/gtest.h", "formulas may not use googletest"),
    ("a unit's test reaching a face", {"src/formulas/moisture_test.cpp": '#include "shell/shell.h"\n'},
     "src/formulas/moisture_test.cpp", "shell/shell.h", "a test of formulas may not use shell"),
    ("the CSV reader reaching the calculators",
     {"src/csv/csv_reader.cpp": '#include "catalog/row_plan.h"\n'},
     "src/csv/csv_reader.cpp", "catalog/row_plan.h", "csv may not use catalog"),
    ("the batch driver reaching the calculators",
     {"src/batch/driver.cpp": '#include "catalog/row_plan.h"\n'},
     "src/batch/driver.cpp", "catalog/row_plan.h", "batch may not use catalog"),
]

BUILD_NINJA = """\
rule cxx
  command = {cxx} -std=c++20 -I{root}/src -MD -MF $out.d -c $in -o $out
  depfile = $out.d
  deps = gcc
{builds}
"""


class LayersCheck(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="layers-")
        self.addCleanup(shutil.rmtree, self.root)
        os.makedirs(os.path.join(self.root, "tools"))
        shutil.copy(os.path.join(HERE, "layers.txt"), os.path.join(self.root, "tools"))
        for path, text in TREE.items():
            self.write(path, text)
        self.build = os.path.join(self.root, "build")
        os.makedirs(self.build)
        builds = "".join(f"build {p}.o: cxx {self.root}/{p}\n" for p in sorted(TREE)
                         if p.endswith(".cpp"))
        with open(os.path.join(self.build, "build.ninja"), "w", encoding="utf-8") as f:
            f.write(BUILD_NINJA.format(cxx=CXX, root=self.root, builds=builds))

    def write(self, path, text):
        full = os.path.join(self.root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as f:
            f.write(text)

    def check(self):
        """Both forms of the check on the tree, built afresh where it changed:
        (status, messages) of each."""
        subprocess.run([NINJA, "-C", self.build], check=True, capture_output=True)
        tool = [sys.executable, os.path.join(HERE, "check_layers.py"), "--root", self.root]
        lines = subprocess.run(tool, capture_output=True, text=True)
        deps = subprocess.run(tool + ["--build", self.build, "--ninja", NINJA],
                              capture_output=True, text=True)
        return (lines.returncode, lines.stderr), (deps.returncode, deps.stderr)

    def test_each_probe_fails_both_forms_and_the_tree_passes(self):
        for form, (status, messages) in zip(("lines", "build"), self.check()):
            self.assertEqual((status, messages), (0, ""), form)
        for what, planted, where, header, rule in PROBES:
            with self.subTest(what):
                for path, text in planted.items():
                    self.write(path, TREE.get(path, "") + text)
                try:
                    for form, (status, messages) in zip(("lines", "build"), self.check()):
                        self.assertEqual(status, 1, f"{form}: {messages}")
                        wrong = [m for m in messages.splitlines() if not m.startswith("layers:")]
                        self.assertEqual(len(wrong), 1, f"{form}: {messages}")
                        self.assertTrue(wrong[0].startswith(where + ":"), f"{form}: {wrong[0]}")
                        self.assertIn(header, wrong[0], form)
                        self.assertIn(rule, wrong[0], form)
                finally:
                    for path in planted:
                        if path in TREE:
                            self.write(path, TREE[path])
                        else:
                            os.remove(os.path.join(self.root, path))


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--ninja", default=NINJA)
    parser.add_argument("--cxx", default=CXX)
    args, rest = parser.parse_known_args()
    NINJA, CXX = args.ninja, args.cxx
    unittest.main(argv=[sys.argv[0]] + rest)
