#!/usr/bin/env python3
"""Generates the coloring pages pc_1.svg .. pc_12.svg and the result screens
hc_1.svg .. hc_12.svg of Colorbook, and refreshes the picture thumbnails on
pilih1.svg / pilih2.svg (through make_screens.py).

Reads ../pictures/p1.svg .. p12.svg (840x640 line pictures: a "regions" group with
the named shapes a1..aR, a "lines" group, a "numbers" group with a white halo text and
a dark text per region holding that region's shade number 1..48). The celebrating frog
is not part of these files: the app places kodok.svg (made by ../pictures/make_kodok.py)
on every result screen. The "try again" message goes to pesansalah.svg, which the app
places on every coloring page. Pictures that do not exist yet are skipped.

Run:  python3 make_pages.py        (writes next to this script)
      python3 make_pages.py --pictures DIR --out DIR   (try other sources)

Standard library only; the output is the same on every run.
"""
import argparse
import math
import os
import re
import sys
import xml.etree.ElementTree as ET

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.dirname(HERE))
import make_screens as ms  # noqa: E402  (the selection screens and their drawing helpers)
from genkit import (BLUE, CORAL, GREEN, OUTLINE, RED, SHADES, SUN, VIOLET,  # noqa: E402
                    YELLOW, circle, f, g, path, poly, rect, shade, star_pts, stroke,
                    svg_doc)

PICTURES = os.path.normpath(os.path.join(HERE, "..", "pictures"))
PIC_W, PIC_H = 840, 640
COUNT = 12

GOLD, GOLD_DARK, GOLD_LIGHT = "#ffcc33", "#d99a00", "#fff0a0"


# ----------------------------------------------------------------------------------------
# Reading a picture
# ----------------------------------------------------------------------------------------

SVG_NS = "{http://www.w3.org/2000/svg}"
XLINK_HREF = "{http://www.w3.org/1999/xlink}href"
SKIP_TAGS = {"title", "desc", "metadata"}


def local(tag):
    return tag.split("}", 1)[1] if tag.startswith("{") else tag


def esc(s, quote=False):
    s = s.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")
    return s.replace('"', "&quot;") if quote else s


class Node:
    """A plain copy of an SVG element: local tag name, ordered attributes, children, text."""

    def __init__(self, tag, attrs=None, children=None, text="", tail=""):
        self.tag = tag
        self.attrs = dict(attrs or {})
        self.children = list(children or [])
        self.text = text
        self.tail = tail       # text following a <tspan> inside a <text>

    @staticmethod
    def of(el):
        attrs = {}
        for k, v in el.attrib.items():
            if k == XLINK_HREF:
                attrs["href"] = v
            elif k.startswith("{"):
                continue                      # editor-specific attributes
            else:
                attrs[k] = v
        # style="a:b;c:d" becomes presentation attributes
        for decl in attrs.pop("style", "").split(";"):
            if ":" in decl:
                k, v = decl.split(":", 1)
                attrs.setdefault(k.strip(), v.strip())
        in_text = local(el.tag) in ("text", "tspan")
        kids = []
        for c in el:
            if isinstance(c.tag, str) and local(c.tag) not in SKIP_TAGS:
                kids.append(Node.of(c))
                if in_text:
                    kids[-1].tail = c.tail or ""
        text = (el.text or "") if in_text else ""
        if in_text and not kids:
            text = text.strip()
        return Node(local(el.tag), attrs, kids, text)

    def copy(self):
        return Node(self.tag, self.attrs, [c.copy() for c in self.children], self.text, self.tail)

    def walk(self):
        yield self
        for c in self.children:
            yield from c.walk()

    def all_text(self):
        return self.text + "".join(c.all_text() + c.tail for c in self.children)

    def svg(self, indent=""):
        a = "".join(' %s="%s"' % (k, esc(str(v), True)) for k, v in self.attrs.items())
        if not self.children and not self.text:
            return "%s<%s%s/>" % (indent, self.tag, a)
        if not self.children:
            return "%s<%s%s>%s</%s>" % (indent, self.tag, a, esc(self.text), self.tag)
        if self.tag == "text":   # keep mixed text content on one line
            inner = esc(self.text) + "".join(c.svg() + esc(c.tail) for c in self.children)
            return "%s<%s%s>%s</%s>" % (indent, self.tag, a, inner, self.tag)
        inner = "\n".join(c.svg(indent + " ") for c in self.children)
        return "%s<%s%s>\n%s\n%s</%s>" % (indent, self.tag, a, inner, indent, self.tag)


class Picture:
    """One picture: its gradients, its art in document order, its regions and answer key."""

    def __init__(self, number, filename):
        self.number = number
        root = ET.parse(filename).getroot()
        prefix = "p%d_" % number
        self.gradients = []
        self.art = []
        for el in root:
            if not isinstance(el.tag, str) or local(el.tag) in SKIP_TAGS:
                continue
            node = Node.of(el)
            if node.tag == "defs":
                self.gradients += [c for c in node.children if "gradient" in c.tag.lower()]
            else:
                self.art.append(node)
        self._rename_gradients(prefix)

        self.regions = {}
        for top in self.art:
            for n in top.walk():
                rid = n.attrs.get("id", "")
                if len(rid) > 1 and rid[0] == "a" and rid[1:].isdigit():
                    self.regions[int(rid[1:])] = n
        numbers = self._group("numbers")
        texts = [n for n in numbers.walk() if n.tag == "text"] if numbers else []
        if len(texts) != 2 * len(self.regions):
            print("warning: %s: %d regions but %d number texts"
                  % (filename, len(self.regions), len(texts)))
        self.key = {}
        for k in sorted(self.regions):
            pair = texts[2 * k - 2:2 * k]
            digits = [t.all_text().strip() for t in pair]
            if len(pair) < 2 or not digits[1].isdigit() or not 1 <= int(digits[1]) <= 48:
                raise SystemExit("%s: region a%d has no readable shade number" % (filename, k))
            if digits[0] != digits[1]:
                print("warning: %s: region a%d halo says %s, number says %s"
                      % (filename, k, digits[0], digits[1]))
            self.key[k] = int(digits[1])

    def _group(self, cls):
        for top in self.art:
            for n in top.walk():
                if cls in n.attrs.get("class", "").split():
                    return n
        return None

    def _rename_gradients(self, prefix):
        """Gradient ids get the picture's prefix so several pictures can share one <defs>."""
        names = {}
        for gr in self.gradients:
            if "id" in gr.attrs:
                names[gr.attrs["id"]] = prefix + gr.attrs["id"]
        by_id = {gr.attrs.get("id"): gr for gr in self.gradients}
        for gr in self.gradients:
            # a gradient borrowing its stops from another one gets its own copy of them
            ref = gr.attrs.pop("href", "")
            if ref.startswith("#") and ref[1:] in by_id and not gr.children:
                gr.children = [c.copy() for c in by_id[ref[1:]].children]
            if "id" in gr.attrs:
                gr.attrs["id"] = names[gr.attrs["id"]]

        def fix(v):
            for old, new in names.items():
                v = v.replace("url(#%s)" % old, "url(#%s)" % new)
            return v
        for top in self.art:
            for n in top.walk():
                for k in ("fill", "stroke"):
                    if k in n.attrs:
                        n.attrs[k] = fix(n.attrs[k])

    # -- the three ways the picture is shown --------------------------------------------

    def page_art(self):
        """For the coloring page: regions keep their names a1..aR, everything else is
        unnamed, the numbers stay."""
        out = []
        for top in self.art:
            t = top.copy()
            for n in t.walk():
                rid = n.attrs.get("id", "")
                if not (len(rid) > 1 and rid[0] == "a" and rid[1:].isdigit()):
                    n.attrs.pop("id", None)
            out.append(t)
        return out

    def coloured_art(self, coloured=True, line_scale=1.0):
        """Unnamed art: regions filled with their key colours (or left white), lines on top,
        numbers left out.  line_scale thickens the strokes for small thumbnails."""
        out = []
        for top in self.art:
            if "numbers" in top.attrs.get("class", "").split():
                continue
            t = top.copy()
            t.children = [c for c in t.children
                          if "numbers" not in c.attrs.get("class", "").split()]
            for n in t.walk():
                rid = n.attrs.pop("id", "")
                if len(rid) > 1 and rid[0] == "a" and rid[1:].isdigit():
                    col = SHADES[self.key[int(rid[1:])] - 1] if coloured else "#ffffff"
                    for m in n.walk():
                        if m is n or m.attrs.get("fill", "") not in ("none", ""):
                            m.attrs["fill"] = col
                if line_scale != 1.0 and "stroke-width" in n.attrs:
                    try:
                        n.attrs["stroke-width"] = f(float(n.attrs["stroke-width"]) * line_scale)
                    except ValueError:
                        pass
            out.append(t)
        return out


def load_pictures(folder):
    pics = {}
    for i in range(1, COUNT + 1):
        fn = os.path.join(folder, "p%d.svg" % i)
        if os.path.exists(fn):
            try:
                pics[i] = Picture(i, fn)
            except ET.ParseError as e:
                raise SystemExit("%s: %s" % (fn, e))
    return pics


def gradient_defs(pics):
    return [gr.svg() for p in pics for gr in p.gradients]


def art_svg(nodes, transform, indent=""):
    body = "\n".join(n.svg(indent + " ") for n in nodes)
    return '%s<g transform="%s">\n%s\n%s</g>' % (indent, transform, body, indent)


def thumbnail(pic, coloured, scale):
    """The picture as a small unnamed group, centred on (0,0)."""
    t = "translate(%s,%s) scale(%s)" % (f(-PIC_W * scale / 2), f(-PIC_H * scale / 2), f(scale))
    return art_svg(pic.coloured_art(coloured, line_scale=1.7), t)


def defs_gradient(gid, x1, y1, x2, y2, stops):
    s = "".join('<stop offset="%s" stop-color="%s"/>' % (f(o), c) for o, c in stops)
    return ('<linearGradient id="%s" x1="%s" y1="%s" x2="%s" y2="%s" gradientUnits="userSpaceOnUse">'
            '%s</linearGradient>' % (gid, f(x1), f(y1), f(x2), f(y2), s))


def rng(seed):
    """Small deterministic pseudo-random sequence in [0,1)."""
    state = [seed * 2654435761 % 4294967296 or 1]

    def nxt():
        state[0] = (1103515245 * state[0] + 12345) % 2147483648
        return state[0] / 2147483648.0
    return nxt


# ----------------------------------------------------------------------------------------
# Coloring page
# ----------------------------------------------------------------------------------------

def desk_background():
    """Soft pastel desk, a white sheet of paper behind the picture area, taped down."""
    parts = ['<rect x="0" y="0" width="1280" height="720" fill="url(#pc_desk)"/>']
    # faint polka dots on the desk
    r = rng(7)
    for row in range(8):
        for col in range(15):
            x = 44 + col * 88 + (44 if row % 2 else 0)
            y = 30 + row * 96
            parts.append(circle(x, y, 9 + 3 * r(), "#ffffff", 0, 'fill-opacity="0.35"'))
    # soft shadow under the sheet, then the sheet
    for i, op in enumerate((0.07, 0.06, 0.05)):
        d = 2 + i * 3
        parts.append(rect(14 + 5 - d, 64 + 8 - d, 852 + 2 * d, 650 + 2 * d, 20 + d,
                          "#7a5a8a", 0, 'fill-opacity="%s"' % f(op)))
    parts.append(rect(14, 64, 852, 650, 20, "#ffffff", 4.5))
    # two strips of washi tape holding the top edge down
    for cx, cy, a, col, dots in ((92, 62, -5, "#ffc2d8", "#ffffff"), (818, 62, 5, "#bfe0ff", "#ffffff")):
        tape = [rect(-48, -13, 96, 26, 3, col, 3, 'fill-opacity="0.95"')]
        tape += [circle(x, 0, 3.5, dots, 0, 'fill-opacity="0.8"') for x in range(-36, 40, 14)]
        parts.append(g(tape, "translate(%d,%d) rotate(%d)" % (cx, cy, a)))
    # crayons resting on the desk above the sheet, out of the advert band
    parts.append(ms.pencil(168, 34, -3, 150, 22, RED, 3.5))
    parts.append(ms.pencil(336, 26, 4, 122, 22, BLUE, 3.5))
    # a little star and heart on the right, above the palette
    parts.append(poly(star_pts(1222, 32, 20, 9, rot=-80), SUN, 4))
    parts.append(path("M1160 26 c-6 -12 -24 -8 -22 6 c1 10 14 16 22 24 c8 -8 21 -14 22 -24 "
                      "c2 -14 -16 -18 -22 -6 z", CORAL, 4))
    parts.append(circle(870 + 22, 28, 7, VIOLET, 0, 'fill-opacity="0.7"'))
    parts.append(circle(930, 40, 5, GREEN, 0, 'fill-opacity="0.7"'))
    # a soft tray under the buttons, below the palette
    parts.append(rect(884, 598, 382, 116, 30, "#ffffff", 0, 'fill-opacity="0.45"'))
    return parts


def back_button():
    up, _down = ms.arrow_button("left")
    return up


def ok_button():
    """Big green pill with a white check mark, about 170x100, centred on its origin."""
    base = GREEN
    check = "M-30 -6 L-9 15 L32 -26"
    return [
        rect(-84, -42, 168, 90, 45, shade(base, 0.62), 5),          # bottom edge
        rect(-84, -50, 168, 90, 45, base, 5),
        path("M-58 -34 H36", "none", 9, 'stroke-opacity="0.55"', "#ffffff"),
        path("M-27 -2 L-6 19 L35 -22", "none", 17, "", shade(base, 0.6)),   # check shadow
        path(check, "none", 22, "", OUTLINE),
        path(check, "none", 12, "", "#ffffff"),
    ]


def result_badge():
    return [
        rect(998, 630, 64, 60, 18, "#e6cfa3", 4.5),
        rect(998, 624, 64, 60, 18, "#ffffff", 4.5),
    ]


# -- "try again" message ------------------------------------------------------------------

OOPS_BLOBS = [(-100, 28, 56), (-52, -28, 70), (28, -44, 74), (98, 8, 60),
              (52, 50, 58), (-30, 52, 60), (-118, -14, 38)]


def again_arrow(angle):
    """A round yellow badge with a white circular 'again' arrow, turned by `angle`."""
    r = 25
    a0, a1 = math.radians(-70), math.radians(195)     # clockwise from near the top
    x0, y0 = r * math.cos(a0), r * math.sin(a0)
    x1, y1 = r * math.cos(a1), r * math.sin(a1)
    arc = "M%s %s A%s %s 0 1 1 %s %s" % (f(x0), f(y0), r, r, f(x1), f(y1))
    tx, ty = -math.sin(a1), math.cos(a1)          # clockwise direction at the arc's end
    nx, ny = math.cos(a1), math.sin(a1)
    head = [(x1 + nx * 15, y1 + ny * 15), (x1 + tx * 20, y1 + ty * 20),
            (x1 - nx * 15, y1 - ny * 15)]
    return g([
        circle(0, 6, 50, "#e0a800", 5),
        circle(0, 0, 50, YELLOW, 5),
        path("M-32 -24 A40 40 0 0 1 -8 -40", "none", 7, 'stroke-opacity="0.6"', "#ffffff"),
        g([
            path(arc, "none", 19, "", OUTLINE).replace('stroke-linecap="round"', 'stroke-linecap="butt"'),
            poly(head, OUTLINE, 9),
            path(arc, "none", 10, "", "#ffffff").replace('stroke-linecap="round"', 'stroke-linecap="butt"'),
            poly(head, "#ffffff", 0),
        ], "rotate(%s)" % f(angle)),
    ])


def oops_character(eyes_open=True):
    parts = ['<ellipse cx="0" cy="134" rx="120" ry="13" fill="%s" fill-opacity="0.14"/>' % OUTLINE]
    parts += [circle(x, y, r + 5, OUTLINE, 0) for x, y, r in OOPS_BLOBS]
    parts += [circle(x, y, r, "#d9ecff", 0) for x, y, r in OOPS_BLOBS]
    parts += [circle(x, y - 9, r - 4, "#ffffff", 0) for x, y, r in OOPS_BLOBS]
    # face
    if eyes_open:
        for ex in (-38, 30):
            parts.append('<ellipse cx="%d" cy="4" rx="11" ry="15" fill="%s"/>' % (ex, OUTLINE))
            parts.append(circle(ex + 4, -3, 4.5, "#ffffff", 0))
    else:
        for ex in (-38, 30):
            parts.append(path("M%d 6 Q%d 14 %d 6" % (ex - 11, ex, ex + 11), "none", 5))
    # raised, kind eyebrows
    parts.append(path("M-52 -24 Q-40 -32 -28 -28", "none", 5))
    parts.append(path("M20 -28 Q32 -32 44 -24", "none", 5))
    parts.append(circle(-66, 30, 11, "#ff9a8a", 0, 'fill-opacity="0.65"'))
    parts.append(circle(58, 30, 11, "#ff9a8a", 0, 'fill-opacity="0.65"'))
    # a small round "oh!" mouth
    parts.append('<ellipse cx="-4" cy="38" rx="11" ry="12" fill="#8a3b4f" %s/>' % stroke(4.5))
    parts.append('<ellipse cx="-4" cy="44" rx="6" ry="4" fill="#ff8fa0"/>')
    return parts


OOPS_SYMBOLS = {  # drawn once in <defs>, used by every frame
    "oops": lambda: "".join(oops_character(True)),
    "oops_blinking": lambda: "".join(oops_character(False)),
    "again_arrow": lambda: again_arrow(0),
}


def oops_frame(scale, rot, arrow_angle, eyes_open=True):
    """The character and its arrow badge as uses of the art in <defs>, so the app draws each
    once however the frames turn and scale them."""
    place = "rotate(%s) scale(%s)" % (f(rot), f(scale))
    body = '<use href="#%s" transform="%s"/>' % ("oops" if eyes_open else "oops_blinking", place)
    arrow = '<use href="#again_arrow" transform="%s translate(128,-92) rotate(%s)"/>' % (
        place, f(arrow_angle))
    return '<g class="frame">\n%s\n%s\n</g>' % (body, arrow)


def pesansalah():
    frames = ['<g class="frame"/>']
    pop = 40          # frames 2..41: pop in and wiggle
    hold = 60         # then hold still
    for i in range(pop):
        t = i / 60.0
        s = 1 - math.exp(-7.5 * t) * math.cos(15 * t)
        s = max(0.02, s)
        rot = 7 * math.sin(2 * math.pi * 2.4 * t) * math.exp(-2.6 * t) * min(1.0, t * 8)
        u = min(1.0, i / (pop - 1.0))
        spin = -360 * (1 - (1 - u) ** 3)
        frames.append(oops_frame(s, rot, spin))
    for i in range(hold):
        blink = 26 <= i <= 29
        frames.append(oops_frame(1, 0, 0, eyes_open=not blink))
    frames.append('<g class="frame stop"/>')
    return '<g id="pesansalah" transform="translate(440,390)">\n%s\n</g>' % "\n".join(frames)


def make_page(pic):
    n = pic.number
    defs = [defs_gradient("pc_desk", 0, 0, 0, 720, [(0, "#fdeef4"), (1, "#e7f1ff")])]
    defs += gradient_defs([pic])
    body = desk_background()
    body.append(art_svg(pic.page_art(), "translate(20,70)"))
    body.append('<g id="btnkembalipc_%d" transform="translate(935,655)">\n%s\n</g>'
                % (n, "\n".join(back_button())))
    body += result_badge()
    body.append('<text id="txt_hasil" x="1030" y="670" font-family="Comfortaa" font-weight="bold" '
                'font-size="34" text-anchor="middle" fill="#3a2e4f"></text>')
    body.append('<g id="btnok_%d" transform="translate(1165,655)">\n%s\n</g>'
                % (n, "\n".join(ok_button())))
    return svg_doc(defs, body)


# ----------------------------------------------------------------------------------------
# Result screen
# ----------------------------------------------------------------------------------------

CONFETTI = ["#ff7b6b", "#ffcf33", "#4cbf56", "#3d8bff", "#9b5de5", "#ff9fd0", "#2ec4b6"]
CARD = (60, 110, 640, 490)       # x, y, w, h of the gold-framed card


def clip_to_screen(pts):
    """The part of a convex polygon inside the 1280x720 screen (Sutherland-Hodgman)."""
    def cut(points, inside, cross):
        out = []
        for i, cur in enumerate(points):
            prev = points[i - 1]
            if inside(cur):
                if not inside(prev):
                    out.append(cross(prev, cur))
                out.append(cur)
            elif inside(prev):
                out.append(cross(prev, cur))
        return out

    def at_x(x):
        return lambda a, b: (x, a[1] + (b[1] - a[1]) * (x - a[0]) / (b[0] - a[0]))

    def at_y(y):
        return lambda a, b: (a[0] + (b[0] - a[0]) * (y - a[1]) / (b[1] - a[1]), y)
    for inside, cross in ((lambda p: p[0] >= 0, at_x(0)), (lambda p: p[0] <= 1280, at_x(1280)),
                          (lambda p: p[1] >= 0, at_y(0)), (lambda p: p[1] <= 720, at_y(720))):
        pts = cut(pts, inside, cross)
        if not pts:
            break
    return pts


def sunburst(cx, cy, n=20, radius=1500):
    # Each ray is cut at the screen's edge: art far past the edge would still be rasterised.
    parts = []
    for i in range(n):
        a0 = math.radians(i * 360.0 / n)
        a1 = math.radians((i + 0.5) * 360.0 / n)
        pts = clip_to_screen([(cx, cy), (cx + radius * math.cos(a0), cy + radius * math.sin(a0)),
                              (cx + radius * math.cos(a1), cy + radius * math.sin(a1))])
        parts.append(poly(pts, "#ffffff", 0, 'fill-opacity="0.35"'))
    return parts


def balloon(x, y, col, s=1.0, tilt=0):
    rx, ry = 34 * s, 42 * s
    return g([
        path("M0 %s q -12 34 6 70 t -4 70" % f(ry + 8 * s), "none", 3),
        '<ellipse cx="0" cy="0" rx="%s" ry="%s" fill="%s" %s/>' % (f(rx), f(ry), col, stroke(4.5)),
        '<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="#ffffff" fill-opacity="0.55" '
        'transform="rotate(-20 %s %s)"/>' % (f(-12 * s), f(-14 * s), f(7 * s), f(13 * s),
                                            f(-12 * s), f(-14 * s)),
        poly([(-7 * s, ry + 9 * s), (7 * s, ry + 9 * s), (0, ry - 1)], col, 3.5),
    ], "translate(%s,%s) rotate(%s)" % (f(x), f(y), f(tilt)))


def bunting(x0, y0, x1, y1, sag, count, cols):
    """A string of little flags hanging between two points."""
    qx, qy = (x0 + x1) / 2.0, (y0 + y1) / 2.0 + 2 * sag      # control point of the string
    parts = [path("M%s %s Q%s %s %s %s" % (f(x0), f(y0), f(qx), f(qy), f(x1), f(y1)), "none", 4)]

    def at(t):
        return ((1 - t) ** 2 * x0 + 2 * (1 - t) * t * qx + t * t * x1,
                (1 - t) ** 2 * y0 + 2 * (1 - t) * t * qy + t * t * y1)
    for i in range(count):
        ta, tb = (i + 0.15) / count, (i + 0.85) / count
        (ax, ay), (bx, by), (cx, cy) = at(ta), at(tb), at((ta + tb) / 2)
        ln = math.hypot(bx - ax, by - ay)
        nx, ny = -(by - ay) / ln, (bx - ax) / ln
        if ny < 0:
            nx, ny = -nx, -ny
        parts.append(poly([(ax, ay), (bx, by), (cx + nx * 46, cy + ny * 46)], cols[i % len(cols)], 4))
    return parts


def confetti(seed, boxes, count):
    """`count` paper bits scattered inside the given (x0, y0, x1, y1) boxes."""
    r = rng(seed)
    parts = []
    placed = 0
    tries = 0
    while placed < count and tries < count * 40:
        tries += 1
        x, y = r() * 1280, r() * 720
        if not any(bx0 <= x <= bx1 and by0 <= y <= by1 for bx0, by0, bx1, by1 in boxes):
            continue
        col = CONFETTI[int(r() * len(CONFETTI))]
        kind = r()
        rot = int(r() * 180)
        if kind < 0.45:
            parts.append(rect(-9, -4, 18, 8, 2, col, 0,
                              'transform="translate(%s,%s) rotate(%d)"' % (f(x), f(y), rot)))
        elif kind < 0.75:
            parts.append(circle(x, y, 5 + 2 * r(), col, 0))
        else:
            parts.append(path("M%s %s q 6 -8 12 0 t 12 0" % (f(x - 12), f(y)), "none", 4, "",
                              col).replace('d="', 'transform="rotate(%d %s %s)" d="' % (rot, f(x), f(y))))
        placed += 1
    return parts


def festive_background(n):
    parts = ['<rect x="0" y="0" width="1280" height="720" fill="url(#hc_party)"/>']
    parts += sunburst(380, 355)
    parts.append('<circle cx="380" cy="355" r="330" fill="url(#hc_glow)"/>')
    # bunting in both top corners, the advert band stays clear
    parts += bunting(-10, 20, 470, 12, 30, 7, ["#ff7b6b", "#ffcf33", "#4cbf56", "#3d8bff", "#9b5de5"])
    parts += bunting(810, 12, 1290, 24, 30, 7, ["#9b5de5", "#3d8bff", "#4cbf56", "#ffcf33", "#ff7b6b"])
    # confetti where nothing else sits (a different scatter on every picture)
    parts += confetti(100 + n, [(0, 74, 60, 720), (700, 80, 1280, 470), (0, 600, 760, 720),
                                (60, 74, 700, 108)], 46)
    # a bunch of balloons in the top right corner and a pair beside the card
    parts.append(balloon(1184, 176, "#3d8bff", 0.85, -10))
    parts.append(balloon(1238, 154, "#ff7b6b", 0.95, 8))
    parts.append(balloon(1220, 240, "#ffcf33", 0.8, 2))
    parts.append(balloon(772, 170, "#9b5de5", 0.8, -6))
    parts.append(balloon(812, 228, "#4cbf56", 0.72, 8))
    # hills of party streamers along the bottom
    parts.append(path("M-10 660 C 200 620 420 640 640 668 S 1060 630 1290 650 V730 H-10 Z",
                      "#ffe08a", 5))
    parts.append(path("M-10 700 C 260 670 520 684 760 700 S 1120 676 1290 690 V730 H-10 Z",
                      "#ffc94d", 5))
    for i in range(14):
        x = 30 + i * 92
        y = 668 + 10 * math.sin(i * 1.7) if i % 2 else 707
        parts.append(circle(x, y, 6 if i % 2 else 5, "#ffffff", 0, 'fill-opacity="0.6"'))
    return parts


def gold_card(x, y, w, h):
    return [
        rect(x + 4, y + 12, w, h, 30, "#7a4d00", 0, 'fill-opacity="0.18"'),   # shadow
        rect(x - 10, y - 10, w + 20, h + 20, 34, GOLD_DARK, 5),
        rect(x - 10, y - 14, w + 20, h + 20, 34, "url(#hc_gold)", 5),
        path("M%s %s H%s" % (f(x + 30), f(y - 4), f(x + w - 120)), "none", 5,
             'stroke-opacity="0.7"', "#ffffff"),
        rect(x + 12, y + 10, w - 24, h - 24, 16, "#ffffff", 4),
    ] + [poly(star_pts(cx, cy, 20, 9), GOLD_LIGHT, 4)
         for cx, cy in ((x - 4, y - 8), (x + w + 4, y - 8), (x - 4, y + h + 2), (x + w + 4, y + h + 2))]


def next_button():
    """Big green round button with a white right arrow, about 140x140, centred on its origin."""
    base = GREEN
    dark = shade(base, 0.62)
    pts = [(-34, -15), (3, -15), (3, -38), (40, 0), (3, 38), (3, 15), (-34, 15)]
    return [
        circle(0, 8, 64, dark, 5.5),
        circle(0, -3, 64, base, 5.5),
        path("M-42 -32 A50 50 0 0 1 -9 -54", "none", 9, 'stroke-opacity="0.6"', "#ffffff"),
        poly([(x + 3, y) for x, y in pts], "#ffffff", 6),
    ]


def make_result(pic):
    n = pic.number
    x, y, w, h = CARD
    scale = min((w - 40) / float(PIC_W), (h - 40) / float(PIC_H))
    pw, ph = PIC_W * scale, PIC_H * scale
    px, py = x + (w - pw) / 2.0, y + (h - ph) / 2.0 - 2
    defs = [
        defs_gradient("hc_party", 0, 0, 0, 720, [(0, "#fff1b8"), (1, "#ffd9e8")]),
        '<radialGradient id="hc_glow" cx="380" cy="355" r="330" gradientUnits="userSpaceOnUse">'
        '<stop offset="0" stop-color="#ffffff" stop-opacity="0.75"/>'
        '<stop offset="1" stop-color="#ffffff" stop-opacity="0"/></radialGradient>',
        defs_gradient("hc_gold", 0, y - 14, 0, y + h + 6, [(0, "#ffe680"), (0.5, "#ffcc33"), (1, "#f2a900")]),
    ]
    defs += gradient_defs([pic])
    ids = re.findall(r' id="([^"]+)"', "".join(defs))
    if len(ids) != len(set(ids)):
        raise SystemExit("hc_%d.svg: gradient ids clash: %s" % (n, sorted(ids)))
    body = festive_background(n)
    body += gold_card(x, y, w, h)
    body.append(art_svg(pic.coloured_art(True), "translate(%s,%s) scale(%s)" % (f(px), f(py), f(scale))))
    body.append('<g id="btnnexthc_%d" transform="translate(820,632)">\n%s\n</g>'
                % (n, "\n".join(next_button())))
    return svg_doc(defs, body)


# ----------------------------------------------------------------------------------------

def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--pictures", default=PICTURES, help="folder holding p1.svg .. p12.svg")
    ap.add_argument("--out", default=HERE, help="where to write the screens")
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)

    pics = load_pictures(args.pictures)
    # The "try again" message is the same on every page: one layout the app places on each.
    with open(os.path.join(args.out, "pesansalah.svg"), "w", encoding="utf-8") as fh:
        fh.write(svg_doc(['<symbol id="%s">%s</symbol>' % (sid, art())
                          for sid, art in OOPS_SYMBOLS.items()], [pesansalah()]))
    print("wrote pesansalah.svg")
    for i in range(1, COUNT + 1):
        if i not in pics:
            print("note: p%d.svg not found, pc_%d.svg and hc_%d.svg not written" % (i, i, i))
            continue
        outputs = [("pc_%d.svg" % i, ms.with_banner_clip(make_page(pics[i]), "iklanjauh")),
                   ("hc_%d.svg" % i, ms.with_banner_clip(make_result(pics[i]), "iklanjauh"))]
        for name, text in outputs:
            with open(os.path.join(args.out, name), "w", encoding="utf-8") as fh:
                fh.write(text)
            print("wrote", name)
    # the selection screens show the pictures as thumbnails
    ms.write_selection_screens(args.out, pics)


if __name__ == "__main__":
    main()
