"""Reads a drawing of lomi with ezdxf, as a CAD program would, and checks it.

usage: check_dxf.py FILE --dims B=200,F=20,... [--name NAME] [--date TEXT]

Checks that the file reads without a structure error, that the auditor finds
nothing beyond the linetype CONTINUOUS the layers name without an entry of
its own, that the three view blocks exist, that each view's outline and every
text of its dimensions lie inside its frame on the sheet, that no two texts of
the sheet overlap (as ezdxf measures them, by more than 5 % of the text
height), that the dimension texts are numbers other than 0, each by a line of
the dimensions (a text stepped to a row of its own by its leader), and show
every dimension given, that the hidden lines have dashes of 3 mm and gaps of 1.5 mm
on an A3 sheet (28.6 and 14.3 sheet units) without a linetype scale, and that
the title block holds the name and the date.
Exit status 0 when all hold, 1 with the failures listed, 77 when ezdxf is
missing.
"""
import argparse
import sys

try:
    import ezdxf
    from ezdxf import bbox
except ImportError:
    print("ezdxf is not installed for " + sys.executable + " (Debian: python3-ezdxf)")
    sys.exit(77)

#Lower - left and upper - right corners of the view frames in sheet units.
FRAMES = {
    "SECTION": ((-1400, 75), (-100, 1050)),
    "PLAN": ((-1400, -1050), (-100, -75)),
    "VIEW": ((100, 75), (1400, 1050)),
}
#Fixes the auditor may make because of the fixed tables : the linetype
#CONTINUOUS is named by the layers and entities without an LTYPE entry.
ALLOWED_FIX = "CONTINUOUS"
#The dash and the gap of the linetype HIDDEN in sheet units.
DASH, GAP = 28.6, 14.3
#Two texts overlap when they share more than this part of the text height.
OVERLAP = 0.05


def value_text(value):
    """The text of a dimension: seven significant digits, six decimals at most."""
    if value != 0:
        value = float("%.6e" % value)
        exponent = int(("%.6e" % value).split("e")[1])
        decimals = min(max(6 - exponent, 0), 6)
    else:
        decimals = 6
    text = "%.*f" % (decimals, value)
    if "." in text:
        text = text.rstrip("0")
        text = text[:-1] if text.endswith(".") else text
    return text


def groups(path):
    """The (code, value) pairs of the file, as they stand in it."""
    with open(path, encoding="ascii", errors="replace") as stream:
        lines = [line.strip() for line in stream]
    return [(int(lines[i]), lines[i + 1]) for i in range(0, len(lines) - 1, 2)]


def check_linetype(path, k, failures):
    pairs = groups(path)
    codes = [code for code, _ in pairs]
    if "$LTSCALE" in (value for _, value in pairs):
        failures.append("the header sets $LTSCALE")
    if 48 in codes:
        failures.append("an entity sets its linetype scale")
    for i, (code, value) in enumerate(pairs):
        if code == 2 and value == "HIDDEN" and pairs[i - 1] == (0, "LTYPE"):
            elements = []
            for code, value in pairs[i + 1:]:
                if code == 0:
                    break
                if code == 49:
                    elements.append(float(value))
            wanted = [DASH / k if j % 2 == 0 else -GAP / k for j in range(len(elements))]
            if not elements or any(abs(a - b) > 1e-3 * abs(b) for a, b in zip(elements, wanted)):
                failures.append("HIDDEN pattern %r, wanted dashes %g and gaps %g" % (elements, DASH / k, GAP / k))
            return
    failures.append("no linetype HIDDEN")


def check_texts(msp, k, failures):
    """Every text of the sheet apart from every other, each text of a view's
    dimensions inside that view's frame: a view's dimensions follow its
    outline in the file."""
    view = None
    texts = []
    for entity in msp:
        layer = entity.dxf.layer
        if layer in FRAMES:
            view = layer
        if entity.dxftype() != "TEXT":
            continue
        box = bbox.extents([entity], fast=True)
        texts.append((entity.dxf.text, box, entity.dxf.height))
        if layer == "QUOTE" and view is not None:
            (x0, y0), (x1, y1) = FRAMES[view]
            tolerance = 1e-3 / k
            if (box.extmin.x < x0 / k - tolerance or box.extmax.x > x1 / k + tolerance
                    or box.extmin.y < y0 / k - tolerance or box.extmax.y > y1 / k + tolerance):
                failures.append("text %r of the %s view outside its frame" % (entity.dxf.text, view))
    for i, (text, box, height) in enumerate(texts):
        for other, other_box, other_height in texts[i + 1:]:
            limit = OVERLAP * min(height, other_height)
            across = min(box.extmax.x, other_box.extmax.x) - max(box.extmin.x, other_box.extmin.x)
            up = min(box.extmax.y, other_box.extmax.y) - max(box.extmin.y, other_box.extmin.y)
            if across > limit and up > limit:
                failures.append("texts %r and %r overlap" % (text, other))


def check_ties(msp, failures):
    """Every dimension text stands by a line of the dimensions: its own, or
    the leader of a text stepped to a row of its own."""
    lines = [(e.dxf.start, e.dxf.end) for e in msp.query("LINE[layer=='QUOTE']")]

    def distance(box, start, end):
        nearest = float("inf")
        for i in range(33):
            x = start[0] + (end[0] - start[0]) * i / 32
            y = start[1] + (end[1] - start[1]) * i / 32
            dx = max(box.extmin.x - x, 0, x - box.extmax.x)
            dy = max(box.extmin.y - y, 0, y - box.extmax.y)
            nearest = min(nearest, (dx * dx + dy * dy) ** 0.5)
        return nearest

    for text in msp.query("TEXT[layer=='QUOTE']"):
        box = bbox.extents([text], fast=True)
        if not any(distance(box, start, end) <= 0.5 * text.dxf.height for start, end in lines):
            failures.append("text %r stands by no line of the dimensions" % text.dxf.text)


def points(entity):
    kind = entity.dxftype()
    if kind == "LINE":
        return [entity.dxf.start, entity.dxf.end]
    if kind == "TRACE":
        return [entity.dxf.get(name) for name in ("vtx0", "vtx1", "vtx2", "vtx3")]
    return []


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("file")
    parser.add_argument("--dims", required=True)
    parser.add_argument("--name", default="")
    parser.add_argument("--date", default="")
    args = parser.parse_args()
    failures = []

    try:
        doc = ezdxf.readfile(args.file)
    except (IOError, ezdxf.DXFStructureError) as error:
        print("cannot read %s: %s" % (args.file, error))
        return 1
    auditor = doc.audit()
    for error in auditor.errors:
        failures.append("audit error: %s" % error.message)
    for fix in auditor.fixes:
        if ALLOWED_FIX not in fix.message:
            failures.append("audit fix: %s" % fix.message)

    for block in ("SECTION", "LATERALVIEW", "PLANVIEW"):
        if doc.blocks.get(block) is None:
            failures.append("no block %s" % block)
        elif len(doc.blocks.get(block)) == 0:
            failures.append("block %s is empty" % block)

    msp = doc.modelspace()
    border = [p for e in msp.query("LINE[layer=='MAIN']") for p in points(e)]
    if not border:
        print("no sheet border")
        return 1
    width = max(p[0] for p in border) - min(p[0] for p in border)
    k = 4000.0 / width  # the sheet border is 4000 sheet units wide
    tolerance = 1e-3 / k

    for layer, ((x0, y0), (x1, y1)) in FRAMES.items():
        outline = [p for e in msp.query("*[layer=='%s']" % layer) for p in points(e)]
        if not outline:
            failures.append("nothing on layer %s" % layer)
        for p in outline:
            if not (x0 / k - tolerance <= p[0] <= x1 / k + tolerance and y0 / k - tolerance <= p[1] <= y1 / k + tolerance):
                failures.append("layer %s: point (%g, %g) outside its frame" % (layer, p[0], p[1]))
                break

    check_texts(msp, k, failures)
    check_ties(msp, failures)
    check_linetype(args.file, k, failures)

    shown = [t.dxf.text for t in msp.query("TEXT[layer=='QUOTE']")]
    for text in shown:
        try:
            if float(text) == 0:
                failures.append("dimension text %r of a coincident segment" % text)
        except ValueError:
            failures.append("dimension text %r is not a number" % text)
    for item in args.dims.split(","):
        label, value = item.split("=")
        if value_text(float(value)) not in shown:
            failures.append("dimension %s = %s not shown (texts: %s)" % (label, value, " ".join(shown)))

    title = [t.dxf.text for t in msp.query("TEXT[layer=='MAIN']")]
    for wanted in (args.name, args.date):
        if wanted and not any(wanted in text for text in title):
            failures.append("title block without %r (texts: %r)" % (wanted, title))

    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
