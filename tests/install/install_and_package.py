#!/usr/bin/python3
"""The installation and the Debian package of a built tree. `cmake --install` into a
temporary DESTDIR and `cpack -G DEB` into a temporary folder: the files each puts where,
the desktop entry and the AppStream metainfo as their validators judge them, the package's
control fields, and the packaged program started from an extracted copy of the package
under Xvfb, where it must find its page view module to show an article.

    install_and_package.py <build dir> <project version> <cmake> <cpack>

The build directory's install_manifest.txt, which both commands rewrite, is put back as it
was: it is what a developer's uninstall reads."""

import configparser
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

import speedread_services as services_module  # noqa: E402
from speedread_services import result_line  # noqa: E402
from speedread_session import BOARD, MAGENTA, hot_word_board, open_session  # noqa: E402

BUILD = VERSION = CMAKE = CPACK = None

APP_ID = "org.qelvora.Qelvora"
ICON_SIZES = [16, 32, 48, 64, 128, 256]
# Relative to the prefix.
EXPECTED_FILES = sorted(
    ["bin/qelvora",
     "lib/qelvora/qelvora_page_view.so",
     "lib/qelvora/qelvora_windows.so",
     "share/applications/%s.desktop" % APP_ID,
     "share/metainfo/%s.metainfo.xml" % APP_ID,
     "share/man/man1/qelvora.1",
     "share/bash-completion/completions/qelvora",
     "share/icons/hicolor/scalable/apps/%s.svg" % APP_ID]
    + ["share/icons/hicolor/%dx%d/apps/%s.png" % (s, s, APP_ID) for s in ICON_SIZES])

HOT_WORD = "安装之后"


def run(*command, env=None):
    done = subprocess.run([str(c) for c in command], capture_output=True, text=True, env=env,
                          timeout=120)
    if done.returncode != 0:
        raise AssertionError("%s exited with %d:\n%s%s" % (
            " ".join(str(c) for c in command), done.returncode, done.stdout, done.stderr))
    return done.stdout + done.stderr


def files_under(root):
    return sorted(os.path.relpath(os.path.join(folder, name), root)
                  for folder, _, names in os.walk(root) for name in names)


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        raise AssertionError("%s is no PNG" % path)
    return struct.unpack(">II", head[16:24])


def desktop_entry(path):
    parser = configparser.ConfigParser(interpolation=None)
    parser.optionxform = str  # keys are case-sensitive
    with open(path, encoding="utf-8") as f:
        parser.read_file(f)
    return parser["Desktop Entry"]


class InstallAndPackage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.mkdtemp(prefix="qelvora-install-")
        manifest = os.path.join(BUILD, "install_manifest.txt")
        cls.manifest_before = None
        if os.path.exists(manifest):
            with open(manifest, "rb") as f:
                cls.manifest_before = f.read()
        try:
            cls.destdir = os.path.join(cls.scratch, "destdir")
            cls.install_output = run(CMAKE, "--install", BUILD, "--prefix", "/usr",
                                     env=dict(os.environ, DESTDIR=cls.destdir))
            cls.installed = os.path.join(cls.destdir, "usr")

            packages = os.path.join(cls.scratch, "packages")
            run(CPACK, "--config", os.path.join(BUILD, "CPackConfig.cmake"), "-G", "DEB",
                "-B", packages)
            debs = [name for name in os.listdir(packages) if name.endswith(".deb")]
            if len(debs) != 1:
                raise AssertionError("cpack made %r" % debs)
            cls.deb = os.path.join(packages, debs[0])
            cls.unpacked = os.path.join(cls.scratch, "unpacked")
            run("dpkg-deb", "-x", cls.deb, cls.unpacked)
        except BaseException:
            cls.tearDownClass()
            raise

    @classmethod
    def tearDownClass(cls):
        manifest = os.path.join(BUILD, "install_manifest.txt")
        if cls.manifest_before is None:
            if os.path.exists(manifest):
                os.remove(manifest)
        else:
            with open(manifest, "wb") as f:
                f.write(cls.manifest_before)
        shutil.rmtree(cls.scratch, ignore_errors=True)

    def test_1_install_puts_each_file_in_its_place(self):
        self.assertEqual(files_under(self.destdir), ["usr/" + f for f in EXPECTED_FILES],
                         self.install_output)
        self.assertTrue(os.access(os.path.join(self.installed, "bin/qelvora"), os.X_OK))
        for size in ICON_SIZES:
            path = os.path.join(self.installed, "share/icons/hicolor/%dx%d/apps/%s.png"
                                % (size, size, APP_ID))
            self.assertEqual(png_size(path), (size, size), path)

    def test_2_desktop_entry_and_metainfo_pass_their_validators(self):
        desktop = os.path.join(self.installed, "share/applications/%s.desktop" % APP_ID)
        metainfo = os.path.join(self.installed, "share/metainfo/%s.metainfo.xml" % APP_ID)
        run("desktop-file-validate", desktop)
        run("appstreamcli", "validate", "--no-net", "--strict", metainfo)
        # The tree as a whole: the metainfo's launchable must name an installed desktop entry.
        run("appstreamcli", "validate-tree", "--no-net", "--strict", self.installed)

    def test_3_desktop_entry_names_what_was_installed(self):
        entry = desktop_entry(os.path.join(self.installed,
                                           "share/applications/%s.desktop" % APP_ID))
        self.assertTrue(os.path.exists(os.path.join(self.installed, "bin",
                                                    entry["Exec"].split()[0])), entry["Exec"])
        self.assertEqual(entry["Icon"], APP_ID)
        # English and Chinese for each text a launcher shows.
        for key in ("Name", "GenericName", "Comment"):
            self.assertTrue(entry.get(key), key)
            self.assertTrue(any(ord(c) > 0x2e80 for c in entry.get(key + "[zh_CN]", "")),
                            key + "[zh_CN]")

    def test_4_metainfo_lists_this_version_as_the_newest_release(self):
        tree = ElementTree.parse(os.path.join(self.installed,
                                              "share/metainfo/%s.metainfo.xml" % APP_ID))
        self.assertEqual(tree.findtext("id"), APP_ID)
        releases = tree.findall("releases/release")
        self.assertTrue(releases)
        self.assertEqual(releases[0].get("version"), VERSION)

    def test_5_package_fields_and_files(self):
        def field(name):
            return run("dpkg-deb", "-f", self.deb, name).strip()

        self.assertEqual(field("Package"), "qelvora")
        self.assertEqual(field("Version"), VERSION)
        self.assertEqual(field("Section"), "net")
        self.assertIn("@", field("Maintainer"))
        self.assertTrue(field("Description"))
        # Found by dpkg-shlibdeps in the program and in the module.
        depends = [d.split()[0] for d in field("Depends").split(", ")]
        for package in ("libqt6widgets6", "libqt6webenginewidgets6", "libcurl4"):
            self.assertIn(package, depends)

        self.assertEqual(files_under(self.unpacked), ["usr/" + f for f in EXPECTED_FILES])
        run("desktop-file-validate",
            os.path.join(self.unpacked, "usr/share/applications/%s.desktop" % APP_ID))

    def test_6_packaged_program_finds_its_page_view_module(self):
        program = os.path.join(self.unpacked, "usr/bin/qelvora")
        self.assertEqual(os.listdir(os.path.dirname(program)), ["qelvora"])

        services = services_module.SpeedReadServices()
        services.serve_board(BOARD, hot_word_board([HOT_WORD]))
        services.serve_search(HOT_WORD, services_module.search_page(
            [result_line("装好的程序", services.link(1), "2026年12月1日")]))
        services.serve_article(1, services_module.article_page(
            "装好的程序", '<p class="bjh-p">正文。</p><img src="%s/picture.png">' % services.base))
        services.serve_picture("/picture.png", MAGENTA)
        session = open_session(program, services)
        try:
            session.show_board(1)
            session.speed_read(0)
            _, picture = session.wait_for_picture(MAGENTA)
            self.assertIsNotNone(picture, "the article was not shown:\n" + session.app.stderr())
        finally:
            session.close()
            services.stop()


if __name__ == "__main__":
    BUILD, VERSION, CMAKE, CPACK = sys.argv[1:5]
    del sys.argv[1:5]
    unittest.main(verbosity=2)
