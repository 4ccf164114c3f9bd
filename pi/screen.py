"""Screenshots of the emulated Raspberry Pi (QEMU's screendump, binary PPM)
and what the checks look for in them."""

import colorsys

# The dials' palette colours and the middles of their faces (the form's
# geometry: the window fills the screen, the central widget at its top left).
# The style shades a face from its palette colour, lighter towards the
# middle, so a face is told by the colour's hue (and a grey by having none).
DIALS = {
    "dial (grey)": ((85, 87, 83), (115, 125)),
    "dial_2 (blue)": ((32, 74, 135), (565, 125)),
    "dial_3 (yellow)": ((237, 212, 0), (345, 275)),
}
FACE_RADIUS = 45
MAX_HUE_OFF = 10 / 360
GREY_SATURATION = 0.15

# The buttons' boxes (x0, y0, x1, y1), from the form's geometry.
BUTTONS = {
    "pushButton (启动)": (1120, 130, 1209, 155),
    "pushButton_2 (关闭)": (1120, 180, 1209, 205),
}


class Screen:
    def __init__(self, path):
        with open(path, "rb") as f:
            data = f.read()
        fields = []
        pos = 0
        while len(fields) < 4:
            while data[pos:pos + 1].isspace():
                pos += 1
            end = pos
            while not data[end:end + 1].isspace():
                end += 1
            fields.append(data[pos:end])
            pos = end
        if fields[0] != b"P6" or fields[3] != b"255":
            raise ValueError(f"{path}: not an 8-bit binary PPM")
        self.width, self.height = int(fields[1]), int(fields[2])
        self.pixels = data[pos + 1:]

    def pixel(self, x, y):
        i = 3 * (y * self.width + x)
        return tuple(self.pixels[i:i + 3])



def hue_saturation(rgb):
    h, _, s = colorsys.rgb_to_hls(*(c / 255 for c in rgb))
    return h, s


def face(screen, middle):
    """The median colour of a face: each channel's median over a disc."""
    cx, cy = middle
    pixels = [screen.pixel(x, y)
              for y in range(cy - FACE_RADIUS, cy + FACE_RADIUS + 1)
              for x in range(cx - FACE_RADIUS, cx + FACE_RADIUS + 1)
              if (x - cx) ** 2 + (y - cy) ** 2 <= FACE_RADIUS ** 2]
    return tuple(sorted(p[c] for p in pixels)[len(pixels) // 2] for c in range(3))


def face_matches(seen, palette):
    """Whether a face's colour is the palette colour shaded: the same hue,
    and as grey (a tint, not the pure grey of the window) or as coloured."""
    hue, saturation = hue_saturation(seen)
    want_hue, want_saturation = hue_saturation(palette)
    off = min(abs(hue - want_hue), 1 - abs(hue - want_hue))
    if want_saturation < GREY_SATURATION:
        return off <= MAX_HUE_OFF and 0.02 <= saturation < GREY_SATURATION
    return off <= MAX_HUE_OFF and saturation >= 0.3


def dial_faces(screen):
    """{dial: (median colour, matches)} for the three dials."""
    out = {}
    for name, (palette, middle) in DIALS.items():
        seen = face(screen, middle)
        out[name] = (seen, face_matches(seen, palette))
    return out


def dark_pixels(screen, box):
    """Pixels of a label's strokes inside a button's box (its frame left out):
    the labels are black on the button's light face."""
    x0, y0, x1, y1 = box
    n = 0
    for y in range(y0 + 4, y1 - 4):
        for x in range(x0 + 4, x1 - 4):
            if max(screen.pixel(x, y)) < 110:
                n += 1
    return n
