"""What the artwork and sound generators share: the house colours, the palette's 48 shades,
number formatting for SVG, easing curves and small SVG shape writers.

Imported by the make_*.py scripts in layouts/, pictures/ and sounds/ (each puts this folder on
its path). Standard library only; nothing here writes a file.
"""
import math

# ----------------------------------------------------------------------------------------
# Colours
# ----------------------------------------------------------------------------------------

OUTLINE = "#3a2e4f"      # every dark outline and dark text
CREAM = "#fff6e0"
CORAL = "#ff7b6b"
PURPLE = "#b58cff"
SUN = "#ffd84d"
HILL_BACK, HILL_FRONT = "#7cc96b", "#5fb35a"

# The bright crayon colours of the screens' decoration (not the palette's shades).
RED, YELLOW, GREEN, BLUE, VIOLET, BLACK = (
    "#e8453c", "#ffcf33", "#4cbf56", "#3d8bff", "#9b5de5", "#3b3b3b")

# The palette: six pencils in palette order, eight shades each, light to dark. Shade numbers
# run on from one pencil to the next: red 1-8, yellow 9-16, ... black 41-48.
PENCILS = [
    ("merah",  ["#ffd6d1", "#ffada3", "#ff8474", "#f85a48", "#e23b2e", "#c2261f", "#9c1a17", "#731010"]),
    ("kuning", ["#fff6c2", "#ffee8a", "#ffe35c", "#ffd633", "#ffc20e", "#f2a600", "#d18700", "#a86400"]),
    ("hijau",  ["#dcf5d0", "#b5e8a0", "#8dd672", "#66c24a", "#45a834", "#2f8a2a", "#1f6b22", "#134d18"]),
    ("biru",   ["#d6ecff", "#a8d4ff", "#79bbff", "#4a9df5", "#2b7fe0", "#1c63c2", "#154a99", "#0e3370"]),
    ("ungu",   ["#f0dcff", "#dcb8ff", "#c593ff", "#ab6ef5", "#9150e0", "#7638c2", "#5c2a99", "#421d70"]),
    ("hitam",  ["#f2f2f2", "#d9d9d9", "#bdbdbd", "#9e9e9e", "#7a7a7a", "#5a5a5a", "#3a3a3a", "#1a1a1a"]),
]
# Shade number k (1..48) is SHADES[k - 1].
SHADES = [colour for _name, shades in PENCILS for colour in shades]


def shade(hexcol, k):
    """k < 1 darkens, k > 1 lightens (towards white)."""
    r, g, b = (int(hexcol[i:i + 2], 16) for i in (1, 3, 5))
    if k <= 1:
        r, g, b = (int(c * k) for c in (r, g, b))
    else:
        t = k - 1
        r, g, b = (int(c + (255 - c) * t) for c in (r, g, b))
    return "#%02x%02x%02x" % (r, g, b)


# ----------------------------------------------------------------------------------------
# Text
# ----------------------------------------------------------------------------------------

FONT = 'font-family="Comfortaa" font-weight="bold"'
CAP = 0.781  # cap / figure height of Comfortaa (em)
# Advance widths of Comfortaa Bold (em units), to lay the title out letter by letter.
ADV = {"C": 0.777, "o": 0.675, "l": 0.300, "r": 0.486, "b": 0.703, "k": 0.569}


# ----------------------------------------------------------------------------------------
# Numbers as SVG writes them
# ----------------------------------------------------------------------------------------

def f(v):
    """At most two decimals, no trailing zeros."""
    s = ("%.2f" % v).rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


def n(v):
    """At most one decimal (coordinates of animation frames)."""
    r = round(v, 1)
    if r == 0:
        return "0"
    if r == int(r):
        return str(int(r))
    return "%.1f" % r


def n2(v):
    """At most two decimals (scales)."""
    r = round(v, 2)
    if r == 0:
        return "0"
    s = "%.2f" % r
    return s.rstrip("0").rstrip(".")


# ----------------------------------------------------------------------------------------
# Easing
# ----------------------------------------------------------------------------------------

def clamp01(u):
    return 0.0 if u < 0 else 1.0 if u > 1 else u


def lerp(a, b, u):
    return a + (b - a) * u


def smooth(u):
    u = clamp01(u)
    return u * u * (3 - 2 * u)


def ease_out_cubic(u):
    u = clamp01(u)
    return 1 - (1 - u) ** 3


# ----------------------------------------------------------------------------------------
# Shapes
# ----------------------------------------------------------------------------------------

def star_pts(cx, cy, r_out, r_in, points=5, rot=-90.0):
    """The corners of a star centred on (cx, cy), first tip at `rot` degrees."""
    pts = []
    for i in range(2 * points):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180.0 / points)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def stroke(sw=5, col=OUTLINE):
    return ('stroke="%s" stroke-width="%s" stroke-linejoin="round" stroke-linecap="round"'
            % (col, f(sw)))


def _more(extra):
    return (" " + extra) if extra else ""


def rect(x, y, w, h, rx, fill, sw=5, extra=""):
    st = stroke(sw) if sw else 'stroke="none"'
    return '<rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="%s" %s%s/>' % (
        f(x), f(y), f(w), f(h), f(rx), fill, st, _more(extra))


def circle(cx, cy, r, fill, sw=5, extra=""):
    st = stroke(sw) if sw else 'stroke="none"'
    return '<circle cx="%s" cy="%s" r="%s" fill="%s" %s%s/>' % (
        f(cx), f(cy), f(r), fill, st, _more(extra))


def ellipse(cx, cy, rx, ry, fill, sw=5, extra=""):
    st = stroke(sw) if sw else 'stroke="none"'
    return '<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="%s" %s%s/>' % (
        f(cx), f(cy), f(rx), f(ry), fill, st, _more(extra))


def path(d, fill, sw=5, extra="", sc=OUTLINE):
    st = stroke(sw, sc) if sw else 'stroke="none"'
    return '<path d="%s" fill="%s" %s%s/>' % (d, fill, st, _more(extra))


def poly(pts, fill, sw=5, extra=""):
    st = stroke(sw) if sw else 'stroke="none"'
    p = " ".join("%s,%s" % (f(x), f(y)) for x, y in pts)
    return '<polygon points="%s" fill="%s" %s%s/>' % (p, fill, st, _more(extra))


def g(content, transform=None, extra=""):
    """A group of `content`: one string, or a list of them, one a line."""
    t = ' transform="%s"' % transform if transform else ""
    body = "\n".join(content) if isinstance(content, list) else content
    return "<g%s%s>\n%s\n</g>" % (t, _more(extra), body)


def svg_doc(defs, body):
    """A whole 1280x720 screen: `defs` and `body` are lists of elements."""
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<svg xmlns="http://www.w3.org/2000/svg" width="1280" height="720" '
            'viewBox="0 0 1280 720">\n'
            '<defs>\n%s\n</defs>\n%s\n</svg>\n' % ("\n".join(defs), "\n".join(body)))
