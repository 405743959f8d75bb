"""Renders a picture of lomi with rsvg-convert, as a report would print it,
and checks its texts where the renderer set them.

usage: check_svg.py FILE FOLDER

rsvg-convert prints the picture to a PDF in FOLDER with the fonts it finds;
pdftotext reads the words back with their boxes. The numbers among them
must be the picture's dimension values, each once (two values run together
read as one word), and the weld throat's; no two words may overlap; no
dimension value may lie on an extension line, a tick or a leader.
Exit status 0 when all hold, 1 with the failures listed, 77 when
rsvg-convert or pdftotext is missing.
"""
import os
import re
import shutil
import subprocess
import sys
import xml.etree.ElementTree as ElementTree

POINTS_PER_MM = 72 / 25.4
# Two boxes or a box and a line meet when they share more than this, in mm.
TOUCH = 0.15
NUMBER = re.compile(r"-?[0-9]+(\.[0-9]+)?")


def words(svg, folder):
    pdf = os.path.join(folder, "picture.pdf")
    subprocess.run(["rsvg-convert", "-f", "pdf", "-o", pdf, svg], check=True, capture_output=True, timeout=60)
    html = subprocess.run(["pdftotext", "-bbox", pdf, "-"], check=True, capture_output=True, text=True,
                          timeout=60).stdout
    found = []
    for match in re.finditer(r'<word xMin="([^"]+)" yMin="([^"]+)" xMax="([^"]+)" yMax="([^"]+)">([^<]*)</word>',
                             html):
        box = [float(v) / POINTS_PER_MM for v in match.groups()[:4]]
        found.append((match.group(5), box))
    return found


def group(root, name):
    for element in root.iter("{http://www.w3.org/2000/svg}g"):
        if element.get("id") == name:
            return element
    return None


def meets(box, line):
    """Whether the segment runs through the box shrunk by TOUCH."""
    x0, y0, x1, y1 = box[0] + TOUCH, box[1] + TOUCH, box[2] - TOUCH, box[3] - TOUCH
    (ax, ay), (bx, by) = line
    low, high = 0.0, 1.0
    for origin, direction, start, end in ((ax, bx - ax, x0, x1), (ay, by - ay, y0, y1)):
        if direction == 0:
            if not start < origin < end:
                return False
            continue
        a, b = (start - origin) / direction, (end - origin) / direction
        low, high = max(low, min(a, b)), min(high, max(a, b))
    return low < high


def main():
    if shutil.which("rsvg-convert") is None or shutil.which("pdftotext") is None:
        print("rsvg-convert or pdftotext is not installed (Debian: librsvg2-bin, poppler-utils)")
        return 77
    svg, folder = sys.argv[1], sys.argv[2]
    root = ElementTree.parse(svg).getroot()
    values = [t.text for t in group(root, "dimension-values")]
    note = group(root, "weld-throat")
    expected = sorted(values + ([NUMBER.search(t.text).group(0) for t in note.iter("{http://www.w3.org/2000/svg}text")]
                                if note is not None else []))
    lines = [((float(l.get("x1")), float(l.get("y1"))), (float(l.get("x2")), float(l.get("y2"))))
             for l in group(root, "dimensions")]

    failures = []
    found = words(svg, folder)
    # The caption's line, on top of the page, holds numbers of its own.
    caption = root.find("{http://www.w3.org/2000/svg}text[@id='caption']")
    below_caption = float(caption.get("y")) + 1.5
    numbers = sorted(text for text, box in found if NUMBER.fullmatch(text) and box[3] > below_caption)
    if numbers != expected:
        failures.append("the renderer's numbers %s are not the picture's values %s" % (numbers, expected))
    for i, (text, box) in enumerate(found):
        for other, other_box in found[i + 1:]:
            if (min(box[2], other_box[2]) - max(box[0], other_box[0]) > TOUCH
                    and min(box[3], other_box[3]) - max(box[1], other_box[1]) > TOUCH):
                failures.append("words %r and %r overlap" % (text, other))
        if text in values and any(meets(box, line) for line in lines):
            failures.append("value %r lies on a line of the dimensions" % text)
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
