#!/usr/bin/env python3
"""Fails unless a PNG screenshot shows a picture: enough distinct colours, not one flat fill.
  not_blank.py FILE [MIN_COLOURS]"""
import struct
import sys
import zlib


def pixels(path):
  data = open(path, "rb").read()
  if data[:8] != b"\x89PNG\r\n\x1a\n":
    raise SystemExit(f"{path}: not a PNG")
  pos, idat, head = 8, b"", None
  while pos < len(data):
    n, kind = struct.unpack(">I4s", data[pos:pos + 8])
    body = data[pos + 8:pos + 8 + n]
    if kind == b"IHDR":
      head = struct.unpack(">IIBBBBB", body)
    elif kind == b"IDAT":
      idat += body
    pos += 12 + n
  w, h, depth, colour = head[:4]
  if depth != 8 or colour not in (2, 6):
    raise SystemExit(f"{path}: expected 8-bit RGB(A)")
  bpp = 3 if colour == 2 else 4
  raw, stride, rows, prev = zlib.decompress(idat), w * bpp, [], bytearray(w * bpp)
  for y in range(h):
    f, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
    for i in range(stride):
      a = line[i - bpp] if i >= bpp else 0
      b, c = prev[i], prev[i - bpp] if i >= bpp else 0
      if f == 1: line[i] = (line[i] + a) & 255
      elif f == 2: line[i] = (line[i] + b) & 255
      elif f == 3: line[i] = (line[i] + (a + b) // 2) & 255
      elif f == 4:
        p = a + b - c
        pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
        line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
    rows.append(bytes(line))
    prev = line
  return w, h, bpp, rows


def main():
  path, need = sys.argv[1], int(sys.argv[2]) if len(sys.argv) > 2 else 64
  w, h, bpp, rows = pixels(path)
  colours = {row[x:x + 3] for row in rows[::4] for x in range(0, w * bpp, bpp * 4)}
  if len(colours) < need:
    raise SystemExit(f"{path}: looks blank ({len(colours)} colours)")
  print(f"{path}: {w}x{h}, {len(colours)} colours")


main()
