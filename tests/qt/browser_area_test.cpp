// The browser area on its own, with stand-in page view modules instead of the web engine:
// how an address becomes what the view loads, how the module is found and what each way of
// failing to load it says, and what the area asks of its view.
#include "qt/toolkit/browser_area.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWidget>

#include "qt/page_view/page_view.h"
#include "qt/page_view/page_view_loader.h"
#include "widget_test_support.h"

namespace qelvora::testing {
namespace {

using qt::BrowserArea;
using qt::CreatePageView;
using qt::PageUrl;

// The macro FAKE_PAGE_VIEW_MODULE expands to a string literal path. The widget that this module
// makes reports what it was asked to do through properties that the tests read, such as "shown",
// "finished", "chosenLink", "warmUps", "warmUpPage" and "warmedUp".
QString Fake() { return QStringLiteral(FAKE_PAGE_VIEW_MODULE); }

// What the stand-in view was asked to show, in order.
QStringList Shown(const BrowserArea& area) {
    // Only direct children are searched, so widgets the view makes inside itself are never taken
    // for the view. An area that has no view yet gives an empty list.
    const QWidget* view = area.findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    return view != nullptr ? view->property("shown").toStringList() : QStringList();
}

// A plain path has to become a file URL rather than be parsed as a URL. If it were parsed, '#' and
// '?' would start a fragment and a query and cut the file name short. Addresses that already carry
// a scheme keep their query and fragment unchanged.
TEST(PageUrlTest, PathsBecomeFileUrlsAndUrlsStayAsTheyAre) {
    struct Case {
        const char* address;
        const char* url;
    };
    const Case cases[] = {
        {"/tmp/123_4_56789.html", "file:///tmp/123_4_56789.html"},
        // Characters that mean something in a URL are part of a path.
        {"/tmp/热 点#1?.html", "file:///tmp/%E7%83%AD%20%E7%82%B9%231%3F.html"},
        {"http://127.0.0.1:9/a?b=1#c", "http://127.0.0.1:9/a?b=1#c"},
        {"file:///tmp/a.html", "file:///tmp/a.html"},
    };
    for (const Case& c : cases) {
        const QUrl url = PageUrl(QString::fromUtf8(c.address));
        // FullyEncoded makes the comparison strict about encoding. A space must show as %20, 热 as
        // its UTF-8 bytes %E7%83%AD, and '#' and '?' inside the path as %23 and %3F.
        EXPECT_EQ(url.toString(QUrl::FullyEncoded), QString::fromUtf8(c.url)) << c.address;
    }
    // The round trip gives back exactly the path that went in, so no part of the name is lost
    // after the '#' or the '?'.
    EXPECT_EQ(PageUrl(QString::fromUtf8("/tmp/热 点#1?.html")).toLocalFile(),
              QString::fromUtf8("/tmp/热 点#1?.html"));
}

class PageViewLoaderTest : public ::testing::Test {
protected:
    // Every test works in a fresh temporary folder, which QTemporaryDir removes together with its
    // files when the fixture goes.
    void SetUp() override { ASSERT_TRUE(folder_.isValid()); }

    // The file has a library's suffix but text contents, so loading fails in the loader itself,
    // not because the file is missing. The QFile closes when it goes out of scope, before the path
    // is used.
    QString NotALibrary() {
        const QString path = folder_.filePath(QStringLiteral("garbage.so"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not an ELF file");
        return path;
    }

    QTemporaryDir folder_;
    QWidget parent_;
};

TEST_F(PageViewLoaderTest, EachWayOfFailingSaysWhereInOneLine) {
    struct Case {
        QString path;
        QString said;  // part of the line
    };
    // The name is the module's usual file name, but the fresh folder never holds it, which gives
    // the "no such file" case.
    const QString missing = folder_.filePath(QStringLiteral("qelvora_page_view.so"));
    // The four failures are a missing file, a file that is not a library, a library without
    // QelvoraCreatePageView, and a module that refuses and whose own text is carried into the
    // error.
    const Case cases[] = {
        {missing, missing + QStringLiteral(": no such file")},
        {NotALibrary(), folder_.filePath(QStringLiteral("garbage.so: cannot be loaded"))},
        {QStringLiteral(NO_FACTORY_MODULE),
         QStringLiteral(NO_FACTORY_MODULE ": no function QelvoraCreatePageView")},
        {QStringLiteral(REFUSING_PAGE_VIEW_MODULE),
         QStringLiteral(REFUSING_PAGE_VIEW_MODULE ": refused for the test")},
    };
    for (const Case& c : cases) {
        // With a one-path list, the error belongs to this path alone.
        const qt::LoadedPageView loaded = CreatePageView({c.path}, &parent_);
        EXPECT_EQ(loaded.view, nullptr) << c.path.toStdString();
        EXPECT_TRUE(loaded.error.contains(c.said)) << loaded.error.toStdString();
        EXPECT_FALSE(loaded.error.contains(QLatin1Char('\n'))) << loaded.error.toStdString();
    }
    // An empty list of paths makes no view, and the error is still not empty.
    EXPECT_FALSE(CreatePageView({}, &parent_).error.isEmpty());
    // No failed attempt leaves a widget behind in the parent.
    EXPECT_TRUE(parent_.findChildren<QWidget*>().isEmpty());
}

TEST_F(PageViewLoaderTest, FirstModuleThatLoadsMakesTheViewInTheParent) {
    const QString missing = folder_.filePath(QStringLiteral("qelvora_page_view.so"));
    // The paths are tried in order. Failures before the first module that loads leave no error
    // once a view is made.
    const qt::LoadedPageView loaded = CreatePageView({missing, NotALibrary(), Fake()}, &parent_);
    ASSERT_NE(loaded.view, nullptr) << loaded.error.toStdString();
    EXPECT_TRUE(loaded.error.isEmpty());
    EXPECT_EQ(loaded.view->Widget()->parentWidget(), &parent_);
}

// The list holds exactly two entries: the module next to the executable, then lib/qelvora beside
// the program's folder. cleanPath folds the "..", so a program in /opt/q/bin gives
// /opt/q/lib/qelvora/qelvora_page_view.so.
TEST(PageViewModulePathsTest, NextToTheProgramThenInItsLibraryFolder) {
    const QStringList paths = qt::DefaultPageViewModulePaths();
    const QDir program(QCoreApplication::applicationDirPath());
    ASSERT_EQ(paths.size(), 2);
    EXPECT_EQ(paths[0], program.filePath(QStringLiteral("qelvora_page_view.so")));
    EXPECT_EQ(
        paths[1],
        QDir::cleanPath(program.filePath(QStringLiteral("../lib/qelvora/qelvora_page_view.so"))));
}

class BrowserAreaTest : public ::testing::Test {
protected:
    // Each test gets a new area, so a module that failed or a view already made never carries over
    // into the next test.
    BrowserArea area_;
};

TEST_F(BrowserAreaTest, ViewIsMadeOnceAndAskedForEveryAddressAgainAndAgain) {
    area_.SetModulePaths({Fake()});
    // An empty address with no view yet makes none. Once a view exists, every call is passed on,
    // repeats included, and an empty address becomes about:blank.
    area_.Show(QString());
    EXPECT_FALSE(area_.HasView());

    area_.Show(QStringLiteral("/tmp/1_2_3.html"));
    ASSERT_TRUE(area_.HasView());
    // The view is taken after the first real address, so the later calls can be checked to reuse
    // this same widget.
    QWidget* view = area_.findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    area_.Show(QStringLiteral("/tmp/1_2_3.html"));
    area_.Show(QStringLiteral("http://127.0.0.1:9/p?a=1"));
    area_.Show(QString());

    EXPECT_EQ(area_.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly),
              QList<QWidget*>{view});
    EXPECT_EQ(Shown(area_), QStringList({QStringLiteral("file:///tmp/1_2_3.html"),
                                         QStringLiteral("file:///tmp/1_2_3.html"),
                                         QStringLiteral("http://127.0.0.1:9/p?a=1"),
                                         QStringLiteral("about:blank")}));
    // The keyboard focus that reaches the area goes to the page.
    EXPECT_EQ(area_.focusProxy(), view);
}

// The area re-emits a context-menu request from the view with the point mapped from view to area
// coordinates. The point (10,20) in a view at (7,5) becomes (17,25).
TEST_F(BrowserAreaTest, RightPressOnTheViewIsTheAreasInItsOwnPlaces) {
    area_.resize(200, 100);
    area_.SetModulePaths({Fake()});
    area_.Show(QStringLiteral("/tmp/1_2_3.html"));
    QWidget* view = area_.findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(view, nullptr);
    view->move(7, 5);  // the area's layout would place it at 0,0; the offset shows the mapping
    QSignalSpy asked(&area_, &QWidget::customContextMenuRequested);
    emit view->customContextMenuRequested(QPoint(10, 20));
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0][0].toPoint(), QPoint(17, 25));
}

// Setting "finished" is how the module reports a load that ended. pageShown fires only for the URL
// that was asked for last.
TEST_F(BrowserAreaTest, OnlyTheAddressLastGivenIsReportedShownAndOnlyWebLinksChosen) {
    area_.SetModulePaths({Fake()});
    QSignalSpy shown(&area_, &BrowserArea::pageShown);
    QSignalSpy chosen(&area_, &BrowserArea::linkChosen);
    area_.Show(QStringLiteral("/tmp/1_2_3.html"));
    area_.Show(QStringLiteral("/tmp/4_5_6.html"));
    QWidget* view = area_.findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(view, nullptr);

    // The first page's load ends late, after the second was asked for: it is no longer shown.
    view->setProperty("finished", QStringLiteral("file:///tmp/1_2_3.html"));
    EXPECT_EQ(shown.size(), 0);
    view->setProperty("finished", QStringLiteral("file:///tmp/4_5_6.html"));
    ASSERT_EQ(shown.size(), 1);
    // The signal carries the address as it was given to Show, not its file URL.
    EXPECT_EQ(shown[0][0].toString(), QStringLiteral("/tmp/4_5_6.html"));

    // Only http and https links come through; custom, mailto and file links are all dropped. The
    // scheme is matched regardless of case, and QUrl lowercases "HTTPS", hence the https expected
    // below.
    for (const char* link : {"x-foo://run", "mailto:a@example.com", "file:///etc/passwd",
                             "http://example.com/a", "HTTPS://example.com/b"}) {
        view->setProperty("chosenLink", QString::fromLatin1(link));
    }
    ASSERT_EQ(chosen.size(), 2);
    EXPECT_EQ(chosen[0][0].toUrl(), QUrl(QStringLiteral("http://example.com/a")));
    EXPECT_EQ(chosen[1][0].toUrl(), QUrl(QStringLiteral("https://example.com/b")));
}

// After one failure the area keeps its failure text and makes no further attempt, even with new
// paths. The second Show prints nothing to stderr and makes no view.
TEST_F(BrowserAreaTest, ModuleThatFailedIsNotTriedAgain) {
    area_.SetModulePaths({QStringLiteral(REFUSING_PAGE_VIEW_MODULE)});
    ::testing::internal::CaptureStderr();
    area_.Show(QStringLiteral("/tmp/1_2_3.html"));
    const std::string first = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(first.find("refused for the test"), std::string::npos) << first;
    EXPECT_FALSE(area_.FailureText().isEmpty());

    area_.SetModulePaths({Fake()});
    ::testing::internal::CaptureStderr();
    area_.Show(QStringLiteral("/tmp/1_2_4.html"));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_FALSE(area_.HasView());
}

// WarmUp leaves the view's making to later turns of the event loop. Two calls before those turns
// run give a single warm-up with the first page. The module's "warmedUp" property becomes one
// warmedUp signal.
TEST_F(BrowserAreaTest, WarmUpMakesTheViewOnceAndTheFirstAddressShowsInIt) {
    area_.SetModulePaths({Fake()});
    QSignalSpy warmedUp(&area_, &BrowserArea::warmedUp);
    area_.WarmUp("<p>warm</p>");
    area_.WarmUp("<p>again</p>");
    EXPECT_FALSE(area_.HasView()) << "the steps wait for an idle turn";
    QWidget* view = nullptr;
    ASSERT_TRUE(RunEventLoopUntil([&] {
        view = area_.findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
        return view != nullptr && view->property("warmUps").toInt() > 0;
    }));
    // This extra time would let a second queued warm-up run, so a count of one shows the second
    // call was dropped.
    RunEventLoopFor(std::chrono::milliseconds(100));
    EXPECT_EQ(view->property("warmUps").toInt(), 1);
    EXPECT_EQ(view->property("warmUpPage").toByteArray(), QByteArray("<p>warm</p>"));
    view->setProperty("warmedUp", true);
    EXPECT_EQ(warmedUp.size(), 1);

    // The warm-up is no page shown; the first address goes to the same view.
    QSignalSpy shown(&area_, &BrowserArea::pageShown);
    area_.Show(QStringLiteral("/tmp/1_2_3.html"));
    EXPECT_EQ(area_.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly),
              QList<QWidget*>{view});
    EXPECT_EQ(Shown(area_), QStringList{QStringLiteral("file:///tmp/1_2_3.html")});
    // pageShown waits for the view's "finished", which this test never sets.
    EXPECT_EQ(shown.size(), 0);
    // A warm-up asked for once the view exists does nothing.
    area_.WarmUp("<p>late</p>");
    EXPECT_EQ(view->property("warmUps").toInt(), 1);
}

// Nobody asked for a page yet: a module that cannot make a view says nothing at the warm-up,
// and the first address tries again and tells the failure where the page would have been.
// An address shown before the warm-up's steps ran makes the view; the steps left make
// nothing more and load nothing into it.
TEST_F(BrowserAreaTest, AddressShownBeforeTheWarmUpRanEndsIt) {
    area_.SetModulePaths({Fake()});
    area_.WarmUp("<p>warm</p>");
    // Show comes before the event loop has run any warm-up step.
    area_.Show(QStringLiteral("/tmp/1_2_3.html"));
    // Running the loop now lets the queued steps run; they find the view already made and must
    // neither make another nor load the warm-up page.
    RunEventLoopFor(std::chrono::milliseconds(200));
    const QList<QWidget*> views =
        area_.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_EQ(views.size(), 1);
    EXPECT_EQ(views[0]->property("warmUps").toInt(), 0);
    EXPECT_EQ(Shown(area_), QStringList{QStringLiteral("file:///tmp/1_2_3.html")});
}

TEST_F(BrowserAreaTest, WarmUpThatCannotMakeTheViewIsSilentAndTheFirstAddressTells) {
    area_.SetModulePaths({QStringLiteral(REFUSING_PAGE_VIEW_MODULE)});
    ::testing::internal::CaptureStderr();
    area_.WarmUp("<p>warm</p>");
    // The warm-up's steps try the refusing module during this loop.
    RunEventLoopFor(std::chrono::milliseconds(200));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_FALSE(area_.HasView());
    // The warm-up keeps no failure text, so the first Show tries again instead of being held back
    // as in ModuleThatFailedIsNotTriedAgain.
    EXPECT_TRUE(area_.FailureText().isEmpty());

    ::testing::internal::CaptureStderr();
    area_.Show(QStringLiteral("/tmp/1_2_3.html"));
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("refused for the test"), std::string::npos) << said;
    EXPECT_FALSE(area_.FailureText().isEmpty());
}

}  // namespace
}  // namespace qelvora::testing
