"""End-to-end cases of the built brimvale program, each over a fixture home of its own.

Usage (inside run-e2e.sh): python3 test_brimvale.py BRIMVALE_BINARY OUTPUT_FOLDER
A failing case leaves a screenshot of the window and the program's output in the output
folder; the keyboard case also leaves its focus screenshots there.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.parse

import re

from atspi_driver import Brimvale, fresh_dir, titled, wait_for

BINARY = None
OUTPUT = None

KB = 1024
MB = 1000 * 1000


def write_file(path, size):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as handle:
        handle.write(b"x" * size)


def allocate_file(path, size):
    """A file of `size` allocated bytes, without writing them."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as handle:
        os.posix_fallocate(handle.fileno(), 0, size)


def clean_fixture(home):
    """Two caches, a log, an archive (which goes to the Trash), a .DS_Store file, and what
    must survive any clean: protected entries and user documents."""
    write_file(f"{home}/Library/Caches/AppA/keep.bin", 40 * KB)
    write_file(f"{home}/Library/Caches/AppA/drop.bin", 40 * KB)
    write_file(f"{home}/Library/Caches/AppB/cache.db", 24 * KB)
    write_file(f"{home}/Library/Caches/.git/HEAD", 4 * KB)
    write_file(f"{home}/Library/Logs/app.log", 16 * KB)
    write_file(f"{home}/Library/Logs/.ssh/known_hosts", 4 * KB)
    write_file(f"{home}/Library/Developer/Xcode/Archives/2024-05-01/Demo.xcarchive/Info.plist",
               32 * KB)
    write_file(f"{home}/Projects/site/.DS_Store", 8 * KB)
    write_file(f"{home}/Documents/notes.txt", 4 * KB)
    os.makedirs(f"{home}/.local/share/Trash/files", exist_ok=True)


class BrimvaleCase(unittest.TestCase):
    """Starts the program over a fresh home; a failure keeps a screenshot beside its log."""

    extra_env = {}

    def setUp(self):
        self.case_dir = fresh_dir(os.path.join(OUTPUT, self.id().split(".")[-1]))
        # Under the system temporary folder with a plain name: no protected word in it.
        self.home = os.path.join(tempfile.mkdtemp(prefix="bv-e2e-"), "home")
        os.makedirs(self.home)
        self.make_home(self.home)
        self.app = Brimvale(BINARY, self.home, os.path.join(self.case_dir, "brimvale.log"),
                            self.extra_env)
        self.app.start()
        self.mapped_after = self.app.wait_until_shown()

    def make_home(self, home):
        pass

    def tearDown(self):
        # No QML warning or error on any key of the case.
        output = self.app.program_output()
        warnings = [line for line in output.splitlines()
                    if re.search(r"\.qml:\d+|ReferenceError|TypeError", line)]
        self.assertEqual(warnings, [], "QML warnings in the program's output")

    # The program is stopped by ShotOnFailure.stopTest, after a failing case's picture.

    # --- shared steps -----------------------------------------------------------------

    def path(self, relative):
        return os.path.join(self.home, relative)

    def assert_trashed(self, name, original):
        files = self.path(f".local/share/Trash/files/{name}")
        info = self.path(f".local/share/Trash/info/{name}.trashinfo")
        self.assertTrue(os.path.exists(files), f"{name} is not in the Trash")
        self.assertTrue(os.path.isfile(info), f"{name} has no info file in the Trash")
        with open(info, encoding="utf-8") as handle:
            text = handle.read()
        self.assertIn("[Trash Info]", text)
        path_line = next(line for line in text.splitlines() if line.startswith("Path="))
        self.assertEqual(urllib.parse.unquote(path_line[len("Path="):]), original)
        self.assertRegex(text, r"DeletionDate=\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d")

    def assert_clean_result_on_disk(self):
        exists = lambda relative: os.path.exists(self.path(relative))
        # The excluded child, the protected entries and the documents stay.
        self.assertTrue(exists("Library/Caches/AppA/keep.bin"))
        self.assertTrue(exists("Library/Caches/.git/HEAD"))
        self.assertTrue(exists("Library/Logs/.ssh/known_hosts"))
        self.assertTrue(exists("Documents/notes.txt"))
        # The rest of the selection is gone.
        self.assertFalse(exists("Library/Caches/AppA/drop.bin"))
        self.assertFalse(exists("Library/Caches/AppB"))
        self.assertFalse(exists("Library/Logs/app.log"))
        self.assertFalse(exists("Projects/site/.DS_Store"))
        self.assertFalse(exists("Library/Developer/Xcode/Archives/2024-05-01"))
        self.assert_trashed("2024-05-01", self.path("Library/Developer/Xcode/Archives/2024-05-01"))

    def wait_for_result_line(self):
        app = self.app
        app.wait_find("label", "Clean-up complete", timeout=60)
        line = app.wait_find("label", lambda text: " reclaimed" in text)
        self.assertRegex(line.name, r"^.+ reclaimed · .+ moved to the Trash$")
        trashed = line.name.split(" · ")[1]
        self.assertNotEqual(trashed, "Zero KB moved to the Trash")


class LaunchAndSections(BrimvaleCase):

    def test_the_window_is_mapped_with_its_title_within_5_seconds(self):
        self.assertLess(self.mapped_after, 5.0)
        self.assertEqual(self.app.frame().name, "Brimvale")

    def test_every_section_can_be_selected_by_name(self):
        app = self.app
        subtitles = {
            "Large Files": "Find the largest files in your home folder or in a folder you choose.",
            "Developer": None,
            "Admin": None,
            "Clean": "Find caches, logs and developer leftovers that can be removed safely.",
        }
        for title, subtitle in subtitles.items():
            tab = app.wait_find("page tab", title)
            app.press(tab)
            wait_for(lambda: app.is_selected(app.find("page tab", title)), f"{title} selected")
            for other in subtitles:
                if other != title:
                    self.assertFalse(app.is_selected(app.find("page tab", other)))
            # The screen's own header carries the section's title.
            app.wait_find("label", title, where=lambda node: node.parent.getRoleName() != "page tab")
            if subtitle:
                app.wait_find("label", subtitle)

    def test_the_section_bar_is_a_tab_list_and_the_safety_popover_reads_from_the_keyboard(self):
        app = self.app
        app.park_pointer()
        tabs = app.find_all("page tab")
        self.assertEqual([app.name(tab) for tab in tabs], ["Clean", "Large Files", "Developer", "Admin"])
        for tab in tabs:
            self.assertEqual(app.role(tab.parent), "page tab list")
        self.assertEqual([app.is_selected(tab) for tab in tabs], [True, False, False, False])
        # A group header that starts expanded reads as expanded before any toggle.
        header = app.wait_find("push button", "System")
        self.assertTrue(app.is_checked(header))
        self.assertEqual(app.description(header), "Expanded")
        # Toggle Safe tells its state and says the change.
        safe = app.find("push button", "Toggle Safe: System")
        self.assertTrue(app.is_checked(safe))
        app.tab_to(lambda node: node.name == "Toggle Safe: System", "Toggle Safe")
        app.key("space")
        app.wait_notification(lambda text: text == "Safe categories of System no longer selected",
                              "of Toggle Safe")
        wait_for(lambda: not app.is_checked(app.find("push button", "Toggle Safe: System")),
                 "Toggle Safe off")
        # Right and Left select the section beside the focused tab and move the focus with it.
        app.tab_to(lambda node: node.getRoleName() == "page tab" and node.name == "Clean",
                   "the Clean tab", backwards=True)
        for key, title in (("Right", "Large Files"), ("Right", "Developer"), ("Left", "Large Files")):
            app.key(key)
            app.wait_focused(title)
            wait_for(lambda: app.is_selected(app.find("page tab", title)), f"{title} selected")
            self.assertEqual(sum(app.is_selected(tab) for tab in app.find_all("page tab")), 1)
        app.wait_find("label", "Find the largest files in your home folder or in a folder you choose.")

        # The safety popover: a named dialog whose parts the focus reads in turn.
        app.tab_to(lambda node: node.name == "Safe Mode", "the Safe Mode badge")
        app.key("space")
        popover = app.wait_find("dialog", "How Brimvale keeps your data safe")
        part = app.wait_focused("Never touched")
        self.assertTrue(app.description(part).startswith("System folders, keychains and keys"))
        self.assertIn(app.focus_key(part), [app.focus_key(node) for node in app.nodes(within=popover)])
        app.key("Tab")
        app.wait_focused("Your documents stay yours")
        app.key("Escape")
        app.wait_gone("dialog", "How Brimvale keeps your data safe")
        app.wait_focused("Safe Mode")

    def test_the_menu_opens_with_alt_and_its_letter_and_ctrl_q_quits_at_once(self):
        app = self.app
        # Each menu opens with its first item focused, so that Return chooses it.
        app.key("alt+h")
        app.wait_focused("Brimvale User Guide")
        app.key("Escape")
        app.wait_gone("menu item", "Brimvale User Guide")
        app.key("alt+f")
        app.wait_find("menu item", "Quit Brimvale")
        app.wait_focused("Quit Brimvale")
        app.key("Escape")
        app.wait_gone("menu item", "Quit Brimvale")
        app.key("ctrl+q")
        started = time.monotonic()
        wait_for(lambda: app.process.poll() is not None, "the process to end", timeout=5)
        self.assertLess(time.monotonic() - started, 2.0)
        self.assertEqual(app.process.returncode, 0)


class CleanScreen(BrimvaleCase):

    def make_home(self, home):
        clean_fixture(home)

    def test_scan_narrow_confirm_and_clean(self):
        app = self.app
        # The archives are not cleaned by default; they go to the Trash.
        archives = app.wait_find("check box", "Xcode archives")
        self.assertFalse(app.is_checked(archives))
        app.toggle(archives)
        wait_for(lambda: app.is_checked(app.find("check box", "Xcode archives")), "archives on")

        app.press(app.wait_find("push button", "Scan"))
        app.wait_find("push button", "Clean Up", timeout=60)

        caches = app.list_item("User caches")
        # The row's figures are on its checkbox, which takes the focus.
        box = app.child(caches, "check box", titled("User caches"))
        self.assertEqual(app.name(box), app.name(caches))
        self.assertEqual(app.description(box), "Items found: 2")
        archives_box = app.child(app.list_item("Xcode archives"), "check box", titled("Xcode archives"))
        self.assertEqual(app.description(archives_box), "Items found: 1, Review")
        nothing = app.child(app.list_item("Trash"), "check box", titled("Trash"))
        self.assertEqual(app.description(nothing), "Nothing to clean")
        app.press(app.child(caches, "push button", "Review User caches"))
        sheet = app.wait_find("dialog", "User caches")
        finding = app.list_item("AppA", within=sheet)
        self.assertIsNone(app.find("list item", lambda text: text.startswith(".git"), within=sheet))
        app.click(app.child(finding, "push button", "Show what is inside AppA"))
        child = app.list_item("drop.bin", within=sheet)
        keep = app.list_item("keep.bin", within=sheet)
        box = app.child(keep, "check box", titled("keep.bin"))
        self.assertTrue(app.is_checked(box))
        # A finding's checkbox reads its size and its path.
        self.assertRegex(app.name(box), r"^keep\.bin, .+")
        self.assertEqual(app.description(box), self.path("Library/Caches/AppA/keep.bin"))
        app.click(box)
        wait_for(lambda: not app.is_checked(app.child(app.list_item("keep.bin", within=sheet),
                                                      "check box", titled("keep.bin"))),
                 "keep.bin excluded")
        self.assertTrue(app.is_checked(app.child(child, "check box", titled("drop.bin"))))
        app.press(app.child(sheet, "push button", "Done"))
        app.wait_gone("dialog", "User caches")

        app.press(app.wait_find("push button", "Clean Up"))
        alert = app.wait_find("dialog", "Clean up the selection?")
        app.press(app.child(alert, "push button", "Delete"))
        self.wait_for_result_line()
        self.assert_clean_result_on_disk()

    def test_the_same_clean_with_the_keyboard_only(self):
        app = self.app
        # The pointer rests outside the window, so no hover tip covers the focus pictures.
        app.park_pointer()
        inside = lambda title: (lambda node: app.parent_name(node).startswith(title + ", ")
                                or app.parent_name(node) == title)

        archives = app.tab_to(lambda node: node.getRoleName() == "check box" and node.name == "Xcode archives",
                              "the archives' checkbox")
        app.key("space")
        wait_for(lambda: app.is_checked(archives), "archives on")
        # Back to the first row's checkbox, for the picture of its focus ring.
        app.tab_to(lambda node: node.getRoleName() == "check box" and node.name == "User caches",
                   "the caches' checkbox", backwards=True)
        time.sleep(0.3)  # the ring is drawn on the next frame; nothing to poll for a picture
        app.screenshot(os.path.join(OUTPUT, "focus-row-checkbox.png"))

        app.tab_to(lambda node: node.name == "Scan", "Scan", backwards=True)
        app.key("Return")
        app.wait_find("push button", "Clean Up", timeout=60)
        # The result is spoken: the reclaimable total and the categories, as the bar shows.
        said = app.wait_notification(lambda text: text.startswith("Scan finished: "), "of the scan")
        selected = app.find("label", lambda text: text.startswith("Selected categories: "))
        self.assertRegex(said, r"^Scan finished: .+ reclaimable in \d+ categories$")
        self.assertTrue(said.endswith(f" in {app.name(selected).split(': ')[1]} categories"), said)

        # Tab after the scan reaches a row's checkbox with its figures.
        row_box = app.tab_to(lambda node: node.getRoleName() == "check box"
                             and titled("User caches")(node.name), "the caches' checkbox")
        self.assertRegex(app.name(row_box), r"^User caches, .+")
        self.assertEqual(app.description(row_box), "Items found: 2")

        app.tab_to(lambda node: node.name == "Review User caches" and inside("User caches")(node),
                   "the caches' Review button")
        app.key("space")
        sheet = app.wait_find("dialog", "User caches")
        # The sheet takes the focus on a control of its own.
        focused = wait_for(lambda: app.focused() if app.focused() is not None
                           and app.role(app.focused()) != "dialog" else None, "the sheet's focus")
        self.assertIn(app.focus_key(focused), [app.focus_key(node) for node in app.nodes(within=sheet)])
        chevron = app.tab_to(lambda node: node.name == "Show what is inside AppA" and inside("AppA")(node),
                             "AppA's chevron")
        self.assertFalse(app.is_checked(chevron))
        self.assertEqual(app.description(chevron), "Collapsed")
        app.key("Return")
        app.list_item("keep.bin", within=sheet)
        # The disclosure tells that it is open.
        wait_for(lambda: app.is_checked(app.focused()), "the chevron open")
        self.assertEqual(app.description(app.focused()), "Expanded")
        box = app.tab_to(lambda node: node.getRoleName() == "check box" and titled("keep.bin")(node.name),
                         "keep.bin's checkbox")
        app.key("space")
        wait_for(lambda: not app.is_checked(box), "keep.bin excluded")
        app.tab_to(lambda node: node.name == "Done", "Done")
        app.key("Return")
        app.wait_gone("dialog", "User caches")
        # Escape closes it as well, and the focus is back on the Review button.
        app.wait_focused("Review User caches")
        app.key("space")
        app.wait_find("dialog", "User caches")
        app.key("Escape")
        app.wait_gone("dialog", "User caches")
        app.wait_focused("Review User caches")

        # The confirmation opens on Cancel; Escape cancels it and removes nothing.
        clean_up = app.tab_to(lambda node: node.name == "Clean Up", "Clean Up", backwards=True)
        app.key("Return")
        app.wait_find("dialog", "Clean up the selection?")
        focused = wait_for(app.focused, "the alert's focus")
        self.assertEqual(focused.name, "Cancel")
        # The message, with the bytes of the selection, is read with the alert's title.
        self.assertRegex(app.description(focused), r"^.+ will be removed\. ")
        app.key("Escape")
        app.wait_gone("dialog", "Clean up the selection?")
        self.assertTrue(os.path.exists(self.path("Library/Caches/AppB")))

        wait_for(lambda: app.focused() is not None and app.focused().name == clean_up.name,
                 "the focus back on Clean Up")
        app.key("Return")
        app.wait_find("dialog", "Clean up the selection?")
        app.wait_focused("Cancel")
        time.sleep(0.3)
        app.screenshot(os.path.join(OUTPUT, "focus-confirm-cancel.png"))
        # Delete is one Tab away.
        app.key("Tab")
        app.wait_focused("Delete")
        app.key("Return")
        self.wait_for_result_line()
        self.assert_clean_result_on_disk()
        said = app.wait_notification(lambda text: text.startswith("Clean-up "), "of the clean")
        self.assertRegex(said, r"^Clean-up complete: .+ reclaimed, .+ moved to the Trash$")
        # The focus stays on the Clean screen, on the button pressed next.
        app.wait_focused("Scan Again")

    def test_space_on_clean_up_and_space_again_keeps_the_files(self):
        app = self.app
        app.park_pointer()
        app.tab_to(lambda node: node.name == "Scan", "Scan")
        app.key("space")
        app.wait_find("push button", "Clean Up", timeout=60)
        # The focus went on to the next button of the bar, not back to the section tabs.
        app.wait_focused("Clean Up")
        app.key("space")
        app.wait_find("dialog", "Clean up the selection?")
        app.wait_focused("Cancel")
        app.key("space")
        app.wait_gone("dialog", "Clean up the selection?")
        time.sleep(0.5)
        for kept in ("Library/Caches/AppB/cache.db", "Library/Logs/app.log",
                     "Library/Caches/AppA/drop.bin", "Projects/site/.DS_Store"):
            self.assertTrue(os.path.exists(self.path(kept)), kept)
        self.assertIsNone(app.find("label", "Clean-up complete"))
        app.find("push button", "Clean Up")
        app.wait_focused("Clean Up")


class PartlyFailedClean(BrimvaleCase):
    """A log folder with an immutable file: its removal fails, and the screen says so."""

    LOCKED = "Library/Logs/stuck/locked.log"

    def make_home(self, home):
        clean_fixture(home)
        write_file(f"{home}/{self.LOCKED}", 8 * KB)
        refused = subprocess.run(["chattr", "+i", f"{home}/{self.LOCKED}"],
                                 capture_output=True, text=True)
        self.locked = refused.returncode == 0
        self.refusal = refused.stderr.strip()

    def setUp(self):
        super().setUp()
        if not self.locked:
            self.skipTest(f"chattr +i is refused here ({self.refusal}): "
                          "no immutable file to fail a removal")

    def tearDown(self):
        if getattr(self, "locked", False):
            subprocess.run(["chattr", "-i", self.path(self.LOCKED)], check=False)
        super().tearDown()

    def test_the_done_line_counts_what_stayed_and_the_errors_card_is_reached(self):
        app = self.app
        app.park_pointer()
        app.tab_to(lambda node: node.name == "Scan", "Scan")
        app.key("Return")
        app.wait_find("push button", "Clean Up", timeout=60)
        app.wait_focused("Clean Up")
        app.key("space")
        app.wait_find("dialog", "Clean up the selection?")
        app.key("Tab")
        app.wait_focused("Delete")
        app.key("space")

        title = app.wait_find("label", "Clean-up finished: 1 item could not be removed",
                              timeout=60)
        said = app.wait_notification(lambda text: text.startswith("Clean-up "), "of the clean")
        self.assertRegex(said, r"^Clean-up finished: 1 item could not be removed\. .+ reclaimed, "
                               r".+ moved to the Trash\. The errors are listed at the end of the screen\.$")
        self.assertIsNone(app.find("label", "Clean-up complete"))
        # The figures stay as they are.
        app.wait_find("label", lambda text: text.endswith(" reclaimed")
                      or " reclaimed · " in text)
        time.sleep(0.3)
        app.screenshot(os.path.join(OUTPUT, "clean-partly-failed.png"))
        self.assertTrue(app.is_showing(title))
        app.wait_focused("Scan Again")

        # The keyboard scrolls down to the errors card, and Tab reaches it. (The card is read
        # by its name and its lines; Qt reports a control's own role for it.)
        errors_card = lambda: app.find(None, lambda text: text.startswith("Errors, "))
        wait_for(errors_card, "the errors card")
        app.key("End")
        wait_for(lambda: app.is_showing(errors_card()), "the errors card scrolled into view")
        app.key("Home")
        wait_for(lambda: not app.is_showing(errors_card()), "the top of the screen again")
        app.tab_to(lambda node: node.name.startswith("Errors, "), "the errors card")
        card = errors_card()
        self.assertEqual(card.name, "Errors, 1")
        self.assertTrue(app.is_showing(card))
        lines = [node.name for node in app.find_all("list item", within=card)]
        self.assertEqual(lines, ["stuck: Operation not permitted"])
        time.sleep(0.3)
        app.screenshot(os.path.join(OUTPUT, "clean-errors-card.png"))

        self.assertTrue(os.path.exists(self.path(self.LOCKED)))
        self.assertFalse(os.path.exists(self.path("Library/Logs/app.log")))
        self.assertTrue(os.path.exists(self.path("Documents/notes.txt")))


class LargeFiles(BrimvaleCase):

    def make_home(self, home):
        allocate_file(f"{home}/Work/big-120.bin", 120 * MB)
        allocate_file(f"{home}/Work/mid-60.bin", 60 * MB)
        allocate_file(f"{home}/Work/small-40.bin", 40 * MB)
        allocate_file(f"{home}/Work/{self.LONG_NAME}", 55 * MB)

    LONG_NAME = "a-recording-of-the-whole-afternoon-session-with-every-camera-angle-kept-" \
                "and-nothing-cut-away-at-all.mov"

    def test_threshold_scan_select_and_move_to_trash(self):
        app = self.app
        app.park_pointer()
        app.press(app.wait_find("page tab", "Large Files"))
        app.wait_find("label", "100 MB")
        app.tab_to(lambda node: node.getRoleName() == "slider", "the threshold slider")
        app.key("Left")
        app.wait_find("label", "50 MB")
        # Up and Down change it too, and the new value is said with its unit.
        app.key("Up")
        app.wait_find("label", "100 MB")
        app.wait_notification(lambda text: text == "100 MB", "of the threshold")
        app.key("Down")
        app.wait_find("label", "50 MB")
        app.wait_notification(lambda text: text == "50 MB", "of the threshold")

        app.press(app.wait_find("push button", "Scan"))
        mid = app.list_item("mid-60.bin", timeout=60)
        app.list_item("big-120.bin")
        self.assertIsNone(app.find("list item", lambda text: text.startswith("small-40.bin")))

        said = app.wait_notification(lambda text: text.startswith("Scan finished: "), "of the scan")
        self.assertRegex(said, r"^Scan finished: 3 files of at least 50 MB, .+ in total$")

        # A row's checkbox reads the size and the folder; a name cut at its width is whole in
        # its description.
        work = self.path("Work")
        big_box = app.child(app.list_item("big-120.bin"), "check box")
        self.assertEqual(app.name(big_box), f"big-120.bin, 120 MB, in {work}")
        self.assertEqual(app.description(big_box), "")
        long_box = app.child(app.list_item(self.LONG_NAME), "check box")
        self.assertEqual(app.description(long_box), self.LONG_NAME)

        # The keyboard walks the list: Down and Up move between the rows' checkboxes, the
        # first and the last keep the focus, and the scrolling keys keep it on the screen.
        first = app.tab_to(lambda node: node.getRoleName() == "check box", "the first row")
        self.assertEqual(app.name(first), app.name(big_box))
        app.key("Down")
        wait_for(lambda: app.focused() is not None and app.name(app.focused()).startswith("mid-60.bin, "),
                 "the focus on the second row")
        app.key("Down")
        wait_for(lambda: app.focused() is not None and app.name(app.focused()).startswith(self.LONG_NAME + ", "),
                 "the focus on the third row")
        app.key("Down")
        app.key("Up", "Up", "Up")
        wait_for(lambda: app.focused() is not None and app.name(app.focused()) == app.name(big_box),
                 "the focus back on the first row")
        for key in ("Next", "Prior", "End", "Home"):
            app.key(key)
        time.sleep(0.3)
        app.screenshot(os.path.join(OUTPUT, "large-files-row-focus.png"))
        focused = app.focused()
        self.assertIsNotNone(focused)
        self.assertEqual(app.role(focused), "check box")
        # Disabled, Move to Trash says so.
        disabled_move = app.wait_find("push button", "Move to Trash")
        self.assertEqual(app.description(disabled_move), "Unavailable: no file is selected")
        app.toggle(app.child(mid, "check box", titled("mid-60.bin")))
        move = app.wait_find("push button", "Move 1 to Trash")
        self.assertEqual(app.description(move), "")
        app.press(move)
        alert = app.wait_find("dialog", "Move the selected files to the Trash?")
        app.press(app.child(alert, "push button", "Delete"))
        app.wait_gone("list item", lambda text: text.startswith("mid-60.bin"))
        app.wait_notification(lambda text: text == "Moved 1 file to the Trash", "of the move")

        self.assertFalse(os.path.exists(self.path("Work/mid-60.bin")))
        self.assertTrue(os.path.exists(self.path("Work/big-120.bin")))
        self.assertTrue(os.path.exists(self.path("Work/small-40.bin")))
        self.assert_trashed("mid-60.bin", self.path("Work/mid-60.bin"))
        app.list_item("big-120.bin")


class StoreFlavour(BrimvaleCase):

    extra_env = {"APP_SANDBOX_CONTAINER_ID": "e2e"}

    def make_home(self, home):
        # The panel's list starts with this folder: taking it would scan nothing.
        os.makedirs(f"{home}/Applications")
        allocate_file(f"{home}/Work/big-120.bin", 120 * MB)

    def test_the_folder_panel_accepted_at_the_folder_it_shows_scans_that_folder(self):
        app = self.app
        self.assertIsNone(app.find("page tab", "Admin", showing=False))
        app.press(app.wait_find("page tab", "Large Files"))
        app.press(app.wait_find("push button", "Scan"))
        panel = app.wait_find("dialog", "Choose a folder to search for large files.")
        app.wait_find("label", self.home, within=panel)
        app.list_item("Applications", within=panel)
        # The focus moved into the panel, past its outer node, which is named after its title.
        focused = wait_for(app.focused, "the panel's focus")
        self.assertNotEqual(focused.getRoleName(), "dialog")
        self.assertIn(app.focus_key(focused),
                      [app.focus_key(node) for node in app.nodes(within=panel)])
        # The focus moves with the highlight, onto the folder that Return and Right take.
        app.key("Down")
        app.wait_focused("Applications")
        self.assertEqual(app.role(app.focused()), "list item")
        # An empty folder says that it is empty.
        app.key("Right")
        app.wait_notification(lambda text: text == "This folder is empty", "of the empty folder")
        app.key("Left")
        app.list_item("Applications", within=panel)
        app.press(app.child(panel, "push button", "Scan Folder"))
        app.wait_gone("dialog", "Choose a folder to search for large files.")
        app.list_item("big-120.bin", timeout=60)
        self.assertIsNone(app.find("label", lambda text: "not permitted" in text, showing=False))


def avd_fixture(home, name, target, size):
    base = f"{home}/.android/avd/{name}"
    os.makedirs(f"{base}.avd", exist_ok=True)
    with open(f"{base}.ini", "w", encoding="utf-8") as handle:
        handle.write(f"avd.ini.encoding=UTF-8\npath={base}.avd\ntarget = {target}\n")
    write_file(f"{base}.avd/userdata-qemu.img", size)
    with open(f"{base}.avd/config.ini", "w", encoding="utf-8") as handle:
        handle.write("hw.lcd.density=420\n")


SIMULATOR_ID = "5D3C2B1A-0F9E-4D8C-B7A6-123456789ABC"
# A second simulator of the same name and runtime.
TWIN_ID = "6E4D3C2B-1A0F-4E9D-8C7B-23456789ABCD"


def simulator_fixture(home, udid, name, runtime, size):
    base = f"{home}/Library/Developer/CoreSimulator/Devices/{udid}"
    os.makedirs(f"{base}/data", exist_ok=True)
    with open(f"{base}/device.plist", "w", encoding="utf-8") as handle:
        handle.write('<?xml version="1.0" encoding="UTF-8"?>\n<plist version="1.0">\n<dict>\n'
                     f"  <key>UDID</key><string>{udid}</string>\n"
                     f"  <key>name</key><string>{name}</string>\n"
                     f"  <key>runtime</key><string>{runtime}</string>\n"
                     "  <key>state</key><integer>1</integer>\n</dict>\n</plist>\n")
    write_file(f"{base}/data/app.bin", size)


class DeveloperScreen(BrimvaleCase):

    def make_home(self, home):
        avd_fixture(home, "Pixel_7", "android-34", 64 * KB)
        avd_fixture(home, "Tablet", "android-33", 32 * KB)
        simulator_fixture(home, SIMULATOR_ID, "iPhone 15",
                          "com.apple.CoreSimulator.SimRuntime.iOS-17-0", 48 * KB)
        simulator_fixture(home, TWIN_ID, "iPhone 15",
                          "com.apple.CoreSimulator.SimRuntime.iOS-17-0", 48 * KB)

    def test_scan_select_and_delete_a_simulator_with_the_keyboard(self):
        """The simulator tool is not on this system: the deletion fails, says so in an alert
        whose OK keeps the focus on the screen, and the simulator's folder stays."""
        app = self.app
        app.park_pointer()
        app.press(app.wait_find("page tab", "Developer"))
        app.tab_to(lambda node: node.name == "Scan Xcode", "the Xcode tile")
        app.key("Return")
        app.list_item("iPhone 15", timeout=60)
        said = app.wait_notification(lambda text: text.startswith("Xcode scan finished."), "of the scan")
        self.assertEqual(said, "Xcode scan finished. Simulators: 2, runtimes without devices: 0, "
                               "stale records: 0")
        # The focus stays on the tile, not on the next control.
        app.wait_focused("Scan Xcode")
        # A screen reader tells simulators of one name apart by runtime and identifier.
        rows = app.find_all("list item", titled("iPhone 15"))
        self.assertEqual(sorted(app.description(row) for row in rows),
                         sorted(f"iOS 17.0, {udid}" for udid in (SIMULATOR_ID, TWIN_ID)))
        boxes = app.find_all("check box", titled("iPhone 15"), showing=True)
        self.assertEqual(len(boxes), 2)
        names = sorted(app.name(box) for box in boxes)
        for name, udid in zip(names, sorted((SIMULATOR_ID, TWIN_ID))):
            self.assertRegex(name, rf"^iPhone 15, iOS 17\.0, {udid}, \d+ KB$")
        self.assertEqual(app.description(boxes[0]), "iOS 17.0, Shut down")
        box = app.tab_to(lambda node: node.getRoleName() == "check box"
                         and node.name.startswith("iPhone 15, ") and SIMULATOR_ID in node.name,
                         "iPhone 15's checkbox")
        app.key("space")
        wait_for(lambda: app.is_checked(box), "iPhone 15 selected")
        app.tab_to(lambda node: node.getRoleName() == "push button"
                   and node.name.startswith("Remove"), "the remove button")
        app.key("Return")
        alert = app.wait_find("dialog", lambda text: len(text) > 0)
        app.wait_focused("Cancel")
        app.key("Tab")
        app.wait_focused("Delete")
        app.key("space")
        app.wait_gone("dialog", alert.name)
        failed = app.wait_find("dialog", "Some items could not be deleted", timeout=30)
        # The reason is read with the title, from the focused OK.
        ok = app.wait_focused("OK")
        self.assertIn("iPhone 15", app.description(ok))
        app.key("space")
        app.wait_gone("dialog", failed.name)
        time.sleep(0.3)
        app.screenshot(os.path.join(OUTPUT, "developer-after-failed-alert.png"))
        self.assertTrue(os.path.isdir(self.path(
            f"Library/Developer/CoreSimulator/Devices/{SIMULATOR_ID}")))
        focused = wait_for(app.focused, "a focused control")
        self.assertNotEqual(focused.getRoleName(), "page tab")
        self.assertTrue(app.is_showing(focused), focused.name)

    def test_scan_select_and_delete_a_virtual_device_with_the_keyboard(self):
        app = self.app
        app.park_pointer()
        app.press(app.wait_find("page tab", "Developer"))
        app.tab_to(lambda node: node.name == "Scan Android", "the Android tile")
        app.key("Return")
        app.list_item("Pixel_7", timeout=60)
        said = app.wait_notification(lambda text: text.startswith("Android scan finished."), "of the scan")
        self.assertEqual(said, "Android scan finished. Virtual devices: 2, Android Studio installations: 0")
        app.wait_focused("Scan Android")
        box = app.tab_to(lambda node: node.getRoleName() == "check box" and titled("Pixel_7")(node.name),
                         "Pixel_7's checkbox")
        self.assertRegex(app.name(box), r"^Pixel_7, .+")
        self.assertEqual(app.description(box), "android-34")
        app.key("space")
        wait_for(lambda: app.is_checked(box), "Pixel_7 selected")
        remove = app.tab_to(lambda node: node.getRoleName() == "push button"
                            and node.name.startswith("Remove"), "the remove button")
        self.assertNotEqual(remove.name, "Remove Selected")
        app.key("Return")
        alert = app.wait_find("dialog", lambda text: len(text) > 0)
        app.wait_focused("Cancel")
        # Space on Cancel keeps the device.
        app.key("space")
        app.wait_gone("dialog", alert.name)
        self.assertTrue(os.path.isdir(self.path(".android/avd/Pixel_7.avd")))
        wait_for(lambda: app.focused() is not None and app.focused().name.startswith("Remove"),
                 "the focus back on the remove button")
        app.key("Return")
        app.wait_find("dialog", alert.name)
        app.key("Tab")
        app.wait_focused("Delete")
        app.key("Return")
        app.wait_gone("list item", lambda text: text.startswith("Pixel_7"))
        app.wait_notification(lambda text: text == "Deleted 1 item", "of the deletion")
        self.assertFalse(os.path.exists(self.path(".android/avd/Pixel_7.avd")))
        self.assertFalse(os.path.exists(self.path(".android/avd/Pixel_7.ini")))
        self.assertTrue(os.path.isdir(self.path(".android/avd/Tablet.avd")))
        # The focus stays on the Developer screen: a press or two from the next device.
        focused = wait_for(app.focused, "a focused control")
        self.assertNotEqual(focused.getRoleName(), "page tab")
        self.assertTrue(app.is_showing(focused), focused.name)

        # Open Clean shows the Clean screen with the focus on one of its controls.
        app.tab_to(lambda node: node.name == "Open Clean", "Open Clean", backwards=True)
        app.key("Return")
        wait_for(lambda: app.is_selected(app.find("page tab", "Clean")), "the Clean section")
        app.wait_focused("Scan")


STAND_IN = os.path.join(os.path.dirname(os.path.abspath(__file__)), "stand-in")


class AdminScreen(BrimvaleCase):
    """The Admin screen with a stand-in pkexec first on PATH, which asks for no password."""

    def setUp(self):
        self.pkexec_log = os.path.join(tempfile.mkdtemp(prefix="bv-pkexec-"), "calls")
        self.extra_env = {"PATH": STAND_IN + ":" + os.environ.get("PATH", "/usr/bin:/bin"),
                          "BRIMVALE_E2E_PKEXEC_LOG": self.pkexec_log}
        super().setUp()

    def calls(self):
        if not os.path.exists(self.pkexec_log):
            return []
        with open(self.pkexec_log, encoding="utf-8") as handle:
            return handle.read().splitlines()

    def test_scan_from_the_keyboard(self):
        app = self.app
        app.park_pointer()
        app.press(app.wait_find("page tab", "Admin"))
        app.tab_to(lambda node: node.name == "Scan", "Scan")
        app.key("Return")
        wait_for(self.calls, "the stand-in pkexec to be called", timeout=30)
        self.assertTrue(self.calls()[0].startswith("--disable-internal-agent /bin/sh -c "),
                        self.calls())
        # The listing ran (of folders this system does not have): no error, nothing listed.
        wait_for(lambda: app.find("push button", "Scan") is not None
                 and app.is_showing(app.find("push button", "Scan")), "the scan's end")
        app.wait_find("label", "Nothing listed yet")
        # No errors card, not even a hidden one.
        self.assertIsNone(app.find(None, lambda text: text.startswith("Errors, ")))
        said = app.wait_notification(lambda text: text.startswith("Scan "), "of the listing")
        self.assertRegex(said, r"^Scan finished: 0 entries, .+ in total$")
        focused = wait_for(app.focused, "a focused control")
        self.assertNotEqual(focused.getRoleName(), "page tab")
        self.assertTrue(app.is_showing(focused), focused.name)

        # A maintenance command: its confirmation reads the message, and after OK and the
        # run the focus is back on the command's card and the outcome is said.
        app.tab_to(lambda node: node.name == "Flush DNS cache", "the DNS card")
        app.key("Return")
        app.wait_find("dialog", "Run this command with administrator rights?")
        cancel = app.wait_focused("Cancel")
        self.assertTrue(app.description(cancel).startswith("Each command runs with administrator rights"))
        app.key("Tab")
        app.wait_focused("OK")
        app.key("Return")
        said = app.wait_notification(lambda text: text.startswith("Flush DNS cache"), "of the command",
                                     timeout=30)
        self.assertRegex(said, r"^Flush DNS cache(: done| failed: .+)$")
        app.wait_focused("Flush DNS cache")
        self.assertEqual(len(self.calls()), 2, self.calls())


class AccessibilityOfEveryScreen(BrimvaleCase):
    """After a scan on each screen: no two showing, focusable buttons share one name, no
    dialog is unnamed, no hidden item is in the tree, and the slider tells its range."""

    def make_home(self, home):
        clean_fixture(home)
        # Same-title rows on every screen that lists rows.
        allocate_file(f"{home}/Work/one/backup.tar", 120 * MB)
        allocate_file(f"{home}/Work/two/backup.tar", 120 * MB)
        avd_fixture(home, "Pixel_7", "android-34", 64 * KB)
        simulator_fixture(home, SIMULATOR_ID, "iPhone 15",
                          "com.apple.CoreSimulator.SimRuntime.iOS-17-0", 48 * KB)
        simulator_fixture(home, TWIN_ID, "iPhone 15",
                          "com.apple.CoreSimulator.SimRuntime.iOS-17-0", 48 * KB)

    def check_tree(self, screen):
        app = self.app
        frame = app.frame()
        left, top, width, height = app.extents(frame)
        buttons = {}
        problems = []
        for node in app.nodes():
            role = app.role(node)
            name = app.name(node)
            if role == "dialog" and not name:
                problems.append("an unnamed dialog")
            showing = app.is_showing(node)
            if role in ("push button", "check box", "page tab", "slider") and showing \
                    and app.is_focusable(node):
                buttons.setdefault(name, 0)
                buttons[name] += 1
            if not showing and role not in ("application", "frame"):
                x, y, w, h = app.extents(node)
                # Below the visible part of a scroll area a node is not showing either; one
                # inside the window's area and not showing is hidden.
                if w > 0 and h > 0 and x >= left and y >= top and x + w <= left + width \
                        and y + h <= top + height and not app.inside_scrolled_area(node):
                    problems.append(f"the hidden {role} {name!r}")
        for name, count in buttons.items():
            if count > 1:
                problems.append(f"{count} controls named {name!r}")
        if problems:
            app.screenshot(os.path.join(self.case_dir, f"{screen}.png"))
        self.assertEqual(problems, [], screen)

    def test_every_screen_after_a_scan(self):
        app = self.app
        app.park_pointer()
        app.press(app.wait_find("push button", "Scan"))
        app.wait_find("push button", "Clean Up", timeout=60)
        self.check_tree("clean")
        review = app.find("push button", "Review User caches")
        self.assertIsNotNone(review)
        app.press(review)
        app.wait_find("dialog", "User caches")
        self.check_tree("clean-sheet")
        app.key("Escape")
        app.wait_gone("dialog", "User caches")

        app.press(app.wait_find("page tab", "Large Files"))
        slider = app.wait_find("slider")
        self.assertEqual(app.value_range(slider), (50.0, 2000.0, 50.0, 100.0))
        # A value set as a screen reader sets it changes the threshold as a drag does.
        app.set_value(slider, 800)
        app.wait_find("label", "800 MB")
        app.set_value(slider, 100)
        app.wait_find("label", "100 MB")
        app.press(app.wait_find("push button", "Scan"))
        first = app.list_item("backup.tar", timeout=60)
        rows = app.find_all("list item", lambda text: text.startswith("backup.tar, "))
        self.assertEqual(len(rows), 2)
        # Rows that share a title differ by their folder.
        self.assertEqual(sorted(app.description(row) for row in rows),
                         sorted([self.path("Work/one"), self.path("Work/two")]))
        app.toggle(app.child(first, "check box"))
        move = app.wait_find("push button", "Move 1 to Trash")
        self.assertNotEqual(app.description(move), "Delete")
        self.check_tree("large-files")

        app.press(app.wait_find("page tab", "Developer"))
        app.press(app.wait_find("push button", "Scan Android"))
        app.list_item("Pixel_7", timeout=60)
        app.press(app.wait_find("push button", "Scan Xcode"))
        app.list_item("iPhone 15", timeout=60)
        app.wait_notification(lambda text: text.startswith("Xcode scan finished."), "of the scan")
        self.check_tree("developer")

        app.press(app.wait_find("page tab", "Admin"))
        app.wait_find("push button", "Scan")
        self.check_tree("admin")


class ShotOnFailure(unittest.TextTestResult):
    """Takes the window's picture when a case fails, then stops the program."""

    def addFailure(self, test, err):
        self.shoot(test)
        super().addFailure(test, err)

    def addError(self, test, err):
        self.shoot(test)
        super().addError(test, err)

    def stopTest(self, test):
        app = getattr(test, "app", None)
        if app is not None:
            app.stop()
        if getattr(test, "home", None):
            shutil.rmtree(os.path.dirname(test.home), ignore_errors=True)
        super().stopTest(test)

    def shoot(self, test):
        app = getattr(test, "app", None)
        if app is not None and getattr(test, "case_dir", None):
            shot = os.path.join(test.case_dir, "failure.png")
            app.screenshot(shot)
            self.stream.writeln(f"window: {shot}, program output: {app.log_path}")


if __name__ == "__main__":
    BINARY, OUTPUT = sys.argv[1], sys.argv[2]
    os.makedirs(OUTPUT, exist_ok=True)
    runner = unittest.TextTestRunner(verbosity=2, resultclass=ShotOnFailure)
    suite = unittest.defaultTestLoader.loadTestsFromModule(sys.modules[__name__])
    outcome = runner.run(suite)
    failed = len(outcome.failures) + len(outcome.errors)
    print(f"{outcome.testsRun - failed} passed, {failed} failed")
    sys.exit(0 if outcome.wasSuccessful() else 1)
