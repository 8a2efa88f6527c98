#!/usr/bin/env python3
"""Generates awal.svg, pilih1.svg and pilih2.svg (title screen and the two
picture-selection screens of Colorbook).  All artwork is drawn here from simple
shapes; see README.md for the contract between these files and the loader.
The picture cards show thumbnails of ../pictures/p1.svg .. p12.svg (read through
make_pages.py); a picture that does not exist yet gets a card with its big number.

Run:  python3 make_screens.py      (writes the three files next to this script)
"""
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
from genkit import (ADV, BLUE, CAP, CORAL, CREAM, FONT, GREEN, HILL_BACK,  # noqa: E402
                    HILL_FRONT, OUTLINE, PURPLE, RED, SUN, VIOLET, YELLOW, circle, f, g,
                    path, poly, rect, shade, star_pts, stroke, svg_doc)

# Advance widths of Comfortaa Bold's figures (em units), to centre a card's number.
DIGIT_ADV = {"0": 0.578, "1": 0.393, "2": 0.588, "3": 0.599, "4": 0.653,
             "5": 0.629, "6": 0.581, "7": 0.547, "8": 0.581, "9": 0.581}


def outlined_text(x, y, s, size, fill, fat=6, outline=16, anchor="middle", extra=""):
    """Chunky text: a dark outline copy under a fattened coloured copy."""
    a = 'x="%s" y="%s" text-anchor="%s" font-size="%s" %s' % (f(x), f(y), anchor, f(size), FONT)
    e = (" " + extra) if extra else ""
    return [
        '<text %s fill="%s" %s%s>%s</text>' % (a, OUTLINE, stroke(outline), e, s),
        '<text %s fill="%s" %s%s>%s</text>' % (a, fill, stroke(fat, fill), e, s),
    ]


# ----------------------------------------------------------------------------------------
# Reusable pieces of scenery
# ----------------------------------------------------------------------------------------

def cloud(cx, cy, s=1.0):
    """A puffy cloud: outline circles first, white circles on top -> one merged outline."""
    blobs = [(-50, 8, 30), (-18, -12, 38), (22, -6, 34), (52, 10, 26), (0, 14, 30)]
    parts = [circle(cx + bx * s, cy + by * s, r * s + 4, OUTLINE, 0) for bx, by, r in blobs]
    parts += [circle(cx + bx * s, cy + by * s, r * s, "#ffffff", 0) for bx, by, r in blobs]
    # soft shading along the bottom
    parts.append('<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="#dfeefa"/>' % (
        f(cx + 2 * s), f(cy + 28 * s), f(62 * s), f(8 * s)))
    return g(parts)


def flower(cx, cy, col, s=1.0):
    parts = ['<line x1="%s" y1="%s" x2="%s" y2="%s" %s/>' % (
        f(cx), f(cy), f(cx), f(cy + 26 * s), stroke(4 * s, "#3f8f3f"))]
    for i in range(5):
        a = math.radians(-90 + i * 72)
        parts.append(circle(cx + 9 * s * math.cos(a), cy + 9 * s * math.sin(a), 7 * s, col, 3 * s))
    parts.append(circle(cx, cy, 6 * s, SUN, 3 * s))
    return g(parts)


def pencil(x, y, angle, length, width, col, sw=4):
    """Pencil lying along local +x (back end at 0, tip at `length`), moved to (x, y)
    and rotated by `angle` degrees."""
    L, W = float(length), float(width)
    h = W / 2
    cone = W * 1.35
    body_end = L - cone
    parts = [
        # eraser and metal band
        rect(0, -h, W * 0.9, W, W * 0.3, "#ff9fb2", sw),
        rect(W * 0.55, -h, W * 0.45, W, 0, "#c9cbd6", sw),
        # body with a light and a dark facet
        rect(W * 1.0, -h, body_end - W * 1.0, W, 0, col, 0),
        rect(W * 1.0, -h + W * 0.66, body_end - W * 1.0, W * 0.34, 0, shade(col, 0.78), 0),
        rect(W * 1.0, -h + W * 0.12, body_end - W * 1.0, W * 0.18, 0, "#ffffff", 0,
             'fill-opacity="0.35"'),
        rect(W * 1.0, -h, body_end - W * 1.0, W, 0, "none", sw),
        # sharpened wood and lead
        poly([(body_end, -h), (L, 0), (body_end, h)], "#f7d9a8", sw),
        poly([(L - cone * 0.42, -h * 0.42), (L, 0), (L - cone * 0.42, h * 0.42)], col, sw * 0.7),
    ]
    return g(parts, "translate(%s,%s) rotate(%s)" % (f(x), f(y), f(angle)))


def hills(back=HILL_BACK, front=HILL_FRONT, top_back=560, top_front=628):
    tb, tf = top_back, top_front
    return [
        path("M-10 %d C 180 %d 360 %d 560 %d S 980 %d 1290 %d V730 H-10 Z" % (
            tb + 40, tb - 40, tb - 20, tb + 24, tb - 50, tb - 4), back, 5),
        path("M-10 %d C 220 %d 420 %d 640 %d S 1060 %d 1290 %d V730 H-10 Z" % (
            tf, tf - 58, tf - 40, tf + 8, tf - 64, tf - 14), front, 5),
    ]


def sky_defs(top, bottom, gid="sky"):
    return ('<linearGradient id="%s" x1="0" y1="0" x2="0" y2="720" gradientUnits="userSpaceOnUse">'
            '<stop offset="0" stop-color="%s"/><stop offset="1" stop-color="%s"/></linearGradient>'
            % (gid, top, bottom))


# ----------------------------------------------------------------------------------------
# Buttons
# ----------------------------------------------------------------------------------------

def home_icon():
    """90x90 yellow tile with a little house, centred on the origin."""
    base = YELLOW
    return [
        rect(-42, -36, 84, 80, 22, shade(base, 0.72), 5),          # bottom edge
        rect(-42, -44, 84, 80, 22, base, 5),
        rect(-34, -38, 68, 12, 6, "#ffffff", 0, 'fill-opacity="0.45"'),
        # house
        rect(10, -30, 10, 18, 2, CORAL, 4),                          # chimney
        rect(-22, -10, 44, 36, 4, CREAM, 4.5),
        poly([(-32, -6), (0, -33), (32, -6)], CORAL, 4.5),
        rect(-7, 5, 14, 21, 4, BLUE, 4),
    ]


def arrow_button(direction, base=GREEN):
    """Round arrow button about 100x100, centred on its origin; returns (up, down)."""
    dark = shade(base, 0.62)
    sgn = 1 if direction == "right" else -1

    def arrow(dy, s):
        pts = [(-24, -11), (2, -11), (2, -27), (28, 0), (2, 27), (2, 11), (-24, 11)]
        pts = [(sgn * (x * s) + sgn * 2, y * s + dy) for x, y in pts]
        return poly(pts, "#ffffff", 5)

    up = [
        circle(0, 6, 46, dark, 5),
        circle(0, -2, 46, base, 5),
        path("M-30 -22 A36 36 0 0 1 -6 -38", "none", 7, 'stroke-opacity="0.6"', "#ffffff"),
        arrow(-2, 1.0),
    ]
    down = [
        circle(0, 6, 46, dark, 5),
        circle(0, 4, 44, shade(base, 0.85), 5),
        arrow(4, 0.92),
    ]
    return up, down


def exit_icon():
    """90x90 coral tile with a door and an arrow going out of it."""
    base = CORAL
    return [
        rect(-42, -36, 84, 80, 22, shade(base, 0.72), 5),
        rect(-42, -44, 84, 80, 22, base, 5),
        rect(-34, -38, 68, 12, 6, "#ffffff", 0, 'fill-opacity="0.4"'),
        rect(-27, -29, 30, 50, 5, "#c98a5a", 4.5),                   # door frame
        rect(-22, -24, 20, 45, 3, CREAM, 4),                         # door
        circle(-8, -1, 3, OUTLINE, 0),                                   # knob
        poly([(-2, -8), (12, -8), (12, -19), (31, -3), (12, 13), (12, 2), (-2, 2)], SUN, 4.5),
    ]


def speaker_icon(on):
    """90x90 blue tile with a speaker: sound waves when the sound is on, a cross when off."""
    base = BLUE
    parts = [
        rect(-42, -36, 84, 80, 22, shade(base, 0.72), 5),
        rect(-42, -44, 84, 80, 22, base, 5),
        rect(-34, -38, 68, 12, 6, "#ffffff", 0, 'fill-opacity="0.4"'),
        poly([(-28, -14), (-16, -14), (2, -30), (2, 22), (-16, 6), (-28, 6)], CREAM, 4.5),
    ]
    # Outlined strokes, as every line of the title's art is.
    marks, col = (("M11 -15 Q18 -4 11 7", "M20 -24 Q33 -4 20 16"), SUN) if on else \
        (("M12 -16 L30 6", "M30 -16 L12 6"), CORAL)
    parts += [path(d, "none", 11) for d in marks]
    parts += [path(d, "none", 5, "", col) for d in marks]
    return parts


def sound_button():
    """The speaker tile as a clip of two frames: frame 1 sound on, frame 2 sound off."""
    return [g(speaker_icon(True), extra='class="frame"'),
            g(speaker_icon(False), extra='class="frame"')]


def start_button():
    """Big green pill with a play triangle, ~150x110, centred on its origin."""
    base = GREEN
    tri = [(-14, -26), (26, -2), (-14, 22)]
    return [
        rect(-72, -47, 144, 96, 48, shade(base, 0.62), 5),           # bottom edge
        rect(-72, -55, 144, 96, 48, base, 5),
        path("M-48 -40 H30", "none", 9, 'stroke-opacity="0.55"', "#ffffff"),
        poly([(x + 3, y - 7 + 3) for x, y in tri], shade(base, 0.6), 0),   # triangle shadow
        poly([(x, y - 7) for x, y in tri], "#ffffff", 6),
    ]


# ----------------------------------------------------------------------------------------
# Picture cards and padlocks
# ----------------------------------------------------------------------------------------

CARD_W, CARD_H = 244, 172


def card_face(num, col, pcol):
    w, h = CARD_W, CARD_H
    x0, y0 = -w / 2, -h / 2 - 3
    size = 112
    base_y = y0 + h / 2 + size * CAP / 2
    parts = [
        rect(x0, y0 + 8, w, h, 28, "#e6cfa3", 5),                   # paper edge below
        rect(x0, y0, w, h, 28, CREAM, 5),
        rect(x0 + 12, y0 + 12, w - 24, h - 24, 18, "none", 3,
             'stroke-dasharray="10 9" stroke-opacity="0.22"'),
        circle(x0 + 30, y0 + 30, 8, col, 0, 'fill-opacity="0.55"'),
        circle(x0 + 52, y0 + 26, 5, pcol, 0, 'fill-opacity="0.55"'),
    ]
    digits = str(num)
    if len(digits) == 1:
        parts += outlined_text(0, base_y, digits, size, col, fat=7, outline=19)
    else:
        # two digits: a little smaller, each placed on its own so the outlines do not clash
        size = 94
        base_y = y0 + h / 2 + size * CAP / 2
        gap = 5
        a1, a2 = DIGIT_ADV[digits[0]] * size, DIGIT_ADV[digits[1]] * size
        x1 = -(a1 + a2 + gap) / 2 + a1 / 2 - 10
        x2 = x1 + a1 / 2 + gap + a2 / 2
        lo, hi = [], []
        for x, d in ((x1, digits[0]), (x2, digits[1])):
            o, c = outlined_text(x, base_y, d, size, col, fat=6, outline=17)
            lo.append(o)
            hi.append(c)
        parts += lo + hi
    parts.append(pencil(x0 + 20, y0 + h - 26, -9, 74, 16, pcol, 3.5))
    return parts


def done_mark():
    """Green ribbon tails with a big golden star, top-right corner of the card."""
    cx, cy = 86, -50

    def tail(a, col):
        d = (math.cos(math.radians(a)), math.sin(math.radians(a)))
        n = (-d[1], d[0])
        w, ln = 28, 66
        c = (cx, cy + 6)
        return poly([(c[0] + n[0] * w / 2, c[1] + n[1] * w / 2),
                     (c[0] + d[0] * ln + n[0] * w / 2, c[1] + d[1] * ln + n[1] * w / 2),
                     (c[0] + d[0] * (ln - 12), c[1] + d[1] * (ln - 12)),
                     (c[0] + d[0] * ln - n[0] * w / 2, c[1] + d[1] * ln - n[1] * w / 2),
                     (c[0] - n[0] * w / 2, c[1] - n[1] * w / 2)], col, 4.5)
    return [
        tail(114, GREEN),
        tail(68, "#3aa845"),
        poly(star_pts(cx + 2, cy + 5, 43, 20), "#d99a00", 5),       # depth
        poly(star_pts(cx, cy, 43, 20), "#ffd22e", 5),
        poly(star_pts(cx - 3, cy - 4, 17, 8), "#fff3a6", 0),        # shine
    ]


THUMB_SCALE = 0.218     # 840x640 picture -> about 183x140 on the card


def thumb_card(idx, col, pic, coloured):
    """The card showing picture `pic` as a small drawing (line art, or coloured by its key
    once completed) with the picture's number in a round badge in the top left corner."""
    import make_pages   # reads the pictures; imported here because it uses this module too
    w, h = CARD_W, CARD_H
    x0, y0 = -w / 2, -h / 2 - 3
    tw, th = 840 * THUMB_SCALE, 640 * THUMB_SCALE
    parts = [
        rect(x0, y0 + 8, w, h, 28, "#e6cfa3", 5),                   # paper edge below
        rect(x0, y0, w, h, 28, CREAM, 5),
        rect(-tw / 2 - 4, y0 + h / 2 - th / 2 - 4, tw + 8, th + 8, 12, "#ffffff", 0),
        g(make_pages.thumbnail(pic, coloured, THUMB_SCALE), "translate(0,%s)" % f(y0 + h / 2)),
        rect(-tw / 2 - 4, y0 + h / 2 - th / 2 - 4, tw + 8, th + 8, 12, "none", 3,
             'stroke-opacity="0.45"'),
    ]
    # number badge
    bx, by = x0 + 24, y0 + 22
    parts += [
        circle(bx, by + 4, 23, shade(col, 0.72), 4),
        circle(bx, by, 23, col, 4),
        '<text x="%s" y="%s" text-anchor="middle" font-size="%d" %s fill="#ffffff" %s>%d</text>' % (
            f(bx), f(by + 9), 26 if idx < 10 else 22, FONT, stroke(1.2, "#ffffff"), idx),
    ]
    return parts


# Cards are drawn at this share of the art above: six of them fit left of where a page's pencils
# stand (see GRID_X), and a card's pop-in still grows it from nothing to this size.
CARD_SCALE = 0.9


def scaled(parts):
    return [g(parts, "scale(%s)" % f(CARD_SCALE))]


def picture_button(idx, x, y, col, pcol, pic=None):
    if pic is None:
        # picture not drawn yet: a card with its big number
        fr1 = g(scaled(card_face(idx, col, pcol)), extra='class="frame"')
        fr2 = g(scaled(card_face(idx, col, pcol) + done_mark()), extra='class="frame"')
    else:
        fr1 = g(scaled(thumb_card(idx, col, pic, False)), extra='class="frame"')
        fr2 = g(scaled(thumb_card(idx, col, pic, True) + done_mark()), extra='class="frame"')
    return '<g id="btnkepc_%d" transform="translate(%d,%d)">\n%s\n%s\n</g>' % (idx, x, y, fr1, fr2)


def padlock(idx, x, y):
    parts = [
        rect(-128, -98, 256, 198, 36, "#ffffff", 0, 'fill-opacity="0.58"'),
        rect(-128, -98, 256, 198, 36, "none", 3, 'stroke-opacity="0.25"'),
        g([
            path("M-25 -6 V-28 A25 25 0 0 1 25 -28 V-6", "none", 22),
            path("M-25 -6 V-28 A25 25 0 0 1 25 -28 V-6", "none", 12, "", "#b9bdd0"),
            rect(-42, -8, 84, 66, 16, "#e0a800", 5),
            rect(-42, -14, 84, 64, 16, YELLOW, 5),
            rect(-32, -6, 64, 9, 4.5, "#ffffff", 0, 'fill-opacity="0.5"'),
            circle(0, 12, 9, OUTLINE, 0),
            path("M-5 14 L-8 34 H8 L5 14 Z", OUTLINE, 2),
        ], "translate(0,6)"),
    ]
    return '<g id="gembok_%d" transform="translate(%d,%d)">\n%s\n</g>' % (idx, x, y, "\n".join(scaled(parts)))


# ----------------------------------------------------------------------------------------
# Screens
# ----------------------------------------------------------------------------------------

def sun(cx, cy, r=60, face=True):
    parts = []
    for i in range(12):
        a = math.radians(i * 30 + 15)
        parts.append('<line x1="%s" y1="%s" x2="%s" y2="%s" %s/>' % (
            f(cx + (r + 14) * math.cos(a)), f(cy + (r + 14) * math.sin(a)),
            f(cx + (r + 36) * math.cos(a)), f(cy + (r + 36) * math.sin(a)), stroke(11, "#ffc21a")))
    parts.append(circle(cx, cy, r, "url(#sungrad)", 5))
    if face:
        s = r / 60.0
        parts += [
            '<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="%s"/>' % (f(cx - 18 * s), f(cy - 8 * s), f(5 * s), f(7 * s), OUTLINE),
            '<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="%s"/>' % (f(cx + 18 * s), f(cy - 8 * s), f(5 * s), f(7 * s), OUTLINE),
            circle(cx - 30 * s, cy + 10 * s, 8 * s, "#ff9a8a", 0, 'fill-opacity="0.7"'),
            circle(cx + 30 * s, cy + 10 * s, 8 * s, "#ff9a8a", 0, 'fill-opacity="0.7"'),
            path("M%s %s Q%s %s %s %s" % (f(cx - 18 * s), f(cy + 12 * s), f(cx), f(cy + 30 * s),
                                         f(cx + 18 * s), f(cy + 12 * s)), "none", 5 * s),
        ]
    return g(parts)


SUN_DEF = ('<radialGradient id="sungrad" cx="0.4" cy="0.38" r="0.7">'
           '<stop offset="0" stop-color="#fff3a8"/><stop offset="1" stop-color="#ffd84d"/></radialGradient>')


# The start button's place on the title screen.
START_X, START_Y = 1010, 600


def make_awal():
    defs = [sky_defs("#8fd3ff", "#d8f1ff"), SUN_DEF]
    body = ['<rect x="0" y="0" width="1280" height="720" fill="url(#sky)"/>']
    body.append(sun(128, 118, 58))
    body += [cloud(720, 50, 0.6), cloud(1010, 310, 0.75), cloud(250, 330, 0.65), cloud(380, 66, 0.5)]

    # rainbow arching over the start button, right of the middle: the selection screen's cards
    # come up left of it, where a double tap's second tap must find nothing to open
    rcx, rcy = START_X, 660
    bands = [RED, "#ff9a3c", YELLOW, GREEN, BLUE, VIOLET]
    bw, r0 = 22, 272
    rin = r0 - bw * len(bands)
    mid = (r0 + rin) / 2.0
    body.append(path("M%s %s A%s %s 0 0 1 %s %s" % (f(rcx - mid), rcy, f(mid), f(mid), f(rcx + mid), rcy),
                     "none", bw * len(bands) + 10).replace('stroke-linecap="round"', 'stroke-linecap="butt"'))
    for i, col in enumerate(bands):
        r = r0 - bw / 2.0 - i * bw
        body.append('<path d="M%s %s A%s %s 0 0 1 %s %s" fill="none" stroke="%s" stroke-width="%s"/>' % (
            f(rcx - r), rcy, f(r), f(r), f(rcx + r), rcy, col, bw + 0.6))
    body += hills(top_back=560, top_front=628)

    # pencils stuck in the hills, like a little fence of colours
    for i, (px, ang, ln, col) in enumerate([(150, -101, 190, RED), (196, -90, 222, BLUE),
                                              (244, -78, 200, YELLOW), (290, -68, 168, VIOLET)]):
        body.append(pencil(px, 690, ang, ln, 36, col, 4.5))
    for px, ang, ln, col in [(476, -112, 170, GREEN), (526, -97, 214, VIOLET),
                             (574, -83, 196, RED), (620, -70, 176, BLUE)]:
        body.append(pencil(px, 690, ang, ln, 36, col, 4.5))
    # front grass bumps to hide pencil ends
    body.append(path("M-10 700 C 120 660 260 664 380 690 S 640 700 900 688 S 1180 662 1290 684 V730 H-10 Z",
                     HILL_FRONT, 5))
    for fx, fy, col in [(430, 668, CORAL), (520, 690, PURPLE), (770, 684, "#ffffff"),
                        (860, 668, CORAL), (80, 664, "#ffffff"), (1230, 660, PURPLE), (350, 694, YELLOW)]:
        body.append(flower(fx, fy, col, 1.0))

    # title, letter by letter
    title = "Colorbook"
    size = 132
    cols = [RED, "#ff9a3c", YELLOW, GREEN, BLUE, VIOLET, CORAL, YELLOW, GREEN]
    total = sum(ADV[c] for c in title) * size
    x = 640 - total / 2
    letters = []
    for i, ch in enumerate(title):
        w = ADV[ch] * size
        cx = x + w / 2
        dy = -8 if i % 2 else 4
        rot = -5 if i % 2 else 4
        letters.append((ch, cx, 232 + dy, rot, cols[i]))
        x += w

    def L(ch, cx, y, rot, fill, st):
        return '<text x="%s" y="%s" text-anchor="middle" font-size="%d" %s fill="%s" %s transform="rotate(%d %s %s)">%s</text>' % (
            f(cx), f(y), size, FONT, fill, st, rot, f(cx), f(y - 45), ch)
    body += [L(ch, cx, y + 9, r, OUTLINE, stroke(24)) for ch, cx, y, r, c in letters]
    body += [L(ch, cx, y, r, OUTLINE, stroke(24)) for ch, cx, y, r, c in letters]
    body += [L(ch, cx, y, r, c, stroke(8, c)) for ch, cx, y, r, c in letters]

    # named objects
    body.append('<g id="btn_mulai" transform="translate(%d,%d)">\n%s\n</g>' % (
        START_X, START_Y, "\n".join(start_button())))
    body.append('<g id="btn_keluar1" transform="translate(1196,82)">\n%s\n</g>' % "\n".join(exit_icon()))
    # For a parent: under the exit door, well apart from it and from the start button.
    body.append('<g id="btn_suara" transform="translate(1196,240)">\n%s\n</g>' % "\n".join(sound_button()))
    for i in range(1, 31):
        body.append('<text id="txtp_%d" visibility="hidden" transform="translate(%d,712)" '
                    'font-family="Comfortaa" font-size="14" fill="#3a2e4f">0</text>' % (i, 8 + (i - 1) * 14))
    return svg_doc(defs, body)


# Where a tap on a card leads, the page's pencils, number, OK and back buttons stand right of
# x 885: the cards keep more than the echo radius (120 px) left of that, and below the title's
# start button's place they keep the same from it (see tests/shell/tst_echo_distances.cpp).
GRID_X = (172, 408, 644)
GRID_Y = (198, 372)
NUM_COLS = [RED, BLUE, GREEN, VIOLET, YELLOW, CORAL]
PEN_COLS = [BLUE, YELLOW, RED, GREEN, VIOLET, BLUE]


def selection_background(top, bottom, page):
    defs = [sky_defs(top, bottom), SUN_DEF]
    body = ['<rect x="0" y="0" width="1280" height="720" fill="url(#sky)"/>']
    if page == 1:
        body.append(sun(1228, 36, 46, face=False))
        body += [cloud(900, 118, 0.45), cloud(1090, 150, 0.5)]
    else:
        # floating balloons and a few hearts instead of the sun
        for bx, by, col in [(1180, 96, CORAL), (1232, 130, BLUE), (1140, 150, YELLOW)]:
            body.append(path("M%d %d q -8 30 4 60 t -2 60" % (bx, by + 34), "none", 3))
            body.append('<ellipse cx="%d" cy="%d" rx="26" ry="32" fill="%s" %s/>' % (bx, by, col, stroke(4.5)))
            body.append('<ellipse cx="%d" cy="%d" rx="7" ry="11" fill="#ffffff" fill-opacity="0.55"/>' % (bx - 9, by - 10))
            body.append(poly([(bx - 6, by + 38), (bx + 6, by + 38), (bx, by + 30)], col, 3.5))
        body += [cloud(900, 118, 0.45)]
    body += hills(top_back=612, top_front=664)
    for fx, fy, col in [(70, 650, CORAL), (260, 676, "#ffffff"), (1010, 668, PURPLE),
                        (1200, 648, "#ffffff"), (900, 690, YELLOW), (420, 694, PURPLE)]:
        body.append(flower(fx, fy, col, 0.9))
    # page dots
    for i, cx in enumerate((620, 660)):
        on = (i + 1 == page)
        body.append(circle(cx, 692, 11 if on else 8, "#ffffff" if on else "#ffffff",
                           4, '' if on else 'fill-opacity="0.55"'))
        if on:
            body.append(circle(cx, 692, 5, YELLOW, 0))
    return defs, body


def crayon_cup(cx, base):
    """A cup of crayons on the hill, right of the cards: the pencils that colour them."""
    parts = []
    for dx, ang, ln, col in [(-44, -112, 196, RED), (-20, -100, 232, YELLOW), (6, -88, 250, GREEN),
                             (30, -77, 226, BLUE), (52, -66, 200, VIOLET)]:
        parts.append(pencil(cx + dx, base - 40, ang, ln, 34, col, 4.5))
    parts += [
        rect(cx - 80, base - 96, 160, 110, 26, shade(CORAL, 0.72), 5),
        rect(cx - 80, base - 104, 160, 110, 26, CORAL, 5),
        rect(cx - 66, base - 96, 132, 14, 7, "#ffffff", 0, 'fill-opacity="0.45"'),
        circle(cx - 28, base - 54, 14, YELLOW, 4),
        circle(cx + 6, base - 44, 10, "#ffffff", 4),
        circle(cx + 34, base - 58, 12, BLUE, 4),
    ]
    return g(parts)


def make_pilih(page, pics=None):
    pics = pics or {}
    first = 1 if page == 1 else 7
    if page == 1:
        defs, body = selection_background("#8fd3ff", "#d8f1ff", 1)
    else:
        defs, body = selection_background("#c3a6ff", "#f1e8ff", 2)
    k = 0
    for row in range(2):
        for col in range(3):
            idx = first + k
            nc = NUM_COLS[(k + (0 if page == 1 else 3)) % 6]
            pc = PEN_COLS[(k + (0 if page == 1 else 2)) % 6]
            body.append(picture_button(idx, GRID_X[col], GRID_Y[row], nc, pc, pics.get(idx)))
            k += 1
    if page == 2:
        k = 0
        for row in range(2):
            for col in range(3):
                body.append(padlock(first + k, GRID_X[col], GRID_Y[row]))
                k += 1
    body.append(crayon_cup(1010, 640))
    home = "btn_kembaliawal1" if page == 1 else "btn_kembaliawal2"
    body.append('<g id="%s" transform="translate(66,66)">\n%s\n</g>' % (home, "\n".join(home_icon())))
    if page == 1:
        up, down = arrow_button("right")
        body.append('<g id="btnnextp_1" transform="translate(1198,250)">\n%s\n%s\n</g>' % (
            g(up, extra='class="up"'), g(down, extra='class="down"')))
    else:
        up, down = arrow_button("left")
        body.append('<g id="btnkembalip_2" transform="translate(82,668)">\n%s\n%s\n</g>' % (
            g(up, extra='class="up"'), g(down, extra='class="down"')))
    if pics:
        # gradients the thumbnails use
        import make_pages
        shown = [pics[i] for i in range(first, first + 6) if i in pics]
        defs += make_pages.gradient_defs(shown)
    return svg_doc(defs, body)


def with_banner_clip(svg, clip_id):
    """Adds the screen's banner clip, an empty named object: each time its screen is entered
    the app shows the advert banner ("iklan_banner") or hides it ("iklanjauh")."""
    return svg.replace("\n</svg>\n", '\n<g id="%s"/>\n</svg>\n' % clip_id)


def write_selection_screens(folder, pics):
    """pilih1.svg and pilih2.svg with thumbnails of the pictures in `pics` ({number: Picture})."""
    for name, text in (("pilih1.svg", with_banner_clip(make_pilih(1, pics), "iklan_banner")),
                       ("pilih2.svg", with_banner_clip(make_pilih(2, pics), "iklan_banner"))):
        with open(os.path.join(folder, name), "w", encoding="utf-8") as fh:
            fh.write(text)
        print("wrote", name)


def main():
    import make_pages
    with open(os.path.join(HERE, "awal.svg"), "w", encoding="utf-8") as fh:
        fh.write(with_banner_clip(make_awal(), "iklanjauh"))
    print("wrote awal.svg")
    write_selection_screens(HERE, make_pages.load_pictures(make_pages.PICTURES))


if __name__ == "__main__":
    main()
