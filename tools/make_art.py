#!/usr/bin/python3
"""Draw every picture of the Zorvik window into resources/.

Run from anywhere, with Debian's Python and Pillow (python3-pil) and the
fonts of fonts-liberation:

    /usr/bin/python3 tools/make_art.py            # writes <repo>/resources/ and
                                                  # <repo>/packaging/icons/
    /usr/bin/python3 tools/make_art.py OUTDIR     # writes OUTDIR/ and OUTDIR/icons/

Each window picture is drawn twice: at its size in window pixels, and at
twice that size as name@2x.ext for screens of device pixel ratio 2 (drawn
again, not enlarged).  The window icon's drawing also gives the desktop
icons: hicolor/<n>x<n>/apps/cz.zorvik.Databaze.png and a scalable SVG.

The output is deterministic: running the script twice gives identical files.
resources/resources.qrc lists the files under the prefix "/pictures"; it is
kept by hand and not written here.

Places below are window pixels (the window's twips / 15).  The pictures are
made to fit together:
  * the grey field of the background depends on the row only, so the panel
    picture (the same rows) and the pictures with a transparent colour that
    lie on the field (tabs, search box, word mark) are pre-blended against
    exactly the colour behind them and show no fringe;
  * the menu buttons lie on the black strip and are pre-blended against black;
  * the logo is cut from the decoded background JPEG, so it matches the badge
    drawn into the background pixel for pixel.
"""

import io
import math
import os
import struct
import sys

from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageFont

FONT_DIR = "/usr/share/fonts/truetype/liberation/"
SANS_BOLD = FONT_DIR + "LiberationSans-Bold.ttf"
SANS_BOLD_ITALIC = FONT_DIR + "LiberationSans-BoldItalic.ttf"
NARROW_BOLD = FONT_DIR + "LiberationSansNarrow-Bold.ttf"

SS = 4  # supersampling factor for anti-aliased shapes

# Window pixels of the controls the pictures belong to.
BG_SIZE = (576, 500)
LOGO_POS, LOGO_SIZE = (29, 28), (101, 92)  # imgZK, imgHledat: 435,415 twips
PANEL_POS, PANEL_SIZE = (152, 112), (423, 391)  # picNapoveda, picInformace
WORDMARK_POS = (PANEL_POS[0] + 88, PANEL_POS[1])  # Image1/Image2: 1320,0 twips
SEARCHBOX_POS = (159, 48)  # obrHledat: 2385,720 twips
HEADING_POS = (160, 83)  # imgNadpis: 2400,1240 twips
TAB_Y = 12  # imgCasopis*, imgCD*, imgDVD*: top 180 twips

# The chrome edge between the black strip and the grey field: a vertical
# line at x = EDGE_X below row ARC_CY, curving right above it as a circle
# arc of radius ARC_R that leaves the picture through its top edge.  The two
# round icon buttons (imgI*, imgH*) sit on this arc.
EDGE_X = 146.0
ARC_R = 114.0
ARC_CX = EDGE_X + ARC_R
ARC_CY = 108.0
EDGE_HALF = 3.0  # half width of the chrome edge
RAIL_Y, RAIL_HALF = 41.0, 2.0  # the thin chrome bar along the top right

BLACK = (0, 0, 0)


def clamp(v, lo=0.0, hi=1.0):
    return lo if v < lo else hi if v > hi else v


def ramp(keys, t):
    """Piecewise-linear value at t of the (t, value) keys."""
    t = clamp(t, keys[0][0], keys[-1][0])
    for (t0, v0), (t1, v1) in zip(keys, keys[1:]):
        if t <= t1:
            return v0 + (v1 - v0) * ((t - t0) / (t1 - t0) if t1 > t0 else 0.0)
    return keys[-1][1]


def rgb(v, tint=(0, 0, 0)):
    return tuple(int(round(clamp(v + d, 0, 255))) for d in tint)


def mix(a, b, t):
    """a*(1-t) + b*t, rounded."""
    return tuple(int(round(x + (y - x) * t)) for x, y in zip(a, b))


def field(y):
    """Grey of the window's field at row y: dark at the top, light below."""
    t = clamp(y / (BG_SIZE[1] - 1.0), 0.0, 1.2)
    return rgb(32 + 152 * t ** 0.9)


# Classic chrome: a bright "sky" darkening to a sharp horizon, a dark
# "ground" brightening again towards the bottom.  t runs top to bottom.
CHROME = [(0.0, 240), (0.40, 168), (0.49, 96), (0.53, 58), (0.62, 100), (1.0, 214)]


def chrome(t, keys=CHROME):
    v = ramp(keys, t)
    return rgb(v, (-3, 0, 5)) if t < 0.5 else rgb(v, (3, 1, -2))


# Cross-section of a polished tube (the chrome edge and the top bar).
TUBE = [(0.0, 52), (0.18, 150), (0.36, 246), (0.5, 206), (0.72, 98), (0.88, 136), (1.0, 58)]


def tube(t):
    return rgb(ramp(TUBE, t), (-2, 0, 3))


def vgrad(w, h, colour_of_row):
    """RGB picture whose rows have the colours colour_of_row(y)."""
    col = Image.new("RGB", (1, h))
    col.putdata([colour_of_row(y) for y in range(h)])
    return col.resize((w, h), Image.NEAREST)


def layer(fill, mask):
    """RGBA layer of a colour (or RGB picture) under an L mask as alpha."""
    if isinstance(fill, tuple):
        fill = Image.new("RGB", mask.size, fill)
    out = fill.convert("RGBA")
    out.putalpha(mask)
    return out


def over(base, fill, mask):
    return Image.alpha_composite(base, layer(fill, mask))


def ss_mask(w, h):
    return Image.new("L", (w * SS, h * SS), 0)


def ss_rrect(w, h, box, radius):
    """Anti-aliased rounded rectangle mask; box in pixels (x0, y0, x1, y1)."""
    m = ss_mask(w, h)
    x0, y0, x1, y1 = (round(v * SS) for v in box)
    ImageDraw.Draw(m).rounded_rectangle((x0, y0, x1 - 1, y1 - 1), radius * SS, fill=255)
    return m.reduce(SS)


def font(path, size):
    return ImageFont.truetype(path, size)


# --------------------------------------------------------------------------
# Writers


def save_jpeg(img, path):
    img.convert("RGB").save(path, "JPEG", quality=95, subsampling=0, optimize=False)


TRANSPARENT_INDEX = 255


def save_gif(img, path, behind, cut):
    """Write an RGBA picture as a GIF with one transparent colour.

    Each pixel is blended over behind(y), the colour that will be behind
    row y on screen; pixels whose alpha is below cut (0-255) become the
    transparent colour, all others opaque.
    """
    w, h = img.size
    flat = Image.alpha_composite(vgrad(w, h, behind).convert("RGBA"), img).convert("RGB")
    clear = img.getchannel("A").point(lambda a: 255 if a < cut else 0)
    pal = flat.quantize(colors=255, method=Image.Quantize.MEDIANCUT, dither=Image.Dither.NONE)
    pal.paste(TRANSPARENT_INDEX, (0, 0, w, h), clear)
    palette = pal.getpalette()[: 3 * 255]
    palette += [0] * (3 * 255 - len(palette))
    palette += list(behind(0))  # shown where transparency is not supported
    pal.putpalette(palette)
    pal.save(path, "GIF", transparency=TRANSPARENT_INDEX, optimize=False)


def save_ico_4bit(indices, mask, palette, path):
    """Write a 32x32 16-colour icon: BMP header, palette, 4-bit XOR image
    and 1-bit AND mask (1 = transparent), both bottom-up."""
    w = h = 32
    xor = bytearray()
    for y in reversed(range(h)):
        row = indices[y * w:(y + 1) * w]
        xor += bytes((row[x] << 4) | row[x + 1] for x in range(0, w, 2))
    andm = bytearray()
    for y in reversed(range(h)):
        bits = 0
        for x in range(w):
            bits = (bits << 1) | (0 if mask[y * w + x] else 1)
        andm += struct.pack(">I", bits)
    pal = b"".join(bytes((b, g, r, 0)) for r, g, b in palette)
    header = struct.pack("<IiiHHIIiiII", 40, w, 2 * h, 1, 4, 0, len(xor) + len(andm), 0, 0, 16, 0)
    image = header + pal + bytes(xor) + bytes(andm)
    icondir = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", w, h, 16, 0, 1, 4, len(image), 6 + 16)
    with open(path, "wb") as f:
        f.write(icondir + entry + image)


# --------------------------------------------------------------------------
# The logo badge


BADGE_C = (50.5, 46.0)  # centre of the badge in the 101 x 92 picture
BADGE_R = 45.4


def arc_text(mask, text, fnt, centre, radius, spacing, stroke=0, colour=255):
    """Draw text (supersampled coordinates) along the top of a circle,
    upright towards the outside, centred on the top, reading clockwise."""
    advances = [fnt.getlength(ch) for ch in text]
    total = sum(advances) + spacing * (len(text) - 1)
    size = int(fnt.size * 3)
    pos = -total / 2.0
    for ch, adv in zip(text, advances):
        mid = pos + adv / 2.0
        pos += adv + spacing
        theta = -math.pi / 2 + mid / radius
        glyph = Image.new("L", (size, size), 0)
        ImageDraw.Draw(glyph).text((size / 2, size / 2), ch, font=fnt, fill=colour, anchor="ms", stroke_width=stroke)
        glyph = glyph.rotate(-math.degrees(theta + math.pi / 2), resample=Image.BICUBIC)
        gx = centre[0] + radius * math.cos(theta) - size / 2
        gy = centre[1] + radius * math.sin(theta) - size / 2
        placed = Image.new("L", mask.size, 0)
        placed.paste(glyph, (round(gx), round(gy)))
        mask.paste(ImageChops.lighter(mask, placed))


def badge(word, font_path, font_size, word_dy, k=1):
    """The round chrome badge on black with a red word in the middle, at k
    device pixels per window pixel."""
    w, h = LOGO_SIZE
    W, H = w * k * SS, h * k * SS
    cx, cy = BADGE_C
    top = cy - 44.6
    img = Image.new("RGB", (W, H), BLACK)
    px = img.load()
    for Y in range(H):
        y = (Y + 0.5) / (SS * k)
        t = (y - top) / (2 * 44.6)
        rim = chrome(t)
        inner = chrome(1.0 - (y - (cy - 32)) / 64.0)
        for X in range(W):
            x = (X + 0.5) / (SS * k)
            r = math.hypot(x - cx, y - cy)
            if r > BADGE_R:
                continue
            if r > 44.6:
                c = (34, 34, 36)
            elif r > 33.4:
                # rim: chrome, a little darker towards both of its edges
                f = 0.78 + 0.22 * math.sin(math.pi * (r - 33.4) / 11.2)
                c = tuple(int(v * f) for v in rim)
            elif r > 32.0:
                c = (22, 22, 24)
            elif r > 29.2:
                c = inner
            elif r > 28.3:
                c = (8, 8, 8)
            else:
                # black face with a faint light from the upper left
                g = 6 + 30 * clamp(1.0 - math.hypot(x - cx + 9, y - cy + 11) / 36.0)
                c = rgb(g, (0, 0, 2))
            px[X, Y] = c
    img = img.convert("RGBA")

    # "DATABÁZE" engraved on the upper rim: dark letters with a light line
    # just below them.
    u = SS * k  # mask pixels per window pixel
    rim_font = font(SANS_BOLD, 9 * u)
    letters = ss_mask(w * k, h * k)
    arc_text(letters, "DATABÁZE", rim_font, (cx * u, cy * u), 35.3 * u, 0.9 * u, stroke=k)
    lit = ImageChops.offset(letters, 0, u)
    img = over(img, (235, 238, 242), ImageChops.subtract(lit, letters).point(lambda v: v * 3 // 5))
    img = over(img, (24, 22, 26), letters)
    # two small rivets at the ends of the rim's lower half
    dots = ss_mask(w * k, h * k)
    dd = ImageDraw.Draw(dots)
    for ang in (20, 90, 160):
        a = math.radians(ang)
        dx, dy = cx + 38.9 * math.cos(a), cy + 38.9 * math.sin(a)
        dd.ellipse(((dx - 1.6) * u, (dy - 1.6) * u, (dx + 1.6) * u, (dy + 1.6) * u), fill=255)
    img = over(img, (40, 40, 44), dots)

    # The red word: a dark red outline, a red face bright at the top.
    word_mask = ss_mask(w * k, h * k)
    word_font = font(font_path, font_size * u)
    ImageDraw.Draw(word_mask).text((cx * u, (cy + word_dy) * u), word, font=word_font, fill=255, anchor="ms")
    outline = word_mask.filter(ImageFilter.MaxFilter(4 * k + 1))
    img = over(img, (70, 0, 0), outline)
    bbox = word_mask.getbbox()
    y0, y1 = bbox[1], bbox[3]
    red = vgrad(W, H, lambda Y: mix((255, 92, 72), (170, 4, 0), clamp((Y - y0) / max(1, y1 - y0)) ** 0.8))
    img = over(img, red, word_mask)
    return img.convert("RGB").reduce(SS)


def make_logo_master(k=1):
    return badge("ZK", SANS_BOLD, 32, 11.5, k)


def make_search_button(k=1):
    return badge("HLEDAT", NARROW_BOLD, 15, 5.5, k)


# --------------------------------------------------------------------------
# The window background


def edge_distance(x, y):
    """Signed distance from the middle of the chrome edge: negative on the
    black strip side, positive on the grey field side."""
    if y >= ARC_CY:
        return x - EDGE_X
    if x >= ARC_CX:
        return ARC_R - (ARC_CY - y)
    return ARC_R - math.hypot(x - ARC_CX, y - ARC_CY)


def make_background(logo, k=1):
    w, h = BG_SIZE
    img = Image.new("RGB", (w * k, h * k))
    px = img.load()
    half = 0.5 / k  # half a device pixel, in window pixels
    for y in range(h * k):
        yc = (y + 0.5) / k
        grey = field(y / k)
        rail_d = yc - RAIL_Y
        rail_cov = clamp((RAIL_HALF + half - abs(rail_d)) * k)
        rail_col = tube((rail_d + RAIL_HALF) / (2 * RAIL_HALF))
        for x in range(w * k):
            s = edge_distance((x + 0.5) / k, yc)
            if s <= 0:
                c = BLACK
            else:
                c = grey
                if rail_cov > 0:
                    c = mix(c, rail_col, rail_cov)
                elif 0 < rail_d - RAIL_HALF < 3:  # soft shadow under the bar
                    c = mix(c, BLACK, 0.3 * (1 - (rail_d - RAIL_HALF) / 3))
                d = s - EDGE_HALF
                if 0 < d < 3:  # soft shadow of the edge on the field
                    c = mix(c, BLACK, 0.35 * (1 - d / 3))
            cov = clamp((EDGE_HALF + half - abs(s)) * k)
            if cov > 0:
                c = mix(c, tube((s + EDGE_HALF) / (2 * EDGE_HALF)), cov)
            px[x, y] = c
    img.paste(logo, (LOGO_POS[0] * k, LOGO_POS[1] * k))
    return img


def make_panel(k=1):
    w, h = PANEL_SIZE
    return vgrad(w * k, h * k, lambda y: field(PANEL_POS[1] + y / k))


# --------------------------------------------------------------------------
# Pictures with a transparent colour


def button_face(w, h, normal, k=1):
    """A rounded button: light grey and flat when highlighted, grey and
    darker in the middle otherwise.  Returns RGBA."""
    outer = ss_rrect(w * k, h * k, (0, 0, w * k, h * k), 9.5 * k)
    inner = ss_rrect(w * k, h * k, (k, k, (w - 1) * k, (h - 1) * k), 8.5 * k)
    w, h = w * k, h * k
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    if normal:
        keys = [(0.0, 196), (0.2, 150), (0.5, 84), (0.62, 80), (0.85, 118), (1.0, 164)]
        img = over(img, (34, 34, 36), outer)
        img = over(img, vgrad(w, h, lambda y: rgb(ramp(keys, (y + 0.5) / h), (-2, 0, 3))), inner)
    else:
        img = over(img, (112, 112, 116), outer)
        img = over(img, (208, 208, 210), inner)
    return img


def make_tab(normal, k=1):
    return button_face(83, 23, normal, k)


def make_menu_button(normal, k=1):
    return button_face(132, 23, normal, k)


def make_icon_button(lit, k=1):
    """Round chrome button with a red (lit) or light grey face.  Edges are
    kept crisp: a dark outline is the outermost ring."""
    w, h = 28, 27
    W, H = w * k * SS, h * k * SS
    cx, cy = 14.0, 13.5
    img = Image.new("RGBA", (W, H), (0, 0, 0, 0))
    px = img.load()
    for Y in range(H):
        y = (Y + 0.5) / (SS * k)
        ring = chrome((y - (cy - 12.6)) / 25.2)
        for X in range(W):
            x = (X + 0.5) / (SS * k)
            r = math.hypot(x - cx, y - cy)
            if r > 13.45:
                continue
            if r > 12.5:
                c = (22, 22, 24)
            elif r > 9.2:
                c = ring
            elif r > 8.4:
                c = (30, 30, 32)
            else:
                f = clamp(math.hypot(x - cx + 2.6, y - cy + 3.0) / 11.0)
                if lit:
                    c = mix((255, 118, 100), (150, 0, 0), f ** 0.9)
                else:
                    c = mix((196, 196, 200), (104, 104, 110), f ** 0.9)
            px[X, Y] = c + (255,)
    return img.reduce(SS)


def make_search_box(k=1):
    """Black bar with a slanted left end and a thin chrome outline."""
    w, h = 408 * k, 58 * k
    slant = 22 * k
    outer = ss_mask(w, h)
    ImageDraw.Draw(outer).polygon(
        [(slant * SS, 0), (w * SS - 1, 0), (w * SS - 1, h * SS - 1), (0, h * SS - 1)], fill=255)
    inner = outer.filter(ImageFilter.MinFilter(4 * SS * k + 1))  # 2 px inside
    dark = outer.filter(ImageFilter.MinFilter(2 * SS * k + 1))  # 1 px inside
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    img = over(img, vgrad(w, h, lambda y: chrome((y + 0.5) / h)), outer.reduce(SS))
    img = over(img, (26, 26, 28), ImageChops.subtract(dark, inner).reduce(SS))
    img = over(img, BLACK, inner.reduce(SS))
    return img


def make_wordmark(k=1):
    """"Zorvik" in red letters with a dark outline and a soft shadow."""
    w, h = 251 * k, 46 * k
    W, H = w * SS, h * SS
    u = SS * k  # mask pixels per window pixel
    fnt = font(SANS_BOLD_ITALIC, 48 * u)
    text = "Zorvik"
    probe = ss_mask(w, h)
    ImageDraw.Draw(probe).text((0, 0), text, font=fnt, fill=255, anchor="ls")
    x0, y0, x1, y1 = ImageDraw.Draw(probe).textbbox((0, 0), text, font=fnt, anchor="ls")
    ox = (W - (x1 - x0)) / 2 - x0 - 2 * u
    oy = 3 * u - y0  # letters from row 3; outline and shadow fit below
    letters = ss_mask(w, h)
    ImageDraw.Draw(letters).text((ox, oy), text, font=fnt, fill=255, anchor="ls")
    outline = letters.filter(ImageFilter.MaxFilter(2 * u + 1))
    shadow = ImageChops.offset(outline, 3 * u, 3 * u).filter(ImageFilter.BoxBlur(2 * u))
    img = Image.new("RGBA", (W, H), (0, 0, 0, 0))
    img = over(img, BLACK, shadow.point(lambda v: v * 55 // 100))
    img = over(img, (58, 0, 0), outline)
    by0, by1 = letters.getbbox()[1], letters.getbbox()[3]
    red = vgrad(W, H, lambda Y: mix((255, 96, 76), (168, 0, 0), clamp((Y - by0) / (by1 - by0))))
    img = over(img, red, letters)
    return img.reduce(SS)


def make_heading(k=1):
    """Black bar with rounded upper corners and a chrome rim (JPEG, so the
    corners are blended with the field behind)."""
    w, h = 403, 22
    outer = ss_rrect(w * k, h * k, (0, 0, w * k, (h + 12) * k), 8 * k)
    inner = ss_rrect(w * k, h * k, (2 * k, 2 * k, (w - 2) * k, (h + 12) * k), 6 * k)
    img = vgrad(w * k, h * k, lambda y: field(HEADING_POS[1] + y / k)).convert("RGBA")

    def rim(y):
        yc = (y + 0.5) / k
        return chrome(clamp(yc / 10.0) * 0.75 + 0.25 * yc / h)

    img = over(img, vgrad(w * k, h * k, rim), outer)
    img = over(img, BLACK, inner)
    return img.convert("RGB")


# --------------------------------------------------------------------------
# The window icon

ICON_PALETTE = [
    (0, 0, 0),  # 0 black (also under transparent pixels)
    (92, 0, 0),  # 1 dark red
    (168, 12, 12),  # 2 red
    (228, 40, 32),  # 3 bright red
    (255, 132, 112),  # 4 light red
    (255, 255, 255),  # 5 white
    (220, 222, 228),  # 6 light silver
    (172, 174, 182),  # 7 silver
    (116, 118, 126),  # 8 grey
    (54, 56, 62),  # 9 dark grey
    (112, 214, 255),  # 10 sky blue
    (255, 236, 120),  # 11 pale yellow
    (236, 140, 255),  # 12 violet
    (140, 250, 170),  # 13 pale green
    (52, 10, 10),  # 14 near-black red (outline)
    (192, 28, 24),  # 15 red between 2 and 3
]


class PixelCanvas:
    """The window icon's own canvas: 32 x 32 pixels in the 16 colours, and
    the mask of the opaque pixels (set by shapes only)."""

    def __init__(self):
        self.img = Image.new("P", (32, 32), 0)
        self.img.putpalette([v for c in ICON_PALETTE for v in c])
        self.mask = Image.new("1", (32, 32), 0)
        self.d, self.m = ImageDraw.Draw(self.img), ImageDraw.Draw(self.mask)

    def shape(self, kind, xy, fill, outline=None):
        getattr(self.d, kind)(xy, fill=fill, outline=outline)
        getattr(self.m, kind)(xy, fill=1, outline=1)

    def draw(self, kind, xy, fill, outline=None, angles=()):
        extra = {} if outline is None else {"outline": outline}
        getattr(self.d, kind)(xy, *angles, fill=fill, **extra)


class ScaledCanvas:
    """The same drawing at size x size pixels, anti-aliased: each icon pixel
    becomes a square of size/32 pixels, a 1-pixel line or outline a band of
    that width."""

    def __init__(self, size):
        self.size = size
        self.k = size * SS / 32.0
        self.img = Image.new("RGB", (size * SS, size * SS), BLACK)
        self.mask = Image.new("L", (size * SS, size * SS), 0)
        self.d, self.m = ImageDraw.Draw(self.img), ImageDraw.Draw(self.mask)

    def _pt(self, p):
        return ((p[0] + 0.5) * self.k, (p[1] + 0.5) * self.k)

    def _box(self, xy):
        x0, y0, x1, y1 = xy
        k = self.k
        return (x0 * k, y0 * k, (x1 + 1) * k - 1, (y1 + 1) * k - 1)

    def _paint(self, draw, kind, xy, fill, outline, args=()):
        width = max(1, round(self.k))
        if kind == "polygon":
            pts = [self._pt(p) for p in xy]
            draw.polygon(pts, fill=fill)
            if outline is not None:
                draw.line(pts + [pts[0]], fill=outline, width=width, joint="curve")
        elif kind == "line" or kind == "point":
            pairs = [(p, p) for p in xy] if kind == "point" else list(zip(xy, xy[1:]))
            for a, b in pairs:  # straight runs of whole pixels
                box = (min(a[0], b[0]), min(a[1], b[1]), max(a[0], b[0]), max(a[1], b[1]))
                draw.rectangle(self._box(box), fill=fill)
        elif kind == "pieslice":
            draw.pieslice(self._box(xy), *args, fill=fill)
        else:  # rectangle, ellipse
            getattr(draw, kind)(self._box(xy), fill=fill, outline=outline, width=width)

    def shape(self, kind, xy, fill, outline=None):
        self._paint(self.d, kind, xy, ICON_PALETTE[fill], None if outline is None else ICON_PALETTE[outline])
        self._paint(self.m, kind, xy, 255, None if outline is None else 255)

    def draw(self, kind, xy, fill, outline=None, angles=()):
        self._paint(self.d, kind, xy, ICON_PALETTE[fill], None if outline is None else ICON_PALETTE[outline], angles)

    def picture(self):
        out = self.img.reduce(SS).convert("RGBA")
        out.putalpha(self.mask.reduce(SS))
        return out


class SvgCanvas:
    """The same drawing as SVG elements in icon pixel units (a 32 x 32 view
    box), drawn under the mask of the shapes."""

    def __init__(self):
        self.body, self.shapes = [], []

    @staticmethod
    def _colour(index):
        return "#%02x%02x%02x" % ICON_PALETTE[index]

    def _element(self, kind, xy, fill, outline, args=()):
        stroke = ' stroke="%s" stroke-width="1"' % outline if outline else ""
        if kind == "polygon":
            pts = " ".join("%g,%g" % (x + 0.5, y + 0.5) for x, y in xy)
            return '<polygon points="%s" fill="%s"%s stroke-linejoin="round"/>' % (pts, fill, stroke)
        if kind in ("line", "point"):
            pairs = [(p, p) for p in xy] if kind == "point" else list(zip(xy, xy[1:]))
            out = []
            for a, b in pairs:
                x0, y0 = min(a[0], b[0]), min(a[1], b[1])
                x1, y1 = max(a[0], b[0]), max(a[1], b[1])
                out.append('<rect x="%g" y="%g" width="%g" height="%g" fill="%s"/>' % (x0, y0, x1 - x0 + 1, y1 - y0 + 1, fill))
            return "".join(out)
        x0, y0, x1, y1 = xy
        inset = 0.5 if outline else 0.0
        if kind == "rectangle":
            return '<rect x="%g" y="%g" width="%g" height="%g" fill="%s"%s/>' % (
                x0 + inset, y0 + inset, x1 - x0 + 1 - 2 * inset, y1 - y0 + 1 - 2 * inset, fill, stroke)
        cx, cy = (x0 + x1 + 1) / 2.0, (y0 + y1 + 1) / 2.0
        rx, ry = (x1 - x0 + 1) / 2.0 - inset, (y1 - y0 + 1) / 2.0 - inset
        if kind == "ellipse":
            return '<ellipse cx="%g" cy="%g" rx="%g" ry="%g" fill="%s"%s/>' % (cx, cy, rx, ry, fill, stroke)
        start, end = (math.radians(a) for a in args)  # pieslice: clockwise from 3 o'clock
        p0 = (cx + rx * math.cos(start), cy + ry * math.sin(start))
        p1 = (cx + rx * math.cos(end), cy + ry * math.sin(end))
        large = 1 if (args[1] - args[0]) % 360 > 180 else 0
        return '<path d="M%g,%g L%.3f,%.3f A%g,%g 0 %d 1 %.3f,%.3f Z" fill="%s"/>' % (
            cx, cy, p0[0], p0[1], rx, ry, large, p1[0], p1[1], fill)

    def shape(self, kind, xy, fill, outline=None):
        self.body.append(self._element(kind, xy, self._colour(fill), outline is not None and self._colour(outline)))
        self.shapes.append(self._element(kind, xy, "#fff", outline is not None and "#fff"))

    def draw(self, kind, xy, fill, outline=None, angles=()):
        self.body.append(self._element(kind, xy, self._colour(fill), outline is not None and self._colour(outline), angles))

    def text(self):
        return (
            '<?xml version="1.0" encoding="UTF-8"?>\n'
            '<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 32 32">\n'
            '<mask id="opaque">\n%s\n</mask>\n'
            '<g mask="url(#opaque)">\n%s\n</g>\n</svg>\n'
            % ("\n".join(self.shapes), "\n".join(self.body)))


def draw_icon(c):
    """Red folder with a compact disc on it, drawn pixel by pixel in the
    16 colours above onto canvas c."""
    # back of the folder with its tab
    c.shape("polygon", [(1, 6), (3, 4), (11, 4), (13, 6), (28, 6), (28, 26), (1, 26)], 1, 14)
    c.draw("line", [(2, 7), (27, 7)], 3)
    c.draw("line", [(3, 5), (11, 5)], 2)
    # a sheet of paper peeping out
    c.shape("rectangle", [3, 8, 25, 12], 6, 8)
    # front of the folder, slightly open
    c.shape("polygon", [(4, 11), (30, 11), (27, 28), (1, 28)], 3, 14)
    c.draw("line", [(5, 12), (29, 12)], 4)
    c.draw("line", [(4, 13), (4, 13)], 4)
    for y in range(20, 28):
        xl = 1 + (28 - y) * 3 / 17
        xr = 27 + (28 - y) * 3 / 17
        c.draw("line", [(math.ceil(xl) + 1, y), (math.floor(xr) - 1, y)], 15 if y < 24 else 2)
    # the compact disc
    cx, cy, r = 20, 19, 10
    c.shape("ellipse", [cx - r, cy - r, cx + r, cy + r], 7, 9)
    c.draw("ellipse", [cx - r + 1, cy - r + 1, cx + r - 1, cy + r - 1], 6)
    c.draw("pieslice", [cx - r + 1, cy - r + 1, cx + r - 1, cy + r - 1], 10, angles=(200, 235))
    c.draw("pieslice", [cx - r + 1, cy - r + 1, cx + r - 1, cy + r - 1], 13, angles=(235, 255))
    c.draw("pieslice", [cx - r + 1, cy - r + 1, cx + r - 1, cy + r - 1], 11, angles=(255, 275))
    c.draw("pieslice", [cx - r + 1, cy - r + 1, cx + r - 1, cy + r - 1], 12, angles=(20, 55))
    c.draw("pieslice", [cx - r + 1, cy - r + 1, cx + r - 1, cy + r - 1], 10, angles=(55, 80))
    c.draw("pieslice", [cx - r + 1, cy - r + 1, cx + r - 1, cy + r - 1], 7, angles=(120, 150))
    c.draw("ellipse", [cx - 4, cy - 4, cx + 4, cy + 4], 7, 8)
    c.draw("ellipse", [cx - 2, cy - 2, cx + 2, cy + 2], 6)
    c.draw("rectangle", [cx - 1, cy - 1, cx + 1, cy + 1], 8)
    c.draw("ellipse", [cx - 1, cy - 1, cx + 1, cy + 1], 1)  # the hole: the folder in shadow
    c.draw("point", [(cx - 6, cy - 6), (cx - 5, cy - 7)], 5)


def make_icon():
    """The window icon: (indices, opaque mask) of the 32 x 32 pixels."""
    c = PixelCanvas()
    draw_icon(c)
    return list(c.img.getdata()), [1 if v else 0 for v in c.mask.getdata()]


DESKTOP_ID = "cz.zorvik.Databaze"
ICON_SIZES = (16, 24, 32, 48, 64, 128, 256)


def save_desktop_icons(indices, opaque, out):
    """The window icon for the desktop: hicolor/<n>x<n>/apps/<id>.png at each
    size (the 32 px one is the window icon's own pixels) and a scalable SVG."""
    for size in ICON_SIZES:
        folder = os.path.join(out, "hicolor", "%dx%d" % (size, size), "apps")
        os.makedirs(folder, exist_ok=True)
        if size == 32:
            img = Image.new("RGBA", (32, 32))
            img.putdata([ICON_PALETTE[i] + (255 if o else 0,) for i, o in zip(indices, opaque)])
        else:
            c = ScaledCanvas(size)
            draw_icon(c)
            img = c.picture()
        img.save(os.path.join(folder, DESKTOP_ID + ".png"), "PNG", optimize=False)
    folder = os.path.join(out, "hicolor", "scalable", "apps")
    os.makedirs(folder, exist_ok=True)
    c = SvgCanvas()
    draw_icon(c)
    with open(os.path.join(folder, DESKTOP_ID + ".svg"), "w", encoding="utf-8") as f:
        f.write(c.text())


# --------------------------------------------------------------------------


def save_window_pictures(out, k):
    """Every picture of the window at k device pixels per window pixel; the
    files for k > 1 are named name@<k>x.ext, which Qt picks on such screens."""

    def path(name):
        if k == 1:
            return os.path.join(out, name)
        stem, ext = os.path.splitext(name)
        return os.path.join(out, "%s@%dx%s" % (stem, k, ext))

    # Background first; the logo is then cut out of the decoded JPEG, so the
    # two agree exactly where the logo covers the badge.
    background = make_background(make_logo_master(k), k)
    buf = io.BytesIO()
    save_jpeg(background, buf)
    with open(path("background.jpg"), "wb") as f:
        f.write(buf.getvalue())
    decoded = Image.open(io.BytesIO(buf.getvalue())).convert("RGB")
    lx, ly = LOGO_POS[0] * k, LOGO_POS[1] * k
    decoded.crop((lx, ly, lx + LOGO_SIZE[0] * k, ly + LOGO_SIZE[1] * k)).save(path("logo.bmp"), "BMP")

    save_jpeg(make_panel(k), path("panel.jpg"))
    save_jpeg(make_search_button(k), path("search_button.jpg"))
    save_jpeg(make_heading(k), path("heading.jpg"))

    # The colour behind each device row of a picture placed at window row top.
    def on_field(top):
        return lambda y: field(top + y / k)

    def on_black(y):
        return BLACK

    def dark(y):
        return (22, 22, 24)

    save_gif(make_wordmark(k), path("wordmark.gif"), on_field(WORDMARK_POS[1]), 8)
    save_gif(make_search_box(k), path("searchbox.gif"), on_field(SEARCHBOX_POS[1]), 8)
    save_gif(make_icon_button(True, k), path("iconbutton_lit.gif"), dark, 128)
    save_gif(make_icon_button(False, k), path("iconbutton_unlit.gif"), dark, 128)
    save_gif(make_tab(False, k), path("tab_hi.gif"), on_field(TAB_Y), 8)
    save_gif(make_tab(True, k), path("tab.gif"), on_field(TAB_Y), 8)
    save_gif(make_menu_button(False, k), path("menu_hi.gif"), on_black, 8)
    save_gif(make_menu_button(True, k), path("menu.gif"), on_black, 8)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, os.pardir, "resources")
    icons = os.path.join(out, "icons") if len(sys.argv) > 1 else os.path.join(here, os.pardir, "packaging", "icons")
    os.makedirs(out, exist_ok=True)

    save_window_pictures(out, 1)
    save_window_pictures(out, 2)

    indices, opaque = make_icon()
    save_ico_4bit(indices, opaque, ICON_PALETTE, os.path.join(out, "icon.ico"))
    save_desktop_icons(indices, opaque, icons)


if __name__ == "__main__":
    main()
