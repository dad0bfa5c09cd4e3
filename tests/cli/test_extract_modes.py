#!/usr/bin/env python3
"""fennaway-extract as scripts use it: conventions, the CSV, JSON and report modes, -j.

    test_extract_modes.py BIN_DIR [CORPUS_DIR]

BIN_DIR holds fennaway-extract and the generated Samples folder. Ends with the line
'N passed, N failed'.
"""
import csv
import io
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import traceback

BIN = sys.argv[1]
CORPUS = sys.argv[2] if len(sys.argv) > 2 else ""
EXE = os.path.join(BIN, "fennaway-extract")
SAMPLES = sorted(os.path.join(BIN, "Samples", n) for n in os.listdir(os.path.join(BIN, "Samples")))
GOOD = [p for p in SAMPLES if "damaged" not in p]
DAMAGED = [p for p in SAMPLES if "damaged" in p]


def run(*args):
    p = subprocess.run([EXE, *args], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                       env={**os.environ, "LC_ALL": "C"})
    return p.returncode, p.stdout, p.stderr.decode("utf-8", "replace")


def rows(out):
    """The default row stream as (tag, value) pairs, cells unescaped."""
    def unescape(cell):
        res, i = [], 0
        while i < len(cell):
            if cell[i] == "\\" and i + 1 < len(cell):
                res.append({"\\": "\\", "t": "\t", "r": "\r", "n": "\n"}[cell[i + 1]])
                i += 2
            else:
                res.append(cell[i])
                i += 1
        return "".join(res)
    return [tuple(unescape(c) for c in line.split("\t")) for line in
            out.decode("utf-8").split("\n")[:-1]]


def files_of(row_pairs):
    """{path: [(tag, value)...]} from the default rows, in order."""
    result, current = {}, None
    for tag, value in row_pairs:
        if tag == "FILE":
            current = result.setdefault(value, [])
        else:
            current.append((tag, value))
    return result


def test_conventions():
    cases = [
        (["-h"], 0, "Usage: fennaway-extract"),
        (["--help"], 0, "Usage: fennaway-extract"),
        (["--version"], 0, "fennaway-extract "),
        (GOOD, 0, "FILE\t"),
        (GOOD + DAMAGED, 1, "FILE\t"),
        ([os.path.join(BIN, "no-such.jpg")], 1, "FILE\t"),
        ([], 2, ""),
        (["--bogus", GOOD[0]], 2, ""),
        (["--ini", os.path.join(BIN, "no-such.ini"), GOOD[0]], 2, ""),
        (["--ini", BIN, GOOD[0]], 2, ""),
        (["--csv", "--json", GOOD[0]], 2, ""),
        (["-j", "0", GOOD[0]], 2, ""),
        (["--ext", "jpg", GOOD[0]], 2, ""),
        (["--", "-h"], 1, "FILE\t-h\n"),
    ]
    for args, status, start in cases:
        code, out, err = run(*args)
        assert code == status, (args, code, err)
        assert out.decode().startswith(start), (args, out[:80])
        if status == 2:
            assert out == b"" and err.startswith("fennaway-extract: "), (args, err)
    code, out, err = run(os.path.join(BIN, "Samples"))
    assert code == 1 and "is a folder" in err, err


def csv_records(out):
    records = list(csv.reader(io.StringIO(out.decode("utf-8"), newline="")))
    assert records[0] == ["file", "tag", "value"], records[0]
    got = {}
    for path, tag, value in records[1:]:
        got.setdefault(path, []).append((tag, value))
    return got


def test_csv_matches_rows():
    """Values without line breaks: the CSV holds the rows' named tags; a file that failed
    holds the error that JSON and standard error give."""
    code, out, _ = run(*SAMPLES)
    expected = files_of(rows(out))
    code, out, err = run("--csv", *SAMPLES)
    assert code == 1
    got = csv_records(out)
    assert list(got) == list(expected), (list(got), list(expected))
    errors = {o["file"]: o["error"] for o in
              map(json.loads, run("--json", *SAMPLES)[1].decode("utf-8").splitlines())}
    for path, pairs in expected.items():
        named = [(t[:-1], v) for t, v in pairs if t]
        if named:
            assert got[path] == named, path
        elif errors[path] is not None:
            assert got[path] == [("", errors[path])], (path, got[path])
            assert f"fennaway-extract: {path}: {errors[path]}\n" in err, err
        else:
            message = next((v for t, v in pairs if v), "")
            assert got[path] == [("", message)], (path, got[path])


def line_break_photo(folder, values):
    """A sample photo with `values` ({exiftool tag: text}) written by ExifTool."""
    path = os.path.join(folder, "breaks.jpg")
    with open(GOOD[0], "rb") as src, open(path, "wb") as dst:
        dst.write(src.read())
    subprocess.run(["exiftool", "-q", "-overwrite_original",
                    *[f"-{tag}={text}" for tag, text in values.items()], path], check=True)
    return path


def test_values_with_line_breaks_stay_whole():
    """A value holding CR LF, LF and colons is one tag in CSV and JSON: no forged tag, no
    value cut short. The rows give its further lines whole under an empty Tag cell, as the
    window does, so none poses as a tag."""
    forged = "Holiday\r\nDateTimeOriginal: 1999:01:01 00:00:00"
    quoted = 'a,b "q"\nline2\r\nline3'
    with tempfile.TemporaryDirectory() as d:
        photo = line_break_photo(d, {"ImageDescription": forged, "Make": quoted})
        truth = json.loads(subprocess.run(["exiftool", "-j", "-DateTimeOriginal", photo],
                                          stdout=subprocess.PIPE, check=True).stdout)[0]
        code, out, _ = run("--json", photo)
        tags = json.loads(out)["tags"]
        code, out, _ = run("--csv", photo)
        assert [(t["tag"], t["value"]) for t in tags] == csv_records(out)[photo]
        values = {}
        for t in tags:
            values.setdefault(t["tag"], []).append(t["value"])
        assert values["ImageDescription"] == [forged], values
        assert values["Make"] == [quoted], values
        assert values["DateTimeOriginal"] == [truth["DateTimeOriginal"]], values
        code, out, _ = run(photo)
        shown = rows(out)
        assert ("", "DateTimeOriginal: 1999:01:01 00:00:00") in shown  # the window's rule
        assert ("DateTimeOriginal:", "1999:01:01 00:00:00") not in shown, shown


def test_csv_lines_end_in_cr_lf():
    """Every LF outside a quoted field follows a CR, over the samples, the corpus and values
    that hold line breaks of their own."""
    files = list(SAMPLES)
    if os.path.isdir(CORPUS):
        files += sorted(os.path.join(CORPUS, n) for n in os.listdir(CORPUS))
    with tempfile.TemporaryDirectory() as d:
        files.append(line_break_photo(d, {"ImageDescription": "a\nb\r\nc\rd", "Make": "\n"}))
        out = run("--csv", *files)[1]
    quoted = False
    for i, byte in enumerate(out):
        if byte == ord('"'):
            quoted = not quoted
        elif byte == ord("\n") and not quoted:
            assert i > 0 and out[i - 1] == ord("\r"), out[max(0, i - 60):i + 1]
    assert not quoted and out.endswith(b"\r\n")


def test_json_lines():
    code, out, _ = run(*SAMPLES)
    expected = files_of(rows(out))
    code, out, _ = run("--json", *SAMPLES)
    objects = [json.loads(line) for line in out.decode("utf-8").splitlines()]
    assert [o["file"] for o in objects] == list(expected)
    states = {o["state"] for o in objects}
    assert states == {"Parsed", "NotExif", "Failed"}, states
    for o in objects:
        assert set(o) == {"file", "state", "tags", "error"}
        named = [(t[:-1], v) for t, v in expected[o["file"]] if t]
        assert [(t["tag"], t["value"]) for t in o["tags"]] == named
        assert (o["error"] is None) == (o["state"] != "Failed"), o
    damaged = [o for o in objects if "damaged" in o["file"]]
    assert damaged and all(o["error"].startswith("Data lies outside") for o in damaged), damaged


def test_json_paths_not_utf8():
    with tempfile.TemporaryDirectory() as d:
        name = os.path.join(d.encode(), b"caf\xe9\n.jpg")
        with open(name, "wb") as f:
            f.write(b"x" * 100)
        p = subprocess.run([EXE.encode(), b"--json", name], stdout=subprocess.PIPE)
        obj = json.loads(p.stdout.decode("utf-8"))  # strict: fails on invalid UTF-8
        assert obj["file"].endswith("caf\ufffd\n.jpg"), obj["file"]
        assert bytes.fromhex(obj["file_hex"]) == name, obj
        assert obj["state"] == "NotExif"


def test_report_is_padded():
    code, out, _ = run("--report", *SAMPLES)
    lines = out.decode("utf-8").split("\r\n")
    assert lines[-1] == "" and all(line.endswith("\t") for line in lines[:-1])
    cells = [line[:-1].split("\t") for line in lines[:-1]]
    assert cells[0][0].rstrip() == "Tag" and cells[0][1].rstrip() == "Value"
    for column in (0, 1):
        assert len({len(c[column]) for c in cells}) == 1, column  # every cell padded alike
    body = [(c[0].rstrip(), c[1].rstrip()) for c in cells[1:]]
    code, out, _ = run(*SAMPLES)
    assert body == [(t.rstrip(), v.rstrip()) for t, v in rows(out)]


def test_threads_give_identical_output():
    files = SAMPLES * 20
    if os.path.isdir(CORPUS):
        files += sorted(os.path.join(CORPUS, n) for n in os.listdir(CORPUS))
    for mode in ([], ["--csv"], ["--json"], ["--report"]):
        one = run(*mode, "-j", "1", *files)
        for jobs in ("2", "7"):
            assert run(*mode, "-j", jobs, *files) == one, (mode, jobs)


def test_readme_parallel_recipe():
    """The README's recipe for an archive, run here without --sshlogin, reads the same files
    as one -r over the whole archive, the photos in its top folder included."""
    readme = open(os.path.join(os.path.dirname(__file__), "..", "..", "README.md")).read()
    section = readme[readme.index("#### An archive larger than one machine"):]
    start = section.index("```sh\n") + 6
    recipe = section[start:section.index("\n```", start)]
    with tempfile.TemporaryDirectory() as d:
        archive = os.path.join(d, "my archive")
        for folder in ("", "sub", "sub/deeper", "two words", ".Trash-1000"):
            os.makedirs(os.path.join(archive, folder), exist_ok=True)
        for i, name in enumerate(["a.jpg", "B.JPG", "~lock.jpg", ".hidden.jpg", "notes.txt",
                                  "sub/c.jpg", "sub/deeper/d.jpg", "two words/e.jpg",
                                  ".Trash-1000/f.jpg"]):
            shutil.copy(GOOD[i % len(GOOD)], os.path.join(archive, name))
        script = recipe.replace("/archive", "'" + archive + "'")
        script = re.sub(r"--sshlogin \S+ ", "", script)
        script = script.replace("> archive.jsonl", "> " + os.path.join(d, "out.jsonl"))
        assert "--sshlogin" not in script and archive in script, script
        env = {**os.environ, "LC_ALL": "C", "PATH": os.path.abspath(BIN) + os.pathsep + os.environ["PATH"]}
        p = subprocess.run(["bash", "-euo", "pipefail", "-c", script], env=env, cwd=d,
                           stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        assert p.returncode == 0, p.stderr.decode()
        got = open(os.path.join(d, "out.jsonl"), "rb").read().splitlines()
        code, out, err = run("--json", "-r", "--ext", "jpg", archive)
        assert code == 0, err
        expected = out.splitlines()
        files = sorted(os.path.relpath(json.loads(line)["file"], archive) for line in got)
        assert files == ["B.JPG", "a.jpg", "sub/c.jpg", "sub/deeper/d.jpg", "two words/e.jpg"], files
        assert sorted(got) == sorted(expected)


def test_full_exif_reads_what_exiftool_reads():
    """With --full-exif every corpus photo in which ExifTool finds IFD0 gives its IFD0 rows,
    and its Exif rows where ExifTool finds those; no photo loses a row it had without it."""
    if not os.path.isdir(CORPUS):
        print(f"     skipped: no corpus at {CORPUS!r}")
        return
    photos = sorted(os.path.join(CORPUS, n) for n in os.listdir(CORPUS))
    found = json.loads(subprocess.run(["exiftool", "-j", "-G1", "-IFD0:all", "-ExifIFD:all",
                                       *photos], stdout=subprocess.PIPE).stdout)
    window = {o["file"]: o for o in
              map(json.loads, run("--json", *photos)[1].decode("utf-8").splitlines())}
    whole = {o["file"]: o for o in
             map(json.loads, run("--json", "--full-exif", *photos)[1].decode("utf-8").splitlines())}
    with_ifd0 = 0
    for o in found:
        path = o["SourceFile"]
        if window[path]["state"] == "Parsed":  # the same tags; a value cut at 4096 bytes grows
            pairs = list(zip(window[path]["tags"], whole[path]["tags"]))
            assert len(pairs) == len(whole[path]["tags"]) == len(window[path]["tags"]), path
            assert all(a["tag"] == b["tag"] and b["value"].startswith(a["value"])
                       for a, b in pairs), path
        if not any(k.startswith("IFD0:") for k in o):
            continue
        with_ifd0 += 1
        tags = [t["tag"] for t in whole[path]["tags"]]
        assert whole[path]["state"] == "Parsed" and tags, (path, whole[path]["error"])
        if any(k.startswith("ExifIFD:") for k in o):
            assert "ExifOffset" in tags and tags[-1] != "ExifOffset", (path, tags)
    assert with_ifd0 > 0


def main():
    passed = failed = 0
    tests = [(n, f) for n, f in sorted(globals().items()) if n.startswith("test_")]
    for name, test in tests:
        try:
            test()
            passed += 1
            print(f"ok   {name}")
        except Exception:  # noqa: BLE001 - report every failure and go on
            failed += 1
            print(f"FAIL {name}")
            traceback.print_exc()
    print(f"{passed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
