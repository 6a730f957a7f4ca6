#!/usr/bin/env python3
"""The tour: the program looked at as a person uses it.

Under Xvfb with a window manager, the program crawls a generated site of 600 pages on
127.0.0.1; then every tab, every menu, every dialog that menus, toolbar and pages open,
and every menu shortcut from every page are reached by injected mouse and keys
(xdotool), and each state is kept as a screenshot. A probe inside the program
describes the windows on request and says what a person would find wrong in them.

Usage: program_tour.py <program with the probe> <output folder>
Exits 77 (skipped) when a tool it needs is missing. CORVALE_TOUR_DISPLAY=:N chooses the
display number; otherwise the first free one from 140 on is taken.
"""

import concurrent.futures
import functools
import http.server
import json
import os
import re
import shutil
import subprocess
import sys
import threading
import time

PAGES = 600

# Checks whose failures are told but do not fail the tour while the fault behind them
# is being mended elsewhere; take a name out to make its check count.
PENDING = set(filter(None, os.environ.get("CORVALE_TOUR_PENDING", "").split(",")))

TOOLS = ["Xvfb", "openbox", "xdotool", "import", "xprop", "xwininfo"]
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
import x11_session  # noqa: E402
RESOURCES = os.path.join(HERE, "..", "..", "..", "resources")
RESOURCE_HEADER = os.path.join(RESOURCES, "resource.h")
MENU_SCRIPT = os.path.join(RESOURCES, "corvale.rc")

MENU_POPUP = "#32768"
DIALOG = "#32770"
SELECTION_CAPTION = "Select Urls for Site Map"
TIP_CAPTION = "Tip of the day"
TIP_AREA = 1001
TIP_TEXT = 1020
STATUS_BAR = "msctls_statusbar32"
INK_CELL = 8        # pixels a cell of a panel's ink map (the probe's kInkCell)
IDOK = 1
IDCANCEL = 2


class TourFailed(Exception):
    pass


def resource_ids():
    ids = {}
    with open(RESOURCE_HEADER, encoding="utf-8") as header:
        for line in header:
            match = re.match(r"#define\s+(\w+)\s+(\d+)", line)
            if match:
                ids[match.group(1)] = int(match.group(2))
    return ids


def menu_texts(ids):
    """The texts of the main menu's items by command id, as the resource script gives
    them (the menu draws its items itself, so the menu keeps no text to ask for)."""
    texts = {}
    with open(MENU_SCRIPT, encoding="utf-8") as script:
        for line in script:
            match = re.match(r'\s*MENUITEM\s+"([^"]*)"\s*,\s*(\w+)', line)
            if match:
                name = match.group(2)
                number = int(name) if name.isdigit() else ids.get(name)
                if number is not None:
                    texts[number] = match.group(1).replace("\\t", "\t")
    return texts


# ---- The site ----

def page_path(i):
    return "index.html" if i == 0 else "d%d/p%d.html" % (i % 10, i)


def href(source, target):
    if source == 0:
        return page_path(target)
    if target == 0:
        return "../index.html"
    if source % 10 == target % 10:
        return "p%d.html" % target
    return "../" + page_path(target)


def write_site(folder):
    """Each page links to its two children, so every page is reached, and to its parent."""
    for i in range(PAGES):
        links = ['<a href="%s">child %d</a>' % (href(i, c), c) for c in (2 * i + 1, 2 * i + 2) if c < PAGES]
        if i:
            links.append('<a href="%s">parent</a>' % href(i, (i - 1) // 2))
        path = os.path.join(folder, page_path(i))
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as page:
            page.write("<html><head><title>Page %d</title></head><body>\n%s\n</body></html>\n" % (i, "\n".join(links)))


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def serve(folder):
    handler = functools.partial(QuietHandler, directory=folder)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


# ---- The tour ----

def text_of_menu(text):
    """A menu item's text as a person reads it: no mnemonic marks, no shortcut."""
    return text.split("\t")[0].replace("&", "")


def shortcut_of(text):
    """The xdotool key for the shortcut a menu item shows ("Ctrl+N" -> "ctrl+n")."""
    if "\t" not in text:
        return None
    keys = text.split("\t", 1)[1].strip()
    parts = keys.split("+")
    names = {"ctrl": "ctrl", "shift": "shift", "alt": "alt"}
    out = []
    for part in parts:
        low = part.lower()
        if low in names:
            out.append(names[low])
        elif len(part) == 1:
            out.append(part.lower())
        else:
            out.append(part)
    return "+".join(out)


def centre(rect):
    return ((rect[0] + rect[2]) // 2, (rect[1] + rect[3]) // 2)


class Tour:
    def __init__(self, program, outputs):
        self.program = program
        self.outputs = outputs
        self.screens = os.path.join(outputs, "screens")
        self.probe = os.path.join(outputs, "probe")
        self.home = os.path.join(outputs, "home")
        self.site = os.path.join(outputs, "site")
        self.log_path = os.path.join(outputs, "program.log")
        self.request_number = 0
        self.shots = []
        self.results = {}      # check -> list of failures
        self.passes = {}       # check -> count of passes
        self.problems_seen = set()
        self.processes = []
        self.env = dict(os.environ)
        self.ids = resource_ids()
        self.selection_seen = set()
        self.looked = set()
        self.describe_seconds = 0.0
        self.converting = concurrent.futures.ThreadPoolExecutor(max_workers=2)
        self.program_process = None
        self.opens_dialog = {}
        self.texts = menu_texts(self.ids)
        self.saves = 0
        self.started = time.monotonic()

    # -- bookkeeping --

    def record(self, check, ok, detail=""):
        if ok:
            self.passes[check] = self.passes.get(check, 0) + 1
        else:
            self.results.setdefault(check, []).append(detail)
            print("  FAULT [%s] %s" % (check, detail), flush=True)

    def shot(self, name):
        """Keeps the screen as it is now. The screen is dumped at once (xwd) and made a PNG
        beside the tour; without xwd, ImageMagick takes it directly (slower)."""
        path = os.path.join(self.screens, "%02d-%s.png" % (len(self.shots) + 1, re.sub(r"[^\w.-]+", "_", name)))
        self.shots.append(path)
        # Every state kept is a state checked.
        if self.program_process and self.program_process.poll() is None:
            try:
                self.describe(check=True)
            except TourFailed:
                pass
        if not shutil.which("xwd"):
            subprocess.run(["import", "-window", "root", path], env=self.env, check=False,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            return path
        dump = path[:-4] + ".xwd"
        subprocess.run(["xwd", "-root", "-silent", "-out", dump], env=self.env, check=False,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

        def to_png():
            subprocess.run(["convert", "xwd:" + dump, path], check=False, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL)
            if os.path.exists(path):
                os.remove(dump)
        self.converting.submit(to_png)
        return path

    # -- processes --

    def start_display(self):
        wanted = os.environ.get("CORVALE_TOUR_DISPLAY")
        numbers = [int(wanted.lstrip(":"))] if wanted else range(140, 240)
        for number in numbers:
            if os.path.exists("/tmp/.X11-unix/X%d" % number) or os.path.exists("/tmp/.X%d-lock" % number):
                if wanted:
                    raise TourFailed("display :%d is taken" % number)
                continue
            display = ":%d" % number
            xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                                    stdout=subprocess.DEVNULL, stderr=open(os.path.join(self.outputs, "xvfb.log"), "w"))
            self.env["DISPLAY"] = display
            # Ours when the display's lock names our server and it answers: another run may
            # have taken the number between the look and the start.
            if self.wait(lambda: xvfb.poll() is None and self.lock_names(number, xvfb.pid)
                         and self.quiet(["xdotool", "getdisplaygeometry"]), 10):
                self.processes.append(xvfb)
                return
            xvfb.kill()
            xvfb.wait()
        raise TourFailed("no free display")

    @staticmethod
    def lock_names(number, pid):
        try:
            with open("/tmp/.X%d-lock" % number) as lock:
                return lock.read().strip() == str(pid)
        except OSError:
            return False

    def quiet(self, command):
        return subprocess.run(command, env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0

    def start_window_manager(self):
        try:
            self.processes.append(x11_session.start_window_manager(self.env, os.path.join(self.outputs, "openbox.log")))
        except x11_session.SessionFailed as failure:
            raise TourFailed(str(failure))

    def write_profile(self):
        """A new user's profile, with the URL selection shown after a crawl."""
        folder = os.path.join(self.home, "config", "Brackwen")
        os.makedirs(folder, exist_ok=True)
        lines = ["Windows Registry Editor Version 5.00", "",
                 "[HKEY_CURRENT_USER\\Software\\Brackwen\\Corvale\\Settings]", '"m_bShowSelDlg"=dword:00000001', ""]
        with open(os.path.join(folder, "HKEY_CURRENT_USER.reg"), "w", newline="\r\n") as profile:
            profile.write("\n".join(lines) + "\n")

    def start_program(self):
        self.env["CORVALE_HOME"] = self.home
        self.env["CORVALE_TOUR_PROBE"] = self.probe
        self.env.pop("CORVALE_DISPLAY", None)
        self.log = open(self.log_path, "w")
        self.program_process = subprocess.Popen([self.program], env=self.env, stdout=self.log, stderr=subprocess.STDOUT,
                                                cwd=self.home)
        self.processes.append(self.program_process)

    def stop_all(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()

    # -- the probe --

    def program_state(self):
        return x11_session.program_state(self.program_process.pid)

    def wait_taken_in(self, state, seconds=10):
        """Waits until the window manager has taken in the main window: one it has not is
        never mapped, and every step after would find a black screen."""
        title = "^%s$" % re.escape(self.main_top(state)["text"])
        window = []

        def taken_in():
            window[:] = subprocess.run(["xdotool", "search", "--name", title], env=self.env, capture_output=True,
                                       text=True).stdout.split()[:1]
            return window and x11_session.taken_in(self.env, window[0])

        if not self.wait(taken_in, seconds):
            found = x11_session.window_manager_state(self.env, window[0]) if window else "no window of that name"
            raise TourFailed("the window manager did not take in the main window within %d s (%s)\n%s"
                             % (seconds, found, self.program_state()))

    def wait(self, condition, seconds, step=0.05):
        return x11_session.wait(condition, seconds, step)

    def describe(self, check=False, editor=False):
        """The program's windows now, as the probe sees them; with `check`, what a person
        would find wrong in them as well; with `editor`, the editors' whole texts."""
        if self.program_process.poll() is not None:
            raise TourFailed("the program ended (status %s)" % self.program_process.returncode)
        self.request_number += 1
        number = self.request_number
        asked = time.monotonic()
        request = os.path.join(self.probe, "request")
        with open(request + ".tmp", "w") as out:
            out.write("describe %d%s\n" % (number, " check" if check else " editor" if editor else ""))
        os.replace(request + ".tmp", request)
        reply = os.path.join(self.probe, "reply-%d.json" % number)
        if not self.wait(lambda: os.path.exists(reply) or self.program_process.poll() is not None, 60, 0.004):
            raise TourFailed("the probe did not answer (is the program hung?)\n" + self.program_state())
        if not os.path.exists(reply):
            raise TourFailed("the program ended (status %s)" % self.program_process.returncode)
        with open(reply, encoding="utf-8", errors="replace") as answer:
            state = json.load(answer)
        os.remove(reply)
        self.describe_seconds += time.monotonic() - asked
        if check:
            # A window looked at without a fault of a kind counts as a pass of that check.
            for top in state["tops"]:
                kinds = {p["kind"] for p in top.get("problems", [])}
                for kind, name in (("text", "text-fits"), ("overlap", "no-overlap"), ("scroll", "scroll-bar")):
                    if kind not in kinds and top["class"] != MENU_POPUP:
                        self.record(name, True)
        for top in state["tops"]:
            for problem in top.get("problems", []):
                # One report a control: a status line whose text changes is one fault.
                key = (problem["kind"], problem["where"], problem["control"])
                if key not in self.problems_seen:
                    self.problems_seen.add(key)
                    check = {"text": "text-fits", "overlap": "no-overlap", "scroll": "scroll-bar"}[problem["kind"]]
                    self.record(check, False, '"%s": %s' % (problem["where"], problem["what"]))
        return state

    def until(self, predicate, seconds=10):
        """The first description for which `predicate` holds, or None after `seconds`."""
        deadline = time.monotonic() + seconds
        while True:
            state = self.describe()
            found = predicate(state)
            if found:
                return state, found
            if time.monotonic() > deadline:
                return state, None
            time.sleep(0.02)

    @staticmethod
    def main_top(state):
        return next(top for top in state["tops"] if top["hwnd"] == state["main"])

    @staticmethod
    def window(state, predicate):
        for top in state["tops"]:
            for w in top["windows"]:
                if predicate(w):
                    return w
        return None

    @staticmethod
    def dialogs(state):
        """The windows shown over the main window: dialogs and message boxes."""
        return [top for top in state["tops"] if top["hwnd"] != state["main"] and top["class"] == DIALOG]

    # -- input --

    def xdo(self, *args):
        subprocess.run(["xdotool"] + [str(a) for a in args], env=self.env, check=False)

    def click(self, x, y, button=1):
        self.xdo("mousemove", x, y, "click", button)

    def key(self, *keys):
        self.xdo("key", "--delay", "12", *keys)

    # -- steps --

    def handle_start_up(self):
        """Waits for the main window; what the start shows over it (a tip, a message) is a
        dialog of the tour like any other, looked at and closed with Escape."""
        def main_shown(s):
            return any(t["hwnd"] == s["main"] and t.get("menuBar") for t in s["tops"])

        deadline = time.monotonic() + 60
        seen = set()
        while time.monotonic() < deadline:
            state = self.describe()
            shown = [d for d in self.dialogs(state) if d["hwnd"] not in seen]
            if shown:
                seen.add(shown[0]["hwnd"])
                self.record("start-up-quiet", main_shown(state),
                            "\"%s\" shows before the main window" % shown[0]["text"])
                self.look_at_dialog(state, shown[0], "start-up")
                self.close_with("Escape", shown[0], "start-up")
                continue
            if main_shown(state):
                self.wait_taken_in(state)
                self.shot("started")
                state, shown = self.until(lambda s: self.dialogs(s), 1)
                if not shown:
                    return
                continue
            time.sleep(0.1)
        raise TourFailed("the main window did not show")

    def look_at_dialog(self, state, dialog, name):
        """The checks made whenever a dialog opens, and its screenshot."""
        first = dialog.get("firstTabStop")
        focus = state["focus"]
        controls = {w["hwnd"]: w for w in dialog["windows"]}
        if first:
            self.record("first-tab-stop", self.focus_where_expected(dialog, controls, focus, first),
                        "%s: the focus is on %s, not on the first tab stop %s" %
                        (name, self.name_of(controls.get(focus)), self.name_of(controls.get(first))))
        self.shot("%s-%s" % (name, dialog["text"]))
        if dialog["text"] == TIP_CAPTION:
            self.check_tip(dialog)
        # Each tab of the dialog, by mouse.
        for tab in [w for w in dialog["windows"] if w["class"] == "SysTabControl32" and w["visible"]]:
            for index, item in enumerate(tab["tabs"]):
                self.click(*centre(item["rect"]))
                state, ok = self.until(lambda s: self.find_tab_selected(s, tab["hwnd"], index), 3)
                self.record("tabs-switch", bool(ok), "%s: tab \"%s\" did not come up" % (name, item["text"]))
                self.shot("%s-tab-%s" % (name, item["text"]))

    @staticmethod
    def focus_where_expected(dialog, controls, focus, first):
        """The first tab stop (or a part of it, as a combo box's edit) has the focus; a file
        dialog puts it in its file name box and a message box on its default button, as
        the system's own do."""
        here = controls.get(focus)
        if focus == first:
            return True
        while here:
            if here["parent"] == first:
                return True
            here = controls.get(here["parent"])
        focused = controls.get(focus)
        if not focused:
            return False
        FILE_NAME_BOX = 1152
        BS_DEFPUSHBUTTON = 1
        if focused["id"] == FILE_NAME_BOX:
            return True
        is_message = not any(w["class"] in ("Edit", "ComboBox", "ListBox", "SysListView32") for w in controls.values())
        return is_message and focused["class"] == "Button" and (focused["style"] & 0xF) == BS_DEFPUSHBUTTON

    @staticmethod
    def name_of(w):
        if not w:
            return "nothing"
        return '"%s" (%s %d)' % (w["text"], w["class"], w["id"])

    def find_tab_selected(self, state, hwnd, index):
        w = self.window(state, lambda w: w["hwnd"] == hwnd)
        return w and w["selected"] == index

    def gone(self, hwnd):
        return lambda s: all(top["hwnd"] != hwnd for top in s["tops"])

    @staticmethod
    def button(dialog, text):
        return next((w for w in dialog["windows"] if w["class"] == "Button" and w["visible"] and
                     w["text"].replace("&", "") == text), None)

    @staticmethod
    def takes_escape(dialog):
        """A Yes/No question has no way to cancel: Escape leaves it open, as the system's does."""
        ids = {w["id"] for w in dialog["windows"] if w["class"] == "Button"}
        IDYES, IDNO = 6, 7
        return not (ids and ids <= {IDYES, IDNO})

    def close_with(self, key, dialog, name):
        if key == "Escape" and not self.takes_escape(dialog):
            self.click(*centre(self.button(dialog, "No")["rect"]))
            state, ok = self.until(self.gone(dialog["hwnd"]), 3)
            if not ok:
                raise TourFailed("%s: \"%s\" could not be answered No" % (name, dialog["text"]))
            return True
        self.key(key)
        state, ok = self.until(self.gone(dialog["hwnd"]), 3)
        if not ok:
            self.record("escape-closes" if key == "Escape" else "enter-confirms", False,
                        "%s: %s did not close \"%s\"" % (name, key, dialog["text"]))
            self.shot("%s-still-open" % name)
            # Out of the way for the rest of the tour: Cancel, else the caption's close box.
            buttons = [w for w in dialog["windows"] if w["id"] in (IDCANCEL, IDOK) and w["class"] == "Button"]
            if buttons:
                self.click(*centre(sorted(buttons, key=lambda w: -w["id"])[0]["rect"]))
            else:
                self.xdo("key", "alt+F4")
            state, ok2 = self.until(self.gone(dialog["hwnd"]), 4)
            if not ok2:
                raise TourFailed("%s: \"%s\" could not be closed" % (name, dialog["text"]))
            return False
        return True

    def tour_crawl(self, origin):
        state = self.describe()
        combo = self.window(state, lambda w: w["class"] == "ComboBox" and w["id"] == self.ids["IDC_SITE"])
        if not combo:
            raise TourFailed("the crawl page's address box is not there")
        edit = self.window(state, lambda w: w["parent"] == combo["hwnd"] and w["class"] == "Edit") or combo
        self.click(*centre(edit["rect"]))
        self.key("End", "shift+Home")
        self.xdo("type", "--delay", "10", origin + "/")
        self.key("Return")
        # The crawl ends with the URL selection (the profile asks for it) or the count.
        def finished(s):
            shown = self.dialogs(s)
            if shown:
                return ("dialog", shown[0])
            count = self.window(s, lambda w: w["id"] == self.ids["IDC_URL_COUNT"])
            stop = self.window(s, lambda w: w["id"] == self.ids["IDC_STOP"])
            if count and stop and not stop["enabled"]:
                numbers = re.findall(r"\d+", count["text"])
                if numbers and int(numbers[0]) >= PAGES:
                    return ("count", count)
            return None
        self.shot("crawl-running")
        state, end = self.until(finished, 90)
        if not end:
            raise TourFailed("the crawl did not end within 90 s")
        if end[0] == "dialog":
            dialog = end[1]
            self.look_at_dialog(state, dialog, "select-urls")
            lists = [w for w in dialog["windows"] if w["class"] == "ListBox"]
            self.record("select-urls-list", bool(lists) and all(w["visible"] for w in lists),
                        "the URL selection shows no list")
            ok = [w for w in dialog["windows"] if w["id"] == IDOK]
            self.key("Return")
            state, closed = self.until(self.gone(dialog["hwnd"]), 4)
            self.record("enter-confirms", bool(closed), "select-urls: Enter did not confirm \"%s\"" % dialog["text"])
            if not closed and ok:
                self.click(*centre(ok[0]["rect"]))
                self.until(self.gone(dialog["hwnd"]), 4)
        self.shot("crawled")

    def check_tip(self, dialog):
        """The tip of the day shows its picture at the left of its white area and the heading
        beside it, above the tip's text."""
        def tip_ink(s):
            top = next((t for t in s["tops"] if t["hwnd"] == dialog["hwnd"]), None)
            area = top and next((w for w in top["windows"] if w["id"] == TIP_AREA and "ink" in w), None)
            text = top and next((w for w in top["windows"] if w["id"] == TIP_TEXT), None)
            if not area or not text:
                return None
            band = area["ink"][:max(1, (text["rect"][1] - area["rect"][1]) // INK_CELL)]
            picture = any("1" in row[:6] for row in band)
            heading = any("1" in row[7:] for row in band)
            return (picture, heading) if picture and heading else None
        state, seen = self.until(tip_ink, 3)
        top = next((t for t in state["tops"] if t["hwnd"] == dialog["hwnd"]), None)
        area = top and next((w for w in top["windows"] if w["id"] == TIP_AREA and "ink" in w), None)
        self.record("tip-picture-heading", bool(seen),
                    "the tip's white area shows no picture and heading above its text: %s" %
                    (" / ".join(area["ink"][:6]) if area else "no area"))

    def tour_status_bar(self):
        """The maximised main window's status bar shows its last pane's text whole: the
        Scroll Lock indicator, "SCRL" while the key is on."""
        def last_pane(s):
            bar = self.window(s, lambda w: w["class"] == STATUS_BAR and w["visible"] and w.get("panes"))
            return bar and bar["panes"][-1]
        state = self.describe()
        if not last_pane(state):
            self.record("status-last-pane", False, "the main window shows no status bar")
            return
        self.key("Scroll_Lock")
        state, last = self.until(lambda s: (last_pane(s) or {}).get("text") and last_pane(s), 3)
        main = self.main_top(state)
        if not last:
            self.record("status-last-pane", False, "Scroll Lock on, the last pane of the status bar shows no text")
        else:
            width = last["rect"][2] - last["rect"][0]
            # The text starts 3 pixels in, and the pane's edge takes its last pixel.
            self.record("status-last-pane", main["zoomed"] and last["textWidth"] + 4 <= width,
                        "%s, the last pane \"%s\" needs %d pixels and has %d" %
                        ("maximised" if main["zoomed"] else "not maximised", last["text"], last["textWidth"] + 4, width))
            self.shot("status-bar-scroll-lock")
        self.key("Scroll_Lock")
        self.until(lambda s: not (last_pane(s) or {}).get("text"), 3)

    def tour_edited_url(self, origin):
        """A URL edited in the grid shows in the crawl page's sitemap text once the user
        comes back to the crawl page."""
        edited = origin + "/tour-edited.html"
        state = self.select_page(self.edit_page)
        grid = self.grid(state)
        if not grid:
            raise TourFailed("the edit page shows no grid")
        # The URL's cell is picked by a click on the cell beside it and Left (a click on the
        # focus cell would open its editor on the old text); the typing opens the editor.
        cell = grid["grid"]["firstCell"]
        self.click(cell[2] + 20, (cell[1] + cell[3]) // 2)
        self.key("Left")
        self.xdo("type", "--delay", "10", edited)
        self.key("Return")
        self.until(lambda s: not self.window(s, lambda w: w["class"] == "Edit" and w["visible"] and
                                             w["parent"] == grid["hwnd"]), 2)
        self.shot("grid-url-edited")
        self.select_page(self.crawl_page)
        state, shown = self.until_editor_holds("<loc>%s</loc>" % edited)
        self.record("edited-url-on-crawl-page", bool(shown),
                    "the crawl page's sitemap text does not show the URL edited on the edit page")
        self.shot("crawl-page-after-edit")

    def until_editor_holds(self, text, seconds=3):
        deadline = time.monotonic() + seconds
        while True:
            state = self.describe(editor=True)
            if any(w["class"] == "Scintilla" and w["visible"] and text in w.get("wholeText", "")
                   for top in state["tops"] for w in top["windows"]):
                return state, True
            if time.monotonic() > deadline:
                return state, None
            time.sleep(0.05)

    def view_tabs(self, state):
        return self.window(state, lambda w: w["class"] == "SysTabControl32" and w["id"] == self.ids["IDC_VIEW_TABS"])

    def select_page(self, index):
        state = self.describe()
        tabs = self.view_tabs(state)
        before = {d["hwnd"] for d in self.dialogs(state)}
        self.click(*centre(tabs["tabs"][index]["rect"]))
        state, ok = self.until(lambda s: self.find_tab_selected(s, tabs["hwnd"], index) and not self.dialogs(s), 4)
        if not ok:
            state = self.confirm_selection(state, before)
            state, ok = self.until(lambda s: self.find_tab_selected(s, tabs["hwnd"], index), 4)
        self.record("tabs-switch", bool(ok), "the view's tab \"%s\" did not come up" % tabs["tabs"][index]["text"])
        return state

    def confirm_selection(self, state, before):
        """The URL selection the profile asks for comes whenever the sitemap text is built
        (the crawl page shown again): it is looked at once and confirmed with Enter."""
        shown = [d for d in self.dialogs(state) if d["hwnd"] not in before]
        if not shown:
            return state
        dialog = shown[0]
        if dialog["text"] not in self.selection_seen:
            self.selection_seen.add(dialog["text"])
            self.look_at_dialog(state, dialog, "selection-again")
        self.key("Return")
        state, closed = self.until(self.gone(dialog["hwnd"]), 4)
        if not closed:
            self.close_with("Escape", dialog, "selection-again")
        return self.describe()

    def tour_pages(self):
        state = self.describe()
        tabs = self.view_tabs(state)
        if not tabs:
            raise TourFailed("the view has no tabs")
        self.page_names = [t["text"] for t in tabs["tabs"]]
        self.crawl_page = self.edit_page = 0
        for index, name in enumerate(self.page_names):
            state = self.select_page(index)
            self.shot("page-%s" % name)
            if self.grid(state):
                self.edit_page = index
            if self.window(state, lambda w: w["id"] == self.ids["IDC_SITE"] and w["visible"]):
                self.crawl_page = index

    def grid(self, state):
        return self.window(state, lambda w: "grid" in w and w["visible"])

    def tour_grid(self):
        edit_index = self.page_index_with(lambda s: self.grid(s))
        state = self.select_page(edit_index)
        grid = self.grid(state)
        if not grid:
            raise TourFailed("the edit page shows no grid")
        WS_VSCROLL = 0x00200000
        info = grid["grid"]
        self.record("grid-scroll-bar", bool(grid["style"] & WS_VSCROLL),
                    "the grid shows %d rows without a vertical scroll bar" % info["rows"])
        # A click on a cell of the third row (not the focus cell, which a click would
        # start editing), then Ctrl+End: the last row comes into view.
        left, top, right, _ = grid["rect"]
        self.click(left + (right - left) * 45 // 100, top + 70)
        self.key("ctrl+End")
        last = info["rows"] - 1
        state, ok = self.until(lambda s: self.grid(s) and self.grid(s)["grid"]["lastVisible"] == last, 4)
        self.shot("grid-ctrl-end")
        shown = self.grid(state)["grid"]
        self.record("grid-ctrl-end", bool(ok), "after Ctrl+End the grid shows rows %d-%d of %d" %
                    (shown["firstVisible"], shown["lastVisible"], shown["rows"]))
        self.key("ctrl+Home")

    def tour_alt_tab(self):
        """Alt+Tab to another program and back under the window manager, then an arrow key
        in the grid: the Alt the program saw go down, released while the window manager
        had the keyboard, must not be held any more, so Down moves the grid's focus row."""
        check = "alt-tab-keys"
        # xmessage comes with the package that gives xprop and xwininfo.
        other = subprocess.Popen(["xmessage", "-title", "Another program", "Another program"], env=self.env,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.processes.append(other)
        try:
            def other_window():
                found = subprocess.run(["xdotool", "search", "--name", "^Another program$"], env=self.env,
                                       capture_output=True, text=True).stdout.split()
                return found and x11_session.taken_in(self.env, found[0]) and found[0]
            if not self.wait(other_window, 10):
                self.record(check, False, "the other program's window did not show")
                return
            state = self.select_page(self.edit_page)
            grid = self.grid(state)
            if not grid:
                raise TourFailed("the edit page shows no grid")
            # A click on a cell of the third row that is not the focus cell gives the grid
            # the keyboard and the program the activation.
            left, top, right, _ = grid["rect"]
            self.click(left + (right - left) * 45 // 100, top + 70)
            state, _ = self.until(lambda s: s["focus"] == grid["hwnd"], 3)
            title = "^%s$" % re.escape(self.main_top(state)["text"])
            main = subprocess.run(["xdotool", "search", "--name", title], env=self.env, capture_output=True,
                                  text=True).stdout.split()[:1]

            def focused(window):
                return subprocess.run(["xdotool", "getwindowfocus"], env=self.env, capture_output=True,
                                      text=True).stdout.strip() == window

            def alt_tab():
                self.xdo("keydown", "alt")
                time.sleep(0.2)
                self.xdo("key", "Tab")
                time.sleep(0.2)
                self.xdo("keyup", "alt")

            alt_tab()
            away = self.wait(lambda: focused(other_window()), 5)
            self.shot("alt-tab-away")
            alt_tab()
            back = bool(main) and self.wait(lambda: focused(main[0]), 5)
            state, _ = self.until(lambda s: s["focus"] == grid["hwnd"], 3)
            before = self.grid(state)["grid"]["focusRow"]
            self.key("Down")
            state, moved = self.until(lambda s: self.grid(s) and self.grid(s)["grid"]["focusRow"] == before + 1, 3)
            self.shot("alt-tab-back-down")
            self.record(check, away and back and bool(moved),
                        "Alt+Tab away %s, back %s; Down after it left the grid's focus row at %d (was %d)"
                        % ("went" if away else "did not go", "came" if back else "did not come",
                           self.grid(state)["grid"]["focusRow"], before))
        finally:
            other.terminate()
            other.wait()

    def page_index_with(self, predicate):
        for index in range(len(self.page_names)):
            state = self.select_page(index)
            if predicate(state):
                return index
        raise TourFailed("no page has what the tour looks for")

    def tour_keyboard_pages(self):
        """A user without a mouse: from the crawl page to the edit page by the keys that
        switch pages, three rows down the grid, Set Priority by its button (reached with
        Ctrl+Tab out of the grid and Tab), the value typed and Enter; back to the crawl page,
        whose sitemap text shows the priority; to the tabs with Shift+Tab and on to the Help
        page. Only keys; each page the keys select must be the page shown."""
        priority = "0.4"

        def on_page(index):
            def shown(s):
                tabs = self.view_tabs(s)
                return tabs and tabs["selected"] == index and not self.dialogs(s) and s
            return shown

        def keys_to(index, *keys):
            before = {d["hwnd"] for d in self.dialogs(self.describe())}
            self.key(*keys)
            state, ok = self.until(on_page(index), 3)
            if not ok and index == self.crawl_page:
                state = self.confirm_selection(state, before)
                state, ok = self.until(on_page(index), 3)
            page = self.page_names[index]
            self.record("keys-switch-pages", bool(ok), "%s did not bring up the page \"%s\"" % ("+".join(keys), page))
            return state

        def focused(state):
            return self.window(state, lambda w: w["hwnd"] == state["focus"])

        state = keys_to(self.crawl_page, "ctrl+Prior") if self.view_tabs(self.describe())["selected"] != \
            self.crawl_page else self.describe()
        state = keys_to(self.edit_page, *(["ctrl+Next"] * ((self.edit_page - self.crawl_page) % len(self.page_names))))
        grid = self.grid(state)
        self.record("keys-page-first-control", bool(grid) and state["focus"] == grid["hwnd"],
                    "the edit page came up with the keyboard on %s, not on the grid" % self.name_of(focused(state)))
        if not grid:
            return
        start = grid["grid"]["focusRow"]
        self.key("Down", "Down", "Down")
        state, moved = self.until(lambda s: self.grid(s) and self.grid(s)["grid"]["focusRow"] == start + 3, 2)
        self.record("keys-grid-rows", bool(moved), "three Down keys did not move the grid's focus three rows")
        self.key("ctrl+Tab", "Tab", "Tab", "Tab", "Tab")
        state, on_button = self.until(lambda s: (focused(s) or {}).get("text") == "Set Priority", 2)
        self.record("keys-reach-buttons", bool(on_button),
                    "Ctrl+Tab out of the grid and four Tabs led to %s, not to \"Set Priority\"" %
                    self.name_of(focused(state)))
        self.shot("keys-set-priority-focused")
        if on_button:
            self.key("space")
            state, shown = self.until(lambda s: [d for d in self.dialogs(s) if "Priority" in d["text"]], 3)
            self.record("keys-button-opens", bool(shown), "Space on \"Set Priority\" opened no dialog")
            if shown:
                self.xdo("type", "--delay", "10", priority)
                self.shot("keys-priority-typed")
                self.key("Return")
                self.until(self.gone(shown[0]["hwnd"]), 3)
        keys_to(self.crawl_page, "ctrl+Prior")
        state, holds = self.until_editor_holds("<priority>%s</priority>" % priority)
        self.record("keys-priority-on-crawl-page", bool(holds),
                    "the priority set by keys does not show in the crawl page's sitemap text")
        self.shot("keys-crawl-page")
        site = self.window(state, lambda w: w["id"] == self.ids["IDC_SITE"] and w["visible"])
        here = focused(state)
        self.record("keys-page-first-control", bool(site and here and (here["hwnd"] == site["hwnd"] or
                                                                   here["parent"] == site["hwnd"])),
                    "the crawl page came up with the keyboard on %s, not in its address box" % self.name_of(here))
        self.key("shift+Tab")
        state, on_tabs = self.until(lambda s: self.view_tabs(s) and s["focus"] == self.view_tabs(s)["hwnd"], 2)
        self.record("keys-tabs-tab-stop", bool(on_tabs), "Shift+Tab from the address box did not reach the tabs")
        self.shot("keys-tabs-focused")
        help_page = next((i for i in range(len(self.page_names)) if i not in (self.crawl_page, self.edit_page)), None)
        if help_page is not None:
            keys_to(help_page, *(["Right"] * ((help_page - self.crawl_page) % len(self.page_names))))
            self.shot("keys-help-page")
            keys_to(self.crawl_page, *(["ctrl+Next"] * ((self.crawl_page - help_page) % len(self.page_names))))
        # The settings dialog's second page, by its menu's mnemonics and Ctrl+Tab.
        self.key("alt+s", "s")
        state, shown = self.until(lambda s: [d for d in self.dialogs(s) if d["text"] == "Options"], 3)
        self.record("keys-settings-pages", bool(shown), "Alt+S, S opened no \"Options\"")
        if not shown:
            return
        dialog = shown[0]
        tabs = next(w for w in dialog["windows"] if w["class"] == "SysTabControl32")
        self.key("ctrl+Tab")
        state, ok = self.until(lambda s: self.find_tab_selected(s, tabs["hwnd"], 1), 2)
        second = tabs["tabs"][1]["text"] if len(tabs["tabs"]) > 1 else "?"
        self.record("keys-settings-pages", bool(ok), "Ctrl+Tab in \"Options\" did not bring up \"%s\"" % second)
        self.shot("keys-options-%s" % second)
        self.close_with("Escape", dialog, "keys")

    # -- menus --

    def open_menu(self, position, tries=2):
        """Clicks a title of the menu bar; a second click where the first did not open it
        (the first failure is the caller's to tell)."""
        state = self.describe()
        bar = self.main_top(state)["menuBar"]
        item = next(i for i in bar if i["pos"] == position)
        for attempt in range(tries):
            self.click(*centre(item["rect"]))
            state, found = self.until(
                lambda s: [m for m in self.main_top(s).get("openMenus", []) if m["bar"] == position], 2)
            if found:
                return state, found[0], item, attempt == 0
        return state, None, item, False

    def close_menus(self, leave_bar=True):
        """Escape closes the open menu; a click on the caption then takes the bar out of
        menu mode, so that the next click goes where it is aimed."""
        for _ in range(3):
            state = self.describe()
            if not self.main_top(state).get("openMenus"):
                break
            self.key("Escape")
            time.sleep(0.05)
        if leave_bar:
            rect = self.main_top(self.describe())["rect"]
            self.click(rect[0] + 300, rect[1] + 8)

    def tour_menus(self):
        state = self.describe()
        self.menu_bar = self.main_top(state)["menuBar"]
        self.bar_texts = {}
        self.all_items = []
        for item in self.menu_bar:
            title = text_of_menu(item["text"]) or str(item["pos"])
            state, opened, _, at_once = self.open_menu(item["pos"])
            self.record("menus-open", at_once, "the menu \"%s\" did not open on the first click" % title)
            if opened:
                self.all_items += [(item["pos"], i["id"], i["text"] or self.texts.get(i["id"], ""), i["grayed"])
                                   for i in opened["items"] if not i["separator"]]
            self.shot("menu-%s" % title)
            self.close_menus(leave_bar=item is self.menu_bar[-1])

    def choose(self, position, item_id):
        """Chooses a menu item with the mouse, as a person does."""
        state, opened, _, _ = self.open_menu(position)
        if not opened:
            return False
        item = next((i for i in opened["items"] if i["id"] == item_id), None)
        if not item or item["grayed"]:
            self.close_menus()
            return False
        self.click(*centre(item["rect"]))
        return True

    def menu_items(self):
        """Every item of every menu: (bar position, id, text, grayed), as the menus showed
        them when the tour opened each."""
        return list(self.all_items)

    def await_dialog(self, before, seconds=1.2):
        def new_dialog(s):
            shown = [d for d in self.dialogs(s) if d["hwnd"] not in before]
            return shown
        state, shown = self.until(new_dialog, seconds)
        return state, (shown[0] if shown else None)

    def exercise_dialog(self, open_it, name, enter_with=None):
        """Opens a dialog by `open_it`, looks at it, closes it with Escape; then, where it has
        OK and Cancel, opens it again and confirms it with Enter (after `enter_with`). A
        dialog the tour has looked at and closed before (the same dialog from a page's
        button) is only confirmed."""
        before = {d["hwnd"] for d in self.dialogs(self.describe())}
        if not open_it():
            return None
        state, dialog = self.await_dialog(before)
        if not dialog:
            return None
        ids = {w["id"] for w in dialog["windows"] if w["class"] == "Button"}
        confirms = IDOK in ids and IDCANCEL in ids and enter_with is not False
        if dialog["text"] in self.looked and confirms:
            self.confirm_with_enter(state, dialog, before, name, enter_with)
            return dialog
        self.looked.add(dialog["text"])
        self.look_at_dialog(state, dialog, name)
        self.tour_dialog_buttons(dialog, name)
        closed = self.close_with("Escape", dialog, name)
        self.record("escape-closes", closed, "%s: Escape did not close it" % name)
        if confirms and open_it():
            state, again = self.await_dialog(before)
            if again:
                self.confirm_with_enter(state, again, before, name, enter_with)
        return dialog

    def confirm_with_enter(self, state, dialog, before, name, enter_with):
        if enter_with:
            enter_with(state, dialog)
        self.key("Return")
        state, ok = self.until(self.gone(dialog["hwnd"]), 3)
        if not ok:
            # A question on top (replace the file?) is answered with Enter as well.
            asked = [d for d in self.dialogs(state) if d["hwnd"] not in before and d["hwnd"] != dialog["hwnd"]]
            if asked:
                self.look_at_dialog(state, asked[0], name + "-asks")
                self.key("Return")
                state, ok = self.until(self.gone(dialog["hwnd"]), 3)
        self.record("enter-confirms", bool(ok), "%s: Enter did not confirm \"%s\"" % (name, dialog["text"]))
        if not ok:
            self.dismiss_all(before, name)
        else:
            self.after_confirm(name)

    def dismiss_all(self, before, name):
        """Closes every dialog the step left open, newest first."""
        for _ in range(4):
            state = self.describe()
            left = [d for d in self.dialogs(state) if d["hwnd"] not in before]
            if not left:
                return
            self.close_with("Escape", left[-1], name)

    def after_confirm(self, name):
        """A confirmed dialog may open another (a message): that one is looked at and closed."""
        state, extra = self.await_dialog(set(), 0.6)
        if extra:
            self.look_at_dialog(state, extra, name + "-then")
            self.close_with("Escape", extra, name + "-then")

    def tour_dialog_buttons(self, dialog, name):
        """Buttons inside a dialog that open dialogs of their own (Filters, Set Default)."""
        for text in self.inner_buttons.get(dialog["text"], []):
            state = self.describe()
            top = next((t for t in state["tops"] if t["hwnd"] == dialog["hwnd"]), None)
            if not top:
                return
            button = next((w for w in top["windows"] if w["class"] == "Button" and w["visible"] and
                           w["text"].replace("&", "") == text), None)
            if not button:
                # The button may live on another tab of the dialog.
                continue
            inner_name = "%s-%s" % (name, text)
            self.exercise_dialog(lambda b=button: self.click(*centre(b["rect"])) or True, inner_name,
                                 enter_with=False)

    def tour_menu_dialogs(self):
        """Every menu item that opens a dialog: looked at, Escape, Enter. The Generate and
        Edit Map commands are enabled on their own page only, so each is chosen there; the
        File menu comes last (saving and closing change the document)."""
        skip = {57665,                                   # Exit: the end of the tour
                self.ids.get("ID_FILE_CLOSE_DOCUMENT"),  # closes the document the tour looks at
                self.ids.get("ID_GENERATE_START"),       # a second crawl
                self.ids.get("ID_FULL_SCREEN"),
                59392, 59393}                            # toolbar and status bar: the shortcuts' part
        titles = {i["pos"]: text_of_menu(i["text"]) or self.bar_texts.get(i["pos"], "") for i in self.menu_bar}
        page_of = {"Generate": self.crawl_page, "Edit Map": self.edit_page}
        items = self.menu_items()
        items.sort(key=lambda item: (titles[item[0]] == "File", page_of.get(titles[item[0]], self.edit_page)))
        shown_page = None
        for position, item_id, text, grayed in items:
            if item_id in skip or item_id <= 0 or self.enter_actions.get(item_id) == "skip":
                continue
            page = page_of.get(titles[position], self.edit_page)
            if page != shown_page:
                self.focus_in_page(self.select_page(page))
                shown_page = page
            name = "menu-" + text_of_menu(text)
            opened = self.exercise_dialog(lambda p=position, i=item_id: self.choose(p, i), name,
                                          self.enter_actions.get(item_id))
            if opened is None:
                print("  (no dialog from %s)" % text_of_menu(text), flush=True)
            self.focus_in_page(self.describe())

    def tour_page_buttons(self):
        """The buttons of each page that open dialogs, looked at and closed with Escape."""
        harmful = {"Start", "Stop", "Delete", "Delete All", "Delete all", "Paste"}
        for index, page in enumerate(self.page_names):
            state = self.select_page(index)
            self.focus_in_page(state)
            tabs = self.view_tabs(state)
            area = tabs["rect"]
            buttons = [w for top in state["tops"] if top["hwnd"] == state["main"] for w in top["windows"]
                       if w["class"] == "Button" and w["visible"] and w["enabled"] and w["text"]
                       and w["text"].replace("&", "") not in harmful
                       and area[0] <= w["rect"][0] and w["rect"][2] <= area[2]
                       and area[1] <= w["rect"][1] and w["rect"][3] <= area[3]]
            for button in buttons:
                name = "page-%s-%s" % (page, button["text"].replace("&", ""))
                opened = self.exercise_dialog(lambda b=button: self.click(*centre(b["rect"])) or True, name, False)
                if opened is None:
                    self.shot(name)
                self.focus_in_page(self.describe())

    def tour_toolbar(self):
        """The toolbar's buttons that open dialogs, each clicked and its dialog closed."""
        def shown_toolbar(s):
            return self.window(s, lambda w: w["class"] == "ToolbarWindow32" and w["visible"] and w.get("buttons"))

        state = self.describe()
        hidden = not shown_toolbar(state)
        view = next((i["pos"] for i in self.menu_bar if text_of_menu(i["text"]) == "View"), None)
        if hidden and view is not None:
            self.choose(view, 59392)  # View > Toolbar
        state, toolbar = self.until(shown_toolbar, 3)
        self.record("toolbar-shown", bool(toolbar), "no toolbar shows%s" % (" after View > Toolbar" if hidden else ""))
        if not toolbar:
            return
        # Its buttons' pictures are on it (a few pixels other than the face a button).
        state, drawn = self.until(lambda s: (shown_toolbar(s) or {}).get("drawnPixels", 0) >= 10 * len(toolbar["buttons"]), 2)
        self.record("toolbar-drawn", bool(drawn), "the toolbar's %d buttons show nothing on its face" % len(toolbar["buttons"]))
        self.shot("toolbar")
        opening = {57601, 57604, self.ids.get("ID_GENERATE_SAVE"), self.ids.get("ID_EDITMAP_ADD"),
                   self.ids.get("ID_EDITMAP_OPEN"), self.ids.get("ID_EDITMAP_SAVE")}
        for index in range(len(self.page_names)):
            state = self.select_page(index)
            self.focus_in_page(state)
            toolbar = self.window(state, lambda w: w["class"] == "ToolbarWindow32" and w["visible"] and w.get("buttons"))
            for button in toolbar["buttons"] if toolbar else []:
                if button["id"] in opening and button["enabled"] and not button["hidden"]:
                    opening.discard(button["id"])
                    self.exercise_dialog(lambda b=button: self.click(*centre(b["rect"])) or True,
                                         "toolbar-%d" % button["id"], False)
        if hidden and view is not None:
            self.choose(view, 59392)  # hidden again, as the user had it

    # -- shortcuts --

    def tour_shortcuts(self, pages=None, check="shortcut-runs", when=""):
        shortcuts = []
        for position, item_id, text, grayed in self.menu_items():
            key = shortcut_of(text)
            if key:
                shortcuts.append((key, item_id, text_of_menu(text)))
        self.record("menu-shortcuts-shown", bool(shortcuts), "no menu shows a shortcut")
        for index, page in enumerate(self.page_names):
            if pages is not None and index not in pages:
                continue
            state = self.select_page(index)
            self.focus_in_page(state)
            for key, item_id, text in shortcuts:
                state = self.describe()
                before_commands = len(state["commands"])
                before = {d["hwnd"] for d in self.dialogs(state)}
                self.key(key)
                state, ran = self.until(lambda s: any(c["id"] == item_id for c in s["commands"][before_commands:]), 1.5)
                self.record(check, bool(ran), "%s (%s) did nothing on the page \"%s\"%s" % (key, text, page, when))
                # A dialog is awaited the first time, and then where one came before.
                wait = 1.5 if ran and self.opens_dialog.get(key, True) else 0.3
                state, dialog = self.await_dialog(before, wait)
                if ran:
                    self.opens_dialog[key] = self.opens_dialog.get(key, False) or bool(dialog)
                if dialog:
                    self.shot("shortcut-%s-%s" % (page, key))
                    self.close_with("Escape", dialog, "shortcut %s" % key)
                if ran and item_id in (59392, 59393):
                    self.key(key)  # shown again as it was
                    self.until(lambda s: len(s["commands"]) > before_commands + 1, 2)
                # The page keeps the keyboard for the next shortcut.
                self.focus_in_page(self.describe())

    def tour_shortcut_editor_ok(self):
        """OK in the shortcut editor keeps every shortcut the menus show: each runs again."""
        item = next(((p, i) for p, i, t, g in self.menu_items() if i == self.ids.get("ID_EDIT_ACCELS")), None)
        self.record("shortcut-editor-ok", item is not None, "no menu item opens the shortcut editor")
        if not item:
            return
        before = {d["hwnd"] for d in self.dialogs(self.describe())}
        state, dialog = (None, None)
        if self.choose(*item):
            state, dialog = self.await_dialog(before)
        ok = dialog and self.button(dialog, "OK")
        self.record("shortcut-editor-ok", bool(ok), "the shortcut editor did not open with its OK button")
        if not ok:
            self.dismiss_all(before, "shortcut editor")
            return
        self.click(*centre(ok["rect"]))
        state, closed = self.until(self.gone(dialog["hwnd"]), 3)
        self.record("shortcut-editor-ok", bool(closed), "OK did not close the shortcut editor")
        self.tour_shortcuts(pages=[self.edit_page], check="shortcut-runs-after-ok", when=" after the shortcut editor's OK")

    def focus_in_page(self, state):
        """Clicks a control of the shown page, so that the page has the keyboard."""
        tabs = self.view_tabs(state)
        area = tabs["rect"]
        grid = self.grid(state)
        if grid:
            # Right of the last column, where a click gives the grid the keyboard and
            # starts no edit.
            self.click(grid["rect"][2] - 40, grid["rect"][1] + 70)
            return
        combo = self.window(state, lambda w: w["class"] == "ComboBox" and w["visible"])
        if combo:
            self.click(*centre(combo["rect"]))
            return
        self.click((area[0] + area[2]) // 2, (area[1] + area[3]) // 2)

    # -- the end --

    def tour_exit(self):
        exit_position = next(i["pos"] for i in self.menu_bar if text_of_menu(i["text"]) == "File")
        self.choose(exit_position, 57665)
        # A question about unsaved changes is answered No.
        deadline = time.monotonic() + 30
        while self.program_process.poll() is None and time.monotonic() < deadline:
            try:
                state, dialog = self.await_dialog(set(), 0.5)
            except TourFailed:
                break
            if dialog:
                self.shot("exit-question")
                no = next((w for w in dialog["windows"] if w["class"] == "Button" and
                           w["text"].replace("&", "") == "No"), None)
                if no:
                    self.click(*centre(no["rect"]))
                else:
                    self.key("Return")
                time.sleep(0.3)
        try:
            status = self.program_process.wait(30)
        except subprocess.TimeoutExpired:
            self.record("exits-cleanly", False, "the program did not end after File > Exit")
            return
        self.record("exits-cleanly", status == 0, "the program ended with status %s" % status)

    def mapped_window_names(self):
        """The names of the windows the X server shows now."""
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "."], env=self.env,
                               capture_output=True, text=True).stdout.split()
        names = set()
        for window in found:
            names.add(subprocess.run(["xdotool", "getwindowname", window], env=self.env, capture_output=True,
                                     text=True).stdout.rstrip("\n"))
        return names

    def tour_start_with_selection(self):
        """A second start opens the document the tour saved last, and the profile asks for the
        URL selection whenever the sitemap text is built: the main window is shown first, the
        dialog it owns stands over it with the keyboard focus, and the first Enter confirms it."""
        self.start_program()
        # The splash of a long step may come and go before it: the selection is waited for by name.
        state, shown = self.until(lambda s: [d for d in self.dialogs(s) if d["text"] == SELECTION_CAPTION], 60)
        if not shown:
            self.record("start-selection-shown", False, "the second start showed no URL selection")
            return
        dialog = shown[0]
        main = self.main_top(state) if any(t["hwnd"] == state["main"] for t in state["tops"]) else None
        self.record("start-main-first", bool(main and main.get("menuBar")),
                    "\"%s\" showed before the main window" % dialog["text"])
        self.record("start-main-mapped", bool(main) and main["text"] in self.mapped_window_names(),
                    "the main window was not mapped under \"%s\"" % dialog["text"])
        self.record("start-selection-owned", dialog.get("owner") == state["main"],
                    "\"%s\" is not owned by the main window" % dialog["text"])
        self.record("start-selection-focus", state["focus"] in {w["hwnd"] for w in dialog["windows"]},
                    "the keyboard focus is not in \"%s\"" % dialog["text"])
        self.shot("restart-%s" % dialog["text"])
        self.key("Return")
        state, closed = self.until(self.gone(dialog["hwnd"]), 4)
        self.record("start-first-enter", bool(closed), "the first Enter did not confirm \"%s\"" % dialog["text"])
        if not closed:
            self.close_with("Escape", dialog, "restart")
        if self.stored_frame_state() == 2:
            state, zoomed = self.until(lambda s: any(t["hwnd"] == s["main"] and t["zoomed"] for t in s["tops"]), 2)
            main = self.main_top(state)
            self.record("start-maximised-after-selection", bool(zoomed),
                        "after the selection the main window is not maximised (%s)" % main["rect"])
        # What the start shows after it (the tip of the day) is closed as at the first start.
        for _ in range(3):
            state, shown = self.until(lambda s: self.dialogs(s), 2)
            if not shown:
                break
            self.close_with("Escape", shown[0], "restart")
        self.shot("restarted")
        self.tour_exit()

    def stored_frame_state(self):
        """The main window's state the last run stored ("Main Frame State"), or None."""
        path = os.path.join(self.home, "config", "Brackwen", "HKEY_CURRENT_USER.reg")
        try:
            with open(path, encoding="utf-8", errors="replace") as profile:
                match = re.search(r'"Main Frame State"=dword:([0-9a-fA-F]{8})', profile.read())
        except OSError:
            return None
        return int(match.group(1), 16) if match else None

    def run(self, origin):
        self.inner_buttons = {"Options": ["Filters", "Set Default"]}
        self.enter_actions = self.enter_plan(origin)
        self.step("start-up", self.handle_start_up)
        self.step("status bar", self.tour_status_bar)
        self.step("crawl", lambda: self.tour_crawl(origin))
        self.step("pages", self.tour_pages)
        self.step("grid", self.tour_grid)
        self.step("edited URL", lambda: self.tour_edited_url(origin))
        self.step("alt-tab", self.tour_alt_tab)
        self.step("keyboard pages", self.tour_keyboard_pages)
        self.step("menus", self.tour_menus)
        # The shortcuts before the shortcut editor's OK, which rebuilds the table.
        self.step("shortcuts", self.tour_shortcuts)
        self.step("page buttons", self.tour_page_buttons)
        self.step("toolbar", self.tour_toolbar)
        self.step("menu dialogs", self.tour_menu_dialogs)
        self.step("shortcut editor", self.tour_shortcut_editor_ok)
        self.step("exit", self.tour_exit)
        self.step("start with selection", self.tour_start_with_selection)

    def step(self, name, action):
        began = time.monotonic()
        print("-- %s" % name, flush=True)
        action()
        print("   %s took %.1f s" % (name, time.monotonic() - began), flush=True)

    def enter_plan(self, origin):
        """What is typed before Enter confirms a dialog a menu item opened ("skip": no Enter)."""
        def type_text(text):
            def typing(state, dialog):
                self.key("ctrl+a")
                self.xdo("type", "--delay", "5", text)
            return typing

        def new_file(extension):
            def typing(state, dialog):
                self.saves += 1
                type_text(os.path.join(self.home, "saved-%d.%s" % (self.saves, extension)))(state, dialog)
            return typing

        plan = {
            57600: None,                                                     # New: its question
            57601: False,                                                    # Open: nothing to open
            57603: new_file("qxm"),                                          # Save: a new file
            57604: new_file("qxm"),                                          # Save As
            self.ids.get("ID_EDITMAP_ADD"): type_text(origin + "/tour-added.html"),
            self.ids.get("ID_GENERATE_SAVE"): new_file("xml"),
            self.ids.get("ID_EDITMAP_SAVE"): new_file("xml"),
            self.ids.get("ID_EDITMAP_OPEN"): False,
            self.ids.get("ID_EDITMAP_DELETE_ALL"): "skip",
        }
        return plan


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    for tool in TOOLS:
        if not shutil.which(tool):
            print("SKIPPED: %s is not installed (the packages xvfb, openbox, xdotool, imagemagick and x11-utils are needed)"
                  % tool)
            return 77
    program, outputs = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    shutil.rmtree(outputs, ignore_errors=True)
    tour = Tour(program, outputs)
    for folder in (tour.screens, tour.probe, tour.home, tour.site):
        os.makedirs(folder, exist_ok=True)
    write_site(tour.site)
    server = serve(tour.site)
    origin = "http://127.0.0.1:%d" % server.server_address[1]
    failed_hard = None
    try:
        tour.start_display()
        tour.start_window_manager()
        tour.write_profile()
        tour.start_program()
        tour.run(origin)
    except TourFailed as failure:
        failed_hard = str(failure)
        tour.shot("failure")
    finally:
        tour.stop_all()
        server.shutdown()
        tour.converting.shutdown(wait=True)
    seconds = time.monotonic() - tour.started

    print("\nThe tour took %.0f s (%d looks inside the program, %.0f s); screenshots in %s:" %
          (seconds, tour.request_number, tour.describe_seconds, tour.screens))
    for path in tour.shots:
        print("  " + os.path.basename(path))
    counted = 0
    for check in sorted(set(tour.passes) | set(tour.results)):
        faults = tour.results.get(check, [])
        state = "ok" if not faults else ("PENDING" if check in PENDING else "FAILED")
        print("%-22s %s (%d passed, %d failed)" % (check, state, tour.passes.get(check, 0), len(faults)))
        for fault in faults:
            print("    " + fault)
        if faults and check not in PENDING:
            counted += 1
    if failed_hard:
        print("FAILED: the tour stopped: %s" % failed_hard)
        # A tour that stopped before the program started has no log of it.
        if os.path.exists(tour.log_path):
            print("--- what the program said:")
            with open(tour.log_path, errors="replace") as log:
                sys.stdout.write(log.read()[-8000:])
        return 1
    if counted:
        print("FAILED: %d checks found faults" % counted)
        return 1
    print("PASSED")
    return 0


if __name__ == "__main__":
    sys.exit(main())
