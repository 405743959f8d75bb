"""The --csv tables of lomi-section, lomi-catalogue and lomi-size, read with
Python's csv module and checked cell by cell against the JSON the same
command prints; where LibreOffice is installed, also converted by it.

    csv_test.py LOMI_SECTION LOMI_CATALOGUE LOMI_SIZE DELIVERED_VARNO_DIR
"""

import csv
import io
import json
import math
import os
import shutil
import subprocess
import sys
import tempfile

section_program, catalogue_program, size_program, delivered = sys.argv[1:5]

DIMENSIONS = ["B", "F", "C", "S", "H", "T", "L", "W", "X", "Z", "a"]
PROPERTIES = ["A", "Ix", "Iy", "Ixy", "Wu", "Wv", "ix", "iy", "Wplx", "Wply", "It", "alpha", "p", "H",
              "Iu", "Iv", "iu", "iv", "xcT", "ycT", "XcT", "YcT", "Xg", "Yg", "Ob", "Sl", "Sp"]
CLASSES = ["N", "Mu", "Mv"]
MEMBER_CONSTANTS = ["Iw", "It_thin", "zj_u", "zj_v", "u0", "v0", "i0_squared", "z_top", "z_bottom"]

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def run(arguments, stdin="", expected_status=0):
    result = subprocess.run(arguments, input=stdin.encode(), capture_output=True, env=environment)
    check(result.returncode == expected_status,
          f"{' '.join(arguments)}: status {result.returncode}, not {expected_status}: {result.stderr.decode()}")
    return result.stdout, result.stderr.decode()


def read_json_lines(data):
    # Numbers kept as the text the command wrote, to compare digit by digit.
    return [json.loads(line, parse_float=str, parse_int=str) for line in data.decode().splitlines()]


def read_table(data, what):
    check(data.endswith(b"\r\n"), f"{what}: the table does not end in CRLF")
    check(data.count(b"\n") == data.count(b"\r\n"), f"{what}: a line ends without CR")
    rows = list(csv.reader(io.StringIO(data.decode(), newline="")))
    check(len(rows) >= 1, f"{what}: no header")
    return rows[0], rows[1:]


def check_table(data, objects, leading, classified, what, member=False):
    """The header, the cell counts and every cell against the JSON objects."""
    header, rows = read_table(data, what)
    members = MEMBER_CONSTANTS if member else []
    expected = ([leading] if leading else []) + ["type"] + DIMENSIONS + PROPERTIES + members + \
        (CLASSES if classified else [])
    check(header == expected, f"{what}: header {header}")
    check(len(rows) == len(objects), f"{what}: {len(rows)} rows for {len(objects)} JSON objects")
    for number, (row, item) in enumerate(zip(rows, objects), 1):
        check(len(row) == len(header), f"{what}: row {number} has {len(row)} cells, the header {len(header)}")
        if len(row) != len(header):
            continue
        cells = dict(zip(header[:len(header) - len(PROPERTIES) - len(members) - (3 if classified else 0)], row))
        if leading:
            check(row[0] == str(item[leading]), f"{what}: row {number}: {leading} {row[0]!r}, JSON {item[leading]!r}")
        check(cells["type"] == item["type"], f"{what}: row {number}: type {cells['type']}")
        for label in DIMENSIONS:
            check(cells[label] == item["dimensions"].get(label, ""),
                  f"{what}: row {number}: {label} {cells[label]!r}, JSON {item['dimensions'].get(label)!r}")
        first = header.index("A")
        for i, name in enumerate(PROPERTIES):
            check(row[first + i] == item["properties"][name],
                  f"{what}: row {number}: {name} {row[first + i]!r}, JSON {item['properties'][name]!r}")
        for i, name in enumerate(members):
            check(row[first + len(PROPERTIES) + i] == item["member_constants"][name],
                  f"{what}: row {number}: {name} {row[first + len(PROPERTIES) + i]!r}, "
                  f"JSON {item['member_constants'][name]!r}")
        if classified:
            for i, action in enumerate(CLASSES):
                check(row[len(header) - 3 + i] == item["classification"][action]["section"],
                      f"{what}: row {number}: class of {action}")
    return header, rows


def check_libreoffice(data, what):
    """Calc opens the table as columns: converted back to CSV it has the same
    rows, cells and names, and the same numbers."""
    soffice = shutil.which("soffice")
    if soffice is None:
        print(f"{what}: soffice not installed, LibreOffice conversion skipped")
        return
    folder = tempfile.mkdtemp(dir=scratch)
    source = os.path.join(folder, "table.csv")
    with open(source, "wb") as file:
        file.write(data)
    out = os.path.join(folder, "out")
    subprocess.run([soffice, f"-env:UserInstallation=file://{folder}/profile", "--headless",
                    "--infilter=CSV:44,34,76,1", "--convert-to", "csv:Text - txt - csv (StarCalc):44,34,76",
                    "--outdir", out, source], capture_output=True, timeout=300, env=environment)
    converted = os.path.join(out, "table.csv")
    check(os.path.exists(converted), f"{what}: soffice did not convert the table")
    if not os.path.exists(converted):
        return
    with open(converted, newline="", encoding="utf-8") as file:
        calc_rows = list(csv.reader(file))
    ours = list(csv.reader(io.StringIO(data.decode(), newline="")))
    check(len(calc_rows) == len(ours), f"{what}: Calc read {len(calc_rows)} rows, not {len(ours)}")
    for mine, theirs in zip(ours, calc_rows):
        check(len(theirs) == len(mine), f"{what}: Calc read {len(theirs)} cells, not {len(mine)}: {theirs}")
        for a, b in zip(mine, theirs):
            try:
                same = math.isclose(float(a), float(b), rel_tol=1e-9, abs_tol=1e-30)
            except ValueError:
                same = a == b
            check(same, f"{what}: Calc read {b!r} for {a!r}")


scratch = tempfile.mkdtemp(prefix="lomi-csv-test.")
try:
    drive = os.path.join(scratch, "drive")
    shutil.copytree(delivered, os.path.join(drive, "varno"))
    environment = dict(os.environ, LOMI_DRIVE=drive, HOME=scratch)

    # A batch with a bad line and a line the rules do not classify: neither
    # gives a row, both are reported as with JSON.
    batch = ("4 B=150 F=15 C=180 S=10 H=100 T=10\n"
             "2 B=150 F=15 H=100 T=30\n"
             "\n"
             "3 B=150 F=15 H=100 T=10 W=20\n"
             "7 B=900 F=60 S=40 H=1500 T=50\r\n"
             "1 B=100 F=10 H=100 T=10 sl=7\n"
             "2 B=200 F=20 H=300 T=12")
    for fy in ([], ["--fy", "355"]):
        what = "lomi-section --batch --csv " + " ".join(fy)
        as_json, json_errors = run([section_program, "--batch"] + fy, batch, expected_status=2)
        as_csv, csv_errors = run([section_program, "--batch", "--csv", "--jobs", "3"] + fy, batch,
                                 expected_status=2)
        check(csv_errors == json_errors, f"{what}: errors {csv_errors!r}, with JSON {json_errors!r}")
        check(("line 4: " in csv_errors) == bool(fy) and "line 2: " in csv_errors, f"{what}: errors {csv_errors!r}")
        header, rows = check_table(as_csv, read_json_lines(as_json), None, bool(fy), what)
        check(len(rows) == (4 if fy else 5), f"{what}: {len(rows)} rows")
        check(header.count("H") == 2 and header.index("H") < header.index("A") < len(header) - 1 - header[::-1].index("H"),
              f"{what}: H is not first the web height, then the overall height")
        if not fy:
            check_libreoffice(as_csv, what)

    # One profile from the command line: the header and one row.
    one = [section_program, "5", "B=100", "F=10", "H=200", "T=8", "--fy", "275"]
    check_table(run(one + ["--csv"])[0], read_json_lines(run(one)[0]), None, True, "lomi-section --csv")
    # The member constants after the properties, before the classes.
    member = one + ["--member-constants"]
    check_table(run(member + ["--csv"])[0], read_json_lines(run(member)[0]), None, True,
                "lomi-section --csv --member-constants", member=True)

    # The catalogue, with names a spreadsheet must not split.
    run([catalogue_program, "rebuild"])
    run([catalogue_program, "add", "--batch"],
        "HE_200 4 B=200 F=15 C=180 S=9 H=200 T=15\n"
        "BOX 7 B=300 F=20 S=20 H=400 T=20\n"
        "ÄNGLE 1 B=120 F=12 H=120 T=12\n")
    run([catalogue_program, "add", "L, 100", "1", "B=100", "F=10", "H=100", "T=10"])
    run([catalogue_program, "add", 'T "200"', "2", "B=200", "F=20", "H=300", "T=12"])
    for arguments in (["list"], ["search", "--min", "A=2000", "--max", "Iu=1e9"], ["search", "--name", "L,"]):
        what = "lomi-catalogue " + " ".join(arguments) + " --csv"
        objects = read_json_lines(run([catalogue_program] + arguments)[0])
        check(len(objects) > 0, f"{what}: the JSON lists nothing")
        _, rows = check_table(run([catalogue_program] + arguments + ["--csv"])[0], objects, "name", False, what)
        if arguments == ["list"]:
            check(sorted(row[0] for row in rows) == sorted(["HE_200", "BOX", "ÄNGLE", "L, 100", 'T "200"']),
                  f"{what}: names {[row[0] for row in rows]}")
            check_libreoffice(run([catalogue_program, "list", "--csv"])[0], what)
    # The option may come anywhere among the search's.
    check(run([catalogue_program, "search", "--csv", "--name", "BOX"])[0].count(b"\r\n") == 2,
          "lomi-catalogue search --csv --name BOX: not the header and one row")
    empty_header, empty_rows = read_table(run([catalogue_program, "search", "--name", "NONE", "--csv"])[0],
                                          "an empty search")
    check(empty_header[0] == "name" and empty_rows == [], "an empty search: not the header alone")

    # lomi-size: the rank first.
    size = [size_program, "4", "B=150:300:50", "C=150:300:50", "H=300:800:50", "--min", "Wplx=1.5e6",
            "--fy", "355", "--class", "Mu=2", "--top", "3", "--jobs", "2"]
    check_table(run(size + ["--csv"])[0], read_json_lines(run(size)[0]), "rank", True, "lomi-size --csv")
finally:
    shutil.rmtree(scratch, ignore_errors=True)

for failure in failures:
    print("FAIL:", failure, file=sys.stderr)
if not failures:
    print("csv: every check passed")
sys.exit(1 if failures else 0)
