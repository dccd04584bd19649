#!/usr/bin/env python3
"""Kill soak: the game headless with the autopilot for some hours of game time, starts killed
with SIGKILL at random moments, the clock jumped (forward and back) and the time zone changed
between starts, and the data folder on a full disk for part of it. After every start a one-frame
look at the saved values checks that nothing the player saw saved was lost:

  - a run that ended by itself: its report's bank=, keys=, best= are what the next start loads;
  - any start (killed, full disk): best= never goes down, and the saved values never fall below
    those saved before the disk filled (bank and keys go down only by spending in a run).

Not a test (ctest does not run it): it prints figures. Needs root for the tmpfs; without it the
full-disk part is skipped. The clock is moved with libfaketime when present.

  kill_soak.py [--binary build/quorvane] [--game-hours 2] [--max-wall 900] [--seed 1]
"""

import argparse
import os
import random
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

FAKETIME_LIB = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1"
ZONES = ["UTC", "Europe/Paris", "America/New_York", "Asia/Tokyo", "Pacific/Kiritimati", "Pacific/Pago_Pago",
         "Australia/Lord_Howe", "America/St_Johns"]
FIELDS = ("bank", "keys", "best")
FPS = 60


def report_of(text):
  for line in reversed(text.splitlines()):
    if line.startswith("report "):
      return {k: int(v) for k, v in re.findall(r"\b(bank|keys|best)=(-?\d+)", line)}
  return None


class Soak:
  def __init__(self, a):
    self.a = a
    self.rng = random.Random(a.seed)
    self.offset = 0  # seconds the faked clock is ahead of the real one
    self.figures = dict(starts=0, killed=0, ended=0, probes=0, hung=0, failed_exit=0, full_disk_starts=0,
                        clock_back=0, clock_forward=0, zone_changes=0, lost=0, errors_logged=0)
    self.game_seconds = 0.0
    self.losses = []
    self.zone = "UTC"

  def env(self):
    e = dict(os.environ, TZ=self.zone, QUORVANE_LOG="warn", SDL_AUDIODRIVER="dummy", ALSOFT_DRIVERS="null")
    if os.path.exists(FAKETIME_LIB):
      e["LD_PRELOAD"] = FAKETIME_LIB
      e["FAKETIME"] = "%+d" % self.offset
      e["DONT_FAKE_MONOTONIC"] = "1"
    return e

  def start(self, data, frames, seed, kill_after=None):
    cmd = [self.a.binary, "--headless", "--autoplay", "--frames", str(frames), "--seed", str(seed), "--data-dir", data]
    p = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=self.env(), text=True)
    t0 = time.monotonic()
    try:
      out, err = p.communicate(timeout=kill_after if kill_after is not None else self.a.start_timeout)
      return p.returncode, out, err, time.monotonic() - t0, False
    except subprocess.TimeoutExpired:
      p.send_signal(signal.SIGKILL)
      out, err = p.communicate()
      return None, out, err, time.monotonic() - t0, kill_after is not None

  def probe(self, data):
    code, out, err, _, _ = self.start(data, 1, 1)
    self.figures["probes"] += 1
    if code is None:
      self.figures["hung"] += 1
      return None
    return report_of(out)

  def move_clock_and_zone(self):
    r = self.rng.random()
    if r < 0.15:
      self.offset -= self.rng.choice([30, 3600, 86400, 3 * 86400])  # the clock set back
      self.figures["clock_back"] += 1
    elif r < 0.45:
      self.offset += self.rng.choice([60, 3600, 6 * 3600, 86400, 5 * 86400])
      self.figures["clock_forward"] += 1
    if self.rng.random() < 0.4:
      z = self.rng.choice(ZONES)
      if z != self.zone:
        self.figures["zone_changes"] += 1
      self.zone = z

  def check(self, what, floor, got):
    for f in FIELDS:
      if f in floor and f in got and got[f] < floor[f]:
        self.figures["lost"] += 1
        self.losses.append("%s: %s %d -> %d" % (what, f, floor[f], got[f]))

  def run(self, data, full_disk):
    a = self.a
    target = a.game_hours * 3600.0
    deadline = time.monotonic() + a.max_wall
    saved = self.probe(data) or {}
    before_full = None
    wall_per_frame = None
    i = 0
    while self.game_seconds < target and time.monotonic() < deadline:
      i += 1
      # The middle fifth of the game time on a full disk.
      full_now = full_disk is not None and 0.4 * target <= self.game_seconds < 0.6 * target
      if full_now and before_full is None:
        before_full = dict(saved)
        full_disk.fill()
      elif not full_now and before_full is not None:
        full_disk.empty()
        before_full = None
      if full_now:
        self.figures["full_disk_starts"] += 1
      self.move_clock_and_zone()
      frames = self.rng.randint(1200, 12000)  # 20 s to 200 s of game time
      kill = wall_per_frame is not None and self.rng.random() < 0.5
      kill_after = self.rng.uniform(0.02, frames * wall_per_frame) if kill else None
      code, out, err, wall, killed = self.start(data, frames, self.rng.randint(1, 10**6), kill_after)
      self.figures["starts"] += 1
      self.figures["errors_logged"] += err.count("error")
      if killed:
        self.figures["killed"] += 1
        played = min(frames, wall / wall_per_frame) if wall_per_frame else 0
      elif code is None:
        self.figures["hung"] += 1
        played = 0
      else:
        self.figures["ended"] += 1
        played = frames
        if code != 0:
          self.figures["failed_exit"] += 1
        if wall_per_frame is None:
          wall_per_frame = wall / frames
      self.game_seconds += played / FPS
      now = self.probe(data)
      if now is None:
        self.losses.append("start %d: the next start did not report" % i)
        self.figures["lost"] += 1
        continue
      seen = report_of(out) if not killed and code == 0 else None
      if seen and not full_now:
        self.check("start %d (ended, %s, clock %+ds)" % (i, self.zone, self.offset), seen, now)
      self.check("start %d best" % i, {"best": saved.get("best", 0)}, now)
      if before_full is not None:
        self.check("start %d (full disk)" % i, before_full, now)
      saved = now
    if before_full is not None:
      full_disk.empty()
    return saved


class FullDisk:
  """A small tmpfs as the data folder; fill() takes all of its free room."""

  def __init__(self, root):
    self.dir = os.path.join(root, "disk")
    os.makedirs(self.dir)
    self.ok = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=512k", "tmpfs", self.dir],
                             stderr=subprocess.DEVNULL).returncode == 0
    self.filler = os.path.join(self.dir, "filler")

  def fill(self):
    fd = os.open(self.filler, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o600)
    try:
      for size in (65536, 4096, 512, 1):
        try:
          while os.write(fd, b"\0" * size) > 0:
            pass
        except OSError:
          pass
    finally:
      os.close(fd)

  def empty(self):
    if os.path.exists(self.filler):
      os.remove(self.filler)

  def close(self):
    if self.ok:
      subprocess.run(["umount", self.dir])


def main():
  ap = argparse.ArgumentParser()
  ap.add_argument("--binary", default="build/quorvane")
  ap.add_argument("--game-hours", type=float, default=2.0)
  ap.add_argument("--max-wall", type=float, default=900.0, help="stop after this many wall seconds")
  ap.add_argument("--start-timeout", type=float, default=60.0, help="a start that runs longer counts as hung")
  ap.add_argument("--seed", type=int, default=1)
  a = ap.parse_args()
  root = tempfile.mkdtemp(prefix="qv-kill-soak-")
  disk = FullDisk(root)
  soak = Soak(a)
  t0 = time.monotonic()
  try:
    data = disk.dir if disk.ok else os.path.join(root, "data")
    os.makedirs(data, exist_ok=True)
    final = soak.run(data, disk if disk.ok else None)
  finally:
    disk.close()
    shutil.rmtree(root, ignore_errors=True)
  f = soak.figures
  print("kill soak: %.2f h of game time in %.0f s wall; faketime %s; full disk %s" %
        (soak.game_seconds / 3600, time.monotonic() - t0, "on" if os.path.exists(FAKETIME_LIB) else "off",
         "on (tmpfs)" if disk.ok else "off (no tmpfs)"))
  print(" ".join("%s=%d" % kv for kv in f.items()))
  print("final saved: " + " ".join("%s=%d" % (k, final.get(k, -1)) for k in FIELDS))
  for line in soak.losses[:20]:
    print("LOST " + line)
  return 1 if f["lost"] or f["hung"] else 0


if __name__ == "__main__":
  sys.exit(main())
