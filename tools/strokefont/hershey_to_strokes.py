#!/usr/bin/env python3
"""One-off conversion of the Hershey Roman Simplex font (rowmans.jhf, from
Debian's hershey-fonts-data) into the editable glyph source
data/strokefont/varno.strokes.

Hershey glyphs are proportional, centred on x = 0, with y growing downward and
the baseline at y = 9. Our cell is 30 units wide with the origin on the
baseline and y growing upward; every glyph body is centred on x = 10 so that
the visible text of n characters spans 30 n - 10 units.

Usage: hershey_to_strokes.py /usr/share/hershey-fonts/rowmans.jhf > varno.strokes
"""
import sys

X_SCALE = 1.5
Y_SCALE = 1.5
BODY_CENTRE = 10
MAX_BODY_WIDTH = 24  # wider glyphs (m, w, W, ...) are narrowed to fit the cell
BASELINE = 9


def records(path):
    """Yields the raw records; a record may continue on following lines."""
    current = ''
    for line in open(path, encoding='ascii').read().split('\n'):
        if not line:
            continue
        if current and len(current) < 8 + 2 * int(current[5:8]):
            current += line
        else:
            if current:
                yield current
            current = line
    if current:
        yield current


def polylines(record):
    count = int(record[5:8])
    body = record[8:8 + 2 * count]
    lines, line = [], []
    for k in range(2, len(body), 2):
        if body[k:k + 2] == ' R':
            if line:
                lines.append(line)
            line = []
        else:
            line.append((ord(body[k]) - ord('R'), ord(body[k + 1]) - ord('R')))
    if line:
        lines.append(line)
    return lines


def fit(lines):
    xs = [x for line in lines for x, _ in line]
    if not xs:
        return []
    centre = (min(xs) + max(xs)) / 2
    width = (max(xs) - min(xs)) * X_SCALE
    narrow = min(1.0, MAX_BODY_WIDTH / width) if width else 1.0
    fitted = []
    for line in lines:
        points = []
        for x, y in line:
            fx = round(BODY_CENTRE + (x - centre) * X_SCALE * narrow)
            fy = round((BASELINE - y) * Y_SCALE)
            if not points or points[-1] != (fx, fy):
                points.append((fx, fy))
        if len(points) == 1:  # a dot shrank to one point: keep it visible
            points.append((points[0][0], points[0][1] + 1))
        fitted.append(points)
    return fitted


# Glyphs drawn by hand in cell units instead of taken from Hershey: the caret
# (Hershey has an arrow there); I and l, which are both a bare stroke there and
# would look alike and like the digit 1; B, with square corners at the stem and
# a narrower upper bowl, so that it does not read as 8 in small sizes.
HAND_DRAWN = {
    'B': [[(1, 0), (1, 32), (12, 32), (15, 31), (17, 29), (17, 21), (15, 18), (12, 17), (1, 17)],
          [(12, 17), (16, 16), (19, 13), (19, 4), (16, 1), (12, 0), (1, 0)]],
    '^': [[(3, 22), (10, 32), (17, 22)]],
    'I': [[(10, 0), (10, 32)], [(5, 32), (15, 32)], [(5, 0), (15, 0)]],
    'l': [[(6, 32), (9, 32), (9, 3), (11, 0), (15, 0)]],
}


def main():
    print('# Stroke font of lomi: one glyph per character code 32 to 126.')
    print('# Cell: 30 units wide, origin on the baseline, y upward.')
    print('# "glyph CODE" starts a glyph; each "line" is a polyline of x,y points')
    print('# whose consecutive points become strokes; "end" closes the glyph.')
    print('# Derived from the Hershey Roman Simplex font: see HERSHEY-LICENCE.')
    print()
    for index, record in enumerate(records(sys.argv[1])):
        code = 32 + index
        if code > 126:
            break
        shown = chr(code)
        print(f'glyph {code}  # {shown}')
        lines = HAND_DRAWN.get(shown) or fit(polylines(record))
        for line in lines:
            print('  line ' + ' '.join(f'{x},{y}' for x, y in line))
        print('end')
        print()


if __name__ == '__main__':
    main()
