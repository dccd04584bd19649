#!/usr/bin/env python3
"""Prints where the track's pale rails and kerbs sit across the bottom fifth of a run's PNG
screenshot (mean x, in pixels): the camera follows the runner's lane, so the rails move the other
way when the runner changes lanes (about 240 in the middle lane at 480 wide, less in the left).
  rails_x.py FILE"""
import os
import sys

# The PNG reader of not_blank.py (its main() left out).
with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "not_blank.py")) as f:
  exec(f.read().split("\ndef main")[0])

w, h, bpp, rows = pixels(sys.argv[1])
xs = [x for row in rows[int(h * 0.8):int(h * 0.99)] for x in range(w)
      if row[x * bpp] > 150 and row[x * bpp + 2] >= row[x * bpp] and abs(row[x * bpp] - row[x * bpp + 1]) < 25]
print(f"{sum(xs) / len(xs):.0f}" if xs else "-1")
