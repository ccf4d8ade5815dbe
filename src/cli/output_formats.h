#pragma once
// What the command line prints: a board's rows, an article list and an article, in the forms
// a person or another program reads. Everything here is UTF-8, and everything that came from
// a page is escaped for the form it goes into: nothing a page holds can add a field, a row,
// an element or a terminal control sequence.
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace qelvora::cli {

enum class Trend { None, Up, Down, Same };

// "up", "down", "same", or "" for a row without a trend mark.
std::string_view TrendWord(Trend trend);

struct BoardRow {
    std::string rank;  // as the list shows it: a number, or "置顶" for a pinned entry
    bool pinned = false;
    std::string word;
    bool isNew = false;
    std::string searchIndex;
    Trend trend = Trend::None;
    std::string link;  // the web search the "百度搜索" action opens for the word
};

struct BoardListing {
    std::string group;
    std::string board;
    int number = 0;
    std::string pageUrl;  // the board page that was asked for
    std::time_t fetched = 0;
    std::vector<BoardRow> rows;
};

struct ArticleRow {
    int number = 0;
    std::string title;
    std::string time;
    std::string link;
};

// Escaping, one form each.
// Without C0 controls other than line feed and tab, without DEL and without C1 controls
// (U+0080 to U+009F): what a terminal would take for the start of a control sequence.
std::string WithoutControls(std::string_view utf8);
// A field of a tab-separated line: controls removed, and tabs and line breaks as blanks.
std::string TsvField(std::string_view utf8);
// A JSON string with its quotes; control characters as \uXXXX.
std::string JsonString(std::string_view utf8);
// Character data or an attribute value of XML 1.0: the five markup characters as
// references, and the characters XML 1.0 cannot hold at all left out.
std::string XmlText(std::string_view utf8);

// 2026-05-01T08:30:00Z
std::string IsoTime(std::time_t time);
// RFC 822 as RSS 2.0 writes it: Fri, 01 May 2026 08:30:00 GMT
std::string RssTime(std::time_t time);

// Lines of rank, word, new mark ("新" or "-"), search index and trend word.
std::string BoardAsTsv(const BoardListing& board);
// A header line "rank,word,new,index,trend", then the same fields as the tab-separated form;
// lines end in CR LF.
std::string BoardAsCsv(const BoardListing& board);
// {"board", "group", "number", "fetched", "rows": [{"rank", "pinned", "word", "new",
// "index", "trend"}]}; rank is null for a pinned entry or a rank that is no number.
std::string BoardAsJson(const BoardListing& board);
// An RSS 2.0 channel with one item per word, its guid the same for the same word on the
// same board in every run.
std::string BoardAsRss(const BoardListing& board);

// Lines of number, title, time and link.
std::string ArticlesAsTsv(const std::vector<ArticleRow>& articles);
// A header line "number,title,time,link", lines ending in CR LF.
std::string ArticlesAsCsv(const std::vector<ArticleRow>& articles);
// {"word", "articles": [{"number", "title", "time", "link"}]}
std::string ArticlesAsJson(std::string_view word, const std::vector<ArticleRow>& articles);

// Markup as a person reads it: tags left out, character references decoded, white space
// collapsed; block elements and line breaks start a new paragraph. Paragraphs are separated
// by a blank line; script, style and comments are left out, and so are controls.
std::string MarkupAsText(std::string_view utf8Markup);
// The same on one line: a title.
std::string MarkupAsLine(std::string_view utf8Markup);
// The title, a blank line and the body's paragraphs, ending in a line feed.
std::string ArticleAsText(std::string_view utf8Title, std::string_view utf8Body);

}  // namespace qelvora::cli
