"""Screenshots of the emulated Raspberry Pi (QEMU's screendump, binary PPM)
and what the checks look for in them."""

# The dial faces' colours (the dashboard's palettes).
DIAL_COLOURS = {
    "grey dial": (85, 87, 83),
    "blue dial": (32, 74, 135),
    "yellow dial": (237, 212, 0),
}
# Where the buttons are: the form puts both at x 1120 .. 1208.
BUTTON_X = (1120, 1209)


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

    def count(self, colour, tolerance=0):
        """Pixels within TOLERANCE of COLOUR on every channel."""
        n = 0
        px = self.pixels
        r, g, b = colour
        for i in range(0, len(px), 3):
            if abs(px[i] - r) <= tolerance and abs(px[i + 1] - g) <= tolerance \
                    and abs(px[i + 2] - b) <= tolerance:
                n += 1
        return n


def find_buttons(screen):
    """The buttons' boxes (x0, y0, x1, y1), top first: the runs of rows where
    a column just inside their left edge differs from the window's
    background just left of them."""
    inside, outside = BUTTON_X[0] + 3, BUTTON_X[0] - 10
    boxes, start = [], None
    for y in range(screen.height):
        differs = screen.pixel(inside, y) != screen.pixel(outside, y)
        if differs and start is None:
            start = y
        elif not differs and start is not None:
            if 15 <= y - start <= 40:
                boxes.append((BUTTON_X[0], start, BUTTON_X[1], y))
            start = None
    return boxes


def dark_pixels(screen, box):
    """Pixels of a label's strokes inside a button's box (its frame left out)."""
    x0, y0, x1, y1 = box
    n = 0
    for y in range(y0 + 4, y1 - 4):
        for x in range(x0 + 4, x1 - 4):
            if max(screen.pixel(x, y)) < 110:
                n += 1
    return n
