#!/usr/bin/env python3
"""The playground in a real browser (headless Chromium driven by Selenium).

    browser_test.py --site build-web/site --zarb build/zarb --extmin build/extmin [--artefacts DIR]

The page's runs are compared with the native programs byte for byte; the
panes are read back from the page's DOM.  Exits 77 and says why when
Chromium, its driver or Selenium is missing.  The figures of the page's
speed and size are printed as measurements; they do not decide the result.
"""
import argparse
import base64
import functools
import http.server
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time

SKIPPED = 77
CHROMIUM = "/usr/bin/chromium"
CHROMEDRIVER = "/usr/bin/chromedriver"

results = []  # (name, ok, detail)
figures = []  # (what, value, goal)


def check(name, ok, detail=""):
    results.append((name, ok, detail))
    print(("ok   - " if ok else "FAIL - ") + name + ("" if ok or not detail else "\n       " + detail.replace("\n", "\n       ")))
    sys.stdout.flush()


def skip(reason):
    print("browser test skipped: " + reason)
    sys.exit(SKIPPED)


# --- the reference: the native programs in a fresh directory ---------------

def native_run(zarb, extmin_dir, files, args):
    with tempfile.TemporaryDirectory(prefix="zarb-web-ref-") as d:
        for name, data in files.items():
            with open(os.path.join(d, name), "wb") as f:
                f.write(data)
        env = {"PATH": extmin_dir + ":/usr/bin:/bin", "LC_ALL": "C"}
        p = subprocess.run([zarb] + args, cwd=d, env=env, stdin=subprocess.DEVNULL,
                           stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60)
        written = {}
        for name in sorted(os.listdir(d)):
            path = os.path.join(d, name)
            if os.path.isfile(path):
                with open(path, "rb") as f:
                    data = f.read()
                if files.get(name) != data:
                    written[name] = data
        return {"stdout": p.stdout, "stderr": p.stderr, "status": p.returncode, "files": written}


# --- the page -----------------------------------------------------------------

class Server:
    """A static file server for the site on a free loopback port."""

    def __init__(self, site):
        handler = functools.partial(QuietHandler, directory=site)
        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.url = "http://127.0.0.1:%d/" % self.httpd.server_address[1]
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, ".wasm": "application/wasm",
                      ".js": "text/javascript"}

    def log_message(self, *args):
        pass


LAST_RUN_JS = """
const m = zarbPage.last;
const b64 = (u) => { let s = ''; for (const x of u) s += String.fromCharCode(x); return btoa(s); };
const files = {};
for (const [k, v] of Object.entries(m.files)) files[k] = b64(v);
return {stdout: b64(m.stdout), stderr: b64(m.stderr), status: m.status, failure: m.failure,
        files: files, ms: m.ms, pageMs: m.pageMs};
"""


class Page:
    def __init__(self, driver, url):
        from selenium.webdriver.common.by import By
        from selenium.webdriver.support.ui import WebDriverWait
        self.d = driver
        self.By = By
        self.Wait = WebDriverWait
        driver.get(url)
        self.wait(lambda: self.js("return zarbPage.interactiveAt !== null"), 20)
        self.ready_ms = self.js("return zarbPage.interactiveAt")

    def js(self, script, *args):
        return self.d.execute_script(script, *args)

    def wait(self, cond, timeout=30):
        self.Wait(self.d, timeout, poll_frequency=0.01).until(lambda _d: cond())

    def el(self, id_):
        return self.d.find_element(self.By.ID, id_)

    def state(self):
        return self.js("return document.getElementById('status').dataset.state")

    def set_field(self, id_, text):
        self.js("document.getElementById(arguments[0]).value = arguments[1]", id_, text)

    def set_source(self, name, text, cmdline):
        self.js("const v = zarbPage.editor; v.dispatch({changes: {from: 0, to: v.state.doc.length, insert: arguments[0]}})",
                text)
        self.set_field("srcname", name)
        self.set_field("cmdline", cmdline)

    def choose_example(self, name, text):
        from selenium.webdriver.support.ui import Select
        Select(self.el("examples")).select_by_value(name)
        self.wait(lambda: self.js("return zarbPage.editor.state.doc.toString()") == text
                  and self.js("return document.getElementById('srcname').value") == name, 10)

    def add_data_file(self, name, data):
        """Adds a data file through the page's file chooser, as a user picks one."""
        with tempfile.TemporaryDirectory(prefix="zarb-web-upload-") as d:
            path = os.path.join(d, name)
            with open(path, "wb") as f:
                f.write(data)
            self.el("upload").send_keys(path)
            self.wait(lambda: self.js("return arguments[0] in zarbPage.dataFiles", name), 10)

    def run(self, timeout=60):
        self.wait(lambda: self.js("return zarbPage.ready && !zarbPage.running"), 20)
        self.el("run").click()
        self.wait(lambda: self.state() in ("done", "stopped"), timeout)
        r = self.js(LAST_RUN_JS)
        for k in ("stdout", "stderr"):
            r[k] = base64.b64decode(r[k])
        r["files"] = {k: base64.b64decode(v) for k, v in r["files"].items()}
        return r


def same_run(page_run, ref):
    """None when the page printed and wrote what the native run did, else why not."""
    for k in ("stdout", "stderr", "status"):
        if page_run[k] != ref[k]:
            return "%s differs:\npage:   %r\nnative: %r" % (k, page_run[k][:400] if k != "status" else page_run[k],
                                                         ref[k][:400] if k != "status" else ref[k])
    if page_run["files"] != ref["files"]:
        return "written files differ: page %s, native %s" % (sorted(page_run["files"]), sorted(ref["files"]))
    return None


def cmdline_args(line):
    import shlex
    return shlex.split(line)


# --- the checks ---------------------------------------------------------------

def check_examples(page, opts, examples_dir):
    second_runs = []
    for name in sorted(os.listdir(examples_dir)):
        if not name.endswith(".src"):
            continue
        with open(os.path.join(examples_dir, name), "rb") as f:
            text = f.read()
        page.choose_example(name, text.decode())
        cmdline = page.js("return document.getElementById('cmdline').value")
        got = page.run()
        ref = native_run(opts.zarb, opts.extmin_dir, {name: text}, cmdline_args(cmdline))
        why = same_run(got, ref)
        check("example %s (zarb %s): standard output, standard error, status and written files as native"
              % (name, cmdline), why is None, why or "")
        again = page.run()
        check("example %s: a second run prints the same" % name, same_run(again, ref) is None)
        second_runs.append((name, got["pageMs"]))
        second_runs.append((name, again["pageMs"]))
    return second_runs


def printsim_values(stdout, group):
    return [int(m.group(1)) for m in re.finditer(r"^s\(%s\) = \S+ \S+ @(\d+)$" % re.escape(group),
                                                 stdout.decode(), re.M)]


def collapse(values):
    out = []
    for v in values:
        if not out or out[-1] != v:
            out.append(v)
    return out


def check_waveform(page, opts, examples_dir, artefacts):
    with open(os.path.join(examples_dir, "traffic.src"), "rb") as f:
        text = f.read()
    page.choose_example("traffic.src", text.decode())
    page.set_field("cmdline", "traffic.src --vcd traffic.vcd")
    got = page.run()
    ref = native_run(opts.zarb, opts.extmin_dir, {"traffic.src": text}, ["traffic.src", "--vcd", "traffic.vcd"])
    check("traffic --vcd: the run writes the same traffic.vcd as native",
          got["files"].get("traffic.vcd") == ref["files"].get("traffic.vcd") is not None)
    link = page.d.find_elements(page.By.CSS_SELECTOR, "#files a")
    fetched = page.d.execute_async_script("""const done = arguments[arguments.length - 1];
        fetch(arguments[0]).then(r => r.arrayBuffer()).then(b => {
            let s = ''; for (const x of new Uint8Array(b)) s += String.fromCharCode(x); done(btoa(s)); });""",
                                          link[0].get_attribute("href")) if len(link) == 1 else None
    check("the file list offers traffic.vcd for download, with the bytes the run wrote",
          len(link) == 1 and link[0].get_attribute("download") == "traffic.vcd"
          and base64.b64decode(fetched) == ref["files"]["traffic.vcd"], "links %s" % [a.text for a in link])
    vcd = ref["files"]["traffic.vcd"].decode()
    # a vector's range, apart or written onto its name, is not part of the signal's name
    signals = [re.sub(r"\[\d+:\d+\]$", "", name)
               for name in re.findall(r"^\$var \S+ \d+ \S+ (\S+)(?: \[\d+:\d+\])? \$end", vcd, re.M)]
    rows = page.js("return [...document.querySelectorAll('#waves g.row')].map(g => g.dataset.name)")
    missing = [s for s in signals if s not in rows]
    check("traffic --vcd: the waveform pane has a row for every signal of the dump (%d)" % len(signals),
          bool(signals) and not missing, "missing: %s; rows: %s" % (missing, rows))
    bus = page.js("""return [...document.querySelectorAll('#waves g.row.bus')]
                     .filter(g => g.dataset.name === 'st')
                     .map(g => [...g.querySelectorAll('text.value')].map(t => t.textContent))""")
    shown = collapse([int(v) if v.isdigit() else v for v in bus[0]]) if len(bus) == 1 else None
    printed = collapse([0] + printsim_values(ref["stdout"], "st"))
    check("traffic --vcd: the state bus st reads %s, as printsim prints it" % printed,
          shown == printed and shown[:4] == [0, 1, 2, 3], "bus rows %s" % bus)
    # The time axis covers every step of the dump.
    last_time = max(int(t) for t in re.findall(r"^#(\d+)$", vcd, re.M))
    ticks = page.js("return [...document.querySelectorAll('#waves .axis text')].map(t => Number(t.textContent))")
    check("traffic --vcd: the time axis runs from 0 past the last change (%d)" % last_time,
          ticks and ticks[0] == 0 and max(ticks) >= last_time, "ticks %s" % ticks)
    before = page.js("return document.querySelector('#waves svg').getAttribute('width')")
    page.el("zoomin").click()
    after = page.js("return document.querySelector('#waves svg').getAttribute('width')")
    check("waveform zoom: + widens the drawing", float(after) > float(before), "%s -> %s" % (before, after))
    page.el("zoomfit").click()
    # the picture shows the design's code rather than its opening comment
    page.js("""const v = zarbPage.editor, doc = v.state.doc;
               let n = 1; while (n < doc.lines && !/^inp /.test(doc.line(n).text)) ++n;
               v.dispatch({effects: v.constructor.scrollIntoView(doc.line(n).from, {y: 'start'})});""")
    time.sleep(0.2)
    os.makedirs(artefacts, exist_ok=True)
    shot = os.path.join(artefacts, "playground.png")
    page.d.save_screenshot(shot)
    print("       screenshot: " + shot)


def check_written_equations(page, opts, examples_dir):
    with open(os.path.join(examples_dir, "eqn_file.src"), "rb") as f:
        text = f.read()
    page.choose_example("eqn_file.src", text.decode())
    got = page.run()
    eqn = got["files"].get("eqn_file.eqn", b"").decode()
    names = re.findall(r"^(\S+) = ", eqn, re.M)
    maps = page.js("""return [...document.querySelectorAll('#kmaps figure.kmap')]
                      .map(f => [f.dataset.source, f.dataset.name, f.dataset.vars])""")
    check("equations written to a file (eqn_file.eqn: %s) get their Karnaugh maps too" % " ".join(names),
          bool(names) and maps == [["eqn_file.eqn", n, "cin b a"] for n in names], "maps %s" % maps)


ERROR_DESIGN = b"""inp a;
out b;
b = a & c;
int x
x = 3;
#define M a & zz
b = M;
\tb = a & \t q;
end;
"""


def check_diagnostics(page, opts):
    page.set_source("broken.src", ERROR_DESIGN.decode(), "broken.src")
    got = page.run()
    ref = native_run(opts.zarb, opts.extmin_dir, {"broken.src": ERROR_DESIGN}, ["broken.src"])
    check("a design with errors prints what native prints", same_run(got, ref) is None, same_run(got, ref) or "")
    # Every place the native output names, read here on its own.
    places = []
    for line in ref["stdout"].decode().splitlines():
        m = re.search(r"line:\s*(\d+)\s+col:\s*(\d+)", line)
        if m:
            places.append((int(m.group(1)), int(m.group(2))))
    links = page.d.find_elements(page.By.CSS_SELECTOR, "#output a.diag")
    check("every diagnostic of the output is a link (%d places)" % len(places), len(links) == len(places),
          "links: %s" % [a.text for a in links])
    source_lines = ERROR_DESIGN.decode().split("\n")
    for link, (line, col) in zip(reversed(links), reversed(places)):
        # zarb counts a tab up to the next multiple of 8: the character meant
        # is the one whose expanded start is that column
        text = source_lines[line - 1]
        char = next(i for i in range(len(text) + 1) if len(text[:i].expandtabs(8)) >= col - 1) + 1
        link.click()
        at = page.js("return zarbPage.cursor()")
        check("clicking '%s' puts the cursor on line %d, character %d" % (link.text.strip(), line, char),
              (at["line"], at["col"]) == (line, char), "cursor at %s" % at)


DC_DESIGN = b"""/* d is 0 to 15; f is given on some codes only */
inp d[4];
out f;
.switch (d) {
    case 1, 3, 7, 11, 15: f = 1;
    case 0, 2, 5: f = 0;
}
print(f);
extmin(f);
print(f);
end;
"""
DC_ON = {1, 3, 7, 11, 15}
DC_OFF = {0, 2, 5}


def term_points(term, names):
    """The points (bits in the order of names, first most significant) of a product term."""
    lits = {}
    for lit in term.split("&"):
        lit = lit.strip()
        lits[lit.lstrip("!")] = 0 if lit.startswith("!") else 1
    pts = set()
    for p in range(1 << len(names)):
        if all((p >> (len(names) - 1 - names.index(v))) & 1 == val for v, val in lits.items()):
            pts.add(p)
    return pts


def printed_terms(stdout, name, nth):
    eqs = re.findall(r"^%s = ([^;]*);" % re.escape(name), stdout, re.M)
    return [t.strip() for t in eqs[nth].replace("\n", " ").split("|")]


def check_extmin_and_kmap(page, opts, artefacts):
    page.set_source("dc.src", DC_DESIGN.decode(), "dc.src")
    got = page.run()
    ref = native_run(opts.zarb, opts.extmin_dir, {"dc.src": DC_DESIGN}, ["dc.src"])
    check("extmin(f) in the page gives the equations of the native run with extmin on PATH",
          same_run(got, ref) is None and b"calling program extmin" in got["stderr"], same_run(got, ref) or "")
    maps = page.js("""return [...document.querySelectorAll('#kmaps figure.kmap[data-source=""]')].map(f => ({
        name: f.dataset.name, vars: f.dataset.vars.split(' '),
        cells: [...f.querySelectorAll('g.cell')].map(g => [Number(g.dataset.row), Number(g.dataset.col),
                                                           Number(g.dataset.point), g.dataset.mark]),
        groups: [...f.querySelectorAll('g.group')].map(g =>
            [...g.querySelectorAll('rect.piece')].flatMap(r => r.dataset.cells.split(' ').map(Number)))}))""")
    check("two Karnaugh maps of f, over d[3] d[2] d[1] d[0]",
          len(maps) == 2 and all(m["name"] == "f" and m["vars"] == ["d[3]", "d[2]", "d[1]", "d[0]"] for m in maps),
          repr([(m["name"], m["vars"]) for m in maps]))
    if len(maps) != 2:
        return
    names = maps[0]["vars"]
    first = maps[0]
    expect = {p: "1" if p in DC_ON else "0" if p in DC_OFF else "-" for p in range(16)}
    marks = {p: mark for _r, _c, p, mark in first["cells"]}
    check("the map marks each cell as the truth table says (1, 0, don't-care)",
          len(first["cells"]) == 16 and marks == expect, "marks %s" % marks)
    grid = {(r, c): p for r, c, p, _m in first["cells"]}
    adjacent_ok = all(bin(grid[(r, c)] ^ grid[(r, (c + 1) % 4)]).count("1") == 1 and
                      bin(grid[(r, c)] ^ grid[((r + 1) % 4, c)]).count("1") == 1
                      for r in range(4) for c in range(4))
    check("rows and columns are Gray-coded: neighbours (also round the edge) differ in one variable",
          adjacent_ok and sorted(grid.values()) == list(range(16)))
    for which, m in ((0, first), (1, maps[1])):
        terms = printed_terms(ref["stdout"].decode(), "1(f)", which)
        want = [term_points(t, names) for t in terms]
        drawn = [set(g) for g in m["groups"]]
        check("map %d: one group per printed product term, each covering exactly its cells (%s)"
              % (which + 1, " | ".join(terms)),
              drawn == want and all(len(g) == len(set(g)) for g in m["groups"]),
              "drawn %s, terms %s" % (drawn, want))
    wraps = page.js("""return [...document.querySelectorAll('#kmaps figure.kmap')][1]
                        .querySelectorAll('g.group')[0].querySelectorAll('rect.piece').length""")
    check("a group across the map's edge (d[0] & !d[2]) is drawn as two open pieces", wraps == 2, "pieces %s" % wraps)
    os.makedirs(artefacts, exist_ok=True)
    page.d.save_screenshot(os.path.join(artefacts, "kmaps.png"))


LOOP_DESIGN = b"""int i;
i = 0;
while (1) {
    i = i + 1;
}
end;
"""


def check_stop(page, opts, examples_dir):
    page.set_source("loop.src", LOOP_DESIGN.decode(), "loop.src")
    page.wait(lambda: page.js("return zarbPage.ready && !zarbPage.running"), 20)
    page.el("run").click()
    time.sleep(0.5)
    check("an endless while loop is still running after half a second", page.state() == "running", page.state())
    t0 = time.monotonic()
    page.el("stop").click()
    page.wait(lambda: page.state() == "stopped", 5)
    page.wait(lambda: page.js("return zarbPage.ready"), 5)
    stopped = time.monotonic() - t0
    check("Stop ends it and the page can run again within a second (%.0f ms)" % (stopped * 1000), stopped < 1.0)
    with open(os.path.join(examples_dir, "comparator.src"), "rb") as f:
        text = f.read()
    page.set_source("comparator.src", text.decode(), "comparator.src")
    got = page.run()
    ref = native_run(opts.zarb, opts.extmin_dir, {"comparator.src": text}, ["comparator.src"])
    check("the run after Stop prints what native prints", same_run(got, ref) is None, same_run(got, ref) or "")


DATA_PLA = b""".i 2
.o 2
1- 10
01 01
.e
"""
DATA_DESIGN = b"""inp a, b;
out x, y;
group gi = [a, b];
group go = [x, y];
readpla(1, gi, go);
print(x, y);
end;
"""


def check_data_file(page, opts):
    page.add_data_file("data.pla", DATA_PLA)
    page.set_source("rd.src", DATA_DESIGN.decode(), "rd.src -Ddata.pla")
    got = page.run()
    ref = native_run(opts.zarb, opts.extmin_dir, {"rd.src": DATA_DESIGN, "data.pla": DATA_PLA},
                     ["rd.src", "-Ddata.pla"])
    check("an added data file is read by the run (-Ddata.pla, readpla) as natively",
          same_run(got, ref) is None and b"x = " in got["stdout"], same_run(got, ref) or "")
    page.d.find_element(page.By.CSS_SELECTOR, "#datafiles button").click()
    got = page.run()
    ref = native_run(opts.zarb, opts.extmin_dir, {"rd.src": DATA_DESIGN}, ["rd.src", "-Ddata.pla"])
    check("a removed data file is no longer there for the next run", same_run(got, ref) is None and got["status"] == 2,
          same_run(got, ref) or "")


INCLUDED = b"""out q;
q = zz;
"""
INCLUDING = b"""inp a;
#include "inc.h"
out b;
b = a & c;
end;
"""


def check_included_file_diagnostics(page, opts):
    page.add_data_file("inc.h", INCLUDED)
    page.set_source("inc.src", INCLUDING.decode(), "inc.src")
    got = page.run()
    ref = native_run(opts.zarb, opts.extmin_dir, {"inc.src": INCLUDING, "inc.h": INCLUDED}, ["inc.src"])
    check("a design with an #include file added as data file prints what native prints",
          same_run(got, ref) is None and b"inc.h" in got["stdout"], same_run(got, ref) or "")
    # The places as the native output gives them, each under the file named before it.
    places, file = [], None
    for line in ref["stdout"].decode().splitlines():
        m = re.match(r"\*\*\* file:\s+(\S+)", line)
        if m:
            file = m.group(1)
        m = re.search(r"line:\s*(\d+)\s+col:\s*(\d+)", line)
        if m:
            places.append((file, int(m.group(1)), int(m.group(2))))
    links = page.d.find_elements(page.By.CSS_SELECTOR, "#output a.diag")
    check("the diagnostics of both files are links", len(links) == len(places) == 3, "%s" % places)
    page.js("zarbPage.editor.dispatch({selection: {anchor: 0}})")
    for link, (file, line, col) in zip(links, places):
        before = page.js("return zarbPage.cursor()")
        link.click()
        at = page.js("return zarbPage.cursor()")
        if file == "inc.src":
            check("clicking the %s message of line %d puts the cursor there" % (file, line),
                  (at["line"], at["col"]) == (line, col), "cursor at %s" % at)
        else:
            check("clicking the %s message leaves the editor's cursor and names the file" % file,
                  at == before and file in page.el("status").text, "cursor %s, status %r" % (at, page.el("status").text))
    page.d.find_element(page.By.CSS_SELECTOR, "#datafiles button").click()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--site", required=True)
    ap.add_argument("--zarb", required=True)
    ap.add_argument("--extmin", required=True)
    ap.add_argument("--examples", default=os.path.join(os.path.dirname(__file__), "..", "..", "examples"))
    ap.add_argument("--artefacts", default="build-web/test-artefacts")
    opts = ap.parse_args()
    for tool, package in ((CHROMIUM, "chromium"), (CHROMEDRIVER, "chromium-driver")):
        if not os.access(tool, os.X_OK):
            skip("%s is missing (apt-get install %s)" % (tool, package))
    try:
        from selenium import webdriver
        from selenium.webdriver.chrome.service import Service
    except ImportError:
        skip("Selenium is missing for %s (apt-get install python3-selenium)" % sys.executable)
    for f in ("index.html", "zarb.wasm", "extmin.wasm"):
        if not os.path.isfile(os.path.join(opts.site, f)):
            print("FAIL - the site is not built: %s has no %s (make web)" % (opts.site, f))
            return 1
    opts.zarb = os.path.abspath(opts.zarb)
    opts.extmin_dir = os.path.dirname(os.path.abspath(opts.extmin))
    if os.path.basename(opts.extmin) != "extmin":
        opts.extmin_dir = tempfile.mkdtemp(prefix="zarb-web-extmin-")
        shutil.copy(opts.extmin, os.path.join(opts.extmin_dir, "extmin"))

    server = Server(os.path.abspath(opts.site))
    profile = tempfile.mkdtemp(prefix="zarb-web-chromium-")
    options = webdriver.ChromeOptions()
    options.binary_location = CHROMIUM
    for a in ("--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
              "--disable-component-update", "--disable-sync", "--window-size=1400,1000",
              "--user-data-dir=" + profile):
        options.add_argument(a)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")  # Chromium refuses its sandbox to root
    driver = webdriver.Chrome(service=Service(executable_path=CHROMEDRIVER), options=options)
    try:
        page = Page(driver, server.url)
        figures.append(("page interactive after load (Run works, an example loaded)", "%.0f ms" % page.ready_ms, "< 1000 ms"))
        runs = check_examples(page, opts, opts.examples)
        figures.append(("the page's first run (%s)" % runs[0][0], "%.0f ms" % runs[0][1], None))
        slowest = max(runs[1:], key=lambda x: x[1])
        figures.append(("slowest later run of a shipped example (%s, of %d)" % (slowest[0], len(runs) - 1),
                        "%.0f ms" % slowest[1], "< 300 ms"))
        check_written_equations(page, opts, opts.examples)
        check_waveform(page, opts, opts.examples, opts.artefacts)
        check_diagnostics(page, opts)
        check_extmin_and_kmap(page, opts, opts.artefacts)
        check_stop(page, opts, opts.examples)
        check_data_file(page, opts)
        check_included_file_diagnostics(page, opts)
    finally:
        driver.quit()
        server.close()
        shutil.rmtree(profile, ignore_errors=True)
    wasm = sum(os.path.getsize(os.path.join(opts.site, f)) for f in ("zarb.wasm", "extmin.wasm"))
    figures.append(("zarb.wasm + extmin.wasm", "%.2f MB" % (wasm / 1e6), "< 3 MB"))
    print("measurements:")
    for what, value, goal in figures:
        print("  %-62s %9s%s" % (what, value, "   (goal %s)" % goal if goal else ""))
    failed = sum(1 for _n, ok, _d in results if not ok)
    print("%d passed, %d failed" % (len(results) - failed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
