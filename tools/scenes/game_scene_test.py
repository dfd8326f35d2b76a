# The game scene generator: the committed scene and row template are what
# the modules make, a file that differs is named, building writes nothing,
# and the objects the code finds by name are where it looks for them.
#
#   python3 -m unittest discover -s tools/scenes -p '*_test.py'
import builtins
import contextlib
import importlib
import importlib.util
import io
import os
import sys
import tempfile
import unittest
from unittest import mock

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from scenekit import NAMES

# The driver shares its name with the package of screen modules: load it by path.
_spec = importlib.util.spec_from_file_location("game_ui_driver", os.path.join(HERE, "game_ui.py"))
game_ui = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(game_ui)

SCENE = os.path.join("scenes", "game.json")
ROW = os.path.join("templates", "score_item.json")


def walk(objects):
    for o in objects:
        yield o
        yield from walk(o.get("children", []))


def child(o, name):
    return next((c for c in o.get("children", []) if c["name"] == name), None)


class GeneratedFiles(unittest.TestCase):
    def check(self, assets):
        err = io.StringIO()
        with contextlib.redirect_stderr(err):
            code = game_ui.main(["--check", "--assets", assets])
        return code, err.getvalue()

    def test_the_committed_files_are_what_the_modules_make(self):
        code, err = self.check(game_ui.ASSETS)
        self.assertEqual(code, 0, err)

    def test_a_file_that_differs_or_is_missing_is_named_and_fails_the_check(self):
        cases = [
            ("a hand edit in the scene", SCENE, lambda t: t.replace('"TreeBlock1"', '"TreeBlock9"')),
            ("a hand edit in the row template", ROW, lambda t: t.replace("#ffffff", "#fffffe", 1)),
            ("a missing row template", ROW, None),
        ]
        for what, broken, edit in cases:
            with self.subTest(what), tempfile.TemporaryDirectory() as assets:
                for folder in ("scenes", "templates"):
                    os.makedirs(os.path.join(assets, folder))
                self.assertEqual(game_ui.main(["--assets", assets]), 0)
                self.assertEqual(self.check(assets)[0], 0)
                path = os.path.join(assets, broken)
                if edit is None:
                    os.remove(path)
                else:
                    with open(path, encoding="utf-8") as f:
                        text = f.read()
                    self.assertNotEqual(edit(text), text)
                    with open(path, "w", encoding="utf-8") as f:
                        f.write(edit(text))
                code, err = self.check(assets)
                self.assertEqual(code, 1)
                self.assertIn(f"{broken} is not what", err)
                other = ROW if broken == SCENE else SCENE
                self.assertNotIn(f"{other} is not what", err)

    def test_building_writes_no_file(self):
        real_open = builtins.open

        def read_only(file, mode="r", *args, **kwargs):
            if any(m in mode for m in "wax+"):
                raise AssertionError(f"a module wrote {file}")
            return real_open(file, mode, *args, **kwargs)

        with mock.patch("builtins.open", read_only), mock.patch("os.remove"), mock.patch("os.replace"):
            made = game_ui.files()
        self.assertEqual(set(made), {SCENE, ROW})


class NamesTheCodeLooksUp(unittest.TestCase):
    def setUp(self):
        scene, _ = game_ui.build_scene()
        self.objects = {o["id"]: o for o in walk(scene["objects"]) if "id" in o}

    def test_each_name_window_holds_its_field_on_its_card(self):
        for window in ("newUserWindow", "loginWindow"):
            with self.subTest(window):
                card = child(self.objects[window], NAMES.WINDOW_CARD)
                self.assertIsNotNone(card)
                field = child(card, NAMES.NAME_FIELD)
                self.assertIsNotNone(field)
                self.assertIn("TextInput", [c["type"] for c in field["components"]])

    def test_the_holders_and_both_leaderboard_rows_have_the_labels_the_code_fills(self):
        row = importlib.import_module("game_ui.leaderboard").templates()["score_item"]
        cases = [
            ("coinHolder", self.objects["coinHolder"], [NAMES.HOLDER_COINS]),
            ("myBestHolder", self.objects["myBestHolder"], [NAMES.HOLDER_SCORE]),
            ("worldBestHolder", self.objects["worldBestHolder"], [NAMES.HOLDER_SCORE]),
            ("the player's own row", self.objects["leaderboardMyRecord"], [NAMES.ROW_RANK, NAMES.ROW_NAME, NAMES.ROW_SCORE]),
            ("the world list's row", row, [NAMES.ROW_RANK, NAMES.ROW_NAME, NAMES.ROW_SCORE]),
        ]
        for what, holder, labels in cases:
            for name in labels:
                with self.subTest(what, label=name):
                    label = child(holder, name)
                    self.assertIsNotNone(label)
                    self.assertIn("Text", [c["type"] for c in label["components"]])
        for what, holder, _ in cases[3:]:
            with self.subTest(what, part=NAMES.ROW_MEDAL):
                medal = child(holder, NAMES.ROW_MEDAL)
                self.assertIsNotNone(medal)
                self.assertIn("Image", [c["type"] for c in medal["components"]])


if __name__ == "__main__":
    unittest.main()
