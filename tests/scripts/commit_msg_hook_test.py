"""The commit-message hook in .githooks, run by git itself in a scratch repository: subjects
over 72 characters and bodiless changes of over 30 lines are refused, the rest go in."""

import os
import pathlib
import subprocess
import tempfile
import unittest

HOOKS = pathlib.Path(__file__).resolve().parents[2] / ".githooks"


class CommitMessageHookTest(unittest.TestCase):
    def setUp(self):
        self._folder = tempfile.TemporaryDirectory()
        self.repo = pathlib.Path(self._folder.name)
        self.git("init", "-q")
        self.git("config", "user.name", "Hook Test")
        self.git("config", "user.email", "hook@test.invalid")
        self.git("config", "core.hooksPath", str(HOOKS))
        self.commit({"start.txt": "start\n"}, "Start")

    def tearDown(self):
        self._folder.cleanup()

    def git(self, *args, check=True):
        env = dict(os.environ, LC_ALL="C.UTF-8")
        return subprocess.run(["git", *args], cwd=self.repo, capture_output=True, text=True,
                              env=env, check=check, timeout=60)

    def commit(self, files, message):
        for name, text in files.items():
            (self.repo / name).write_text(text, encoding="utf-8")
            self.git("add", name)
        return self.git("commit", "-q", "-m", message, check=False)

    def test_subject_and_body_rules(self):
        lines = lambda n: "".join(f"line {i}\n" for i in range(n))
        cases = [
            # (what, change, message, accepted)
            ("short subject, small change", 3, "Fix a typo", True),
            ("subject of exactly 72", 3, "x" * 72, True),
            ("subject of 73", 3, "x" * 73, False),
            ("72 Chinese characters count as 72", 3, "字" * 72, True),
            ("73 Chinese characters", 3, "字" * 73, False),
            ("long subject even with a body", 3, "x" * 80 + "\n\nWhy.", False),
            ("30 changed lines need no body", 30, "Add thirty lines", True),
            ("31 changed lines without a body", 31, "Add a lot", False),
            ("31 changed lines with a body", 31, "Add a lot\n\nBecause the table grew.", True),
            ("a body of blank lines is no body", 40, "Add a lot\n\n\n\n", False),
        ]
        for index, (what, changed, message, accepted) in enumerate(cases):
            with self.subTest(what):
                result = self.commit({f"file{index}.txt": lines(changed)}, message)
                self.assertEqual(result.returncode == 0, accepted, result.stderr)
                if not accepted:
                    self.assertIn("commit-msg:", result.stderr)
                    self.git("reset", "-q", "--hard")

    def test_refusal_names_the_length(self):
        result = self.commit({"a.txt": "a\n"}, "y" * 90)
        self.assertNotEqual(result.returncode, 0)
        self.assertIn("90 characters", result.stderr)

    def test_comment_lines_are_not_a_body(self):
        message = self.repo / "message.txt"
        message.write_text("Add a lot\n\n# Please enter the commit message\n# Lines starting\n",
                           encoding="utf-8")
        (self.repo / "big.txt").write_text("x\n" * 50, encoding="utf-8")
        self.git("add", "big.txt")
        result = self.git("commit", "-q", "--cleanup=strip", "-F", str(message), check=False)
        self.assertNotEqual(result.returncode, 0)
        self.assertIn("say why", result.stderr)

    def test_fixup_subjects_pass(self):
        result = self.commit({"f.txt": "x\n" * 50}, "fixup! " + "z" * 80)
        self.assertEqual(result.returncode, 0, result.stderr)


if __name__ == "__main__":
    unittest.main()
