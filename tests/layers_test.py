#!/usr/bin/env python3
"""scripts/layers on trees made up for the purpose: each include across a
forbidden boundary is named with its file and line, and what each folder may
include passes; then on the project itself, which must pass.

usage: layers_test.py SCRIPT PROJECT
"""
import os
import subprocess
import sys
import tempfile

script, project = sys.argv[1], sys.argv[2]
failures = []


def run(root):
    r = subprocess.run([sys.executable, script, root], capture_output=True, text=True)
    return r.returncode, r.stderr


def tree(files):
    root = tempfile.mkdtemp(prefix="layers-")
    for path, text in files.items():
        os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
        with open(os.path.join(root, path), "w") as f:
            f.write(text)
    return root


def check(ok, what):
    if not ok:
        failures.append(what)


headers = {p: "#pragma once\n" for p in
           ("pc/frame.h", "scene/records.h", "raster/zbuffer.h", "fastpath/path.h",
            "shade/palette.h", "app/program.h", "host/run.h", "tests/support.h",
            "host/files/png.h", "host/show/words.h", "host/shell/options.h",
            "host/terminal/tty.h")}

# Every way across: host into the program's folders, pc into the program and
# the host, the program into the host, a folder of the program into one
# above it, and a room of host/ into one above it (a back end into the files
# or another back end). An include that names no file of the project is not
# checked.
bad = dict(headers)
bad.update({
    "host/a.cpp": '#include "host/run.h"\n#include "raster/zbuffer.h"\n',
    "host/b.cpp": '#include <vector>\n\n#include "app/program.h"\n#include "fastpath/path.h"\n',
    "pc/c.cpp": '#include "pc/frame.h"\n#include "app/program.h"\n#include "host/run.h"\n',
    "raster/d.cpp": '#include "host/run.h"\n',
    "shade/e.cpp": '#include "raster/zbuffer.h"\n#include "SDL.h"\n',
    "raster/f.cpp": '#include "fastpath/path.h"\n#include "tests/support.h"\n',
    "host/window/g.cpp": '#include "host/show/words.h"\n#include "host/files/png.h"\n'
                         '#include "host/terminal/tty.h"\n',
    "host/files/h.cpp": '#include "host/shell/options.h"\n',
})
status, err = run(tree(bad))
check(status == 1, "crossing includes: status %d" % status)
for where in ("host/a.cpp:2: includes raster/zbuffer.h", "host/b.cpp:4: includes fastpath/path.h",
              "pc/c.cpp:2: includes app/program.h", "pc/c.cpp:3: includes host/run.h",
              "raster/d.cpp:1: includes host/run.h", "shade/e.cpp:1: includes raster/zbuffer.h",
              "raster/f.cpp:1: includes fastpath/path.h", "raster/f.cpp:2: includes tests/support.h",
              "host/window/g.cpp:2: includes host/files/png.h",
              "host/window/g.cpp:3: includes host/terminal/tty.h",
              "host/files/h.cpp:1: includes host/shell/options.h"):
    check(where in err, "not named: %s\n%s" % (where, err))
check(err.count("\n") == 12, "not the eleven includes alone:\n" + err)

# Downward only: passes, and says nothing.
good = dict(headers)
good.update({
    "host/a.cpp": '#include "app/program.h"\n#include "pc/frame.h"\n#include "host/run.h"\n',
    "app/b.cpp": '#include "fastpath/path.h"\n#include "scene/records.h"\n',
    "raster/c.cpp": '#include "shade/palette.h"\n',
    "tests/d.cpp": '#include "host/run.h"\n#include "raster/zbuffer.h"\n',
    "host/shell/e.cpp": '#include "host/terminal/tty.h"\n#include "host/files/png.h"\n',
    "host/terminal/f.cpp": '#include "host/show/words.h"\n#include "app/program.h"\n',
})
status, err = run(tree(good))
check(status == 0 and err == "", "downward includes: status %d\n%s" % (status, err))

status, err = run(project)
check(status == 0, "the project itself:\n" + err)

for f in failures:
    print("FAIL:", f)
sys.exit(1 if failures else 0)
