#!/usr/bin/env python3
"""Checks the includes under src/: each room (a folder of src/) includes only the rooms on its own
floor and below, and only src/engine includes a platform library's headers.

  check_rooms.py [SRC]      check SRC (default: the src/ beside this script's folder)
  check_rooms.py --self-test [SRC]  plant upward includes and vendor headers in a small tree (and
                                    in a copy of SRC) and make sure each one fails the check
"""

import os
import re
import shutil
import sys
import tempfile

# Bottom to top. A new folder under src/ must be placed here before it builds green.
FLOORS = [
    ["engine"],
    ["core", "lang", "behaviours"],
    ["track", "online"],
    ["hero", "chaser"],
    ["pages", "social", "ads"],
    ["app"],
    ["run"],
]

# Headers of the platform libraries; only the engine may include them.
VENDOR = re.compile(r"^(SDL|GL/|GLES|epoxy/|curl/|AL/|png\.h|pngconf\.h|Bullet|bt[A-Z]|LinearMath/|BulletCollision/|BulletDynamics/)")

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
SOURCE_EXT = (".h", ".hpp", ".cpp", ".cc", ".inl")


def floor_of():
  return {room: i for i, rooms in enumerate(FLOORS) for room in rooms}


def check(src):
  """Returns the list of problems found under src (empty when the tree keeps the rules)."""
  floors = floor_of()
  problems = []
  for dirpath, dirnames, filenames in os.walk(src):
    dirnames.sort()
    for name in sorted(filenames):
      if not name.endswith(SOURCE_EXT):
        continue
      path = os.path.join(dirpath, name)
      rel = os.path.relpath(path, src).replace(os.sep, "/")
      room = rel.split("/")[0] if "/" in rel else None
      if room is None:
        continue
      if room not in floors:
        problems.append(f"{rel}: room '{room}' is on no floor (add it to FLOORS in {os.path.basename(__file__)})")
        continue
      with open(path, encoding="utf-8", errors="replace") as f:
        for lineno, line in enumerate(f, 1):
          m = INCLUDE.match(line)
          if not m:
            continue
          target = m.group(2)
          where = f"{rel}:{lineno}"
          if room != "engine" and VENDOR.match(target):
            problems.append(f"{where}: includes the platform header <{target}>; only engine/ may")
            continue
          top = target.split("/")[0] if "/" in target else None
          if top in floors and floors[top] > floors[room]:
            problems.append(f"{where}: {room}/ includes {target}, a room above it")
  return problems


def planted_in_copy(src):
  """The real tree passes, and a copy of it with one upward include and one vendor header planted
  fails with exactly those two."""
  failures = []
  if check(src):
    return ["the tree itself does not pass"]
  with tempfile.TemporaryDirectory() as tmp:
    copy = os.path.join(tmp, "src")
    shutil.copytree(src, copy, ignore=shutil.ignore_patterns("*.txt", "*.cmake"))
    plants = [("core/Modules.cpp", '#include "pages/PageMainGame.h"', "a room above it"),
              ("pages/PageNav.cpp", "#include <SDL.h>", "platform header")]
    for rel, line, _ in plants:
      with open(os.path.join(copy, rel), "a", encoding="utf-8") as f:
        f.write("\n" + line + "\n")
    problems = check(copy)
    for rel, _, expect in plants:
      if not any(p.startswith(rel + ":") and expect in p for p in problems):
        failures.append(f"planted in {rel}: not found in {problems}")
    if len(problems) != len(plants):
      failures.append(f"planted {len(plants)} faults in the copy, found {problems}")
  return failures


def self_test(src=None):
  """The check must pass a tree that keeps the rules and fail each planted fault."""
  ok_tree = {
      "engine/Object.h": "#include <SDL.h>\n#include <vector>\n",
      "core/Modules.h": '#include "engine/Object.h"\n',
      "hero/Hero.cpp": '#include "core/Modules.h"\n#include "track/Road.h"\n#include "chaser/Enemy.h"\n',
      "track/Road.h": "#include <cmath>\n",
      "chaser/Enemy.h": '#include "hero/Hero.h"\n',
      "hero/Hero.h": '#include "Local.h"\n',
  }
  cases = [
      ("clean tree", {}, None),
      ("upward include", {"core/Save.cpp": '#include "core/Modules.h"\n#include "online/Scores.h"\n'}, "a room above it"),
      ("upward include with <>", {"track/Road.cpp": "#include <pages/Page.h>\n"}, "a room above it"),
      ("vendor header", {"pages/Card.cpp": "#include <SDL_ttf.h>\n"}, "platform header"),
      ("vendor header in quotes", {"hero/Look.cpp": '#include "GL/gl.h"\n'}, "platform header"),
      ("vendor subfolder", {"online/Fetch.cpp": "#include <curl/curl.h>\n"}, "platform header"),
      ("physics header", {"track/Ground.cpp": "#include <btBulletDynamicsCommon.h>\n"}, "platform header"),
      ("room on no floor", {"extra/Thing.cpp": '#include "engine/Object.h"\n'}, "on no floor"),
  ]
  failures = []
  for label, planted, expect in cases:
    with tempfile.TemporaryDirectory() as tmp:
      for rel, text in {**ok_tree, **planted}.items():
        path = os.path.join(tmp, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
          f.write(text)
      problems = check(tmp)
      if expect is None and problems:
        failures.append(f"{label}: expected no problem, got {problems}")
      elif expect is not None and not any(expect in p for p in problems):
        failures.append(f"{label}: expected a problem with '{expect}', got {problems}")
      elif expect is not None and len(problems) != 1:
        failures.append(f"{label}: expected one problem, got {problems}")
  if src:
    failures += planted_in_copy(src)
  for f in failures:
    print(f"self-test: {f}")
  return 1 if failures else 0


def main(argv):
  if len(argv) > 1 and argv[1] == "--self-test":
    return self_test(argv[2] if len(argv) > 2 else None)
  src = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src")
  if not os.path.isdir(src):
    print(f"check_rooms: no folder {src}")
    return 2
  problems = check(src)
  for p in problems:
    print(p)
  return 1 if problems else 0


if __name__ == "__main__":
  sys.exit(main(sys.argv))
