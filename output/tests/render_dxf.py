"""Draws a drawing of lomi with LibreCAD, as a detailer would print it, and
checks the hidden edges on the picture.

usage: render_dxf.py FILE FOLDER

LibreCAD (dxf2pdf) prints the file to a PDF in FOLDER, pdftoppm turns it into
pixels. The hidden edges of the file (ezdxf finds them) are located on the
picture through the sheet border, the outermost line of the drawing; the two
long faces of a hidden plate that no visible edge covers must dash in phase,
as one reads the plate between them. LibreCAD dashes them with a pattern of
its own, and draws it solid when it would be too fine: at least one plate
must show dashes.
Exit status 0 when all hold, 1 with the failures listed, 77 when LibreCAD,
pdftoppm, ezdxf or PIL is missing.
"""
import os
import shutil
import subprocess
import sys

try:
    import ezdxf
    from PIL import Image
except ImportError as error:
    print("missing for %s: %s (Debian: python3-ezdxf, python3-pil)" % (sys.executable, error))
    sys.exit(77)

DPI = 300
# A face's pixels agree with its partner's in at least this part of its length.
IN_PHASE = 0.9


def picture(path, folder):
    # dxf2pdf writes the PDF beside the drawing, under its name.
    drawing = os.path.join(folder, "librecad.dxf")
    shutil.copyfile(path, drawing)
    pdf = os.path.join(folder, "librecad.pdf")
    runtime = os.path.join(folder, "runtime")
    os.makedirs(runtime, mode=0o700, exist_ok=True)
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", XDG_RUNTIME_DIR=runtime)
    subprocess.run(["librecad", "dxf2pdf", "-a", drawing], env=env, check=True, capture_output=True, timeout=120)
    subprocess.run(["pdftoppm", "-r", str(DPI), "-png", "-singlefile", pdf, os.path.join(folder, "librecad")],
                   check=True, capture_output=True, timeout=120)
    return Image.open(os.path.join(folder, "librecad.png")).convert("RGB")


def ink(image):
    width, height = image.size
    pixels = image.load()
    return width, height, lambda x, y: 0 <= x < width and 0 <= y < height and sum(pixels[x, y]) < 600


def main():
    if shutil.which("librecad") is None or shutil.which("pdftoppm") is None:
        print("librecad or pdftoppm is not installed (Debian: librecad, poppler-utils)")
        return 77
    path, folder = sys.argv[1], sys.argv[2]
    doc = ezdxf.readfile(path)
    msp = doc.modelspace()
    border = [p for e in msp.query("LINE[layer=='MAIN']") for p in (e.dxf.start, e.dxf.end)]
    left, right = min(p[0] for p in border), max(p[0] for p in border)
    top = max(p[1] for p in border)

    image = picture(path, folder)
    width, height, inked = ink(image)
    columns = [x for x in range(width) if any(inked(x, y) for y in range(0, height, 4))]
    rows = [y for y in range(height) if any(inked(x, y) for x in range(0, width, 4))]
    scale = (columns[-1] - columns[0]) / (right - left)

    def pixel(x, y):
        return columns[0] + (x - left) * scale, rows[0] + (top - y) * scale

    def pattern(line):
        """Ink along the face, sampled upward whichever way the line runs."""
        ends = sorted([(line.dxf.start.y, line.dxf.start.x), (line.dxf.end.y, line.dxf.end.x)])
        (x0, y0), (x1, y1) = pixel(ends[0][1], ends[0][0]), pixel(ends[1][1], ends[1][0])
        steps = int(max(abs(x1 - x0), abs(y1 - y0)))
        seen = []
        for i in range(4, steps - 4):  # clear of the lines the face meets at its ends
            x, y = x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps
            across = [(d, 0) for d in (-1, 0, 1)] if x0 == x1 else [(0, d) for d in (-1, 0, 1)]
            seen.append(any(inked(round(x) + dx, round(y) + dy) for dx, dy in across))
        return seen

    failures = []
    hidden = [e for e in msp.query("LINE") if e.dxf.get("linetype", "") == "HIDDEN"]
    # A hidden face that a visible edge covers shows as that edge.
    visible = [(e.dxf.start.x, min(e.dxf.start.y, e.dxf.end.y), max(e.dxf.start.y, e.dxf.end.y))
               for e in msp.query("LINE") if e.dxf.get("linetype", "") != "HIDDEN" and e.dxf.start.x == e.dxf.end.x]
    faces = {}
    for line in hidden:
        x0, y0, x1, y1 = line.dxf.start.x, line.dxf.start.y, line.dxf.end.x, line.dxf.end.y
        low, high = min(y0, y1), max(y0, y1)
        covered = any(abs(x - x0) <= 1e-9 * abs(right - left) and a <= low and high <= b for x, a, b in visible)
        if x0 == x1 and not covered:
            faces.setdefault((line.dxf.layer, low, high), []).append(line)
    pairs = 0
    for (layer, y0, y1), lines in faces.items():
        lines.sort(key=lambda e: e.dxf.start[0])
        for a, b in zip(lines, lines[1:]):
            first, second = pattern(a), pattern(b)
            if not first or len(first) != len(second) or (all(first) and all(second)):
                continue  # LibreCAD draws its own pattern solid when it would be too fine
            pairs += 1
            agree = sum(p == q for p, q in zip(first, second)) / len(first)
            if agree < IN_PHASE:
                failures.append("hidden faces at x = %g and %g dash out of phase (%.0f %% alike)"
                                % (a.dxf.start[0], b.dxf.start[0], 100 * agree))
    if pairs == 0:
        failures.append("no hidden plate with two dashed faces")
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
