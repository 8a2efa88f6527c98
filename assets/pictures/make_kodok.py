#!/usr/bin/env python3
"""Generate kodok.svg, the celebrating frog of the Colorbook result screen.

Writes ../layouts/kodok.svg, the layout the app places on every result screen.
Run:  python3 make_kodok.py
(standard library only, deterministic output).

The frog is one clip, `kodok`, registered at (1000,330) on the 1280x720 canvas.
Frame 1 is the frog standing happily; frames 1..FRAMES form one seamless loop
(0.8 s at 60 fps): crouch, spring up with arms flung high, confetti and stars
popping, a squashy landing and a wobbly settle back to the standing pose.

All geometry is computed here and written out already transformed, so the
squash and stretch never thickens or thins the outlines.

Every frame is new art, so the app rasterises the frog afresh 60 times a second.
Outlines are therefore written as filled shapes, worked out here, and never as
strokes: a renderer turns a stroke into such a shape on every draw, which costs
the app three times as much as the fills themselves.  The sparkles, which only
turn and pulse, are symbols that every frame <use>s, drawn once by the app.
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from genkit import (CREAM, OUTLINE, clamp01, ease_out_cubic, lerp, n, n2, smooth,  # noqa: E402
                    star_pts)

FRAMES = 48                 # one hop per loop, 0.8 s at 60 fps
HOLD = 4                    # frame ticks each pose is shown: 15 poses a second
ORIGIN = (1000, 330)        # registration point of the clip on the canvas
GROUND = 200                # the frog's feet rest this far below the origin

OW = 4.5                    # outline width of the body parts
GREEN = "#66c24a"
GREEN_DARK = "#45a834"
GREEN_LIGHT = "#8dd672"
CHEEK = "#ffada3"
MOUTH = "#9c1a17"
TONGUE = "#ff8474"
WHITE = "#ffffff"

HAT_A = "#4a9df5"
HAT_B = "#ffd633"
POMPOM = "#ff8474"

CONFETTI = ["#ffd633", "#ff8474", "#4a9df5", "#ab6ef5", "#66c24a", "#ffc20e",
            "#f85a48", "#79bbff", "#c593ff", "#ffe35c"]


# ----------------------------------------------------------------- easing

def ease_in(u):
    u = clamp01(u)
    return u * u * u


def ease_out_back(u, s=1.7):
    u = clamp01(u) - 1
    return 1 + u * u * ((s + 1) * u + s)


def keys(t, pts):
    """Piecewise interpolation through (time, value, easing) keys."""
    if t <= pts[0][0]:
        return pts[0][1]
    for (t0, v0, _), (t1, v1, e) in zip(pts, pts[1:]):
        if t <= t1:
            return lerp(v0, v1, e((t - t0) / (t1 - t0)))
    return pts[-1][1]


# ----------------------------------------------------------------- affine

class M:
    """2D affine matrix [a c e; b d f]."""

    def __init__(self, a=1.0, b=0.0, c=0.0, d=1.0, e=0.0, f=0.0):
        self.m = (a, b, c, d, e, f)

    def __mul__(self, o):
        a, b, c, d, e, f = self.m
        A, B, C, D, E, F = o.m
        return M(a * A + c * B, b * A + d * B,
                 a * C + c * D, b * C + d * D,
                 a * E + c * F + e, b * E + d * F + f)

    def p(self, x, y):
        a, b, c, d, e, f = self.m
        return (a * x + c * y + e, b * x + d * y + f)

    def svg(self):
        return "matrix(%s)" % ",".join(("%.4f" % v).rstrip("0").rstrip(".") for v in self.m)

    def axis_aligned(self):
        return abs(self.m[1]) < 1e-9 and abs(self.m[2]) < 1e-9


def T(x, y):
    return M(e=x, f=y)


def S(sx, sy=None):
    return M(a=sx, d=sx if sy is None else sy)


def R(deg):
    r = math.radians(deg)
    c, s = math.cos(r), math.sin(r)
    return M(c, s, -s, c)


I = M()


def pt(m, x, y):
    X, Y = m.p(x, y)
    return "%s,%s" % (n(X), n(Y))


# ----------------------------------------------------------------- shapes
# Every shape function takes the matrix to draw it with and returns SVG text.

K = 0.5523


def ellipse_d(m, cx, cy, rx, ry):
    """Path data of an ellipse, always wound the same way on screen."""
    ps = [(cx + rx, cy), (cx + rx, cy + K * ry), (cx + K * rx, cy + ry), (cx, cy + ry),
          (cx - K * rx, cy + ry), (cx - rx, cy + K * ry), (cx - rx, cy),
          (cx - rx, cy - K * ry), (cx - K * rx, cy - ry), (cx, cy - ry),
          (cx + K * rx, cy - ry), (cx + rx, cy - K * ry), (cx + rx, cy)]
    a, b, c, d, _, _ = m.m
    if a * d - b * c < 0:
        ps.reverse()
    d = "M" + pt(m, *ps[0])
    for i in range(1, 13, 3):
        d += "C" + " ".join(pt(m, *q) for q in ps[i:i + 3])
    return d + "Z"


def ellipses(items, attrs):
    """Several ellipses (m, cx, cy, rx, ry) drawn as one path."""
    return '<path d="%s" %s/>' % ("".join(ellipse_d(*it) for it in items), attrs)


def ellipse(m, cx, cy, rx, ry, attrs):
    if m.axis_aligned():
        a, _, _, d, _, _ = m.m
        X, Y = m.p(cx, cy)
        RX, RY = abs(rx * a), abs(ry * d)
        if abs(RX - RY) < 0.05:
            return '<circle cx="%s" cy="%s" r="%s" %s/>' % (n(X), n(Y), n(RX), attrs)
        return '<ellipse cx="%s" cy="%s" rx="%s" ry="%s" %s/>' % (
            n(X), n(Y), n(RX), n(RY), attrs)
    return '<path d="%s" %s/>' % (ellipse_d(m, cx, cy, rx, ry), attrs)


def path_d(m, cmds):
    """cmds: list of (letter, [x, y, x, y, ...]) in absolute coordinates."""
    d = ""
    for c, xs in cmds:
        d += c
        if xs:
            d += " ".join(pt(m, xs[i], xs[i + 1]) for i in range(0, len(xs), 2))
    return d


def path(m, cmds, attrs):
    return '<path d="%s" %s/>' % (path_d(m, cmds), attrs)


def paths(items, attrs):
    """Several (m, cmds) sub-paths drawn as one path."""
    return '<path d="%s" %s/>' % ("".join(path_d(m, c) for m, c in items), attrs)


def fill(c):
    return 'fill="%s"' % c


def blob(prims, color, ow=OW):
    """Shapes merged under a single outline: an outline pass, then a fill pass.

    prims: ("e", m, cx, cy, rx, ry) ellipses or ("t", m, cmds, width) round tubes.
    """
    outline, inside = "", ""
    for pr in prims:
        if pr[0] == "t":
            outline += tube_d(pr[1], pr[2], pr[3] + 2 * ow)
            inside += tube_d(pr[1], pr[2], pr[3])
        else:
            outline += ellipse_grown(*pr[1:], ow)
            inside += ellipse_d(*pr[1:])
    return ['<path d="%s" fill="%s"/>' % (outline, OUTLINE),
            '<path d="%s" fill="%s"/>' % (inside, color)]


# ----------------------------------------------------------------- outlines as fills
# Shapes wound the same way, so that sub-paths of one path add up (nonzero rule).

CURVE_STEPS = 12


def qpoint(p0, c, p2, t):
    u = 1 - t
    return (u * u * p0[0] + 2 * u * t * c[0] + t * t * p2[0],
            u * u * p0[1] + 2 * u * t * c[1] + t * t * p2[1])


def unit(x, y):
    ln = math.hypot(x, y) or 1.0
    return x / ln, y / ln


def segments(m, cmds):
    """Screen-space pieces of absolute M/L/Q/Z commands: ("L", p0, p1) or ("Q", p0, c, p2),
    and whether the path is closed."""
    out, at, start, closed = [], None, None, False
    for c, xs in cmds:
        pts = [m.p(xs[i], xs[i + 1]) for i in range(0, len(xs), 2)]
        if c == "M":
            at = start = pts[0]
            for q in pts[1:]:
                out.append(("L", at, q))
                at = q
        elif c == "L":
            for q in pts:
                out.append(("L", at, q))
                at = q
        elif c == "Q":
            for i in range(0, len(pts), 2):
                out.append(("Q", at, pts[i], pts[i + 1]))
                at = pts[i + 1]
        elif c == "Z":
            closed = True
            if math.dist(at, start) > 1e-6:
                out.append(("L", at, start))
            at = start
    return out, closed


def flatten(m, cmds):
    """The closed outline of absolute commands as screen points."""
    pts = []
    for seg in segments(m, cmds)[0]:
        if seg[0] == "L":
            pts.append(seg[1])
        else:
            pts += [qpoint(seg[1], seg[2], seg[3], i / CURVE_STEPS) for i in range(CURVE_STEPS)]
    return pts


def area(pts):
    return 0.5 * sum(a[0] * b[1] - b[0] * a[1] for a, b in zip(pts, pts[1:] + pts[:1]))


def offset_d(pts, d):
    """Path data of a closed polygon grown by d (shrunk when d < 0): corners that open up
    are rounded, as a round stroke join would be."""
    if area(pts) < 0:
        pts = pts[::-1]
    k = len(pts)
    out = []
    for i in range(k):
        p, a, b = pts[i], pts[i - 1], pts[(i + 1) % k]
        v1 = unit(p[0] - a[0], p[1] - a[1])
        v2 = unit(b[0] - p[0], b[1] - p[1])
        n1, n2 = (v1[1], -v1[0]), (v2[1], -v2[0])
        turn = v1[0] * v2[1] - v1[1] * v2[0]
        e1 = (p[0] + d * n1[0], p[1] + d * n1[1])
        e2 = (p[0] + d * n2[0], p[1] + d * n2[1])
        opens = turn * d > 0
        if opens and abs(turn) > 0.25:
            out.append("L%s,%s" % (n(e1[0]), n(e1[1])))
            out.append("A%s,%s 0 0 %d %s,%s" % (n(abs(d)), n(abs(d)), 0 if turn < 0 else 1,
                                                n(e2[0]), n(e2[1])))
        else:
            # where the two shifted edges meet (nearly straight on: either end point)
            den = v1[0] * v2[1] - v1[1] * v2[0]
            if abs(den) < 1e-6:
                q = e1
            else:
                t = ((e2[0] - e1[0]) * v2[1] - (e2[1] - e1[1]) * v2[0]) / den
                q = (e1[0] + t * v1[0], e1[1] + t * v1[1])
            out.append("L%s,%s" % (n(q[0]), n(q[1])))
    return "M" + "".join(out)[1:] + "Z"


def outlined(contours, color, w, opacity=None):
    """Closed shapes filled with `color` and an outline `w` wide centred on their edge: the
    fill, then the ring of the outline over it."""
    extra = ' opacity="%s"' % n(opacity) if opacity is not None else ""
    fill_d = "".join(offset_d(c, 0) for c in contours)
    ring_d = "".join(offset_d(c, w / 2) + offset_d(c, -w / 2) for c in contours)
    return ['<path d="%s" fill="%s"%s/>' % (fill_d, color, extra),
            '<path d="%s" fill="%s" fill-rule="evenodd"%s/>' % (ring_d, OUTLINE, extra)]


def ellipse_axes(m, cx, cy, rx, ry):
    """Centre and the two half axes (as vectors) of an ellipse as it lands on the screen."""
    a, b, c, d, _, _ = m.m
    # columns of the linear map: where the ellipse's own axes go
    ux, uy, vx, vy = a * rx, b * rx, c * ry, d * ry
    p, q, r = ux * ux + vx * vx, ux * uy + vx * vy, uy * uy + vy * vy
    phi = 0.5 * math.atan2(2 * q, p - r)
    mid, rad = (p + r) / 2, math.hypot((p - r) / 2, q)
    s1, s2 = math.sqrt(max(mid + rad, 0)), math.sqrt(max(mid - rad, 0))
    return m.p(cx, cy), (math.cos(phi), math.sin(phi)), s1, s2


def ellipse_grown(m, cx, cy, rx, ry, grow):
    """Path data of the ellipse with `grow` added all round on the screen."""
    (x, y), (ca, sa), s1, s2 = ellipse_axes(m, cx, cy, rx, ry)
    return ellipse_d(M(ca, sa, -sa, ca, x, y), 0, 0, max(s1 + grow, 0.1), max(s2 + grow, 0.1))


def outlined_ellipses(items, color, w, opacity=None):
    extra = ' opacity="%s"' % n(opacity) if opacity is not None else ""
    fill_d = "".join(ellipse_d(*it) for it in items)
    ring_d = "".join(ellipse_grown(*it, w / 2) + ellipse_grown(*it, -w / 2) for it in items)
    return ['<path d="%s" fill="%s"%s/>' % (fill_d, color, extra),
            '<path d="%s" fill="%s" fill-rule="evenodd"%s/>' % (ring_d, OUTLINE, extra)]


def side_of(piece, h):
    """A quadratic piece (a, b, e) moved h to its right: ends moved along their normals, the
    control point where the moved end tangents meet (close for gently bent pieces)."""
    a, b, e = piece
    ta = unit(b[0] - a[0], b[1] - a[1]) if math.dist(a, b) > 1e-9 else unit(e[0] - a[0], e[1] - a[1])
    te = unit(e[0] - b[0], e[1] - b[1]) if math.dist(b, e) > 1e-9 else ta
    a2 = (a[0] + h * ta[1], a[1] - h * ta[0])
    e2 = (e[0] + h * te[1], e[1] - h * te[0])
    den = ta[0] * te[1] - ta[1] * te[0]
    if abs(den) < 1e-6:
        b2 = ((a2[0] + e2[0]) / 2, (a2[1] + e2[1]) / 2)
    else:
        s = ((e2[0] - a2[0]) * te[1] - (e2[1] - a2[1]) * te[0]) / den
        b2 = (a2[0] + s * ta[0], a2[1] + s * ta[1])
    return a2, b2, e2, ta, te


def tube_d(m, cmds, w):
    """Path data of a round-capped stroke `w` wide along open M/L/Q commands, one capsule per
    piece, so the pieces meet with round joins. A curve's sides are curves themselves, worked
    out for each half of it."""
    h = w / 2

    def p(q):
        return "%s,%s" % (n(q[0]), n(q[1]))

    d = ""
    for seg in segments(m, cmds)[0]:
        if seg[0] == "L":
            a, e = seg[1], seg[2]
            pieces = [(a, ((a[0] + e[0]) / 2, (a[1] + e[1]) / 2), e)]
        else:
            a, c, e = seg[1:]
            c1 = ((a[0] + c[0]) / 2, (a[1] + c[1]) / 2)
            c2 = ((c[0] + e[0]) / 2, (c[1] + e[1]) / 2)
            mid = ((c1[0] + c2[0]) / 2, (c1[1] + c2[1]) / 2)
            pieces = [(a, c1, mid), (mid, c2, e)]
        right = [side_of(q, h) for q in pieces]
        left = [side_of(q, -h) for q in pieces]
        start, ts = pieces[0][0], right[0][3]
        end, te = pieces[-1][2], right[-1][4]
        arc = "A%s,%s 0 0 1 " % (n(h), n(h))
        # the right side forward, round the end, the left side back, round the start
        d += "M" + p(right[0][0]) + "".join("Q%s %s" % (p(r[1]), p(r[2])) for r in right)
        d += arc + p((end[0] + h * te[0], end[1] + h * te[1]))
        d += arc + p(left[-1][2])
        d += "".join("Q%s %s" % (p(q[1]), p(q[0])) for q in left[::-1])
        d += arc + p((start[0] - h * ts[0], start[1] - h * ts[1]))
        d += arc + p(right[0][0]) + "Z"
    return d


def tubes(items, color, w):
    """Several (m, cmds) open lines stroked round, as one filled path."""
    return '<path d="%s" fill="%s"/>' % ("".join(tube_d(m, c, w) for m, c in items), color)


# ----------------------------------------------------------------- shared parts

SYMBOLS = {}


def use(sid, art, m):
    """Art drawn once in its own coordinates (a list of elements), placed by m: the app
    rasterises it once however many frames show it."""
    art = "".join(art)
    if SYMBOLS.setdefault(sid, art) != art:
        raise ValueError("symbol %s drawn two ways" % sid)
    return '<use href="#%s" transform="%s"/>' % (sid, m.svg())


# ----------------------------------------------------------------- motion
# t runs 0..FRAMES-1; frame k shows t = k-1, held (see frame).  t = 0 is the resting pose and
# every curve comes back to it (with zero speed) by t = FRAMES.

T_UP, T_DOWN = 9.0, 33.0          # feet leave / touch the ground
HOP = 92.0                        # peak height of the body
LEG_REACH = 44.0                  # how far the legs stretch below the body


def hop(t):
    if T_UP < t < T_DOWN:
        u = (t - T_UP) / (T_DOWN - T_UP)
        return HOP * 4 * u * (1 - u)
    return 0.0


def settle(t, t0, amp, w=math.pi / 4.2, damp=0.27):
    """Damped wobble starting at t0 with value amp, faded to exactly 0 at the loop end."""
    if t < t0:
        return 0.0
    x = t - t0
    fade = 1 - smooth((t - (FRAMES - 6)) / 6)
    return amp * math.exp(-damp * x) * math.cos(w * x) * fade


def squash(t):
    """Vertical scale of the body (horizontal scale preserves the volume)."""
    if t < T_DOWN:
        return keys(t, [(0, 1.0, smooth), (6, 0.84, smooth), (8.5, 0.82, smooth),
                        (11, 1.14, ease_out_cubic), (19, 1.0, smooth), (27, 0.99, smooth),
                        (T_DOWN, 1.07, ease_in)])
    if t < 35:
        return keys(t, [(T_DOWN, 1.07, smooth), (35, 0.80, ease_out_cubic)])
    return 1.0 + settle(t, 35, -0.20)


def body_lift(t):
    """Height of the body above its resting place (the legs take up the first part)."""
    return hop(t)


def leg_drop(t):
    """How far the feet hang below their resting place relative to the body."""
    return min(hop(t), LEG_REACH)


def wave(t):
    """Two happy waves of the hands while in the air (0 outside it)."""
    if 12 <= t <= 34:
        u = (t - 12) / 22
        return math.sin(u * 2 * 2 * math.pi) * math.sin(u * math.pi)
    return 0.0


def arm_angle(t):
    """Angle of the arms from hanging straight down (0) to straight up (180)."""
    base = keys(t, [(0, 105, smooth), (7, 38, smooth), (12.5, 142, ease_out_cubic),
                    (33, 138, smooth), (37, 122, ease_out_cubic), (FRAMES, 105, smooth)])
    return base + 6 * wave(t)


def elbow(t):
    """Bend of the forearm (degrees, towards the head)."""
    base = keys(t, [(0, 45, smooth), (4, 62, smooth), (7, 22, smooth), (8.5, 50, smooth),
                    (10.5, 6, smooth), (13, -8, smooth), (33, -2, smooth),
                    (37, 30, smooth), (FRAMES, 45, smooth)])
    return base + 20 * wave(t)


def arm_reach(t):
    """Cartoon stretch of the arms while they are flung up."""
    return keys(t, [(0, 1.0, smooth), (10, 1.0, smooth), (14, 1.16, ease_out_cubic),
                    (31, 1.12, smooth), (37, 1.0, smooth), (FRAMES, 1.0, smooth)])


def head_lag(t):
    """Extra vertical offset of the head: it lags behind the body's motion."""
    dt = 0.5
    v = (body_lift(t + dt) - body_lift(t - dt)) / (2 * dt)
    return 0.45 * v


def happy_eyes(t):
    """Eyes squeezed shut with joy around the landing."""
    return 34 <= t <= 40


def mouth_open(t):
    return keys(t, [(0, 1.0, smooth), (7, 0.6, smooth), (12, 1.45, ease_out_cubic),
                    (30, 1.35, smooth), (36, 1.15, smooth), (FRAMES, 1.0, smooth)])


def hat_tilt(t):
    # the hat follows the body's squash a few frames late, smoothed out
    sq = sum(squash((t - j) % FRAMES) for j in range(1, 6)) / 5
    return 12.0 + 70 * (sq - 1)


# ----------------------------------------------------------------- drawing
# Frog coordinates: x to the right, y down, (0,0) on the ground between the feet.

def star_art(m, r, color, ow=3.5, opacity=None):
    return outlined([[m.p(x, y) for x, y in star_pts(0, 0, r, r * 0.52)]], color, ow, opacity)


TOES = [(-38, 40), (-14, 44), (8, 40)]     # (angle, length) of the three toes


def foot_low(lift_ang):
    """Lowest point of the toe pads of a foot turned down by lift_ang."""
    f = R(lift_ang)
    low = -1e9
    for ang, ln in TOES:
        a = math.radians(ang)
        x, y = f.p(ln * math.cos(a), -12 + ln * math.sin(a))
        low = max(low, y + 6.5)
    return low


def foot_reach(lift_ang):
    """How much lower a turned-down foot reaches than the foot resting flat."""
    return foot_low(lift_ang) - foot_low(0)


def foot(m, side, lift_ang, sx, knee=None):
    """A webbed foot (and the shin up to the knee while it hangs); m places the ankle, toes
    point outwards."""
    f = m * S(side * sx, 1) * R(lift_ang)
    prims = []
    for ang, ln in TOES:
        a = math.radians(ang)
        x, y = ln * math.cos(a), -12 + ln * math.sin(a)
        prims.append(("t", I, [("M", [0, -12]), ("L", [x, y])], 11))
        prims.append(("e", I, x, y, 7.5, 6.5))
    prims.append(("e", I, 12, -10, 16, 10))
    outline, inside = blob(prims, GREEN)
    shin = [] if knee is None else [f.p(0, -12), knee]
    out = []
    for pas, color, art in ((0, OUTLINE, outline), (1, GREEN, inside)):
        grow = OW if pas == 0 else 0
        if shin:
            out += [bar(shin[0], shin[1], 17 + 2 * grow, color)]
            out += [disc(p, 8.5 + grow, color) for p in shin]
        out.append(use("foot_" + ("outline" if pas == 0 else "fill"), [art], f))
    return out


# Limbs are drawn from a few shared pieces, placed anew each frame: round discs, straight
# bars (stretched along their length, which leaves a bar a bar) and the webbed foot. Every
# outline piece of a limb goes down before its fill pieces, so the limb shows one outline.

BAR_LENGTH = 100.0


def disc(at, r, color):
    sid = "disc_%s_%s" % (color[1:], n(r).replace(".", "_"))
    return use(sid, ['<circle r="%s" fill="%s"/>' % (n(r), color)], T(*at))


def bar(a, b, w, color):
    """A straight band w wide from screen point a to b, square ended."""
    sid = "bar_%s_%s" % (color[1:], n(w).replace(".", "_"))
    art = '<rect y="%s" width="%s" height="%s" fill="%s"/>' % (
        n(-w / 2), n(BAR_LENGTH), n(w), color)
    length = max(math.dist(a, b), 0.01)
    angle = math.degrees(math.atan2(b[1] - a[1], b[0] - a[0]))
    return use(sid, [art], T(*a) * R(angle) * S(length / BAR_LENGTH, 1))


def rig(chain, w, discs, ow=OW):
    """A round-jointed limb along the screen points of `chain`, w wide, with extra round
    `discs` (centre, radius): its outline pieces, then its fill pieces."""
    out = []
    for pas, color in ((0, OUTLINE), (1, GREEN)):
        grow = ow if pas == 0 else 0
        out += [bar(a, b, w + 2 * grow, color) for a, b in zip(chain, chain[1:])]
        out += [disc(p, w / 2 + grow, color) for p in chain]
        out += [disc(c, r + grow, color) for c, r in discs]
    return out


def arm(m, side, ang, bend, shoulder, reach=1.0):
    """Shapes of an arm with a three-fingered hand."""
    sx, sy = shoulder
    a = math.radians(ang)
    L1, L2 = 36 * reach, 34 * reach
    ex, ey = sx + side * L1 * math.sin(a), sy + L1 * math.cos(a)
    b = math.radians(ang + bend)
    hx, hy = ex + side * L2 * math.sin(b), ey + L2 * math.cos(b)
    # the curve of the arm, followed in three straight pieces
    p0, c, p2 = m.p(sx, sy), m.p(ex, ey), m.p(hx, hy)
    chain = [qpoint(p0, c, p2, i / 3) for i in range(4)]
    # palm and three round fingertips fanning along the forearm
    hand = [(p2, 10)]
    for da in (-42, 0, 42):
        c = math.radians(ang + bend + da)
        hand.append((m.p(hx + side * 11 * math.sin(c), hy + 11 * math.cos(c)), 6.5))
    return rig(chain, 16, hand)


def eyes(m, spots, look, shut):
    """Both eyes: big shiny pupils, or happy closed arcs."""
    if shut:
        return [tubes([(m, [("M", [x - 17, y + 5]), ("Q", [x, y - 16, x + 17, y + 5])])
                       for x, y in spots], OUTLINE, 6)]
    px = [(x + look[0], y + 3 + look[1]) for x, y in spots]
    whites = outlined_ellipses([(I, x, y, 26, 27) for x, y in spots], WHITE, 4)
    return [use("eye_whites", whites, m),
            ellipses([(m, x, y, 16, 17) for x, y in px], fill(OUTLINE)),
            ellipses([(m, x + 5.5, y - 6.5, 6, 6) for x, y in px]
                     + [(m, x - 6, y + 6, 2.8, 2.8) for x, y in px], fill(WHITE))]


def hat(m):
    """Party cone; m puts the middle of its base at the origin, tip pointing up."""
    out = []
    w, h = 31, 86
    cone = flatten(m, [("M", [-w, 0]), ("L", [0, -h, w, 0]), ("Q", [0, 9, -w, 0]), ("Z", [])])
    cone_fill, cone_ring = outlined([cone], HAT_A, 4)
    out.append(cone_fill)
    # stripes across the cone
    stripes = []
    for u0, u1 in ((0.22, 0.36), (0.52, 0.64), (0.78, 0.87)):
        def edge(u, s):
            return [s * w * (1 - u), -h * u]
        stripes.append((m, [("M", edge(u0, -1)),
                            ("Q", [0, -h * u0 + 5 * (1 - u0)] + edge(u0, 1)),
                            ("L", edge(u1, 1)),
                            ("Q", [0, -h * u1 + 5 * (1 - u1)] + edge(u1, -1)), ("Z", [])]))
    out.append(paths(stripes, fill(HAT_B)))
    out.append(cone_ring)
    out += outlined_ellipses([(m, 0, -h, 13, 13)], POMPOM, 4)
    out.append(ellipse(m, -4, -h - 4, 4, 4, fill(WHITE)))
    return out


def frog(t):
    sy = squash(t)
    sx = 1 / math.sqrt(sy)
    lift = body_lift(t)
    drop = leg_drop(t)
    air = clamp01(drop / LEG_REACH)
    world = T(0, GROUND)                      # frog coordinates -> clip coordinates
    body = world * T(0, -lift) * S(sx, sy)
    # the head rides on the body, lags a little and squashes a little less
    hs = 1 + (sy - 1) * 0.6
    head = (world * T(0, -lift + head_lag(t)) * T(0, -120 * sy)
            * S(1 / math.sqrt(hs), hs) * T(0, 120))

    out = []
    # shadow on the ground
    sh = 1 - 0.55 * clamp01(lift / HOP)
    out.append(ellipse(world, 0, 0, 82 * sh * sx, 10 * sh, 'fill="%s" opacity="%s"'
                       % (OUTLINE, n2(0.16 * (0.5 + 0.5 * sh)))))

    # party hat behind the top of the head
    out.append(use("hat", hat(I), head * T(-6, -176) * R(hat_tilt(t))))

    # arms behind the body
    ang, bend = arm_angle(t), elbow(t)
    for side in (-1, 1):
        out += arm(body, side, ang, bend, (side * 69, -72), arm_reach(t))

    # legs: the feet stay on the ground until the legs are stretched, then hang
    thighs = []
    for side in (-1, 1):
        tx, ty = side * lerp(60, 52, air), lerp(-30, -22, air)
        rot = side * lerp(-28, -8, air)
        thighs.append((side, body * T(tx, ty) * R(rot) * S(1, lerp(1, 1.12, air))))
    for side, tm in thighs:
        ankle_x = side * lerp(64, 50, air)
        ang = lerp(0, 58, air)
        fy = -lift + drop
        # never let the hanging toes dip below the ground
        fy = min(fy, -foot_reach(ang))
        fm = world * T(ankle_x * sx, fy)
        knee = tm.p(side * 4, 12) if air > 0.02 else None
        out += foot(fm, side, ang, lerp(1.0 + (sx - 1) * 0.8, 1, air), knee)

    # body and belly, squashed and stretched as a whole
    out.append(use("body", blob([("e", I, 0, -58, 78, 60)], GREEN)
                   + [ellipse(I, 0, -46, 52, 40, fill(CREAM))], body))

    # thighs in front of the body
    for side, tm in thighs:
        out.append(use("thigh_%s" % ("left" if side < 0 else "right"),
                       outlined_ellipses([(I, 0, 0, 34, 27)], GREEN, OW)
                       + [tubes([(I, [("M", [-side * 4 - 14, -14]),
                                      ("Q", [0, -22, side * 4 + 14, -14])])], GREEN_LIGHT, 5)],
                       tm))

    # head with its eye bumps merged under one outline, a soft highlight, spots, cheeks and
    # nostrils: the same art on every frame, placed by the head's squash
    ex, ey = 47, -176
    out.append(use("head", blob([("e", I, 0, -124, 100, 62), ("e", I, -ex, ey, 37, 36),
                                 ("e", I, ex, ey, 37, 36)], GREEN)
                   + [tubes([(I, [("M", [-62, -150]), ("Q", [-40, -172, -18, -166])])],
                            GREEN_LIGHT, 7),
                      ellipses([(I, 58, -150, 9, 6), (I, 73, -136, 5, 4),
                                (I, -76, -128, 6, 4.5)], fill(GREEN_DARK)),
                      ellipses([(I, side * 68, -104, 15, 9.5) for side in (-1, 1)], fill(CHEEK)),
                      ellipses([(I, side * 9, -133, 2.6, 2.2) for side in (-1, 1)],
                               fill(OUTLINE))], head))

    look = (0, lerp(0, -6, clamp01(lift / 40)))
    shut = happy_eyes(t)
    out += eyes(head, [(-ex, ey), (ex, ey)], look, shut)

    # mouth: a wide open smile with a tongue
    mo = mouth_open(t)
    top, w = -116, 44
    depth = 16 + 16 * mo
    mouth = [("M", [-w, top]), ("Q", [0, top + 8, w, top]),
             ("Q", [w * 0.75, top + depth, 0, top + depth]),
             ("Q", [-w * 0.75, top + depth, -w, top]), ("Z", [])]
    mouth_fill, mouth_ring = outlined([flatten(head, mouth)], MOUTH, 4.5)
    out.append(mouth_fill)
    tw, tb = 19, top + depth - 1               # tongue half-width and bottom
    th = min(mo, 1.2)
    out.append(path(head, [("M", [-tw, tb]),
                           ("Q", [-tw + 2, tb - 11 * th, 0, tb - 9 * th]),
                           ("Q", [tw - 2, tb - 11 * th, tw, tb]),
                           ("Q", [0, tb + 3, -tw, tb]), ("Z", [])], fill(TONGUE)))
    out.append(mouth_ring)
    # smile corners
    out.append(tubes([(head, [("M", [side * (w - 6), top - 5]),
                              ("Q", [side * (w + 2), top - 1, side * (w + 4), top + 6])])
                      for side in (-1, 1)], OUTLINE, 4))
    return out


# ----------------------------------------------------------------- confetti

def burst(t):
    """Confetti and stars popping out from behind the frog as it springs up."""
    out = []
    t0 = 10.0
    if t < t0:
        return out
    u = (t - t0) / (FRAMES - 1 - t0)          # 0 at the pop, 1 on the last frame
    pieces = [
        # direction (deg from straight up, + to the right), reach, kind, size, colour, spin
        (-80, 150, "star", 15, 0, 1),
        (-58, 200, "strip", 10, 1, -1),
        (-36, 225, "dot", 8, 2, 1),
        (-14, 250, "star", 14, 3, -1),
        (8, 252, "strip", 10, 4, 1),
        (30, 238, "star", 17, 5, 1),
        (52, 215, "dot", 8, 6, -1),
        (72, 185, "strip", 10, 7, 1),
        (88, 160, "star", 12, 9, -1),
        (-66, 120, "dot", 7, 8, 1),
        (60, 130, "star", 11, 0, 1),
        (-22, 170, "strip", 9, 5, -1),
    ]
    x0, y0 = 10, GROUND - 150
    for i, (ang, reach, kind, size, ci, spin) in enumerate(pieces):
        a = math.radians(ang)
        # keep the cloud of confetti inside the frog's corner of the screen
        reach = min(reach, 138 / max(abs(math.sin(a)), 1e-6))
        fly = ease_out_cubic(u / 0.42)
        fall = 80 * smooth((u - 0.2) / 0.8) * (0.8 + 0.4 * ((i * 7) % 5) / 4)
        x = x0 + math.sin(a) * reach * fly
        y = y0 - math.cos(a) * reach * fly + fall
        x += 6 * math.sin(u * 10 + i * 1.7) * smooth((u - 0.3) / 0.3)
        pop = ease_out_back(u / 0.2)
        fade = 1 - smooth((u - 0.62) / 0.38)
        sc = pop * (0.45 + 0.55 * fade)
        if sc < 0.05 or fade < 0.04:
            continue
        rot = spin * (u * 320 + i * 41)
        col = CONFETTI[ci]
        # each piece is drawn once, in a few steps of fading, and only placed anew each
        # frame: the app rasterises the pieces once, not the whole cloud they fly in
        opacity = round(fade * 10) / 10 if fade < 0.95 else None
        sid = "confetti_%d%s" % (i, "" if opacity is None else "_%d" % round(opacity * 10))
        if kind == "strip":
            flip = 0.25 + 0.75 * abs(math.cos(u * 14 + i))
            strip = flatten(I, [("M", [-size, -size * 0.45]),
                                ("L", [size, -size * 0.45, size, size * 0.45,
                                       -size, size * 0.45]), ("Z", [])])
            out.append(use(sid, outlined([strip], col, 3.2, opacity),
                           T(x, y) * R(rot) * S(sc * flip, sc)))
        elif kind == "star":
            out.append(use(sid, star_art(I, size, col, 3.2, opacity), T(x, y) * R(rot) * S(sc)))
        else:
            out.append(use(sid, outlined_ellipses([(I, 0, 0, size, size)], col, 3.2, opacity),
                           T(x, y) * S(sc)))
    return out


SPARKLES = [(-126, -46, 17, 0.0), (138, -84, 15, 0.3), (-66, -156, 15, 0.55),
            (150, 28, 13, 0.8)]


def sparkle_art(r):
    """An eight-pointed sparkle of radius r, upright, centred on the origin."""
    ps = []
    for i in range(8):
        rr = r if i % 2 == 0 else r * 0.34
        a = math.radians(-90 + i * 45)
        ps.append((rr * math.cos(a), rr * math.sin(a)))
    return "".join(outlined([ps], "#ffe04d", 2.6))


def twinkles(t):
    """A few sparkles around the frog that twinkle all the time (also on frame 1): the same
    art every frame, only turned and pulsing."""
    out = []
    for i, (x, y, r, ph) in enumerate(SPARKLES):
        c = math.cos(2 * math.pi * (t / FRAMES + ph))
        out.append(use("sparkle_%d" % i, [sparkle_art(r)],
                       T(x, y) * R(20 * c) * S(0.8 + 0.2 * c)))
    return out


# ----------------------------------------------------------------- output

def frame(k):
    # Each pose is held for HOLD frame ticks, as cartoons are drawn on twos or threes: the hop
    # keeps its timing while the app draws a third of the poses (the frames between are the
    # same, and cost nothing to show).
    t = float((k - 1) - (k - 1) % HOLD)
    parts = twinkles(t) + burst(t) + frog(t)
    return '<g class="frame">\n' + "\n".join(parts) + "\n</g>"


def main():
    frames = [frame(k) for k in range(1, FRAMES + 1)]
    doc = ('<?xml version="1.0" encoding="UTF-8"?>\n'
           '<!-- Generated by make_kodok.py - do not edit by hand. -->\n'
           '<svg xmlns="http://www.w3.org/2000/svg" width="1280" height="720" '
           'viewBox="0 0 1280 720">\n<defs>'
           + "".join('\n<symbol id="%s">%s</symbol>' % item for item in SYMBOLS.items())
           + '\n</defs>\n<g id="kodok" transform="translate(%d,%d)">\n' % ORIGIN
           + "\n".join(frames) + "\n</g>\n</svg>\n")
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "..", "layouts", "kodok.svg"), "w", encoding="utf-8", newline="\n") as f:
        f.write(doc)


if __name__ == "__main__":
    main()
