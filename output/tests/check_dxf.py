"""Reads a drawing of lomi with ezdxf, as a CAD program would, and checks it.

usage: check_dxf.py FILE --dims B=200,F=20,... [--name NAME] [--date TEXT]

Checks that the file reads without a structure error, that the auditor finds
nothing beyond the linetype CONTINUOUS the layers name without an entry of
its own, that the three view blocks exist, that each view's outline lies
inside its frame on the sheet, that the dimension texts are numbers and show
every dimension given, and that the title block holds the name and the date.
Exit status 0 when all hold, 1 with the failures listed, 77 when ezdxf is
missing.
"""
import argparse
import sys

try:
    import ezdxf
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


def value_text(value):
    text = "%.6f" % value
    text = text.rstrip("0")
    return text[:-1] if text.endswith(".") else text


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

    shown = [t.dxf.text for t in msp.query("TEXT[layer=='QUOTE']")]
    for text in shown:
        try:
            float(text)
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
