#!/usr/bin/env python3
"""Writes every page of the game scene in the one order that reproduces the committed data: the
main page first (it keeps the other roots), then the pages after a run, the shop pages and the
screens around the run. python3 tools/pagegen/all.py"""
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
for step in ("pagegen.py", "resultsgen.py", "shopgen.py", "around.py"):
    subprocess.run([sys.executable, os.path.join(HERE, step)], check=True)
