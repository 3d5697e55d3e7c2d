#!/usr/bin/python3
"""Drives the web build in headless Chromium as a phone (390 x 844 CSS pixels at density 3, touch input
through the DevTools protocol) and checks what a player sees and keeps:

  the main page; the selection page; puzzle 1 (3 x 3) solved by touch drags to the end of its score count;
  a reload that keeps the score, the best time and the played mark; a game left mid-play (the page hidden,
  as a phone's home button does) and continued after a reload with every piece where it was; a photo
  dropped on the page kept in My pictures; a start without network; no console error on the way.

    browser_test.py [--bench] BUILD_DIR

Screenshots of each step, the console log and the measured figures (bytes before the first frame, time to
it, wasm and data sizes) go to BUILD_DIR/browser-test/. --bench measures instead the frame time of a
scattered 13 x 13 board (a store with every pack unlocked is put in place first).
"""
import json
import math
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import serve  # noqa: E402

PHONE = {"width": 390, "height": 844, "deviceScaleFactor": 3, "mobile": True}
PAGE = "zelkor-jigsaw.html"


class Failure(Exception):
    pass


def check(condition, what):
    if not condition:
        raise Failure(what)


class Browser:
    def __init__(self, url, out):
        self.out = out
        self.shots = 0
        self.profile = tempfile.mkdtemp(prefix="zk-chromium-")
        options = webdriver.ChromeOptions()
        options.binary_location = "/usr/bin/chromium"
        for arg in ("--headless=new", "--no-sandbox", "--enable-unsafe-swiftshader", "--disable-gpu-sandbox",
                    "--no-first-run", "--no-default-browser-check",
                    f"--user-data-dir={self.profile}"):
            options.add_argument(arg)
        options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
        self.driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
        self.driver.set_script_timeout(30)
        self.cdp("Emulation.setDeviceMetricsOverride", PHONE)
        self.cdp("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})
        self.url = url
        self.console = []

    def cdp(self, command, params=None):
        return self.driver.execute_cdp_cmd(command, params or {})

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def logs(self):
        entries = self.driver.get_log("browser")
        self.console.extend(entries)
        return entries

    def open(self):
        start = time.monotonic()
        self.driver.get(self.url)
        self.wait_for("window.zkReady === true", 20, "the first frame")
        return time.monotonic() - start

    def reload(self):
        self.driver.refresh()
        self.wait_for("window.zkReady === true", 20, "the first frame after the reload")

    def wait_for(self, condition, seconds, what):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            if self.js("return !!(" + condition + ");"):
                return
            time.sleep(0.05)
        raise Failure("timed out waiting for " + what)

    def dump(self):
        return json.loads(self.js("return window.zkDump();"))

    def shot(self, name):
        self.shots += 1
        path = os.path.join(self.out, f"{self.shots:02d}-{name}.png")
        self.driver.save_screenshot(path)
        return path

    # Device pixels of the canvas (the dump's coordinates) to the page's CSS pixels.
    def css(self, x, y):
        r = self.js("var r = document.getElementById('canvas').getBoundingClientRect();"
                    "return [r.left, r.top, window.devicePixelRatio];")
        return r[0] + x / r[2], r[1] + y / r[2]

    def touch(self, kind, x, y, finger=0):
        cx, cy = self.css(x, y)
        points = [] if kind == "touchEnd" else [{"x": cx, "y": cy, "id": finger}]
        self.cdp("Input.dispatchTouchEvent", {"type": kind, "touchPoints": points})

    def tap(self, x, y):
        self.touch("touchStart", x, y)
        time.sleep(0.06)
        self.touch("touchEnd", x, y)
        time.sleep(0.06)

    def tap_node(self, path_end):
        node = find_node(self.dump(), path_end)
        check(node is not None, "no node " + path_end + " on screen")
        r = node["rect"]
        w, h = self.dump()["window"]
        self.tap((max(r[0], 0) + min(r[2], w)) / 2, (max(r[1], 0) + min(r[3], h)) / 2)

    def wait_frames_or_rest(self, count, since, seconds=10):
        """Waits until the game has run `count` frames more than `since`, or rests: a frame count that
        stands still for half a second. The loop rests only after a quiet frame, so either way the game has
        taken what came before and seen a frame without it."""
        end = time.monotonic() + seconds
        last, still_since = self.dump()["frame"], time.monotonic()
        while last < since + count and time.monotonic() < end:
            time.sleep(0.02)
            frame = self.dump()["frame"]
            if frame != last:
                last, still_since = frame, time.monotonic()
            elif time.monotonic() - still_since >= 0.5:
                return

    def drag(self, x0, y0, x1, y1, steps=8):
        self.touch("touchStart", x0, y0)
        time.sleep(0.05)
        for k in range(1, steps + 1):
            self.touch("touchMove", x0 + (x1 - x0) * k / steps, y0 + (y1 - y0) * k / steps)
            time.sleep(0.035)
        # The finger rests before it lifts, for a frame of the game's and not only a tenth of a second: on a
        # slow frame the last moves and the lift would arrive together, and a lift straight after a move
        # throws the piece past its place. The frame after the last move's takes the move; the one after it
        # sees the finger rest. The game may rest itself once that frame is quiet, so count from the moves.
        after_moves = self.dump()["frame"]
        time.sleep(0.1)
        self.wait_frames_or_rest(2, after_moves)
        self.touch("touchEnd", x1, y1)
        time.sleep(0.12)

    def wait_page(self, page, seconds=5):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            d = self.dump()
            if d["page"] == page and not d["fading"]:
                return d
            time.sleep(0.05)
        raise Failure("the page " + page + " did not show")

    def close(self):
        try:
            self.logs()
        finally:
            self.driver.quit()
            shutil.rmtree(self.profile, ignore_errors=True)


def find_node(dump, path_end):
    for n in dump["nodes"]:
        if n["path"] == path_end or n["path"].endswith("/" + path_end):
            return n
    return None


def centre_picture(browser, d):
    """Drags the first piece's group so that the finished picture would lie in the middle of the screen:
    every other piece's place beside it is then on the screen, where a finger can put it."""
    board = d["board"]
    pieces = board["pieces"]
    first = pieces[0]
    if not first["grabbable"]:
        return False
    scale = board["scale"]
    width = max(p["solved"][0] + p["size"][0] for p in pieces) - min(p["solved"][0] for p in pieces)
    height = max(p["solved"][1] + p["size"][1] for p in pieces) - min(p["solved"][1] for p in pieces)
    low_x = min(p["solved"][0] for p in pieces)
    low_y = min(p["solved"][1] for p in pieces)
    # The picture's centre on the screen now (board y runs up, the screen's down).
    cx = first["screen"][0] + (low_x + width / 2 - first["solved"][0] - first["size"][0] / 2) * scale
    cy = first["screen"][1] - (low_y + height / 2 - first["solved"][1] - first["size"][1] / 2) * scale
    w, h = d["window"]
    dx, dy = w / 2 - cx, h / 2 - cy
    if abs(dx) < 8 and abs(dy) < 8:
        return False
    x0, y0 = first["grab"]
    browser.drag(x0, y0, x0 + dx, y0 + dy)
    return True


def solve(browser, leave=0):
    """Drags loose pieces onto the first piece's group, by touch, until at most `leave` pieces are loose."""
    d = browser.dump()
    centred = False
    for _ in range(100):
        d = browser.dump()
        board = d["board"]
        if not isinstance(board, dict) or board["phase"] != "Playing":
            return d
        if not centred:
            centred = True
            if centre_picture(browser, d):
                continue
        pieces = board["pieces"]
        first = pieces[0]
        loose = [p for p in pieces if p["group"] != first["group"]]
        pick = next((p for p in loose if p["grabbable"]), None)
        if len(loose) <= leave or pick is None:
            return d
        scale = board["scale"]
        tx = first["pos"][0] + pick["solved"][0] - first["solved"][0]
        ty = first["pos"][1] + pick["solved"][1] - first["solved"][1]
        dx = (tx - pick["pos"][0]) * scale
        dy = -(ty - pick["pos"][1]) * scale
        x0, y0 = pick["grab"]
        browser.drag(x0, y0, x0 + dx, y0 + dy)
    return d


def wait_phase(browser, phases, seconds):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        d = browser.dump()
        if isinstance(d["board"], dict) and d["board"]["phase"] in phases:
            return d
        time.sleep(0.1)
    raise Failure("the board did not reach " + " or ".join(phases))


def start_puzzle(browser, number):
    browser.tap_node("Page_Main/Buttons/ButtonPlay")
    d = browser.wait_page("Page_Select")
    browser.tap_node(f"Grid/Puzzle_{number}/BoxBase/Button")
    browser.wait_page("Page_Game")
    return wait_phase(browser, ["Playing"], 15)


def hide_page(browser):
    """The page goes to the background (another tab in front, as a phone's home button does) and back."""
    first = browser.driver.current_window_handle
    browser.driver.switch_to.new_window("tab")
    time.sleep(0.5)
    browser.driver.close()
    browser.driver.switch_to.window(first)
    browser.wait_for("!document.hidden", 5, "the page to show again")


def download_figures(browser):
    return browser.js("""
        var first = window.zkFirstFrameMs;
        var entries = performance.getEntriesByType('navigation').concat(performance.getEntriesByType('resource'));
        var before = 0, all = 0, files = [];
        entries.forEach(function(e) {
          var bytes = e.transferSize || e.encodedBodySize || 0;
          all += bytes;
          if (e.responseEnd <= first) { before += bytes; files.push([e.name.split('/').pop(), bytes]); }
        });
        return {firstFrameMs: first, bytesBeforeFirstFrame: before, bytesAll: all, filesBeforeFirstFrame: files};
    """)


def run_test(browser, out):
    figures = {}
    load = browser.open()
    figures["openToFirstFrameSeconds"] = round(load, 3)
    figures.update(download_figures(browser))
    d = browser.wait_page("Page_Main", 10)
    check(d["window"] == [1170, 2532], f"the canvas is {d['window']}, not the phone's 1170 x 2532 pixels")
    check(find_node(d, "Page_Main/Buttons/ButtonPlay") is not None, "no Play button")
    check(d["save"]["mScore"] == 0, "a fresh browser has a score")
    browser.shot("main")

    # Selection, then puzzle 1 (3 x 3) solved by touch drags, to the end of the score count. Sound plays
    # through Web Audio once the player has touched the page (headless Chromium allows it sooner).
    browser.tap_node("Page_Main/Buttons/ButtonPlay")
    browser.wait_for("Module.SDL2.audioContext.state === 'running'", 5, "the sound to start on the first touch")
    browser.wait_page("Page_Select")
    time.sleep(0.3)
    browser.shot("selection")
    browser.tap_node("Grid/Puzzle_1/BoxBase/Button")
    browser.wait_page("Page_Game")
    d = wait_phase(browser, ["Playing"], 15)
    check(d["board"]["columns"] * d["board"]["rows"] == 9, "puzzle 1 is not 3 x 3")
    browser.shot("scattered")
    d = solve(browser)
    check(d["board"]["phase"] != "Playing", "the puzzle was not finished by touch")
    d = wait_phase(browser, ["DoShowResult"], 10)
    time.sleep(4)
    d = browser.dump()
    browser.shot("score")
    score = d["save"]["mScore"]
    check(score > 9, f"score {score} after a solved 3 x 3")
    check(d["save"]["mPuzzleFlag"][0] == 1, "puzzle 1 not marked played")
    best = d["save"]["mPuzzleTime"][0]

    # A reload keeps the score, the best time and the played mark.
    browser.reload()
    d = browser.wait_page("Page_Main", 10)
    check(d["save"]["mScore"] == score, f"the score {d['save']['mScore']} after the reload, not {score}")
    check(d["save"]["mPuzzleFlag"][0] == 1 and d["save"]["mPuzzleTime"][0] == best,
          "the played mark or the best time was lost in the reload")
    browser.tap_node("Page_Main/Buttons/ButtonPlay")
    browser.wait_page("Page_Select")
    time.sleep(0.3)
    browser.shot("selection-played")

    # A game left mid-play: the page hidden (the game is stored), then reloaded and continued.
    browser.reload()
    browser.wait_page("Page_Main", 10)
    start_puzzle(browser, 1)
    solve(browser, leave=6)  # a group of three
    time.sleep(1.0)
    hide_page(browser)
    browser.wait_for("!Module.zkStore.busy", 10, "the store to be written")
    before = browser.dump()
    browser.shot("left-mid-play")
    check(before["save"]["mSavedGameBuffer"] != "", "hiding the page did not store the game")
    browser.reload()
    d = browser.wait_page("Page_Main", 10)
    cont = find_node(d, "Page_Main/Buttons/ButtonContinue")
    check(cont is not None and cont.get("interactable"), "no Continue after the reload")
    browser.tap_node("Page_Main/Buttons/ButtonContinue")
    browser.wait_page("Page_Game")
    d = wait_phase(browser, ["Playing"], 10)
    browser.shot("continued")
    a = {p["id"]: p for p in before["board"]["pieces"]}
    b = {p["id"]: p for p in d["board"]["pieces"]}
    check(a.keys() == b.keys(), "the continued game has other pieces")
    for pid, p in a.items():
        q = b[pid]
        check(abs(p["pos"][0] - q["pos"][0]) < 1.01 and abs(p["pos"][1] - q["pos"][1]) < 1.01,
              f"piece {pid} moved from {p['pos']} to {q['pos']}")
        check((p["group"] == p["id"]) == (q["group"] == q["id"]) and p["frame"] == q["frame"],
              f"piece {pid} lost its group or turn")
    groups = lambda pieces: sorted(sorted(x["id"] for x in pieces if x["group"] == g)
                                   for g in {x["group"] for x in pieces})
    check(groups(before["board"]["pieces"]) == groups(d["board"]["pieces"]), "the groups changed")

    # A photo dropped on the page becomes one of My pictures, kept in the browser's store over a reload.
    browser.reload()
    browser.wait_page("Page_Main", 10)
    browser.tap_node("Page_Main/Buttons/ButtonPlay")
    browser.wait_page("Page_Select")
    browser.js("""fetch('pictures/pic7.jpg').then(function(r) { return r.blob(); }).then(function(blob) {
        var dt = new DataTransfer();
        dt.items.add(new File([blob], 'holiday photo.jpg', {type: 'image/jpeg'}));
        window.dispatchEvent(new DragEvent('drop', {dataTransfer: dt, bubbles: true, cancelable: true}));
    });""")
    browser.wait_for("JSON.parse(window.zkDump()).nodes.some(function(n) { return /MyPicture_\\d+$/.test(n.path); })",
                     15, "the dropped photo in My pictures")
    browser.shot("dropped-photo")
    browser.reload()
    browser.wait_page("Page_Main", 10)
    browser.tap_node("Page_Main/Buttons/ButtonPlay")
    d = browser.wait_page("Page_Select")
    check(any(n["path"].split("/")[-1].startswith("MyPicture_") for n in d["nodes"]), "the dropped photo was lost")

    # The offline copy: after this visit the page starts without a network, and the game is continued.
    browser.wait_for("navigator.serviceWorker && navigator.serviceWorker.controller", 15, "the service worker")
    browser.wait_for("window.zkPicturesReady === true", 20, "the pictures")
    browser.cdp("Network.enable")
    browser.cdp("Network.emulateNetworkConditions",
                {"offline": True, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})
    browser.reload()
    d = browser.wait_page("Page_Main", 10)
    check(d["save"]["mScore"] == score, "the offline start lost the score")
    browser.shot("offline")
    browser.cdp("Network.emulateNetworkConditions",
                {"offline": False, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})
    return figures


def stored_big_game(build_dir, folder):
    """A preference store holding every pack unlocked and a game of puzzle 48 (13 x 13) just scattered,
    made by the native jigsaw-autoplay of build/test (the benchmark runs after scripts/test)."""
    tool = os.path.join(os.path.dirname(build_dir), "test", "bin", "jigsaw-autoplay")
    check(os.path.exists(tool), "the benchmark needs the native build's jigsaw-autoplay (scripts/test)")
    session = subprocess.Popen([tool, "--prefs", folder, "--pref-str", "mShopFlag=" + ",".join(["2"] * 12), "-"],
                               stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    dump_file = os.path.join(folder, "dump.json")

    def send(line):
        session.stdin.write(line + "\n")
        session.stdin.flush()
        answer = session.stdout.readline().strip()
        check(answer == "ok", f"jigsaw-autoplay: {line}: {answer}")

    def dump():
        send("dump " + dump_file)
        with open(dump_file) as f:
            return json.load(f)

    send("wait 5")
    send("tap-node Canvas/Page_Main/Buttons/ButtonPlay")
    send("wait 30")
    for _ in range(200):
        node = find_node(dump(), "Grid/Puzzle_48/BoxBase/Button")
        if node and node["rect"][0] > 0 and node["rect"][2] < 540:
            break
        send("drag 400 500 140 500 3")
        send("wait 20")
    send(f"tap {(node['rect'][0] + node['rect'][2]) / 2} {(node['rect'][1] + node['rect'][3]) / 2}")
    send("wait 200")
    board = dump()["board"]
    check(board["columns"] * board["rows"] == 169, "puzzle 48 is not 13 x 13")
    send("quit")
    session.stdin.close()
    session.wait(30)
    with open(os.path.join(folder, "prefs"), "rb") as f:
        return f.read()


def run_bench(browser, out, build_dir):
    """A scattered 13 x 13 (a stored game continued): the game's step time and the page's frame times while
    the pieces lie still and while one is dragged round by touch."""
    figures = {}
    browser.open()
    figures.update(download_figures(browser))
    folder = tempfile.mkdtemp(prefix="zk-bench-")
    try:
        prefs = list(stored_big_game(build_dir, folder))
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    browser.js("FS.writeFile('/store/prefs', new Uint8Array(arguments[0]));"
               "Module.zkStore.busy = true; FS.syncfs(false, function() { Module.zkStore.busy = false; });", prefs)
    browser.wait_for("!Module.zkStore.busy", 10, "the store to be written")
    browser.reload()
    browser.wait_page("Page_Main", 10)
    start = time.monotonic()
    browser.tap_node("Page_Main/Buttons/ButtonContinue")
    browser.wait_page("Page_Game", 60)
    d = wait_phase(browser, ["Playing"], 30)
    figures["continueToBoardSeconds"] = round(time.monotonic() - start, 2)
    figures["board"] = [d["board"]["columns"], d["board"]["rows"]]
    time.sleep(1)
    browser.shot("bench-board")
    # One recording at a time: a new one ends the loop of the one before.
    record = ("window.zkRecording = (window.zkRecording || 0) + 1; var run = window.zkRecording;"
              "window.zkTimes = []; window.zkSteps = []; var last = performance.now();"
              "(function f(t) { if (run !== window.zkRecording) { return; }"
              " zkTimes.push(t - last); zkSteps.push(Module._zk_last_step_ms()); last = t;"
              " if (zkTimes.length < 5000) { requestAnimationFrame(f); } })(performance.now());")

    def stats(name):
        times = sorted(browser.js(f"return window.{name}.slice(2);"))
        return {"frames": len(times), "medianMs": round(times[len(times) // 2], 2),
                "p95Ms": round(times[int(len(times) * 0.95)], 2), "maxMs": round(times[-1], 2)}

    browser.js(record)
    time.sleep(3)
    figures["idle"] = {"pageFrames": stats("zkTimes"), "steps": stats("zkSteps")}
    piece = next(p for p in d["board"]["pieces"] if p["grabbable"])
    x0, y0 = piece["grab"]
    browser.js(record)
    browser.touch("touchStart", x0, y0)
    for k in range(150):
        browser.touch("touchMove", x0 + 200 * math.cos(k / 8), y0 + 200 * math.sin(k / 8))
        time.sleep(0.02)
    browser.touch("touchEnd", x0, y0)
    figures["drag"] = {"pageFrames": stats("zkTimes"), "steps": stats("zkSteps")}
    browser.shot("bench-dragged")
    return figures


def main(argv):
    bench = "--bench" in argv
    argv = [a for a in argv if a != "--bench"]
    if len(argv) != 1:
        raise SystemExit(__doc__)
    build = os.path.abspath(argv[0])
    out = os.path.join(build, "browser-test")
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    server = serve.make_server(os.path.join(build, "bin"), 0)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    url = f"http://127.0.0.1:{server.server_address[1]}/{PAGE}"
    browser = Browser(url, out)
    figures = {}
    failure = None
    try:
        figures = run_bench(browser, out, build) if bench else run_test(browser, out)
    except Failure as e:
        failure = str(e)
        browser.shot("failure")
    finally:
        browser.close()
        server.shutdown()
    bin_dir = os.path.join(build, "bin")
    for name in ("zelkor-jigsaw.wasm", "zelkor-jigsaw.data", "zelkor-jigsaw.js", "zelkor-jigsaw.html"):
        figures["size:" + name] = os.path.getsize(os.path.join(bin_dir, name))
    pictures = os.path.join(bin_dir, "pictures")
    figures["size:pictures"] = sum(os.path.getsize(os.path.join(pictures, f)) for f in os.listdir(pictures))
    with open(os.path.join(out, "figures.json"), "w") as f:
        json.dump(figures, f, indent=1)
    with open(os.path.join(out, "console.log"), "w") as f:
        for e in browser.console:
            f.write(f"{e['level']} {e['message']}\n")
    errors = [e for e in browser.console if e["level"] == "SEVERE"]
    for e in errors:
        print("console error:", e["message"])
    print(json.dumps({k: v for k, v in figures.items() if k != "filesBeforeFirstFrame"}, indent=1))
    if failure:
        print("browser test: FAILED:", failure)
    passed = failure is None and not errors
    print(f"browser test: {1 if passed else 0} passed, {0 if passed else 1} failed")
    return 0 if passed else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
