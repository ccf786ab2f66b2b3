import concurrent.futures
import os
import shutil
import tempfile
import unittest

from . import build
from .checks import requirements
from .errors import ContentError
from .formats import readers, wav

CONTENT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", "..", "..", "content"))

# Short stand-ins for the bundled sounds, so the rejection cases build quickly.
QUICK_SOUNDS = "".join(
    [f'[[music]]\nid = {i}\ntempo = 240\n[[music.voice]]\nnotes = "C4"\n' for i in range(13)] +
    [f'[[effect]]\nid = {i}\n[[effect.part]]\nlength = 0.01\n' for i in range(13, 38)])


# The rejection cases build at most this many copies of the sources at once.
PARALLEL_BUILDS = 4


def _drop_line(text, start):
    return "".join(line for line in text.splitlines(True) if not line.startswith(start))


def _build_changed(content, name, text):
    """The message of the ContentError that building a copy of content with the source name
    replaced by text raises, or None if it builds."""
    with tempfile.TemporaryDirectory() as folder:
        copy = os.path.join(folder, "content")
        shutil.copytree(content, copy)
        with open(os.path.join(copy, name), "w", encoding="utf-8") as f:
            f.write(text)
        try:
            build.build(copy)
        except ContentError as err:
            return str(err)
    return None


class BundledContentTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.data = build.build(CONTENT)
        cls.archive = readers.Archive(cls.data)
        cls.constants = readers.read_constants(cls.archive.open("/constants.bin"))

    def test_holds_the_items_the_game_reads_first(self):
        names = self.archive.names()
        for name in ("constants.bin", "app.jad", "texts", "sounds", "backdrop"):
            self.assertIn(name, names)
        self.assertEqual(self.constants[301], ".")
        self.assertEqual(self.constants[265], "UTF-8")
        texts = readers.read_text_pack(readers.Pack(self.archive, self.constants[268], ".").entry(0))
        self.assertIn("%s0", texts[291])
        self.assertEqual(texts[6], "Yes")
        sounds = readers.Pack(self.archive, self.constants[91], ".")
        for sound_id in range(requirements.SOUND_COUNT):
            fields = wav.parse_header(sounds.entry(sound_id), "s")
            self.assertEqual((fields["channels"], fields["rate"], fields["bits"]), (1, 22050, 16))

    def test_texts_that_outgrow_their_boxes_stop_the_build(self):
        texts = readers.read_text_pack(readers.Pack(self.archive, self.constants[268], ".").entry(0))
        requirements.check_text_boxes(self.archive, self.constants, texts)
        cases = [
            (97, "Watch out! " * 30),                      # a loading tip: more lines than its box
            (96, "A heading far too long for the one line"),  # a tip heading: wider than its box
            (115, "All about the game. " * 40),            # a help page
            (665, "Pop bubbles. " * 40),                   # an award description
            (245, "Fastest win (00:00 = none)"),           # a statistics line into its value
            (185, "Turn the sound of the game off"),       # a menu label on two lines
            (214, "Shall we play it again? " * 12),        # a question that crowds its buttons
            (50, "Win the last level of Meadow Shore first"),  # the locked character's line
        ]
        for text_id, text in cases:
            with self.subTest(text_id=text_id):
                changed = list(texts)
                changed[text_id] = text
                with self.assertRaisesRegex(ContentError, f"text {text_id} "):
                    requirements.check_text_boxes(self.archive, self.constants, changed)

    def test_same_sources_give_the_same_bytes(self):
        self.assertEqual(build.build(CONTENT), self.data)


class ValidatorTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp()
        self.content = os.path.join(self.folder, "content")
        shutil.copytree(CONTENT, self.content)
        self._write("sounds.toml", QUICK_SOUNDS)

    def tearDown(self):
        shutil.rmtree(self.folder)

    def _read(self, name):
        with open(os.path.join(self.content, name), encoding="utf-8") as f:
            return f.read()

    def _write(self, name, text):
        with open(os.path.join(self.content, name), "w", encoding="utf-8") as f:
            f.write(text)

    def test_quick_content_builds(self):
        build.build(self.content)

    def test_rejects_sources_that_break_a_limit(self):
        cases = [
            ("constants.txt", lambda t: t.replace('46    ""', '46    "x"'), "#46 must be ''"),
            ("constants.txt", lambda t: t.replace('"rms_"', '"rms/"'), "#50"),
            ("constants.txt", lambda t: t.replace('"lv3"', '"lv1"'), "#1 and #3 name the same pack"),
            ("constants.txt", lambda t: t.replace('"texts"', '"Texts"'), "not lower case"),
            ("constants.txt", lambda t: _drop_line(t, "352 "), "up to 352"),
            ("app.jad", lambda t: t.replace("MIDlet-Version", "Version"), "MIDlet-Version"),
            ("texts.txt", lambda t: _drop_line(t, "38 "), "text 38"),
            ("texts.txt", lambda t: t + '761 "again"\n', "key 761 already given"),
            ("texts.txt", lambda t: t + '900 "late"\n', "not below the count 763"),
            ("texts.txt", lambda t: t.replace('"Yes"', '"Yes \\\\"'), "text 6"),
            ("sounds.toml", lambda t: t.replace("id = 37", "id = 38"), "no definition for sound 37"),
            ("sounds.toml", lambda t: t.replace("length = 0.01\n", "start = 9.0\nlength = 3.0\n", 1),
             "more than 524288"),
            ("images/backdrop.toml", lambda t: t.replace("height = 800", "height = 640"), "480x800"),
            ("images/backdrop.toml", lambda t: t.replace('"#0e2255"', '"#ff00ff"'), "transparent"),
            ("archive.toml", lambda t: t.replace("count = 763", "count = 700"), "not below the count 700"),
        ]
        # Each case builds its own copy of the sources, several at a time.
        with concurrent.futures.ProcessPoolExecutor(PARALLEL_BUILDS) as pool:
            runs = []
            for name, change, message in cases:
                original = self._read(name)
                changed = change(original)
                runs.append((name, message, changed != original,
                             pool.submit(_build_changed, self.content, name, changed)))
            for name, message, differs, run in runs:
                with self.subTest(name=name, message=message):
                    self.assertTrue(differs)
                    error = run.result()
                    self.assertIsNotNone(error, "the build accepted it")
                    self.assertRegex(error, message)


if __name__ == "__main__":
    unittest.main()
