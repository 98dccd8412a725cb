#!/usr/bin/env python3
"""Compares a screenshot of the player's window with known pictures.

Pictures are netpbm files (P6 from `import ... ppm:`, P7 with an alpha channel
from `convert ... pam:`); only the reference's fully opaque pixels count, and a
pixel matches when each of its channels is within TOL of the reference.

  screen.py match SHOT REF X Y [TOL]   per mille of REF's pixels that match
                                       with REF's top-left at (X, Y) in SHOT
  screen.py column SHOT REF X [TOL]    the top y at which REF's centre column
                                       best matches SHOT's column X, and the
                                       per mille matched: "Y PERMILLE"
  screen.py mean SHOT                  the mean of all channels, 0 to 255
  screen.py bright SHOT X Y W H [N]    how many pixels have every channel at
                                       230 or more (white text) in each of N
                                       bands of rows (1) of the box
"""
import sys


def read(path):
    """Returns (width, height, channels, bytes) of a P6 or P7 file."""
    with open(path, "rb") as f:
        data = f.read()
    magic = data[:2]
    if magic == b"P6":
        fields, pos = [], 2
        while len(fields) < 3:
            while data[pos:pos + 1].isspace():
                pos += 1
            if data[pos:pos + 1] == b"#":
                pos = data.index(b"\n", pos)
                continue
            end = pos
            while not data[end:end + 1].isspace():
                end += 1
            fields.append(int(data[pos:end]))
            pos = end
        w, h, maxval = fields
        if maxval != 255:
            raise SystemExit(f"{path}: not 8-bit")
        return w, h, 3, data[pos + 1:pos + 1 + w * h * 3]
    if magic == b"P7":
        end = data.index(b"ENDHDR\n")
        header = dict(line.split(None, 1) for line in data[3:end].decode().splitlines() if " " in line)
        w, h, depth = int(header["WIDTH"]), int(header["HEIGHT"]), int(header["DEPTH"])
        return w, h, depth, data[end + 7:end + 7 + w * h * depth]
    raise SystemExit(f"{path}: not a P6 or P7 file")


def pixel(img, x, y):
    w, _, depth, data = img
    i = (y * w + x) * depth
    return data[i:i + depth]


def close(a, b, tol):
    return abs(a[0] - b[0]) <= tol and abs(a[1] - b[1]) <= tol and abs(a[2] - b[2]) <= tol


def opaque(p):
    return len(p) < 4 or p[3] == 255


def match(shot, ref, x0, y0, tol, step=3):
    sw, sh = shot[0], shot[1]
    hits = total = 0
    for y in range(0, ref[1], step):
        for x in range(0, ref[0], step):
            r = pixel(ref, x, y)
            if not opaque(r):
                continue
            total += 1
            sx, sy = x0 + x, y0 + y
            if 0 <= sx < sw and 0 <= sy < sh and close(pixel(shot, sx, sy), r, tol):
                hits += 1
    return hits / total if total else 0.0


def column(shot, ref, x, tol):
    rx = ref[0] // 2
    ref_col = [pixel(ref, rx, y) for y in range(ref[1])]
    shot_col = [pixel(shot, x, y) for y in range(shot[1])]
    best = (0, -1.0)
    for top in range(0, shot[1] - ref[1] + 1):
        hits = total = 0
        for y, r in enumerate(ref_col):
            if opaque(r):
                total += 1
                hits += close(shot_col[top + y], r, tol)
        if total and hits / total > best[1]:
            best = (top, hits / total)
    return best


def bright(shot, x0, y0, w, h):
    sw, sh, depth, data = shot
    count = 0
    for y in range(max(y0, 0), min(y0 + h, sh)):
        row = data[(y * sw + max(x0, 0)) * depth:(y * sw + min(x0 + w, sw)) * depth]
        for i in range(0, len(row), depth):
            if row[i] >= 230 and row[i + 1] >= 230 and row[i + 2] >= 230:
                count += 1
    return count


def main(argv):
    if len(argv) < 3:
        raise SystemExit(__doc__)
    cmd = argv[1]
    shot = read(argv[2])
    if cmd == "match":
        tol = int(argv[6]) if len(argv) > 6 else 8
        print(int(1000 * match(shot, read(argv[3]), int(argv[4]), int(argv[5]), tol)))
    elif cmd == "column":
        tol = int(argv[5]) if len(argv) > 5 else 8
        top, fraction = column(shot, read(argv[3]), int(argv[4]), tol)
        print(top, int(1000 * fraction))
    elif cmd == "mean":
        data = shot[3]
        print(sum(data) // len(data) if data else 0)
    elif cmd == "bright":
        x, y, w, h = (int(v) for v in argv[3:7])
        bands = int(argv[7]) if len(argv) > 7 else 1
        print(*(bright(shot, x, y + i * h // bands, w, (i + 1) * h // bands - i * h // bands) for i in range(bands)))
    else:
        raise SystemExit(__doc__)


if __name__ == "__main__":
    main(sys.argv)
