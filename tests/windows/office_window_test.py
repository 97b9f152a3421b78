#!/usr/bin/python3
"""The office tool's window under Wine, driven from outside as a clerk drives
it and read by the tests' reader program: the file dialogs are answered by
typing a path into their file-name box. A faulty list shows every fault by
its line and no way to save; a clean one saves a program that is the
command's output for the same list, and that, started from the tool,
answers a query for a row of it. Saving reads the list again and writes it
as it is then, or nothing; a list held open as Excel holds it is told apart
from a missing one; the window is used by keyboard alone.

Usage: office_window_test.py TOOL READER GOOD_LIST BAD_LIST COMPILER
       TELEPHONE

TOOL is 生成查询程序.exe with the template beside it; COMPILER the native
compile-candidate-list, whose faults the window must show by line.
"""

import csv
import hashlib
import io
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "..", "testing"))
from desktop import wait_for  # noqa: E402
from result_sheet import read_rows  # noqa: E402
from desktop_test import Snapshot  # noqa: E402
from query_window import CAPTION as QUERY_CAPTION  # noqa: E402
from wine import WineSession  # noqa: E402
import pe  # noqa: E402

TOOL = READER = GOOD = BAD = COMPILER = TELEPHONE = None
CAPTION = "生成查询程序"
TEMPLATE = "chengji-chaxun.exe"
RT_RCDATA = 10
LIST_RESOURCE = "CANDIDATE_LIST"
# The window's controls by their ids.
CONTROLS = {"choose": 103, "telephone": 105, "status": 107, "faults": 108, "save": 109,
            "quit": 110, "cancel": 111}
# A list long enough that sealing it at the standard cost takes seconds.
LONG_LIST = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "candidates",
                         "data", "candidates.csv")
START_TIMEOUT = 60
WAIT = 20
session = None


def digest(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def fault_lines(list_path):
    """The line numbers of the native compiler's faults for a list, in order."""
    with open(os.devnull, "wb") as sink:
        run = subprocess.run([COMPILER, list_path, TELEPHONE, os.devnull + ".bin"],
                             stdout=sink, stderr=subprocess.PIPE, text=True)
    assert run.returncode == 1, run
    prefix = re.escape(list_path) + r":(\d+): "
    return [int(m.group(1)) for m in map(lambda ln: re.match(prefix, ln), run.stderr.splitlines())
            if m]


def write_list(path, rows):
    """rows as a UTF-8 list with the four columns."""
    text = io.StringIO(newline="")
    writer = csv.writer(text, lineterminator="\r\n")
    writer.writerow(["准考证号", "姓名", "身份证号", "成绩"])
    writer.writerows((r.ticket, r.name, r.id, r.score) for r in rows)
    with open(path, "w", encoding="utf-8", newline="") as f:
        f.write(text.getvalue())


def compiled(list_path):
    """The list block the native compiler makes of a list."""
    with tempfile.TemporaryDirectory(prefix="office-window-") as folder:
        out = os.path.join(folder, "list.bin")
        subprocess.run([COMPILER, list_path, TELEPHONE, out], check=True)
        with open(out, "rb") as f:
            return f.read()


class Tool:
    """The tool's window and any window its process opens, read by caption."""

    def __init__(self, tool):
        self.process = session.launch(tool)
        self.snapshot = wait_for(lambda: self.main(self.read()), START_TIMEOUT, 0.2,
                                 "the tool's window")

    def read(self, caption=CAPTION):
        status, out, _ = session.run(READER, "read", caption, timeout=WAIT)
        return Snapshot(out) if status == 0 else None

    @staticmethod
    def main(s):
        return s if s and any(w["class"] == "OfficeToolWindow" and w["visible"]
                              for w in s.windows) else None

    def until(self, predicate, what, caption=CAPTION):
        def check():
            s = self.read(caption)
            return s if s and predicate(s) else None
        return wait_for(check, WAIT, 0.1, what)

    @staticmethod
    def window(s):
        return s.top_level("OfficeToolWindow")

    def child(self, s, name):
        """A control by the name tools/office/window.cpp gives its id."""
        return next(c for c in s.children[self.window(s)["hwnd"]] if c["id"] == CONTROLS[name])

    def status(self, s):
        return self.child(s, "status")["text"]

    def faults(self, s):
        return self.child(s, "faults")["text"]

    def x(self, *args):
        return session.desktop.x(*args)

    def click(self, control):
        left, top, right, bottom = control["client"]
        self.x("xdotool", "mousemove", "--sync", "0", "0", "mousemove", "--sync",
               str((left + right) // 2), str((top + bottom) // 2), "click", "1")

    def type(self, text):
        self.x("xdotool", "type", "--delay", "20", text)

    def key(self, *keys):
        self.x("xdotool", "key", "--delay", "50", *keys)

    def answer_file_dialog(self, title, path):
        """Types path into the file dialog with that title, once it has the focus."""
        def dialog_focused(s):
            box = next((w for w in s.windows if w["class"] == "#32770" and w["text"] == title
                        and w["visible"]), None)
            return box and s.state["foreground"] == box["hwnd"]
        self.until(dialog_focused, f"the dialog {title}")
        self.key("ctrl+a")
        self.type(path)
        self.key("Return")

    def choose(self, list_path, telephone, status="名单"):
        s = self.read()
        self.click(self.child(s, "telephone"))
        self.key("ctrl+a", "BackSpace")
        self.type(telephone)
        self.click(self.child(s, "choose"))
        self.answer_file_dialog("选择成绩表", list_path)
        return self.until(lambda s: s.top_level("#32770") is None and
                          status in self.status(s), "the list checked")

    def save_as(self, path, suggested=None):
        """Clicks the save button, names path, and returns the texts of the
        message box that follows; checks first that the dialog suggests the
        name suggested."""
        self.click(self.child(self.read(), "save"))
        if suggested:
            s = self.until(lambda s: s.top_level("#32770", "保存查询程序"), "the save dialog")
            texts = [c["text"] for c in s.children[s.top_level("#32770", "保存查询程序")["hwnd"]]]
            assert any(t.endswith(suggested) for t in texts), texts
            assert not any(TEMPLATE in t for t in texts), texts
        self.answer_file_dialog("保存查询程序", path)
        # The message box has the tool's caption; the save dialog, which may
        # still be closing, has its own.
        s = self.until(lambda s: s.top_level("#32770", CAPTION) is not None, "a message box")
        return " ".join(c["text"] for c in s.children[s.top_level("#32770", CAPTION)["hwnd"]])

    def dismiss(self, key):
        self.key(key)
        self.until(lambda s: s.top_level("#32770", CAPTION) is None, "the message box to close")

    def close(self):
        """Closes the tool's windows, a message box first as it is in front
        (it has the same caption), until the tool ends."""
        for _ in range(3):
            if self.process.poll() is not None:
                break
            session.run(READER, "close", CAPTION, timeout=WAIT)
            try:
                self.process.wait(WAIT / 4)
            except subprocess.TimeoutExpired:
                pass
        status = self.process.wait(WAIT)
        session.output(self.process)
        return status


class OfficeWindowTest(unittest.TestCase):
    def setUp(self):
        # The tool and its template in a folder of the prefix, the lists in
        # another, all with ASCII paths that xdotool can type.
        self.kit = session.unix_path("C:\\kit")
        self.lists = session.unix_path("C:\\lists")
        self.out = session.unix_path("C:\\out")
        for folder in (self.kit, self.lists, self.out):
            shutil.rmtree(folder, ignore_errors=True)
            os.makedirs(folder)
        shutil.copy(TOOL, os.path.join(self.kit, "tool.exe"))
        tool_folder = os.path.dirname(os.path.abspath(TOOL))
        for name in os.listdir(tool_folder):
            if name == TEMPLATE or name.lower().endswith(".dll"):
                shutil.copy(os.path.join(tool_folder, name), self.kit)
        shutil.copy(GOOD, os.path.join(self.lists, "good.csv"))
        shutil.copy(BAD, os.path.join(self.lists, "bad.csv"))
        shutil.copy(LONG_LIST, os.path.join(self.lists, "long.csv"))
        self.template_digest = digest(os.path.join(self.kit, TEMPLATE))
        self.tool = Tool("C:\\kit\\tool.exe")

    def tearDown(self):
        if self.tool.process.poll() is None:
            try:
                self.tool.close()
            except subprocess.TimeoutExpired:
                session.restart()
                self.fail("the tool did not end when its window was closed")
        self.assertEqual(digest(os.path.join(self.kit, TEMPLATE)), self.template_digest,
                         "the template changed")

    def test_faulty_list_shows_every_fault_by_its_line_and_no_save(self):
        t = self.tool
        s = t.read()
        self.assertFalse(t.child(s, "save")["enabled"])
        s = t.choose("C:\\lists\\bad.csv", TELEPHONE)
        expected = fault_lines(BAD)
        self.assertTrue(expected)
        self.assertIn(f" {len(expected)} ", t.status(s))
        shown = [ln for ln in t.faults(s).split("\r\n") if ln]
        self.assertEqual([int(re.match(r"第 ?(\d+) ?行", ln).group(1)) for ln in shown], expected)
        self.assertFalse(t.child(s, "save")["enabled"])
        self.assertEqual(os.listdir(self.out), [])

    def test_a_long_report_ends_as_the_checker_words_it(self):
        rows = read_rows(GOOD)
        many = [r._replace(score="bad") for r in rows] * 4
        write_list(os.path.join(self.lists, "many.csv"), many)
        s = self.tool.choose("C:\\lists\\many.csv", TELEPHONE)
        lines = [ln for ln in self.tool.faults(s).split("\r\n") if ln]
        # The first hundred, then their number, as describeChinese writes it.
        self.assertEqual(len(lines), 101)
        self.assertTrue(all(ln.startswith("第") for ln in lines[:100]), lines)
        run = subprocess.run([COMPILER, os.path.join(self.lists, "many.csv"), TELEPHONE,
                              os.devnull + ".bin"], capture_output=True, text=True)
        total = re.search(r"the first 100 of (\d+) faults are listed", run.stderr).group(1)
        self.assertEqual(lines[100], f"共有{total}处错误，以上只列出前100处。")

    def test_id_numbers_a_spreadsheet_may_have_rounded_are_named_and_saving_allowed(self):
        rows = read_rows(GOOD)[:3]
        weights = (7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2)
        zeros = (f"4310221995{seq:05d}00" for seq in range(10000))
        zeros = [d + "0" for d in zeros
                 if "10X98765432"[sum(int(c) * w for c, w in zip(d, weights)) % 11] == "0"]
        rows = [rows[0]._replace(id=zeros[0]), rows[1]._replace(id=zeros[1]), rows[2]]
        write_list(os.path.join(self.lists, "zeros.csv"), rows)
        s = self.tool.choose("C:\\lists\\zeros.csv", TELEPHONE)
        self.assertTrue(self.tool.child(s, "save")["enabled"], self.tool.status(s))
        named = [ln for ln in self.tool.faults(s).split("\r\n") if ln]
        self.assertEqual(len(named), 2, named)
        for line, number in zip(named, zeros):
            self.assertTrue(line.startswith("请核对：") and number in line, line)

    def test_telephone_number_is_checked_as_the_build_checks_it(self):
        t = self.tool
        s = t.choose("C:\\lists\\good.csv", "0743 1234567")
        rows = len(read_rows(GOOD))
        self.assertIn(str(rows), t.status(s))
        self.assertIn("0743 1234567", t.faults(s))
        self.assertFalse(t.child(s, "save")["enabled"])
        t.click(t.child(s, "telephone"))
        t.key("ctrl+a", "BackSpace")
        t.type(TELEPHONE)
        s = t.until(lambda s: t.child(s, "save")["enabled"], "the save button")
        self.assertEqual(t.faults(s), "")

    def test_clean_list_saves_a_program_that_finds_a_row(self):
        t = self.tool
        s = t.choose("C:\\lists\\good.csv", TELEPHONE)
        rows = read_rows(GOOD)
        self.assertIn(f"共 {len(rows)} 名考生", t.status(s))
        # The program is named after its list, never as the template.
        text = t.save_as("C:\\out\\new.exe", suggested="good-查询程序.exe")
        self.assertIn("C:\\out\\new.exe", text)
        self.assertEqual(os.listdir(self.out), ["new.exe"])

        # The command writes the very same file for the same list.
        status, _, err = session.run("C:\\kit\\tool.exe", "C:\\lists\\good.csv", TELEPHONE,
                                     "C:\\out\\command.exe")
        self.assertEqual(status, 0, err)
        self.assertEqual(digest(os.path.join(self.out, "new.exe")),
                         digest(os.path.join(self.out, "command.exe")))

        t.key("Return")  # 是: start it
        row = rows[len(rows) // 2]
        query = wait_for(lambda: self.query_window(), START_TIMEOUT, 0.2, "the new program")
        t.click(query.box("身份证号："))
        t.type(row.id)
        t.key("Tab")
        t.type(row.ticket)
        query = self.until_query(lambda q: q.box("准考证号：")["text"] == row.ticket, "the ticket")
        t.click(query.button("确    定"))
        query = self.until_query(lambda q: q.box("姓    名：")["shown"], "the result")
        self.assertEqual((query.box("姓    名：")["text"], query.box("成    绩：")["text"]),
                         (row.name, row.score))
        session.run(READER, "close", QUERY_CAPTION, timeout=WAIT)
        wait_for(lambda: self.query_window() is None, WAIT, 0.2, "the new program to end")

    def test_the_tool_alone_opens_and_says_to_unpack_the_whole_kit(self):
        # Started as from inside the zip, without the CSV parser's DLL beside
        # it; the DLL lies in the list's folder instead, where it must not be
        # taken from.
        self.assertEqual(self.tool.close(), 0)
        dlls = [name for name in os.listdir(self.kit) if name.lower().endswith(".dll")]
        self.assertTrue(dlls)
        for name in dlls:
            os.replace(os.path.join(self.kit, name), os.path.join(self.lists, name))
        self.tool = t = Tool("C:\\kit\\tool.exe")
        s = t.choose("C:\\lists\\good.csv", TELEPHONE)
        self.assertIn("缺少读取CSV文件所需的libcsv.dll，它应与本工具放在同一个文件夹里。"
                      "请把工具包整个解压到一个文件夹，再从那个文件夹里启动本工具", t.faults(s))
        self.assertFalse(t.child(s, "save")["enabled"])
        self.assertEqual(os.listdir(self.out), [])

    def test_sealing_shows_its_progress_and_cancel_leaves_nothing(self):
        t = self.tool
        s = t.choose("C:\\lists\\long.csv", TELEPHONE)
        rows = len(read_rows(LONG_LIST))
        t.click(t.child(s, "save"))
        t.answer_file_dialog("保存查询程序", "C:\\out\\long.exe")
        s = t.until(lambda s: "约还需" in t.status(s), "the rows sealed and the time left")
        self.assertIn(f" / {rows} 行", t.status(s))
        self.assertFalse(t.child(s, "choose")["enabled"])
        t.click(t.child(s, "cancel"))
        s = t.until(lambda s: t.status(s) == "已取消，没有生成程序。", "the sealing cancelled")
        self.assertTrue(t.child(s, "save")["enabled"])
        self.assertTrue(t.child(s, "choose")["enabled"])
        self.assertEqual(os.listdir(self.out), [])

    def test_saves_the_list_as_it_is_when_saved(self):
        """The clerk chooses the list, then mends it in Excel and saves it
        again (or breaks or removes it) before she saves the program."""
        t = self.tool
        rows = read_rows(GOOD)
        path = os.path.join(self.lists, "edited.csv")
        mended = list(rows)
        at = next(i for i, r in enumerate(rows) if r.score.replace(".", "").isdigit())
        mended[at] = rows[at]._replace(score="19" if rows[at].score != "19" else "20")
        broken = list(rows)
        broken[at] = rows[at]._replace(score="abc")
        for case, edited in (("mended", mended), ("broken", broken), ("removed", None)):
            with self.subTest(case=case):
                write_list(path, rows)
                s = t.choose("C:\\lists\\edited.csv", TELEPHONE)
                self.assertTrue(t.child(s, "save")["enabled"], t.status(s))
                if edited is None:
                    os.remove(path)
                else:
                    write_list(path, edited)
                text = t.save_as(f"C:\\out\\{case}.exe")
                if edited:
                    self.assertIn("改过", text)
                if case == "mended":
                    self.assertIn(f"{len(rows)} 名考生", text)
                    t.dismiss("n")
                    written = pe.ProgramFile(os.path.join(self.out, "mended.exe")).resources()
                    self.assertEqual(list(written[RT_RCDATA][LIST_RESOURCE].values()),
                                     [compiled(path)])
                else:
                    self.assertIn("没有生成程序", text)
                    if edited is None:
                        self.assertIn("找不到这个文件", text)
                    t.dismiss("Return")
                    self.assertNotIn(f"{case}.exe", os.listdir(self.out))
                    s = t.read()
                    self.assertFalse(t.child(s, "save")["enabled"])
                    if edited:
                        self.assertIn("abc", t.faults(s))

    def test_a_list_open_in_excel_is_told_apart_from_a_missing_one(self):
        t = self.tool
        held = "C:\\lists\\good.csv"
        caption = "hold " + held
        holder = session.launch(READER, "hold", held)
        try:
            wait_for(lambda: session.run(READER, "read", caption, timeout=WAIT)[0] == 0, WAIT, 0.1,
                     "the list held open")
            s = t.choose(held, TELEPHONE, status="在Excel或WPS中关闭它")
            self.assertFalse(t.child(s, "save")["enabled"])
            status, _, err = session.run("C:\\kit\\tool.exe", held, TELEPHONE,
                                         "C:\\out\\new.exe")
            self.assertEqual(status, 1)
            self.assertIn("open in another program", err)
        finally:
            session.run(READER, "close", caption, timeout=WAIT)
            holder.wait(WAIT)
            session.output(holder)
        status, _, err = session.run("C:\\kit\\tool.exe", "C:\\lists\\gone.csv", TELEPHONE,
                                     "C:\\out\\new.exe")
        self.assertEqual(status, 1)
        self.assertIn("no such file", err)
        self.assertEqual(os.listdir(self.out), [])

    def test_the_window_by_keyboard(self):
        t = self.tool
        s = t.read()
        keys = []
        for name in ("choose", "save", "quit"):
            m = re.search(r"\(&([A-Z])\)", t.child(s, name)["text"])
            self.assertTrue(m, t.child(s, name)["text"])
            keys.append(m.group(1))
        self.assertEqual(len(set(keys)), len(keys), keys)

        s = t.choose("C:\\lists\\bad.csv", TELEPHONE)
        # Into the fault list and out of it again, either way (the save
        # button is disabled, so skipped).
        t.click(t.child(s, "telephone"))
        for key, then in (("Tab", "faults"), ("Tab", "quit"), ("shift+Tab", "faults"),
                          ("shift+Tab", "telephone"), ("Tab", "faults"), ("ctrl+Tab", "quit")):
            t.key(key)
            t.until(lambda s: s.state["focus"] == t.child(s, then)["hwnd"], f"{key} to {then}")

        # Esc drops nothing: the key typed after it arrives in a window that
        # still holds the checked list.
        status = t.status(s)
        t.click(t.child(s, "telephone"))
        t.key("End", "Escape")
        t.type("9")
        s = t.until(lambda s: t.child(s, "telephone")["text"] == TELEPHONE + "9", "the key after Esc")
        self.assertEqual(t.status(s), status)

        # An access key opens the list's dialog, as a click does.
        t.key("alt+o")
        t.answer_file_dialog("选择成绩表", "C:\\lists\\good.csv")
        t.until(lambda s: t.status(s).startswith("名单无误"), "the list chosen by keyboard")

    def query_window(self):
        status, out, _ = session.run(READER, "read", QUERY_CAPTION, timeout=WAIT)
        s = Snapshot(out) if status == 0 else None
        return s if s and s.query and s.query["visible"] else None

    def until_query(self, predicate, what):
        return wait_for(lambda: (lambda q: q if q and predicate(q) else None)(self.query_window()),
                        WAIT, 0.1, what)


if __name__ == "__main__":
    if len(sys.argv) != 7:
        raise SystemExit(__doc__)
    TOOL, READER, GOOD, BAD, COMPILER, TELEPHONE = sys.argv[1:7]
    with WineSession.for_test_run(locale="zh_CN.UTF-8", dpi=96) as session:
        result = unittest.main(argv=sys.argv[:1], verbosity=2, exit=False).result
    sys.exit(0 if result.wasSuccessful() else 1)
