#!/usr/bin/env python3
"""Renders the game's screens in several languages and window sizes into one folder, to look at
every page the way a player meets it. Each shot is the game itself, offscreen, on a fresh data
folder, so nothing of the player's own progress is read or written.

    tools/contactsheet/contact_sheet.py [--out DIR] [--langs EN,SA,JP,CN] [--sizes 480x800,...]
                                        [--screens menu,run,...] [--jobs N]

Writes DIR/<screen>-<lang>-<size>.png, DIR/index.html (the grid), and, where python3-pil is
installed, DIR/sheet-<size>.png (one picture a size: screens down, languages across).
"""
import argparse
import concurrent.futures
import html
import os
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))

# A screen: the flags that open it and the frame to take. Frames count from the loading scene;
# the menu is up and still by about 400.
SCREENS = {
    "menu": ([], 450),
    "run": (["--autoplay"], 900),
    "results": (["--page", "results"], 560),
    "results-run": (["--page", "results-run", "--page-score", "1234", "--page-coins", "56"], 560),
    "highscore": (["--page", "highscore", "--page-score", "4321"], 560),
    "settings": (["--show", "settings"], 520),
    "languages": (["--show", "languages"], 520),
    "opponents": (["--show", "opponents"], 520),
    "friends": (["--show", "friends"], 520),
    "signout": (["--show", "signout"], 520),
    "invite": (["--show", "invite"], 520),
    "race": (["--show", "race", "--rival", "Mika"], 560),
    "win": (["--show", "win", "--rival", "Mika"], 560),
    "lose": (["--show", "lose", "--rival", "Mika"], 560),
    # The result screen that follows: both runs side by side.
    "win-end": (["--show", "win", "--rival", "Mika"], 780),
    "lose-end": (["--show", "lose", "--rival", "Mika"], 780),
    "advert": (["--show", "advert"], 560),
    "banner": (["--show", "banner"], 520),
}


def find_game(build):
    exe = os.path.join(build, "quorvane")
    if not os.path.exists(exe):
        sys.exit(f"contact sheet: no game at {exe}; build first (scripts/setup)")
    return exe


def shoot(exe, screen, lang, size, out, seed):
    flags, frames = SCREENS[screen]
    path = os.path.join(out, f"{screen}-{lang}-{size}.png")
    data = tempfile.mkdtemp(prefix="qv-sheet-")
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy", ALSOFT_DRIVERS="null")
    env.setdefault("LP_NUM_THREADS", "2")
    cmd = [exe, "--data-dir", data, "--seed", str(seed), "--lang", lang, "--size", size, "--frames", str(frames),
           "--screenshot", path] + flags
    try:
        r = subprocess.run(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, timeout=300)
        ok = r.returncode == 0 and os.path.exists(path)
        return screen, lang, size, path if ok else None, r.stderr.decode(errors="replace")[-400:]
    except subprocess.TimeoutExpired:
        return screen, lang, size, None, "timed out"
    finally:
        shutil.rmtree(data, ignore_errors=True)


def write_index(out, shots, screens, langs, sizes):
    rows = []
    for size in sizes:
        rows.append(f"<h2>{html.escape(size)}</h2><table><tr><th></th>" +
                    "".join(f"<th>{html.escape(l)}</th>" for l in langs) + "</tr>")
        for s in screens:
            cells = []
            for l in langs:
                p = shots.get((s, l, size))
                name = os.path.basename(p) if p else None
                cells.append(f'<td><a href="{name}"><img src="{name}" width="180"></a></td>' if name
                             else "<td>missing</td>")
            rows.append(f"<tr><th>{html.escape(s)}</th>{''.join(cells)}</tr>")
        rows.append("</table>")
    with open(os.path.join(out, "index.html"), "w") as f:
        f.write("<!doctype html><meta charset=utf-8><title>Quorvane contact sheet</title>"
                "<style>body{font-family:sans-serif;background:#222;color:#eee}td,th{padding:4px}"
                "img{display:block}</style>" + "".join(rows))


def write_sheets(out, shots, screens, langs, sizes):
    try:
        from PIL import Image
    except ImportError:
        # A Python of its own (not Debian's) does not see Debian's python3-pil.
        sys.path.append("/usr/lib/python3/dist-packages")
        try:
            from PIL import Image
        except ImportError:
            return []
    made = []
    for size in sizes:
        w, h = (int(v) for v in size.split("x"))
        scale = 240 / max(w, h)
        tw, th = max(1, int(w * scale)), max(1, int(h * scale))
        sheet = Image.new("RGB", (tw * len(langs), th * len(screens)), (34, 34, 34))
        for r, s in enumerate(screens):
            for c, l in enumerate(langs):
                p = shots.get((s, l, size))
                if p:
                    sheet.paste(Image.open(p).convert("RGB").resize((tw, th)), (c * tw, r * th))
        path = os.path.join(out, f"sheet-{size}.png")
        sheet.save(path)
        made.append(path)
    return made


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--build", default=os.path.join(ROOT, "build"))
    ap.add_argument("--out", default=os.path.join(ROOT, "build", "contact-sheet"))
    ap.add_argument("--langs", default="EN,SA,JP,CN")
    ap.add_argument("--sizes", default="480x800,1080x1920,800x480")
    ap.add_argument("--screens", default=",".join(SCREENS))
    ap.add_argument("--seed", type=int, default=7)
    ap.add_argument("--jobs", type=int, default=max(1, (os.cpu_count() or 2) // 2))
    a = ap.parse_args()
    exe = find_game(a.build)
    langs, sizes, screens = a.langs.split(","), a.sizes.split(","), a.screens.split(",")
    unknown = [s for s in screens if s not in SCREENS]
    if unknown:
        sys.exit(f"contact sheet: unknown screens {unknown}; known: {', '.join(SCREENS)}")
    os.makedirs(a.out, exist_ok=True)
    shots, failed = {}, []
    with concurrent.futures.ThreadPoolExecutor(a.jobs) as pool:
        jobs = [pool.submit(shoot, exe, s, l, z, a.out, a.seed) for z in sizes for s in screens for l in langs]
        for j in concurrent.futures.as_completed(jobs):
            s, l, z, path, err = j.result()
            if path:
                shots[(s, l, z)] = path
            else:
                failed.append(f"{s} {l} {z}: {err.strip()}")
    write_index(a.out, shots, screens, langs, sizes)
    sheets = write_sheets(a.out, shots, screens, langs, sizes)
    print(f"contact sheet: {len(shots)} shots in {a.out} (index.html{', ' if sheets else ''}"
          f"{', '.join(os.path.basename(p) for p in sheets)})")
    for f in failed:
        print("  failed:", f, file=sys.stderr)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
