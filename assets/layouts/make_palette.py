#!/usr/bin/env python3
"""Generates palette.svg: the colour palette column that sits on the right of every
coloring page (x 880..1270, y 60..580 of the 1280x720 screen).  Everything outside
that column stays empty so the page underneath shows through.

Run:  python3 make_palette.py      (writes palette.svg next to this script)

Layout, top to bottom:
  - a cream pencil box holding the six pencils (pensilmerah .. pensilhitam),
  - the chosen-colour blob (tempatwarna, one frame per pencil, hidden at start) and
    the white badge under txt_klik (tempatnomor), which shows the number of the chosen shade,
  - the white swatch card (sw) with the 8 shade swatches of every pencil stacked on the
    same 8 places, plus one number-label clip per pencil under the swatches.
The app reads the picked colour straight from the swatch pixels, so a swatch is one
flat rounded rectangle of exactly its colour and nothing else.
"""
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
from genkit import (CAP, CREAM, FONT, OUTLINE, PENCILS, circle, ellipse, f, g,  # noqa: E402
                    path, poly, rect, star_pts)

WOOD = "#f7d9a8"
WOOD_DARK = "#e8bf85"
ERASER = "#ff9fb2"
METAL = "#c9cbd6"
CARD_EDGE = "#ddd3ea"    # bottom edge of the white card and badge
BOX_EDGE = "#ecd9b0"     # bottom edge of the cream pencil box

# Pencil body colour (the mid shade; the black pencil uses its deep grey) and the
# lighter / darker facet either side of it.
BODY = {"merah": (4, 3, 5), "kuning": (4, 3, 5), "hijau": (4, 3, 5),
        "biru": (4, 3, 5), "ungu": (4, 3, 5), "hitam": (6, 5, 7)}

# Swatch places (top-left corners), place k = 1..8.
SW_X = [892, 987, 1082, 1177]
SW_Y = [362, 468]
SW_W, SW_H, SW_R = 84, 70, 16

PENCIL_X0, PENCIL_PITCH, PENCIL_CY = 915, 64, 152   # centre of the first pencil


def smooth_closed(pts):
    """Closed Catmull-Rom curve through pts, as an SVG path of cubic Beziers."""
    n = len(pts)
    d = ["M%s %s" % (f(pts[0][0]), f(pts[0][1]))]
    for i in range(n):
        p0, p1, p2, p3 = pts[i - 1], pts[i], pts[(i + 1) % n], pts[(i + 2) % n]
        c1 = (p1[0] + (p2[0] - p0[0]) / 6, p1[1] + (p2[1] - p0[1]) / 6)
        c2 = (p2[0] - (p3[0] - p1[0]) / 6, p2[1] - (p3[1] - p1[1]) / 6)
        d.append("C%s %s %s %s %s %s" % (f(c1[0]), f(c1[1]), f(c2[0]), f(c2[1]),
                                         f(p2[0]), f(p2[1])))
    return " ".join(d) + " Z"


def star(cx, cy, ro, fill, sw=4):
    return poly(star_pts(cx, cy, ro, ro * 0.5), fill, sw)


# ----------------------------------------------------------------------------------------
# Pencils
# ----------------------------------------------------------------------------------------

def face(cx, cy, s, dark_body):
    """Googly-eyed smile; the mouth is white on dark bodies so it always shows."""
    mouth = "#ffffff" if dark_body else OUTLINE
    ex = 9 * s
    return [
        circle(cx - ex, cy, 6.2 * s, "#ffffff", 2.6 * s),
        circle(cx + ex, cy, 6.2 * s, "#ffffff", 2.6 * s),
        circle(cx - ex + 1.2 * s, cy + 1 * s, 3 * s, OUTLINE, 0),
        circle(cx + ex + 1.2 * s, cy + 1 * s, 3 * s, OUTLINE, 0),
        ellipse(cx - 17 * s, cy + 11 * s, 4.5 * s, 3 * s, "#ff7b9c", 0, 'fill-opacity="0.55"'),
        ellipse(cx + 17 * s, cy + 11 * s, 4.5 * s, 3 * s, "#ff7b9c", 0, 'fill-opacity="0.55"'),
        path("M%s %s Q%s %s %s %s" % (f(cx - 7 * s), f(cy + 10 * s), f(cx), f(cy + 18 * s),
                                      f(cx + 7 * s), f(cy + 10 * s)),
             "none", 3.4 * s, "", mouth),
    ]


def pencil(name, shades):
    """Chunky pencil standing upright, tip up, centred on its origin (about 58x150)."""
    mid, light, dark = (shades[i] for i in BODY[name])
    dark_body = name in ("biru", "ungu", "hitam")
    hw = 25.75                      # half width of the body (outline adds 2.25 each side)
    sw = 4.5
    tip, cone_base = -72.5, -24     # apex of the lead, where the wood meets the body
    body_bot, band_top, band_bot, bot = 44, 40, 56, 72.5

    def cone_hw(y):
        return hw * (y - tip) / (cone_base - tip)

    parts = []
    # eraser (its top hides under the metal band)
    parts.append(rect(-hw + 3, 44, 2 * hw - 6, bot - 44, 12, ERASER, sw))
    parts.append(rect(-hw + 9, 62, 10, 5, 2.5, "#ffffff", 0, 'fill-opacity="0.45"'))
    # body: mid colour with a light facet left and a dark facet right
    parts.append(rect(-hw, cone_base - 6, 2 * hw, body_bot - cone_base + 6, 0, mid, 0))
    parts.append(rect(-hw, cone_base - 6, 15, body_bot - cone_base + 6, 0, light, 0))
    parts.append(rect(hw - 14, cone_base - 6, 14, body_bot - cone_base + 6, 0, dark, 0))
    parts.append(path("M%s %s V%s" % (f(-hw + 15), f(cone_base), f(body_bot)), "none", 2,
                      'stroke-opacity="0.25"'))
    parts.append(path("M%s %s V%s" % (f(hw - 14), f(cone_base), f(body_bot)), "none", 2,
                      'stroke-opacity="0.25"'))
    parts.append(rect(-hw + 5, cone_base + 6, 4.5, body_bot - cone_base - 14, 2.25, "#ffffff", 0,
                      'fill-opacity="0.55"'))
    parts.append(path("M%s %s V%s H%s V%s" % (f(-hw), f(cone_base), f(body_bot), f(hw),
                                            f(cone_base)), "none", sw))
    # sharpened wood with the scalloped edge, then the coloured lead
    sc = []
    n = 3
    for i in range(n):
        x0 = hw - (2 * hw) * i / n
        x1 = hw - (2 * hw) * (i + 1) / n
        sc.append("Q%s %s %s %s" % (f((x0 + x1) / 2), f(cone_base + 11), f(x1), f(cone_base)))
    wood = "M%s %s L%s %s Q0 %s %s %s L%s %s %s Z" % (
        f(-hw), f(cone_base), f(-cone_hw(tip + 6) * 0.9), f(tip + 5), f(tip - 1.5),
        f(cone_hw(tip + 6) * 0.9), f(tip + 5), f(hw), f(cone_base), " ".join(sc))
    parts.append(path(wood, WOOD, sw))
    parts.append(path("M%s %s L%s %s" % (f(hw * 0.55), f(cone_base - 4), f(cone_hw(-44) * 0.55 + 3),
                                         f(-44)), "none", 3, "", WOOD_DARK))
    ly = -51                                            # where the lead starts
    lw = cone_hw(ly)
    lead = "M%s %s L%s %s Q0 %s %s %s L%s %s Q0 %s %s %s Z" % (
        f(-lw), f(ly), f(-cone_hw(tip + 6) * 0.9), f(tip + 5), f(tip - 1.5),
        f(cone_hw(tip + 6) * 0.9), f(tip + 5), f(lw), f(ly), f(ly + 5), f(-lw), f(ly))
    parts.append(path(lead, mid, sw * 0.8))
    parts.append(path("M%s %s L%s %s" % (f(-lw * 0.45), f(ly - 2), f(-cone_hw(tip + 8) * 0.35),
                                         f(tip + 9)), "none", 2.6, 'stroke-opacity="0.6"', "#ffffff"))
    # metal band with two ridges
    parts.append(rect(-hw - 0.5, band_top, 2 * hw + 1, band_bot - band_top, 3, METAL, sw))
    for yy in (band_top + 5.5, band_top + 10.5):
        parts.append(path("M%s %s H%s" % (f(-hw + 4), f(yy), f(hw - 4)), "none", 2, 'stroke-opacity="0.45"'))
    parts.append(rect(-hw + 3, band_top + 2.5, 2 * hw - 6, 2, 1, "#ffffff", 0, 'fill-opacity="0.7"'))
    # friendly face on the body
    parts += face(0, 4, 1.0, dark_body)
    return parts


# ----------------------------------------------------------------------------------------
# Chosen-colour blob
# ----------------------------------------------------------------------------------------

def blob_points(cx, cy, rx, ry, wob, lobes, phase, n=40):
    pts = []
    for i in range(n):
        a = 2 * math.pi * i / n
        k = 1 + wob * math.sin(lobes * a + phase)
        pts.append((cx + rx * k * math.cos(a), cy + ry * k * math.sin(a)))
    return pts


def colour_blob(name, shades):
    """A happy paint blob, about 110x90, centred on the origin."""
    mid, deep = shades[BODY[name][0]], shades[min(BODY[name][0] + 2, 7)]   # as the pencil
    dark_face = name in ("biru", "ungu", "hitam")
    body = smooth_closed(blob_points(0, 2, 47, 35, 0.06, 6, 0.4))
    under = smooth_closed(blob_points(0, 7, 47, 35, 0.06, 6, 0.4))
    parts = [
        path(under, deep, 5),                                     # depth
        path(body, mid, 5),
        # drops splashed around it
        circle(44, -31, 6.5, mid, 4),
        circle(-40, 36, 5, mid, 4),
        # shine
        path("M-30 -14 Q-26 -26 -12 -29", "none", 6.5, 'stroke-opacity="0.7"', "#ffffff"),
        circle(-34, -3, 3.4, "#ffffff", 0, 'fill-opacity="0.7"'),
    ]
    parts += face(4, 2, 1.05, dark_face)
    return parts


# ----------------------------------------------------------------------------------------
# Document
# ----------------------------------------------------------------------------------------

def build():
    body = []

    # --- pencil box behind the pencils, the chosen colour and the badge --------------------
    box = [
        rect(882.5, 69, 385, 276, 26, BOX_EDGE, 4.5),             # bottom edge
        rect(882.5, 63, 385, 276, 26, CREAM, 4.5),
        # the rail the pencils stand in
        rect(888, 196, 374, 36, 14, "#efe3c6", 0),
        path("M888 232 H1262", "none", 3, 'stroke-opacity="0.18"'),
        # empty spot for the chosen colour (seen until a pencil is picked)
        ellipse(945, 292, 39, 28, "none", 3.5, 'stroke-dasharray="9 9" stroke-opacity="0.25"'),
        # small stars, the picked colour "flows" into the number badge
        star(1018, 268, 8, "#ffd633", 3),
        star(1014, 312, 6, "#ff8474", 3),
    ]
    body.append(g(box))

    # --- pencils -------------------------------------------------------------------------
    for i, (name, shades) in enumerate(PENCILS):
        x = PENCIL_X0 + PENCIL_PITCH * i
        body.append('<g id="pensil%s" transform="translate(%d,%d)">\n%s\n</g>'
                    % (name, x, PENCIL_CY, "\n".join(pencil(name, shades))))

    # --- chosen-colour holder: one frame per pencil ----------------------------------------
    frames = [g(colour_blob(name, shades), extra='class="frame"')
              for name, shades in PENCILS]
    body.append('<g id="tempatwarna" transform="translate(945,290)" visibility="hidden">\n%s\n</g>'
                % "\n".join(frames))

    # --- number badge and the text field on it -------------------------------------------
    bx, by, bw, bh = 1040, 250, 220, 72
    badge = [
        rect(bx, by + 7, bw, bh, 26, CARD_EDGE, 5),
        rect(bx, by, bw, bh, 26, "#ffffff", 5),
        rect(bx + 10, by + 9, bw - 20, bh - 18, 18, "none", 3,
             'stroke-dasharray="10 9" stroke-opacity="0.16"'),
        circle(bx + 28, by + bh / 2, 7, "#ffc20e", 0, 'fill-opacity="0.6"'),
        circle(bx + bw - 28, by + bh / 2, 7, "#79bbff", 0, 'fill-opacity="0.6"'),
    ]
    # A clip of its own: a tap on the number, as on the blob, shows again where the shade goes.
    body.append('<g id="tempatnomor">\n%s\n</g>' % "\n".join(badge))
    base = by + bh / 2 + 48 * CAP / 2
    body.append('<text id="txt_klik" x="%s" y="%s" %s font-size="48" text-anchor="middle" '
                'fill="%s"></text>' % (f(bx + bw / 2), f(base), FONT, OUTLINE))

    # --- swatch panel ---------------------------------------------------------------------
    sw = []
    card = [
        rect(882.5, 358, 385, 217, 26, CARD_EDGE, 4.5),           # bottom edge
        rect(882.5, 352.5, 385, 217, 26, "#ffffff", 4.5),
    ]
    for yy in SW_Y:
        for xx in SW_X:
            # 3 px dark frame around the place, white inside until a swatch covers it
            card.append(rect(xx - 3, yy - 3, SW_W + 6, SW_H + 6, SW_R + 3, OUTLINE, 0))
            card.append(rect(xx, yy, SW_W, SW_H, SW_R, "#ffffff", 0))
    sw.append(g(card))
    for name, shades in PENCILS:
        for k, col in enumerate(shades):
            xx, yy = SW_X[k % 4], SW_Y[k // 4]
            sw.append('<g id="%s%d" transform="translate(%d,%d)"><rect x="0" y="0" width="%d" '
                      'height="%d" rx="%d" fill="%s"/></g>'
                      % (name, k + 1, xx, yy, SW_W, SW_H, SW_R, col))
    for p, (name, shades) in enumerate(PENCILS):
        texts = []
        for k in range(8):
            xx, yy = SW_X[k % 4], SW_Y[k // 4]
            texts.append('<text x="%d" y="%d" %s font-size="24" text-anchor="middle" fill="%s">'
                         '%d</text>' % (xx + SW_W // 2, yy + SW_H + 24, FONT, OUTLINE, p * 8 + k + 1))
        sw.append('<g id="nomor_%s">\n%s\n</g>' % (name, "\n".join(texts)))
    body.append('<g id="sw">\n%s\n</g>' % "\n".join(sw))

    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<svg xmlns="http://www.w3.org/2000/svg" width="1280" height="720" '
            'viewBox="0 0 1280 720">\n%s\n</svg>\n' % "\n".join(body))


def main():
    with open(os.path.join(HERE, "palette.svg"), "w") as fh:
        fh.write(build())


if __name__ == "__main__":
    main()
