#!/usr/bin/env python3
"""Generate the frame-by-frame animation layouts of Colorbook.

Writes, next to this script:

  intro.svg     99 frames  (1.65 s at 60 fps)  pencils, rainbow, bouncing title
  intro_start.svg          the intro's first frame alone (the window's first picture)
  loading1.svg  144 frames (2.4 s at 60 fps)   warm morning: red crayon + caterpillar
  loading2.svg  144 frames (2.4 s at 60 fps)   cool evening: blue crayon + snail

Run:  python3 make_animations.py     (from this folder; standard library only)

The output is deterministic.  Static scenery is drawn once outside the frame
groups; each <g class="frame"> holds only what moves.  No ids except the
gradients in the top-level <defs> (see README.md for the loader contract).
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from genkit import (ADV, BLACK, BLUE, CORAL, CREAM, FONT, GREEN, HILL_BACK,  # noqa: E402
                    HILL_FRONT, OUTLINE, PURPLE, RED, SUN, VIOLET, YELLOW, clamp01,
                    ease_out_cubic, lerp, n, n2, smooth, star_pts)

W, H = 1280, 720
FPS = 60

SKY_TOP, SKY_BOTTOM = "#8fd3ff", "#d8f1ff"
ORANGE = "#ff9a3c"
PINK = "#ff9fb0"
WOOD = "#f6d7a7"
METAL = "#cfd6e0"

RAINBOW = [RED, ORANGE, YELLOW, GREEN, BLUE, VIOLET]

LINE_STYLE = ('stroke="%s" stroke-width="4" stroke-linejoin="round" '
              'stroke-linecap="round"' % OUTLINE)


# ----------------------------------------------------------------- helpers

def ease_in_out_sine(u):
    u = clamp01(u)
    return 0.5 - 0.5 * math.cos(math.pi * u)


def spring(u, damp=4.6, cycles=1.3):
    """0 -> 1 with a springy overshoot, exactly 1 for u >= 1."""
    if u <= 0:
        return 0.0
    if u >= 1:
        return 1.0
    v = 1 - math.exp(-damp * u) * math.cos(cycles * 2 * math.pi * u)
    # fade the tiny remaining wobble so the end is exact
    return lerp(v, 1.0, smooth((u - 0.75) / 0.25))


def mix(c1, c2, u):
    """Mix two #rrggbb colours."""
    a = [int(c1[i:i + 2], 16) for i in (1, 3, 5)]
    b = [int(c2[i:i + 2], 16) for i in (1, 3, 5)]
    return "#%02x%02x%02x" % tuple(round(lerp(x, y, u)) for x, y in zip(a, b))


def tr(x, y, rot=0.0, sx=1.0, sy=None):
    s = "translate(%s,%s)" % (n(x), n(y))
    if abs(rot) >= 0.05:
        s += " rotate(%s)" % n(rot)
    if sy is None:
        sy = sx
    if abs(sx - 1) >= 0.005 or abs(sy - 1) >= 0.005:
        if abs(sx - sy) < 0.005:
            s += " scale(%s)" % n2(sx)
        else:
            s += " scale(%s,%s)" % (n2(sx), n2(sy))
    return s


def star_path(cx, cy, r_out, r_in, points=5, rot=-90.0):
    return "M" + "L".join("%s,%s" % (n(x), n(y))
                          for x, y in star_pts(cx, cy, r_out, r_in, points, rot)) + "Z"


def cloud_path(cx, cy, s=1.0):
    """A puffy cloud with a flat bottom, centred on (cx, cy)."""
    w = 90 * s
    b = cy + 24 * s
    return ("M%s,%s" % (n(cx - w), n(b))
            + "a%s,%s 0 0 1 %s,%s" % (n(26 * s), n(26 * s), n(18 * s), n(-44 * s))
            + "a%s,%s 0 0 1 %s,%s" % (n(36 * s), n(36 * s), n(60 * s), n(-22 * s))
            + "a%s,%s 0 0 1 %s,%s" % (n(40 * s), n(40 * s), n(62 * s), n(8 * s))
            + "a%s,%s 0 0 1 %s,%s" % (n(28 * s), n(28 * s), n(40 * s), n(58 * s))
            + "Z")


def sun_art(cx, cy, r, ray_len=30, rays=12, face=True):
    out = ['<circle cx="%s" cy="%s" r="%s" fill="#fffdf2" opacity="0.45"/>'
           % (n(cx), n(cy), n(r + 34))]
    d = []
    for i in range(rays):
        a = math.radians(i * 360.0 / rays + 15)
        r1, r2 = r + 14, r + 14 + ray_len
        d.append("M%s,%sL%s,%s" % (n(cx + r1 * math.cos(a)), n(cy + r1 * math.sin(a)),
                                   n(cx + r2 * math.cos(a)), n(cy + r2 * math.sin(a))))
    out.append('<path d="%s" fill="none" stroke="#ffc21a" stroke-width="12" '
               'stroke-linecap="round"/>' % "".join(d))
    out.append('<circle cx="%s" cy="%s" r="%s" fill="%s" stroke="%s" stroke-width="5"/>'
               % (n(cx), n(cy), n(r), SUN, OUTLINE))
    if face:
        out.append(face_art(cx, cy, r / 60.0))
    return "\n".join(out)


def face_art(cx, cy, s):
    """Closed happy eyes, smile and rosy cheeks, for sun and moon."""
    return (
        '<path d="M%s,%sq%s,%s %s,0M%s,%sq%s,%s %s,0M%s,%sq%s,%s %s,0" fill="none" '
        'stroke="%s" stroke-width="%s" stroke-linecap="round"/>'
        % (n(cx - 26 * s), n(cy - 6 * s), n(8 * s), n(-10 * s), n(16 * s),
           n(cx + 10 * s), n(cy - 6 * s), n(8 * s), n(-10 * s), n(16 * s),
           n(cx - 16 * s), n(cy + 12 * s), n(16 * s), n(14 * s), n(32 * s),
           OUTLINE, n(5 * s))
        + '<circle cx="%s" cy="%s" r="%s" fill="%s" opacity="0.5"/>'
        % (n(cx - 34 * s), n(cy + 10 * s), n(8 * s), CORAL)
        + '<circle cx="%s" cy="%s" r="%s" fill="%s" opacity="0.5"/>'
        % (n(cx + 34 * s), n(cy + 10 * s), n(8 * s), CORAL))


def hills(back, front, back_y=500, front_y=610):
    """Two rolling hill layers across the bottom of the screen."""
    b = back_y
    f = front_y
    return (
        '<path d="M-20,%s C160,%s 330,%s 520,%s S880,%s 1040,%s S1260,%s 1300,%s '
        'V740H-20Z" fill="%s" stroke="%s" stroke-width="5" stroke-linejoin="round"/>\n'
        % (b + 40, b - 40, b - 30, b + 30, b + 60, b + 0, b - 20, b - 10,
           back, OUTLINE)
        + '<path d="M-20,%s C200,%s 380,%s 640,%s S1060,%s 1300,%s V740H-20Z" '
        'fill="%s" stroke="%s" stroke-width="5" stroke-linejoin="round"/>'
        % (f + 10, f - 40, f - 10, f + 30, f + 40, f - 20, front, OUTLINE))


def flowers(items):
    """Tiny static flowers on the hills: (x, y, petal colour)."""
    out = []
    for x, y, c in items:
        d = []
        for i in range(5):
            a = math.radians(i * 72 - 90)
            d.append('<circle cx="%s" cy="%s" r="7" fill="%s"/>'
                     % (n(x + 9 * math.cos(a)), n(y + 9 * math.sin(a)), c))
        out.append('<g stroke="%s" stroke-width="3">%s<circle cx="%s" cy="%s" r="6" '
                   'fill="%s"/></g>' % (OUTLINE, "".join(d), n(x), n(y), SUN))
    return "\n".join(out)


class Symbols:
    """Art that frames share: each piece is written once as a <symbol> and <use>d by every
    frame that shows it, so the app rasterises it once however often it recurs."""

    def __init__(self):
        self.art = {}

    def use(self, sid, art, transform=None):
        if self.art.setdefault(sid, art) != art:
            raise ValueError("symbol %s drawn two ways" % sid)
        where = ' transform="%s"' % transform if transform else ""
        return '<use href="#%s"%s/>' % (sid, where)

    def defs(self):
        return "".join('\n<symbol id="%s">%s</symbol>' % item for item in self.art.items())


def animation_doc(defs, static, frames):
    parts = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<!-- Generated by make_animations.py - do not edit by hand. -->',
             '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" '
             'viewBox="0 0 %d %d">' % (W, H, W, H),
             '<defs>', defs, '</defs>', static]
    for body in frames:
        parts.append('<g class="frame">\n%s\n</g>' % body)
    parts.append('</svg>\n')
    return "\n".join(parts)


def vgrad(gid, top, bottom, y1=0, y2=H):
    return ('<linearGradient id="%s" gradientUnits="userSpaceOnUse" x1="0" y1="%s" '
            'x2="0" y2="%s"><stop offset="0" stop-color="%s"/>'
            '<stop offset="1" stop-color="%s"/></linearGradient>'
            % (gid, n(y1), n(y2), top, bottom))


# ------------------------------------------------------------------ pencil

def pencil(color, x, y, rot=0.0, sx=1.0, sy=1.0, symbols=None):
    """A friendly pencil standing on its eraser; origin at the eraser end. With `symbols`,
    drawn as a use of the one pencil of its colour."""
    if symbols is not None:
        return symbols.use("pencil_%s" % color[1:], pencil(color, 0, 0), tr(x, y, rot, sx, sy))
    dark = color == BLACK
    eye = CREAM if dark else OUTLINE
    return (
        '<g transform="%s">'
        '<rect x="-23" y="-30" width="46" height="32" rx="12" fill="%s"/>'
        '<rect x="-25" y="-54" width="50" height="28" rx="6" fill="%s"/>'
        '<path d="M-23,-178L-8,-226H8L23,-178Z" fill="%s"/>'
        '<path d="M-8,-226L0,-250L8,-226Z" fill="%s"/>'
        '<path d="M-23,-50V-186q5.75,-10 11.5,0t11.5,0t11.5,0t11.5,0V-50Z" fill="%s"/>'
        '<rect x="-6" y="-180" width="9" height="122" rx="4" fill="#fff" '
        'opacity="0.3" stroke="none"/>'
        '<path d="M-8,-134v6M8,-134v6M-8,-116q8,8 16,0" fill="none" stroke="%s" '
        'stroke-width="6"/>'
        '</g>'
        % (tr(x, y, rot, sx, sy), PINK, METAL, WOOD,
           mix(color, OUTLINE, 0.25) if not dark else "#555", color, eye))


# ------------------------------------------------------------------- intro

INTRO_FRAMES = 99

# rest pose of the six pencils: colour, x, y, rotation, comes from side
PENCILS = [
    (RED, 72, 712, -11, -1),
    (YELLOW, 152, 700, -3, -1),
    (GREEN, 226, 708, 3, -1),
    (BLUE, 484, 708, -3, 1),
    (VIOLET, 558, 700, 3, 1),
    (BLACK, 638, 712, 11, 1),
]
PENCIL_ORDER = [0, 3, 1, 4, 2, 5]      # alternate sides
PENCIL_START, PENCIL_STAGGER, PENCIL_FLIGHT, PENCIL_LAND = -2, 5, 22, 20

# Over the title's start button, right of the middle, as the title screen has it.
RB_CX, RB_CY, RB_R, RB_W = 1010, 660, 272, 22
RB_START, RB_STAGGER, RB_DUR = 10, 5, 26

TITLE = "Colorbook"
TITLE_SIZE = 134
TITLE_BASE = 236
TITLE_COLORS = [RED, ORANGE, YELLOW, GREEN, BLUE, VIOLET, CORAL, YELLOW, GREEN]
LET_START, LET_STAGGER, LET_DUR = 44, 3.5, 24

SPARKLES = [(1185, 215, 20, 84), (1052, 122, 18, 88), (990, 290, 14, 91),
            (300, 300, 15, 86), (760, 330, 16, 93)]


def intro_static():
    out = ['<rect width="1280" height="720" fill="url(#sky)"/>']
    out.append(sun_art(128, 118, 58))
    for cx, cy, sc in ((390, 64, 0.5), (735, 46, 0.55), (205, 330, 0.55), (1100, 316, 0.6)):
        out.append('<path d="%s" fill="#fff" stroke="%s" stroke-width="4" '
                   'stroke-linejoin="round"/>' % (cloud_path(cx, cy, sc), OUTLINE))
    out.append(hills(HILL_BACK, HILL_FRONT, 520, 630))
    out.append(flowers([(420, 650, CORAL), (560, 676, PURPLE), (760, 668, "#fff"),
                        (880, 646, CORAL), (575, 606, "#fff"), (705, 610, PURPLE)]))
    return "\n".join(out)


def rainbow_arc(r, a, b):
    """Arc of radius r from a to b radians, measured clockwise from the left foot."""
    def at(phi):
        return n(RB_CX - r * math.cos(phi)), n(RB_CY - r * math.sin(phi))
    d = "M%s,%s" % at(a)
    # one arc command reaches at most half way round
    if b - a > math.pi / 2:
        d += "A%s,%s 0 0 1 %s,%s" % ((n(r), n(r)) + at((a + b) / 2))
    d += "A%s,%s 0 0 1 %s,%s" % ((n(r), n(r)) + at(b))
    x, y = RB_CX - r * math.cos(b), RB_CY - r * math.sin(b)
    return d, x, y


# A band is drawn in chunks of this many frames, each written once and kept from then on, and
# a fresh tail since the last whole chunk: a frame rasterises only the tail, and repaints only
# where the tail and the new chunk are.
RB_CHUNK = 4
# Each chunk starts a hair inside the one before it, so no seam shows between them.
RB_OVERLAP = 0.01


def band_sweep(t):
    return math.pi * ease_in_out_sine(t / float(RB_DUR))


def band_stroke(d, c):
    return ('<path d="%s" fill="none" stroke="%s" stroke-width="%s" stroke-linecap="butt"/>'
            % (d, c, RB_W + 1))


def twinkle(x, y, r, rot, fill="#fffbe8", extra=""):
    return '<path d="%s" fill="%s" stroke="none"%s/>' % (
        star_path(x, y, r, r * 0.38, 4, rot), fill, extra)


def intro_frame(k, symbols):
    out = ['<g %s>' % LINE_STYLE]

    # rainbow, band by band, outside first; a twinkle rides on each tip
    tips = []
    for j, c in enumerate(RAINBOW):
        t = min(k - (RB_START + j * RB_STAGGER), RB_DUR)
        if band_sweep(max(t, 0)) < 0.02:
            continue
        r = RB_R - RB_W / 2.0 - j * RB_W
        ends = list(range(RB_CHUNK, RB_DUR, RB_CHUNK)) + [RB_DUR]
        start = 0.0
        for end in ends:
            if end > t:
                break
            d, _, _ = rainbow_arc(r, start, band_sweep(end))
            out.append(symbols.use("band_%d_%d" % (j, end), band_stroke(d, c)))
            start = band_sweep(end) - RB_OVERLAP
        if t < RB_DUR:
            if t % RB_CHUNK:
                d, _, _ = rainbow_arc(r, start, band_sweep(t))
                out.append(band_stroke(d, c))
            _, x, y = rainbow_arc(r, 0.0, band_sweep(t))
            tips.append((x, y, k * 9 + j * 20))

    # puffy clouds at the rainbow's feet pop in as the first band starts
    cu = (k - RB_START + 4) / 18.0
    if cu > 0:
        s = spring(cu)
        mid = RB_R - RB_W * 3
        for cx in (RB_CX - mid, RB_CX + mid):
            out.append(symbols.use("cloud", '<path d="%s" fill="#fff"/>' % cloud_path(0, -4, 0.95),
                                   tr(cx, RB_CY + 8, 0, s)))
    for x, y, rot in tips:
        out.append(symbols.use("tip_twinkle", twinkle(0, 0, 20, 0), tr(x, y, rot)))

    # pencils fly in on an arc, tumble once and bounce to a stop
    for order, idx in enumerate(PENCIL_ORDER):
        color, px, py, prot, side = PENCILS[idx]
        t0 = PENCIL_START + order * PENCIL_STAGGER
        u = (k - t0) / float(PENCIL_FLIGHT)
        if u < 0:
            continue
        if u < 1:
            e = ease_out_cubic(u) * 0.35 + u * 0.65
            sx0 = -150 if side < 0 else W + 150
            x = lerp(sx0, px, e)
            y = lerp(430, py, u) - 300 * 4 * u * (1 - u)
            rot = prot - side * 360 * (1 - ease_out_cubic(u))
            out.append(pencil(color, x, y, rot, symbols=symbols))
            continue
        v = (k - t0 - PENCIL_FLIGHT) / float(PENCIL_LAND)
        hop = 0.0
        squash = 0.0
        if v < 1:
            # two little hops of decreasing height
            for a, b, h in ((0.0, 0.5, 46.0), (0.5, 0.8, 14.0)):
                if a <= v < b:
                    s = (v - a) / (b - a)
                    hop = h * 4 * s * (1 - s)
            for c, amp in ((0.0, 0.2), (0.5, 0.1), (0.8, 0.05)):
                squash += amp * max(0.0, 1 - abs(v - c) / 0.09)
        out.append(pencil(color, px, py - hop, prot * (1 + 0.6 * squash),
                          1 + 0.6 * squash, 1 - squash, symbols))

    # the title pops in letter by letter
    total = sum(ADV[ch] for ch in TITLE) * TITLE_SIZE
    x = W / 2.0 - total / 2.0
    letters = []
    for m, ch in enumerate(TITLE):
        w = ADV[ch] * TITLE_SIZE
        cx = x + w / 2.0
        x += w
        u = (k - (LET_START + m * LET_STAGGER)) / float(LET_DUR)
        if u <= 0:
            continue
        s = spring(u)
        if s < 0.03:
            continue
        rot = (1 if m % 2 == 0 else -1) * 14 * math.exp(-5 * u) * math.sin(2.6 * math.pi * u)
        if u >= 1:
            rot = 0.0
        rise = -34 * math.exp(-6 * u) * math.sin(math.pi * min(u * 2.2, 1))
        cy = TITLE_BASE - 0.36 * TITLE_SIZE
        yy = n(0.36 * TITLE_SIZE)
        letters.append(symbols.use(
            "letter_%d" % m,
            '<text y="%s" fill="%s" stroke="%s" stroke-width="26">%s</text>'
            '<text y="%s" fill="%s" stroke="%s" stroke-width="11">%s</text>'
            '<text y="%s" fill="%s" stroke="none">%s</text>'
            % (yy, CREAM, CREAM, ch, yy, OUTLINE, OUTLINE, ch, yy, TITLE_COLORS[m], ch),
            tr(cx, cy + rise, rot, s)))
    if letters:
        out.append('<g %s font-size="%d" text-anchor="middle" stroke-linejoin="round">'
                   % (FONT, TITLE_SIZE) + "".join(letters) + '</g>')

    # a few twinkles once the title is up
    for sx, sy, r, t0 in SPARKLES:
        u = (k - t0) / 10.0
        if u <= 0:
            continue
        s = spring(u, 5, 1.0)
        out.append(symbols.use("sparkle", twinkle(0, 0, 20, 0, "#fff"),
                               tr(sx, sy, 45 * (1 - s), r * s / 20.0)))

    out.append('</g>')
    return "\n".join(out)


def make_intro():
    symbols = Symbols()
    frames = [intro_frame(k, symbols) for k in range(1, INTRO_FRAMES + 1)]
    return animation_doc(vgrad("sky", SKY_TOP, SKY_BOTTOM, 0, 560) + symbols.defs(), intro_static(),
                   frames)


def make_intro_start():
    """The intro's first frame alone, with only the symbols it uses: the app shows it while
    it builds itself, so the first picture on the screen costs a small file, not the intro."""
    symbols = Symbols()
    first = intro_frame(1, symbols)
    return animation_doc(vgrad("sky", SKY_TOP, SKY_BOTTOM, 0, 560) + symbols.defs(),
                         intro_static(), [first])


# ---------------------------------------------------------------- loadings

LOAD_FRAMES = 144
LOAD_DONE = 128                 # the line reaches the star on this frame
LX0, LX1 = 270, 1070            # wavy line start / end
LY0 = 372                       # wavy line centre height
LAMP = 36
LWAVE = (LX1 - LX0) / 2.5
STAR_X, STAR_Y = 1148, 372


def wave_y(x):
    if x <= LX0:
        return LY0
    if x >= LX1:
        return LY0
    env = smooth((x - LX0) / (LWAVE * 0.5)) * smooth((LX1 - x) / (LWAVE * 0.5))
    return LY0 - LAMP * env * math.sin(2 * math.pi * (x - LX0) / LWAVE)


def wave_dy(x):
    h = 0.25
    return (wave_y(x + h) - wave_y(x - h)) / (2 * h)


WAVE_STEP = LWAVE / 4.0


def wave_stops(x_end):
    """Where the Hermite segments of the wavy line from LX0 to x_end meet."""
    xs = [LX0]
    while xs[-1] + WAVE_STEP < x_end - 0.5:
        xs.append(xs[-1] + WAVE_STEP)
    xs.append(x_end)
    return xs


def wave_segments(xs, dy=0.0):
    d = "M%s,%s" % (n(xs[0]), n(wave_y(xs[0]) + dy))
    for a, b in zip(xs, xs[1:]):
        h = b - a
        ya, yb = wave_y(a), wave_y(b)
        ma, mb = wave_dy(a), wave_dy(b)
        d += "c%s,%s %s,%s %s,%s" % (
            n(h / 3), n(ma * h / 3), n(2 * h / 3), n(yb - ya - mb * h / 3),
            n(h), n(yb - ya))
    return d


def wave_path(x_end, dy=0.0):
    """The wavy line from LX0 to x_end as Hermite cubic segments."""
    return wave_segments(wave_stops(x_end), dy)


LINE_LAYERS = [  # the rainbow line, bottom up: outline, colours, shine
    ("line_outline", 'fill="none" stroke-width="34"', 0.0),
    ("line_colours", 'fill="none" stroke="url(#rb)" stroke-width="24"', 0.0),
    ("line_shine", 'fill="none" stroke="#fff" stroke-width="5" opacity="0.45" '
                   'stroke-linecap="butt"', -6.0),
]


def rainbow_line(tx, symbols):
    """The line drawn so far: whole segments are shared art, only the newest is drawn anew.
    Each layer is laid all along before the next, so round caps only ever meet their own
    colour; the translucent shine ends square, so it never doubles up where pieces meet."""
    xs = wave_stops(tx)
    out = []
    for sid, attrs, dy in LINE_LAYERS:
        for i, (a, b) in enumerate(zip(xs, xs[1:])):
            art = '<path d="%s" %s/>' % (wave_segments([a, b], dy), attrs)
            if b - a >= WAVE_STEP - 1e-9:
                out.append(symbols.use("%s_%d" % (sid, i), art))
            else:
                out.append(art)
    return out


def progress(k):
    """0 at frame 1, 1 at LOAD_DONE; steady with soft start and finish."""
    u = clamp01((k - 1) / float(LOAD_DONE - 1))
    return 0.75 * u + 0.25 * ease_in_out_sine(u)


def crayon(color, x, y, rot):
    """A big crayon whose tip is at the origin, leaning by rot degrees."""
    light = mix(color, "#ffffff", 0.55)
    return (
        '<g transform="%s">'
        '<path d="M-10,-6Q0,4 10,-6L28,-60H-28Z" fill="%s"/>'
        '<rect x="-31" y="-300" width="62" height="248" rx="16" fill="%s"/>'
        '<rect x="-31" y="-246" width="62" height="150" fill="%s"/>'
        '<path d="M-31,-230H31M-31,-112H31" fill="none" stroke="%s" stroke-width="6"/>'
        '<rect x="-21" y="-290" width="9" height="226" rx="4.5" fill="#fff" '
        'opacity="0.35" stroke="none"/>'
        '<path d="M-11,-186v7M11,-186v7" stroke-width="8"/>'
        '<path d="M-11,-162q11,10 22,0" fill="none"/>'
        '<path d="M-25,-166a6,6 0 1,0 0.1,0M25,-166a6,6 0 1,0 0.1,0" fill="%s" '
        'stroke="none" opacity="0.55"/>'
        '</g>' % (tr(x, y, rot), color, color, light, color, CORAL))


def _arc_table():
    xs, ss = [], []
    x, acc = 0.0, 0.0
    prev = (x, wave_y(x))
    while x <= LX1 + 0.01:
        y = wave_y(x)
        acc += math.hypot(x - prev[0], y - prev[1])
        xs.append(x)
        ss.append(acc)
        prev = (x, y)
        x += 0.5
    return xs, ss


ARC_X, ARC_S = _arc_table()


def arc_s(x):
    i = min(len(ARC_X) - 1, max(0, int(round(x / 0.5))))
    return ARC_S[i]


def curve_at(s):
    """Point on the line at arc length s, with the normal pointing up."""
    lo, hi = 0, len(ARC_S) - 1
    s = min(max(s, 0.0), ARC_S[-1])
    while hi - lo > 1:
        mid = (lo + hi) // 2
        if ARC_S[mid] < s:
            lo = mid
        else:
            hi = mid
    x = ARC_X[hi]
    dy = wave_dy(x)
    ln = math.hypot(1, dy)
    return x, wave_y(x), dy / ln, -1 / ln


def caterpillar(hx, phase, symbols):
    """Green caterpillar crawling along the line, head at x = hx, facing right."""
    out = []
    sh = arc_s(hx)
    # walk back along the line so that neighbouring segments stay evenly
    # spaced even where the line curves (valleys would squeeze them)
    x, y, nx, ny = curve_at(sh)
    px, py = x + nx * 32, y + ny * 32
    si = sh - 10
    body = []
    for i in range(1, 6):
        while si > -200:
            x, y, nx, ny = curve_at(si)
            qx, qy = x + nx * 32, y + ny * 32
            if math.hypot(qx - px, qy - py) >= (38 if i == 1 else 28):
                break
            si -= 1.0
        body.append((qx, qy, nx, ny))
        px, py = qx, qy
    for i in range(5, 0, -1):
        qx, qy, nx, ny = body[i - 1]
        bob = 8 * max(0.0, math.sin(phase - i * 0.95))
        sid, c = ("segment_dark", GREEN) if i % 2 else ("segment_light", "#7cd36b")
        out.append(symbols.use(sid, '<circle r="20" fill="%s"/>' % c,
                               tr(qx + nx * bob, qy + ny * bob)))
    x, y, nx, ny = curve_at(sh)
    off = 40 + 5 * max(0.0, math.sin(phase))
    hx, hy = x + nx * off, y + ny * off
    wig = 6 * math.sin(phase * 1.5)
    out.append('<path d="M%s,%sq-4,-22 %s,-34M%s,%sq4,-20 %s,-30" fill="none"/>'
               % (n(hx - 8), n(hy - 22), n(-10 + wig), n(hx + 10), n(hy - 22), n(14 + wig)))
    out.append('<circle cx="%s" cy="%s" r="7" fill="%s"/>'
               % (n(hx - 18 + wig), n(hy - 56), CORAL))
    out.append('<circle cx="%s" cy="%s" r="7" fill="%s"/>'
               % (n(hx + 24 + wig), n(hy - 52), CORAL))
    out.append(symbols.use(
        "caterpillar_head",
        '<circle r="28" fill="#8ee07a"/>'
        '<path d="M2,-8v6M16,-8v6" stroke-width="8"/>'
        '<path d="M0,8q9,8 18,-2" fill="none"/>'
        '<circle cx="22" cy="6" r="6" fill="%s" stroke="none" opacity="0.6"/>' % CORAL,
        tr(hx, hy)))
    return "\n".join(out)


def snail(hx, phase, symbols):
    """Purple-shelled snail gliding along the line, head at x = hx."""
    x, y, nx, ny = curve_at(arc_s(hx - 40))
    slope = math.degrees(math.atan2(-nx, -ny))
    stretch = 1 + 0.06 * math.sin(phase)
    look = 3 * math.sin(phase * 0.5)
    place = tr(x + nx * 17, y + ny * 17, -slope, stretch, 1)
    body = symbols.use(
        "snail_body",
        '<path d="M-64,4Q-70,-6 -52,-12L22,-12Q26,-58 50,-60Q74,-60 72,-30'
        'Q72,4 48,4Z" fill="#ffd98a"/>'
        '<path d="M44,-58L36,-92M58,-58L66,-92" fill="none"/>'
        '<circle cx="35" cy="-96" r="9" fill="#fff"/>'
        '<circle cx="67" cy="-96" r="9" fill="#fff"/>'
        '<path d="M46,-30q10,9 20,0" fill="none"/>'
        '<circle cx="62" cy="-40" r="5" fill="%s" stroke="none" opacity="0.6"/>' % CORAL,
        place)
    pupils = ('<g transform="%s"><path d="M%s,-96v1M%s,-96v1" stroke-width="8"/></g>'
              % (place, n(37 + look), n(69 + look)))
    shell = symbols.use(
        "snail_shell",
        '<circle r="42" fill="%s"/>'
        '<path d="M0,0a7,7 0 0 1 14,0a14,14 0 0 1 -28,0a21,21 0 0 1 42,0'
        'a28,28 0 0 1 -56,0" fill="none" stroke-width="5"/>'
        '<path d="M-26,-22a36,36 0 0 1 28,-16" fill="none" stroke="#fff" '
        'stroke-width="6" opacity="0.5"/>' % PURPLE,
        "%s translate(-14,%s) rotate(%s)"
        % (place, n(-46 + 2 * math.sin(phase)), n(6 * math.sin(phase * 0.5))))
    return "\n".join([body, pupils, shell])


DOT_XS = [464, 552, 640, 728, 816]
DOT_Y = 640
DOT_COLORS = [RED, YELLOW, GREEN, BLUE, VIOLET]


def loading_static(theme):
    out = ['<rect width="1280" height="720" fill="url(#sky)"/>']
    if theme == "morning":
        out.append(sun_art(150, 112, 56, 26))
        for cx, cy, s in ((520, 90, 0.7),):
            out.append('<path d="%s" fill="#fff" stroke="%s" stroke-width="4" '
                       'stroke-linejoin="round"/>' % (cloud_path(cx, cy, s), OUTLINE))
        out.append(hills(HILL_BACK, HILL_FRONT, 540, 620))
        out.append(flowers([(130, 650, CORAL), (250, 690, PURPLE), (1060, 672, "#fff"),
                            (1180, 650, CORAL), (960, 600, PURPLE)]))
    else:
        # a round, sleepy moon
        out.append('<circle cx="150" cy="110" r="88" fill="#ffffff" opacity="0.22"/>')
        out.append('<circle cx="150" cy="110" r="58" fill="#fff1b8" stroke="%s" '
                   'stroke-width="5"/>' % OUTLINE)
        out.append('<circle cx="176" cy="80" r="9" fill="#f2db8c"/>')
        out.append('<circle cx="122" cy="144" r="6" fill="#f2db8c"/>')
        out.append(face_art(150, 114, 0.8))
        for x, y, r in ((330, 70, 10), (470, 160, 8), (620, 56, 12), (790, 140, 8),
                        (960, 62, 10), (1100, 150, 8), (1220, 70, 9)):
            out.append('<path d="%s" fill="%s" stroke="%s" stroke-width="3" '
                       'stroke-linejoin="round"/>'
                       % (star_path(x, y, r * 1.6, r * 0.75), SUN, OUTLINE))
        out.append(hills("#6dba74", "#549f5e", 540, 620))
        out.append(flowers([(130, 650, PURPLE), (250, 690, "#fff"), (1060, 672, PURPLE),
                            (1180, 650, "#fff"), (960, 600, CORAL)]))

    # the sheet of paper the crayon draws on
    out.append('<rect x="72" y="236" width="1136" height="270" rx="40" fill="%s" '
               'opacity="0.18"/>' % OUTLINE)
    out.append('<rect x="64" y="224" width="1136" height="270" rx="40" fill="%s" '
               'stroke="%s" stroke-width="5"/>' % (CREAM, OUTLINE))
    out.append('<rect x="-40" y="-14" width="80" height="28" rx="4" fill="#ffffff" '
               'opacity="0.7" transform="translate(112,236) rotate(-28)"/>')
    out.append('<rect x="-40" y="-14" width="80" height="28" rx="4" fill="#ffffff" '
               'opacity="0.7" transform="translate(1150,236) rotate(28)"/>')
    # start pad where the follower waits, and the dotted path still to draw
    out.append('<path d="M92,%sH%s" stroke="#eadcb9" stroke-width="34" '
               'stroke-linecap="round"/>' % (n(LY0), n(LX0)))
    out.append('<path d="%s" fill="none" stroke="%s" stroke-width="8" opacity="0.25" '
               'stroke-dasharray="1 22" stroke-linecap="round"/>'
               % (wave_path(LX1), OUTLINE))
    # the goal: a pale star waiting to be coloured
    out.append('<path d="%s" fill="#f1e4c2" stroke="%s" stroke-width="4" '
               'stroke-linejoin="round" stroke-dasharray="10 10" opacity="0.8"/>'
               % (star_path(STAR_X, STAR_Y, 46, 21), OUTLINE))
    # the row of progress dots on the hill
    for x in DOT_XS:
        out.append('<circle cx="%s" cy="%s" r="22" fill="%s" stroke="%s" stroke-width="4" '
                   'opacity="0.9"/>' % (x, DOT_Y, CREAM, OUTLINE))
    return "\n".join(out)


def loading_frame(k, theme, symbols):
    crayon_color = RED if theme == "morning" else BLUE
    p = progress(k)
    tx = lerp(LX0, LX1, p)
    out = ['<g %s>' % LINE_STYLE]

    # ambient motion in the sky
    if theme == "morning":
        for i, (cx0, cy, s, speed) in enumerate(((880, 150, 0.8, 0.35), (300, 190, 0.55, 0.5))):
            cx = cx0 + speed * (k - 1)
            out.append(symbols.use("cloud_%d" % i, '<path d="%s" fill="#fff" opacity="0.95"/>'
                                   % cloud_path(0, 0, s), tr(cx, cy)))
    else:
        for i, (x, y, r) in enumerate(((400, 120, 13), (870, 70, 11), (1180, 180, 12))):
            tw = 0.75 + 0.25 * math.sin(2 * math.pi * (k / 48.0) + i * 2.1)
            out.append(symbols.use(
                "star_%d" % i, '<path d="%s" fill="#fffbe0" stroke="none" opacity="0.9"/>'
                % star_path(0, 0, r * 2, r * 0.55, 4, 0), tr(x, y, k * 1.5, tw)))

    # the rainbow line drawn so far
    if tx > LX0 + 0.5:
        out += rainbow_line(tx, symbols)

    # goal star pops when the line arrives
    su = (k - LOAD_DONE) / 14.0
    if su > 0:
        s = spring(su, 4.2, 1.2)
        out.append('<path d="%s" fill="%s" stroke-width="5" transform="%s"/>'
                   % (star_path(0, 0, 50, 23), SUN, tr(STAR_X, STAR_Y, 20 * (1 - s), s)))
        out.append('<path d="M-12,-4v5M12,-4v5" stroke-width="7" transform="%s"/>'
                   % tr(STAR_X, STAR_Y, 0, s))
        out.append('<path d="M-9,10q9,8 18,0" fill="none" transform="%s"/>'
                   % tr(STAR_X, STAR_Y, 0, s))
        # rays of joy
        ray = ease_out_cubic(su * 1.4)
        d = []
        for i in range(8):
            a = math.radians(i * 45 + 22.5)
            r1, r2 = 58 + 20 * ray, 66 + 34 * ray
            d.append("M%s,%sL%s,%s" % (n(STAR_X + r1 * math.cos(a)), n(STAR_Y + r1 * math.sin(a)),
                                       n(STAR_X + r2 * math.cos(a)), n(STAR_Y + r2 * math.sin(a))))
        out.append('<path d="%s" fill="none" stroke="#ffb41f" stroke-width="7" opacity="%s"/>'
                   % ("".join(d), n2(max(0.0, 1 - 0.6 * clamp01(su - 0.4)))))

    # the follower
    phase = 2 * math.pi * k / 22.0
    hx = max(240.0, tx - 190)
    if theme == "morning":
        out.append(caterpillar(hx, phase, symbols))
    else:
        out.append(snail(hx - 6, phase * 0.6, symbols))

    # the crayon: tip on the end of the line, leaning, wiggling as it draws
    slope = math.degrees(math.atan(wave_dy(tx)))
    wiggle = 4 * math.sin(2 * math.pi * k / 14.0) * (1 - smooth((k - LOAD_DONE + 8) / 8.0))
    lift = 0.0
    rot = 30 + 0.2 * slope + wiggle
    if k > LOAD_DONE:
        v = (k - LOAD_DONE) / float(LOAD_FRAMES - LOAD_DONE)
        lift = 40 * spring(v, 4, 1.1)
        rot = lerp(rot, 18, spring(v, 4, 1.1))
    out.append(crayon(crayon_color, tx, wave_y(tx) - lift, rot))

    # progress dots fill with colour; the next one to fill glows softly
    for i, x in enumerate(DOT_XS):
        if p + 1e-9 < (i + 1) / 5.0:
            if i == 0 or p + 1e-9 >= i / 5.0:
                glow = 0.5 + 0.12 * math.sin(2 * math.pi * k / 20.0)
                out.append('<circle cx="%s" cy="%s" r="%s" fill="%s" stroke="none" '
                           'opacity="0.45"/>' % (x, DOT_Y, n(22 * glow), DOT_COLORS[i]))
            continue
        # frames since this dot's threshold
        f0 = first_frame_at((i + 1) / 5.0)
        s = spring((k - f0 + 1) / 14.0, 4.5, 1.2)
        out.append('<circle cx="%s" cy="%s" r="%s" fill="%s"/>'
                   % (x, DOT_Y, n(22 * s), DOT_COLORS[i]))
    out.append('</g>')
    return "\n".join(out)


def first_frame_at(level):
    for k in range(1, LOAD_FRAMES + 1):
        if progress(k) + 1e-9 >= level:
            return k
    return LOAD_FRAMES


def make_loading(theme):
    if theme == "morning":
        sky = vgrad("sky", "#ffc8a2", "#fff1d6", 0, 560)
    else:
        sky = vgrad("sky", "#8e9cf2", "#e4d8ff", 0, 560)
    stops = "".join('<stop offset="%s" stop-color="%s"/>' % (n2(i / 5.0), c)
                    for i, c in enumerate(RAINBOW))
    rb = ('<linearGradient id="rb" gradientUnits="userSpaceOnUse" x1="%s" y1="0" '
          'x2="%s" y2="0">%s</linearGradient>' % (LX0, LX1, stops))
    symbols = Symbols()
    frames = [loading_frame(k, theme, symbols) for k in range(1, LOAD_FRAMES + 1)]
    return animation_doc(sky + "\n" + rb + symbols.defs(), loading_static(theme), frames)


# -------------------------------------------------------------------- main

def main():
    here = os.path.dirname(os.path.abspath(__file__))
    outputs = {
        "intro.svg": make_intro(),
        "intro_start.svg": make_intro_start(),
        "loading1.svg": make_loading("morning"),
        "loading2.svg": make_loading("evening"),
    }
    for name, text in outputs.items():
        path = os.path.join(here, name)
        with open(path, "w", encoding="utf-8", newline="\n") as f:
            f.write(text)
        print("%-13s %4d frames  %7d bytes" % (name, text.count('class="frame"'),
                                              len(text.encode("utf-8"))))


if __name__ == "__main__":
    main()
