#!/usr/bin/env bash
# The real window under Xvfb: the Release game flies the rail scene for 120 frames and its
# screenshot shows the scene (the props over the ground), not a blank clear.
set -u
exe="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

timeout 120 xvfb-run -a -s "-screen 0 1280x720x24" "$exe" --window --frames 120 --scene rail_test \
  --data-dir "$work/data" --screenshot "$work/shot.png" > "$work/out.txt" 2>&1 \
  || fail "the window run exited $?: $(tail -5 "$work/out.txt")"
! grep -q "running headless" "$work/out.txt" || fail "no window was made: $(grep "running headless" "$work/out.txt")"
[ -s "$work/shot.png" ] || fail "no screenshot was written"

python3 - "$work/shot.png" <<'PY' || exit 1
import struct, sys, zlib

def read_png(path):
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    pos, idat = 8, b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, color = struct.unpack(">IIBB", body[:10])
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    assert depth == 8 and color in (2, 6), "unexpected PNG format"
    bpp = 3 if color == 2 else 4
    raw, stride = zlib.decompress(idat), width * bpp
    rows, prev = [], bytearray(stride)
    for y in range(height):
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
        rows.append(line)
        prev = line
    return width, height, lambda x, y: tuple(rows[y][x * bpp:x * bpp + 3])

w, h, px = read_png(sys.argv[1])
assert (w, h) == (1280, 720), f"the screenshot is {w}x{h}, not the window's 1280x720"
# The ground beside the rail: the plank runs down the middle and the sparks rise on the left.
def near(a, b, d=12): return all(abs(x - y) <= d for x, y in zip(a, b))
sky = px(w // 2, h // 20)
# The camera's background above the horizon, the dark ground below it. A window's clock is real
# time, so on a loaded machine the ship is further along and a prop passing close may cover a
# column of spots: a third of the spots over three columns of right-hand ground must show it.
assert near(sky, (13, 18, 41)), f"the sky is {sky}, not the camera's background"
spots = [px(x, h - h // 20 - k * h // 16) for x in (w - w // 20, w - w // 8, w - w // 5) for k in range(6)]
grounds = [s for s in spots if near(s, (46, 56, 51), 25)]
assert len(grounds) >= 6, f"the ground is {spots}"
# Some props in saturated colours of their materials, in the middle band of the picture.
colours = set()
for y in range(h // 4, 3 * h // 4, 4):
    for x in range(0, w, 4):
        r, g, b = px(x, y)
        if max(r, g, b) - min(r, g, b) > 60: colours.add((r > 120, g > 120, b > 120))
assert len(colours) >= 2, f"too few prop colours in view: {colours}"
PY

# Without a sound device (SDL's dummy driver) the window plays on in silence, with one warning.
timeout 120 env SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 640x360x24" "$exe" --window 640x360 --frames 60 \
  --scene rail_test --data-dir "$work/data" > "$work/silent.txt" 2>&1 \
  || fail "the run without a sound device exited $?: $(tail -5 "$work/silent.txt")"
[ "$(grep -c "running silently" "$work/silent.txt")" -eq 1 ] || fail "not one warning of silence: $(cat "$work/silent.txt")"
echo ok
