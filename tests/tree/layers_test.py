#!/usr/bin/env python3
"""The framework's modules include only what lies below them.

    layers_test.py SOURCE_DIR

From the bottom: the platform's run-time, PC and Graph; the virtual screen; the core; the services and
the image files; the font; the mouse; the status panel; the framework's start-up. A module's file may
include its own folder and the layers below it, never one above; the modules reach the platform
through platform/rtl, platform/pc and platform/graph only (the start-up alone also starts the platform
itself). docs/ARCHITECTURE.md states the same order.

Checks the source tree, and checks on a made-up tree that an upward include is reported.
"""
import os
import re
import sys
import tempfile
import unittest

# Each module folder with its layer; a folder may include the folders of its own layer or lower ones.
LAYERS = {
    "vscreen": 1,
    "core": 2,
    "services": 3,
    "imagefile": 3,
    "font": 4,
    "mouse": 5,
    "statuspanel": 6,
    "framework": 7,
}
# What of the platform the modules may include; the framework's start-up may include all of it.
PLATFORM_FOR_MODULES = ("platform/rtl/", "platform/pc/", "platform/graph/")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
SOURCE_SUFFIXES = (".cpp", ".h", ".inc")


def include_refused(module, included):
    """Why the file of `module` may not include `included`, or None when it may."""
    top = included.split("/", 1)[0]
    if "/" not in included:
        return None  # beside the file itself
    if top == "platform":
        if module == "framework" or included.startswith(PLATFORM_FOR_MODULES):
            return None
        return "the modules reach the platform through platform/rtl, platform/pc and platform/graph only"
    if top not in LAYERS:
        return f"{top}/ is no module of the framework"
    if top != module and LAYERS[top] >= LAYERS[module]:
        return f"{top}/ is not below {module}/"
    return None


def violations(root):
    """Every include of a module's file that breaks the order, as 'path:line: text (why)'."""
    found = []
    for module in sorted(LAYERS):
        folder = os.path.join(root, module)
        for directory, _, names in sorted(os.walk(folder)):
            for name in sorted(names):
                if not name.endswith(SOURCE_SUFFIXES):
                    continue
                path = os.path.join(directory, name)
                with open(path, encoding="utf-8", errors="replace") as file:
                    for number, line in enumerate(file, start=1):
                        match = INCLUDE.match(line)
                        why = match and include_refused(module, match.group(1))
                        if why:
                            found.append(f"{os.path.relpath(path, root)}:{number}: {line.strip()} ({why})")
    return found


class Layers(unittest.TestCase):
    root = None

    def test_the_source_tree_keeps_the_order(self):
        found = violations(self.root)
        self.assertEqual(found, [], "\n" + "\n".join(found))

    def test_an_include_running_up_the_layers_is_reported(self):
        with tempfile.TemporaryDirectory() as root:
            files = {
                "core/startup.cpp": '#include "core/ini.h"\n#include "vscreen/view.h"\n#include "mouse/mouse.h"\n',
                "services/poll.cpp": '#include "platform/host/pump.h"\n#include "platform/rtl/exit.h"\n',
                "framework/framework.cpp": '#include "platform/platform.h"\n#include "statuspanel/panel.h"\n',
                "mouse/mouse.cpp": '#include "programs/showcase/showcase.h"\n#include "local.h"\n',
            }
            for path, text in files.items():
                os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
                with open(os.path.join(root, path), "w") as file:
                    file.write(text)
            self.assertEqual([v.split(" (")[0] for v in violations(root)], [
                'core/startup.cpp:3: #include "mouse/mouse.h"',
                'mouse/mouse.cpp:1: #include "programs/showcase/showcase.h"',
                'services/poll.cpp:1: #include "platform/host/pump.h"',
            ])


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    Layers.root = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
