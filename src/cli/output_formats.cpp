/*
 * Turns board listings, article lists and page markup into TSV, CSV, JSON, RSS and plain text.
 * Input is always read as UTF-8 through NextCodePoint, so a malformed byte becomes U+FFFD instead
 * of passing through. Each escaper (WithoutControls, TsvField, JsonString, XmlText) walks its
 * input one code point at a time and rewrites, drops or appends it, and the Board* and Articles*
 * writers build every page-derived field from those escapers. Markup goes through Paragraphs,
 * which strips tags, comments, script and style, decodes references and feeds a ParagraphWriter;
 * MarkupAsText and MarkupAsLine differ only in how they join the resulting paragraphs. No state is
 * shared between calls apart from constant tables.
 */
#include "cli/output_formats.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>

#include "http/address_encoding.h"
#include "platform/codepage.h"
#include "platform/csv_field.h"
#include "platform/text.h"
#include "platform/utf8.h"

namespace qelvora::cli {
namespace {

constexpr char32_t kReplacement = utf8::kReplacement;

// One code point from the front of text, which it consumes; a byte that starts no valid
// sequence gives U+FFFD and is consumed alone.
char32_t NextCodePoint(std::string_view& text) {
    // Requires text to be non-empty, since byte(0) is read unchecked. The lead byte fixes both the
    // length and the smallest value that length may encode, so an overlong form is rejected: C0 80
    // decodes to 0, which is below 0x80, and yields U+FFFD with both bytes consumed.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    int length = 0;
    char32_t point = 0;
    char32_t least = 0;
    if (lead < 0x80) {
        text.remove_prefix(1);
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, point = lead & 0x1F, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, point = lead & 0x0F, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, point = lead & 0x07, least = 0x10000;
    }
    // A lead byte of 0x80 to 0xBF, or 0xF8 and above, sets no length. Like a sequence cut short by
    // the end of text, it consumes only one byte, so the following bytes are read afresh.
    if (length == 0 || text.size() < static_cast<std::size_t>(length)) {
        text.remove_prefix(1);
        return kReplacement;
    }
    for (int i = 1; i < length; ++i) {
        // On a bad continuation only the lead byte is consumed. The continuation byte then fails
        // on its own as a lead, so each stray byte gives its own U+FFFD.
        if ((byte(i) & 0xC0) != 0x80) {
            text.remove_prefix(1);
            return kReplacement;
        }
        point = (point << 6) | (byte(i) & 0x3F);
    }
    text.remove_prefix(length);
    // This is checked after the whole sequence is consumed: a surrogate, a value past U+10FFFF or
    // an overlong form becomes one U+FFFD for all its bytes.
    if (point < least || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) {
        return kReplacement;
    }
    return point;
}

bool IsControl(char32_t point) {
    // Covers C0 controls, DEL and the C1 range. Tab, line feed and carriage return are included,
    // so callers that keep them test for them first.
    return point < 0x20 || point == 0x7F || (point >= 0x80 && point <= 0x9F);
}

std::string FormatTime(std::time_t time, const char* format) {
    std::tm parts{};
    // Always UTC, so the output does not depend on the machine's time zone. strftime returns 0
    // when the result does not fit in 64 bytes, which gives an empty string.
    gmtime_r(&time, &parts);
    std::array<char, 64> buffer{};
    const std::size_t length = std::strftime(buffer.data(), buffer.size(), format, &parts);
    return std::string(buffer.data(), length);
}

// Returns only these two fixed marks, which is why the TSV and CSV writers append it without
// escaping.
std::string NewMark(const BoardRow& row) { return row.isNew ? "新" : "-"; }

// A rank the list shows as a plain number, else nothing.
std::string JsonRank(const BoardRow& row) {
    // Up to 9 digits always fit an int (999999999 is below 2^31), so from_chars cannot fail here.
    // Leading zeros drop: "007" gives 7. A pinned row is null whatever its rank text holds.
    if (row.pinned || row.rank.empty() || row.rank.size() > 9) return "null";
    for (const char c : row.rank) {
        if (c < '0' || c > '9') return "null";
    }
    int value = 0;
    std::from_chars(row.rank.data(), row.rank.data() + row.rank.size(), value);
    return std::to_string(value);
}

std::string_view TrendMarkOf(Trend trend) {
    switch (trend) {
        case Trend::Up:
            return "▲";
        case Trend::Down:
            return "▼";
        case Trend::Same:
            return "-";
        case Trend::None:
            break;
    }
    // Trend::None, and any value outside the listed cases, gives an empty mark.
    return "";
}

// Decodes one character reference at the front of text ("&amp;", "&#20013;", "&#x4E2D;"),
// which it consumes; nullopt (nothing consumed) when text starts with none.
bool DecodeReference(std::string_view& text, std::string& out) {
    // Expects text[0] to be '&'. Named references are matched case-sensitively. An unknown name or
    // a malformed number returns false with text untouched, so the caller keeps the '&' as plain
    // text.
    static constexpr std::array<std::pair<std::string_view, char32_t>, 12> kNamed{{
        {"amp", '&'},
        {"lt", '<'},
        {"gt", '>'},
        {"quot", '"'},
        {"apos", '\''},
        {"nbsp", ' '},
        {"ensp", ' '},
        {"emsp", ' '},
        {"mdash", 0x2014},
        {"ndash", 0x2013},
        {"hellip", 0x2026},
        {"middot", 0xB7},
    }};
    // end is the offset of ';' from the '&', so a name has at most 11 characters; "&hellip;" gives
    // end 7.
    const std::size_t end = text.find(';', 1);
    if (end > 12) return false;  // no ';' at all (npos) is beyond it too
    const std::string_view name = text.substr(1, end - 1);
    // Trace of "&#x4E2D;": end is 7, name is "#x4E2D", digits "4E2D" are parsed in base 16 to
    // 0x4E2D and appended as UTF-8, and 8 bytes are consumed. "&#;" has a one-byte name, so it
    // fails this test and matches no named entry.
    if (name.size() > 1 && name[0] == '#') {
        const bool hex = name[1] == 'x' || name[1] == 'X';
        const std::string_view digits = name.substr(hex ? 2 : 1);
        std::uint32_t value = 0;
        const auto [rest, error] =
            std::from_chars(digits.data(), digits.data() + digits.size(), value, hex ? 16 : 10);
        // Empty digits ("&#x;"), a value past uint32 and trailing characters ("&#12a;") each
        // reject the whole reference instead of decoding part of it.
        if (digits.empty() || error != std::errc{} || rest != digits.data() + digits.size()) {
            return false;
        }
        char32_t point = value;
        // A well-formed but unusable number (zero, a surrogate, or past U+10FFFF) still consumes
        // the reference but yields U+FFFD.
        if (point == 0 || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) {
            point = kReplacement;
        }
        utf8::Append(out, point);
        text.remove_prefix(end + 1);
        return true;
    }
    for (const auto& [entity, point] : kNamed) {
        if (name == entity) {
            utf8::Append(out, point);
            text.remove_prefix(end + 1);
            return true;
        }
    }
    return false;
}

std::string LowerName(std::string_view name) {
    // ASCII only; the bytes of multi-byte characters pass unchanged.
    std::string lower(name);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

bool IsBlockElement(std::string_view name) {
    // Opening and closing tags of these names both start a paragraph, because Paragraphs does not
    // check tag.closing before calling this.
    static constexpr std::array<std::string_view, 24> kBlocks{
        "p",     "div", "br", "h1",     "h2",         "h3",      "h4",         "h5",
        "h6",    "li",  "ul", "ol",     "section",    "article", "blockquote", "tr",
        "table", "pre", "hr", "figure", "figcaption", "header",  "footer",     "dd"};
    for (const auto block : kBlocks) {
        if (name == block) return true;
    }
    return false;
}

// The end of the tag that starts at text[0] ('<'): the position after its '>', quoted
// attribute values passed over; the end of text when it never ends.
std::size_t TagEnd(std::string_view text) {
    // quote holds the open quote character, or 0. A '>' inside quotes does not end the tag, so <a
    // title="x>y"> ends after its final '>'.
    char quote = 0;
    for (std::size_t i = 1; i < text.size(); ++i) {
        const char c = text[i];
        if (quote != 0) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return i + 1;
        }
    }
    return text.size();
}

// Text gathered into paragraphs, with white space collapsed to one blank and trimmed.
class ParagraphWriter {
public:
    // A blank is only recorded. It is written as one space just before the next visible character,
    // and only when the paragraph already has text, so leading blanks, trailing blanks and runs of
    // blanks never reach the output. Controls are dropped without clearing a pending blank: "a
    // \x01 b" gives "a b".
    void Append(std::string_view decoded) {
        for (std::string_view rest = decoded; !rest.empty();) {
            const char32_t point = NextCodePoint(rest);
            if (IsBlank(point)) {
                pendingBlank_ = true;
            } else if (!IsControl(point)) {
                if (pendingBlank_ && !paragraphs_.back().empty()) paragraphs_.back() += ' ';
                pendingBlank_ = false;
                utf8::Append(paragraphs_.back(), point);
            }
        }
    }
    // Clears a pending blank so it cannot carry into the next paragraph. A new paragraph opens
    // only when the current one has text, so runs of block tags give no empty paragraphs.
    void Break() {
        pendingBlank_ = false;
        if (!paragraphs_.back().empty()) paragraphs_.emplace_back();
    }
    // Drops the trailing empty paragraph (only the last can be empty) and moves the list out. The
    // writer must not be used afterwards, since Append and Break call back() on paragraphs_.
    std::vector<std::string> Take() {
        if (paragraphs_.back().empty()) paragraphs_.pop_back();
        return std::move(paragraphs_);
    }

private:
    static bool IsBlank(char32_t point) {
        // Includes U+3000 and U+00A0, so ideographic and no-break spaces collapse like ASCII white
        // space.
        return point == ' ' || point == '\t' || point == '\n' || point == '\r' || point == '\f' ||
               point == 0x3000 || point == 0xA0;
    }

    // Holds at least one element until Take, the last being the paragraph now being written;
    // Append and Break rely on back().
    std::vector<std::string> paragraphs_ = std::vector<std::string>(1);
    bool pendingBlank_ = false;
};

struct Tag {
    std::string name;  // lower case
    bool closing = false;
};

// Takes the tag at the start of the markup off it.
Tag TakeTag(std::string_view& markup) {
    // Expects markup[0] to be '<'. The tag slice keeps its closing '>', which is why '>' is among
    // the name delimiters: "<BR/>" gives the name "br", and an unterminated "<p" consumes the rest
    // and gives "p".
    const std::size_t end = TagEnd(markup);
    std::string_view tag = markup.substr(1, end - 1);
    markup.remove_prefix(end);
    const bool closing = tag.starts_with('/');
    if (closing) tag.remove_prefix(1);
    const std::size_t nameEnd = std::min(tag.find_first_of(" /\t\n\r>"), tag.size());
    return {LowerName(tag.substr(0, nameEnd)), closing};
}

// A script's or style's contents are no text; they end at their own end tag only.
void SkipRawText(std::string_view& markup, const std::string& name) {
    // Leaves markup at the matching "</name", compared ignoring case, so the main loop then takes
    // it as an ordinary closing tag. With no such tag, the rest of the markup is consumed.
    const std::string close = "</" + name;
    std::size_t at = 0;
    while (at < markup.size() && !text::StartsWithIgnoreCase(markup.substr(at), close)) ++at;
    markup.remove_prefix(at);
}

// Paragraphs of the markup, each with its white space collapsed and trimmed.
std::vector<std::string> Paragraphs(std::string_view markup) {
    ParagraphWriter writer;
    while (!markup.empty()) {
        // An unterminated comment swallows the rest of the markup.
        if (markup.starts_with("<!--")) {
            const std::size_t end = markup.find("-->", 4);
            markup.remove_prefix(end == std::string_view::npos ? markup.size() : end + 3);
            continue;
        }
        if (markup.front() == '<') {
            // Tags other than script, style and block elements are dropped with no effect, so
            // inline tags join their text: "a<b>c</b>" gives "ac".
            const Tag tag = TakeTag(markup);
            if (!tag.closing && (tag.name == "script" || tag.name == "style")) {
                SkipRawText(markup, tag.name);
            } else if (IsBlockElement(tag.name)) {
                writer.Break();
            }
            continue;
        }
        std::string decoded;
        // A '&' that starts no known reference falls through to the text run below, which begins
        // at that '&' and so keeps it literally.
        if (markup.front() == '&' && DecodeReference(markup, decoded)) {
            writer.Append(decoded);
            continue;
        }
        // Searching from 1 ensures progress: the run always takes at least its first byte, even
        // when that byte is a '&' that decoded nothing.
        const std::size_t next = markup.find_first_of("<&", 1);
        const std::size_t length = next == std::string_view::npos ? markup.size() : next;
        writer.Append(markup.substr(0, length));
        markup.remove_prefix(length);
    }
    return writer.Take();
}

}  // namespace

std::string_view TrendWord(Trend trend) {
    switch (trend) {
        case Trend::Up:
            return "up";
        case Trend::Down:
            return "down";
        case Trend::Same:
            return "same";
        case Trend::None:
            break;
    }
    return "";
}

std::string WithoutControls(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    while (!utf8.empty()) {
        const char32_t point = NextCodePoint(utf8);
        // Line feed and tab survive; everything else IsControl flags is dropped, and malformed
        // bytes come out as U+FFFD instead of raw.
        if (IsControl(point) && point != '\n' && point != '\t') continue;
        utf8::Append(out, point);
    }
    return out;
}

std::string TsvField(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    while (!utf8.empty()) {
        const char32_t point = NextCodePoint(utf8);
        // Tab, LF and CR become a blank instead of vanishing, so the words on either side stay
        // apart; other controls are dropped.
        if (point == '\t' || point == '\n' || point == '\r') {
            out += ' ';
        } else if (!IsControl(point)) {
            utf8::Append(out, point);
        }
    }
    return out;
}

std::string JsonString(std::string_view utf8) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out = "\"";
    out.reserve(utf8.size() + 2);
    while (!utf8.empty()) {
        const char32_t point = NextCodePoint(utf8);
        switch (point) {
            // Quote, backslash and the three common controls use their short escapes; every other
            // code point is tested in the default branch.
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                // C1 controls and the line separators too: some readers of JSON take them
                // for line breaks.
                if (IsControl(point) || point == 0x2028 || point == 0x2029) {
                    out += "\\u";
                    for (int shift = 12; shift >= 0; shift -= 4)
                        out += kHex[(point >> shift) & 0xF];
                } else {
                    utf8::Append(out, point);
                }
        }
    }
    out += '"';
    return out;
}

std::string XmlText(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    while (!utf8.empty()) {
        const char32_t point = NextCodePoint(utf8);
        // Both quote characters are escaped as well, so the result also fits an attribute value in
        // either quote style.
        switch (point) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&apos;";
                break;
            default:
                // XML 1.0 has no form for the other C0 controls, nor for U+FFFE and U+FFFF;
                // C1 controls it allows but discourages, and no reader wants them.
                if ((IsControl(point) && point != '\n' && point != '\t') || point == 0xFFFE ||
                    point == 0xFFFF) {
                    break;
                }
                utf8::Append(out, point);
        }
    }
    return out;
}

std::string IsoTime(std::time_t time) { return FormatTime(time, "%Y-%m-%dT%H:%M:%SZ"); }

std::string RssTime(std::time_t time) {
    // Day and month names in English whatever the locale: RFC 822 names them so.
    static constexpr std::array<const char*, 7> kDays{"Sun", "Mon", "Tue", "Wed",
                                                      "Thu", "Fri", "Sat"};
    static constexpr std::array<const char*, 12> kMonths{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::tm parts{};
    gmtime_r(&time, &parts);
    std::array<char, 64> buffer{};
    // For a four-digit year the result is 29 bytes, far below the buffer's size, so snprintf's
    // return value is the written length.
    const int length =
        std::snprintf(buffer.data(), buffer.size(), "%s, %02d %s %04d %02d:%02d:%02d GMT",
                      kDays[parts.tm_wday], parts.tm_mday, kMonths[parts.tm_mon],
                      parts.tm_year + 1900, parts.tm_hour, parts.tm_min, parts.tm_sec);
    return std::string(buffer.data(), static_cast<std::size_t>(length));
}

// No header line. Each page-derived field passes through TsvField, so a tab or line break in a
// word cannot add a field or a row; the new mark and the trend word are fixed strings.
std::string BoardAsTsv(const BoardListing& board) {
    std::string out;
    for (const BoardRow& row : board.rows) {
        out += TsvField(row.rank) + '\t' + TsvField(row.word) + '\t' + NewMark(row) + '\t' +
               TsvField(row.searchIndex) + '\t' + std::string(TrendWord(row.trend)) + '\n';
    }
    return out;
}

std::string BoardAsCsv(const BoardListing& board) {
    // The header comes first, then one line per row. Rank, word and index go through CsvField; the
    // fixed marks do not.
    std::string out = "rank,word,new,index,trend\r\n";
    for (const BoardRow& row : board.rows) {
        out += CsvField(row.rank) + ',' + CsvField(row.word) + ',' + NewMark(row) + ',' +
               CsvField(row.searchIndex) + ',' + std::string(TrendWord(row.trend)) + "\r\n";
    }
    return out;
}

std::string BoardAsJson(const BoardListing& board) {
    // Every string value goes through JsonString; number is written with to_string and fetched as
    // an ISO 8601 UTC string.
    std::string out = "{\"board\":" + JsonString(board.board) +
                      ",\"group\":" + JsonString(board.group) +
                      ",\"number\":" + std::to_string(board.number) +
                      ",\"fetched\":" + JsonString(IsoTime(board.fetched)) + ",\"rows\":[";
    bool first = true;
    for (const BoardRow& row : board.rows) {
        // first puts commas only between objects, so an empty board gives "rows":[].
        if (!first) out += ',';
        first = false;
        // rank is the bare number from JsonRank or null, never a quoted string, while index stays
        // a string as the page shows it.
        out += "{\"rank\":" + JsonRank(row) + ",\"pinned\":" + (row.pinned ? "true" : "false") +
               ",\"word\":" + JsonString(row.word) + ",\"new\":" + (row.isNew ? "true" : "false") +
               ",\"index\":" + JsonString(row.searchIndex) +
               ",\"trend\":" + JsonString(TrendWord(row.trend)) + '}';
    }
    out += "]}\n";
    return out;
}

std::string BoardAsRss(const BoardListing& board) {
    // Like every other value taken from the listing, the title is escaped with XmlText where it is
    // written.
    const std::string title = "Qelvora — " + board.group + " › " + board.board;
    const std::string date = RssTime(board.fetched);
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<rss version=\"2.0\">\n<channel>\n";
    out += "<title>" + XmlText(title) + "</title>\n";
    out += "<link>" + XmlText(board.pageUrl) + "</link>\n";
    out +=
        "<description>" + XmlText("百度热搜榜单“" + board.board + "”的热点词") + "</description>\n";
    out += "<language>zh-cn</language>\n";
    // The channel and every item carry the fetch time, since the listing holds no time per word.
    out += "<pubDate>" + date + "</pubDate>\n<lastBuildDate>" + date + "</lastBuildDate>\n";
    out += "<generator>Qelvora</generator>\n";
    for (const BoardRow& row : board.rows) {
        // Built from the raw rank text; XmlText escapes the whole description once it is complete.
        std::string description = (row.pinned ? std::string("置顶") : "第" + row.rank + "名");
        if (row.isNew) description += " · 新";
        if (!row.searchIndex.empty()) description += " · 搜索指数 " + row.searchIndex;
        if (row.trend != Trend::None) description += " · " + std::string(TrendMarkOf(row.trend));
        out += "<item>\n<title>" + XmlText(row.word) + "</title>\n";
        out += "<link>" + XmlText(row.link) + "</link>\n";
        out += "<description>" + XmlText(description) + "</description>\n";
        // Built from the board number and the word in local text passed through EncodeAddressPart.
        // It uses neither the rank nor the fetch time, so the same word on the same board keeps
        // its guid across runs.
        out += "<guid isPermaLink=\"false\">qelvora:board:" + std::to_string(board.number) + ':' +
               EncodeAddressPart(codepage::Utf8ToLocal(row.word)) + "</guid>\n";
        out += "<pubDate>" + date + "</pubDate>\n</item>\n";
    }
    out += "</channel>\n</rss>\n";
    return out;
}

std::string ArticlesAsTsv(const std::vector<ArticleRow>& articles) {
    std::string out;
    for (const ArticleRow& row : articles) {
        // number is written as a decimal integer; the other three fields pass through TsvField.
        out += std::to_string(row.number) + '\t' + TsvField(row.title) + '\t' + TsvField(row.time) +
               '\t' + TsvField(row.link) + '\n';
    }
    return out;
}

std::string ArticlesAsCsv(const std::vector<ArticleRow>& articles) {
    std::string out = "number,title,time,link\r\n";
    for (const ArticleRow& row : articles) {
        out += std::to_string(row.number) + ',' + CsvField(row.title) + ',' + CsvField(row.time) +
               ',' + CsvField(row.link) + "\r\n";
    }
    return out;
}

std::string ArticlesAsJson(std::string_view word, const std::vector<ArticleRow>& articles) {
    std::string out = "{\"word\":" + JsonString(word) + ",\"articles\":[";
    bool first = true;
    for (const ArticleRow& row : articles) {
        // Same comma scheme as BoardAsJson: an empty list gives "articles":[].
        if (!first) out += ',';
        first = false;
        out += "{\"number\":" + std::to_string(row.number) + ",\"title\":" + JsonString(row.title) +
               ",\"time\":" + JsonString(row.time) + ",\"link\":" + JsonString(row.link) + '}';
    }
    out += "]}\n";
    return out;
}

std::string MarkupAsText(std::string_view utf8Markup) {
    std::string out;
    for (const std::string& paragraph : Paragraphs(utf8Markup)) {
        // Paragraphs come back non-empty and trimmed, so the blank line goes only between them,
        // and the text has no leading or trailing white space.
        if (!out.empty()) out += "\n\n";
        out += paragraph;
    }
    return out;
}

std::string MarkupAsLine(std::string_view utf8Markup) {
    std::string out;
    for (const std::string& paragraph : Paragraphs(utf8Markup)) {
        // Joined by one space, so block tags in a title end up only as word breaks.
        if (!out.empty()) out += ' ';
        out += paragraph;
    }
    return out;
}

std::string ArticleAsText(std::string_view utf8Title, std::string_view utf8Body) {
    // The title line and the blank line are always written; with an empty body the result is just
    // the title followed by two line feeds.
    std::string out = MarkupAsLine(utf8Title) + "\n\n";
    const std::string body = MarkupAsText(utf8Body);
    if (!body.empty()) out += body + '\n';
    return out;
}

}  // namespace qelvora::cli
