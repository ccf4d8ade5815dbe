"""scripts/check-includes run over small trees planted in a temporary folder: the includes
that follow the layers pass, every kind that reaches up or out fails and is named, and so do
files that include each other."""

import pathlib
import subprocess
import sys
import tempfile
import unittest

SCRIPT = pathlib.Path(__file__).resolve().parents[2] / "scripts" / "check-includes"

# A tree whose every include keeps to the layers, indirect ones included, and whose files
# include others only one way round (a source including its own header is no cycle).
CLEAN_TREE = {
    "src/platform/text.h": '#include <string>\n',
    "src/platform/text.cpp": '#include "platform/text.h"\n',
    "src/platform/toolkit.h": '#include "platform/text.h"\n',
    "src/regex/regex_object.h": '#include "platform/text.h"\n',
    "src/http/http_request.cpp": '#include "platform/text.h"\n#include "regex/regex_object.h"\n',
    "src/controls/hot_list_controls.h": '#include "platform/toolkit.h"\n',
    "src/history/history_store.h": '#include "platform/text.h"\n',
    "src/hotlist/parse_hot_words.cpp": ('#include "controls/hot_list_controls.h"\n'
                                        '#include "listcolour/cell_colour_registry.h"\n'
                                        '#include "http/http_request.h"\n'
                                        '#include "history/history_store.h"\n'),
    "src/app/program.cpp": '#include "hotlist/board_catalogue.h"\n#include "speedread/x.h"\n',
    "src/qt/main.cpp": '#include <QApplication>\n#include "app/program.h"\n',
    "src/qt/page_view/page_view.h": '#include <QString>\n',
    "src/qt/page_view/page_view_loader.cpp": '#include "qt/page_view/page_view.h"\n',
    "src/qt/toolkit/qt_toolkit.h": '#include "platform/toolkit.h"\n',
    "src/qt/toolkit/browser_area.cpp": ('#include "qt/page_view/page_view.h"\n'
                                        '#include "qt/toolkit/qt_toolkit.h"\n'),
    "src/qt/windows/window_layouts.cpp": ('#include "controls/hot_list_controls.h"\n'
                                          '#include "hotlist/board_catalogue.h"\n'
                                          '#include "qt/page_view/page_view.h"\n'
                                          '#include "qt/toolkit/qt_toolkit.h"\n'),
    "src/qt/windows_main.cpp": ('#include "app/program.h"\n#include "qt/windows/window_layouts.h"\n'
                                '#include "qt/windows_module.h"\n'),
    "tests/hotlist/parse_test.cpp": '#include "support/board_page.h"\n#include "fixture.h"\n',
    "tests/support/memory_toolkit.h": '#include "platform/toolkit.h"\n',
    "tests/contract/toolkit_contract_test.h": '#include "platform/codepage.h"\n',
    "tests/platform/contract_test.cpp": '#include "contract/toolkit_contract_test.h"\n',
}


def run_check(files):
    with tempfile.TemporaryDirectory() as root:
        for name, text in files.items():
            path = pathlib.Path(root) / name
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text, encoding="utf-8")
        return subprocess.run([sys.executable, str(SCRIPT), "--root", root],
                              capture_output=True, text=True, timeout=60)


class CheckIncludesTest(unittest.TestCase):
    def test_includes_that_keep_to_the_layers_pass(self):
        result = run_check(CLEAN_TREE)
        self.assertEqual(result.returncode, 0, result.stderr)

    def test_each_include_that_reaches_up_or_out_fails_and_is_named(self):
        cases = [
            # (planted file, its text, what the report must name)
            ("src/hotlist/worker.cpp", '#include "app/program.h"\n',
             "src/hotlist/worker.cpp:1"),
            ("src/speedread/reader.cpp", '#include <string>\n#include "hotlist/board.h"\n',
             "src/speedread/reader.cpp:2"),
            ("src/platform/text.cpp", '#include "regex/regex_object.h"\n',
             "src/platform/text.cpp:1"),
            ("src/listcolour/registry.cpp", '#include "http/http_request.h"\n',
             "src/listcolour/registry.cpp:1"),
            ("src/controls/names.h", '#include "hotlist/board_catalogue.h"\n',
             "src/controls/names.h:1"),
            ("src/history/history_store.cpp", '#include "hotlist/board_catalogue.h"\n',
             "src/history/history_store.cpp:1"),
            ("src/history/word_story.cpp", '#include "regex/regex_object.h"\n',
             "src/history/word_story.cpp:1"),
            ("tests/history/store_test.cpp", '#include "http/http_request.h"\n',
             "tests/history/store_test.cpp:1"),
            ("src/speedread/reader.h", '#include "history/history_store.h"\n',
             "src/speedread/reader.h:1"),
            ("src/app/program.cpp", '#include "qt/qt_toolkit.h"\n', "src/app/program.cpp:1"),
            ("src/platform/codepage.cpp", '#include <QString>\n', "includes Qt"),
            ("src/regex/nested/deeper.h", '#include "http/x.h"\n', "src/regex/nested/deeper.h:1"),
            ("tests/hotlist/catalogue_test.cpp", '#include "app/board_catalogue.h"\n',
             "tests/hotlist/catalogue_test.cpp:1"),
            ("tests/support/board_page.h", '#include "http/response_decoding.h"\n',
             "tests/support/board_page.h:1"),
            ("tests/contract/toolkit_contract_test.h", '#include "app/program.h"\n',
             "tests/contract/toolkit_contract_test.h:1"),
            ("src/widgets/thing.h", "", "src/widgets/"),
            ("src/qt/toolkit/qt_toolkit_windows.cpp", '#include "qt/windows/window_layouts.h"\n',
             "src/qt/toolkit/qt_toolkit_windows.cpp:1"),
            ("src/qt/page_view/page_view_loader.cpp", '#include "qt/toolkit/qt_text.h"\n',
             "src/qt/page_view/page_view_loader.cpp:1"),
            ("src/qt/page_view/web_engine_start.cpp",
             '#include <QString>\n#include "platform/text.h"\n',
             "src/qt/page_view/web_engine_start.cpp:2"),
            ("src/qt/windows/nested/part.cpp", '#include "qt/windows_module.h"\n',
             "src/qt/windows/nested/part.cpp:1"),
            ("src/qt/widgets/thing.h", "", "src/qt/widgets/"),
        ]
        for name, text, named in cases:
            with self.subTest(name=name):
                result = run_check({**CLEAN_TREE, name: text})
                self.assertEqual(result.returncode, 1, result.stdout)
                self.assertIn(named, result.stderr)

    def test_files_that_include_each_other_fail_and_the_cycle_is_named(self):
        cases = [
            # (planted files, what the report must name)
            ({"src/regex/a.h": '#include "regex/b.h"\n', "src/regex/b.h": '#include "regex/a.h"\n'},
             "include cycle: src/regex/a (src/regex/a.h:1) -> src/regex/b (src/regex/b.h:1) -> "
             "src/regex/a"),
            # Each source includes the other's header: the headers alone include nothing.
            ({"src/qt/toolkit/window.h": "", "src/qt/toolkit/reader.h": "",
              "src/qt/toolkit/window.cpp": ('#include "qt/toolkit/window.h"\n'
                                            '#include "qt/toolkit/reader.h"\n'),
              "src/qt/toolkit/reader.cpp": '#include "qt/toolkit/window.h"\n'},
             "include cycle: src/qt/toolkit/reader (src/qt/toolkit/reader.cpp:1) -> "
             "src/qt/toolkit/window (src/qt/toolkit/window.cpp:2) -> src/qt/toolkit/reader"),
            # Three files round, by includes from their own folder.
            ({"tests/hotlist/a.h": '#include "b.h"\n', "tests/hotlist/b.h": '#include "c.h"\n',
              "tests/hotlist/c.h": '#include <vector>\n#include "a.h"\n'},
             "include cycle: tests/hotlist/a (tests/hotlist/a.h:1) -> tests/hotlist/b "
             "(tests/hotlist/b.h:1) -> tests/hotlist/c (tests/hotlist/c.h:2) -> tests/hotlist/a"),
        ]
        for files, named in cases:
            with self.subTest(files=sorted(files)):
                result = run_check({**CLEAN_TREE, **files})
                self.assertEqual(result.returncode, 1, result.stdout)
                self.assertIn(named, result.stderr)

    def test_the_project_tree_passes(self):
        result = subprocess.run([sys.executable, str(SCRIPT)], capture_output=True, text=True,
                                timeout=60)
        self.assertEqual(result.returncode, 0, result.stderr)


if __name__ == "__main__":
    unittest.main()
