#include "http/response_decoding.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "http/web_encodings.h"
#include "platform/codepage.h"
#include "platform/text.h"

namespace qelvora {
namespace {

constexpr int kCharsetSearchBytes = 1024;

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

std::string_view TrimSpaces(std::string_view text) {
    while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
    return text;
}

// The start of a page, read tag by tag as a browser's prescan reads it.
class CharsetPrescan {
public:
    explicit CharsetPrescan(std::string_view start) : text_(start) {}

    Text Declared() {
        while (pos_ < text_.size()) {
            if (text_.compare(pos_, 4, "<!--") == 0) {
                SkipPast("-->", pos_ + 4);
            } else if (text::StartsWithIgnoreCase(text_.substr(pos_), "<meta") &&
                       pos_ + 5 < text_.size() &&
                       (IsSpace(text_[pos_ + 5]) || text_[pos_ + 5] == '/')) {
                pos_ += 5;
                if (std::optional<Text> charset = MetaCharset()) return *charset;
            } else if (text_[pos_] == '<' && pos_ + 1 < text_.size() &&
                       (IsAsciiLetter(text_[pos_ + 1]) ||
                        (text_[pos_ + 1] == '/' && pos_ + 2 < text_.size() &&
                         IsAsciiLetter(text_[pos_ + 2])))) {
                // Another tag: its attributes are read so that none of them is taken for
                // markup.
                pos_ += 2;
                while (pos_ < text_.size() && !IsSpace(text_[pos_]) && text_[pos_] != '>') ++pos_;
                while (Attribute()) {
                }
            } else if (text_.compare(pos_, 2, "<!") == 0 || text_.compare(pos_, 2, "</") == 0 ||
                       text_.compare(pos_, 2, "<?") == 0) {
                SkipPast(">", pos_ + 2);
            } else {
                ++pos_;
            }
        }
        return {};
    }

private:
    void SkipPast(std::string_view marker, std::size_t from) {
        const std::size_t found = text_.find(marker, std::min(from, text_.size()));
        pos_ = found == std::string_view::npos ? text_.size() : found + marker.size();
    }

    // The next attribute of the tag at pos_, or false at its end ("&gt;" or the text's end).
    bool Attribute() {
        while (pos_ < text_.size() && (IsSpace(text_[pos_]) || text_[pos_] == '/')) ++pos_;
        if (pos_ >= text_.size() || text_[pos_] == '>') {
            if (pos_ < text_.size()) ++pos_;
            return false;
        }
        const std::size_t nameStart = pos_;
        ++pos_;
        while (pos_ < text_.size() && !IsSpace(text_[pos_]) && text_[pos_] != '/' &&
               text_[pos_] != '>' && text_[pos_] != '=') {
            ++pos_;
        }
        name_ = text_.substr(nameStart, pos_ - nameStart);
        value_ = {};
        while (pos_ < text_.size() && IsSpace(text_[pos_])) ++pos_;
        if (pos_ >= text_.size() || text_[pos_] != '=') return true;
        ++pos_;
        while (pos_ < text_.size() && IsSpace(text_[pos_])) ++pos_;
        if (pos_ < text_.size() && (text_[pos_] == '"' || text_[pos_] == '\'')) {
            const char quote = text_[pos_];
            const std::size_t close = text_.find(quote, pos_ + 1);
            const std::size_t end = close == std::string_view::npos ? text_.size() : close;
            value_ = text_.substr(pos_ + 1, end - pos_ - 1);
            pos_ = std::min(end + 1, text_.size());
        } else {
            const std::size_t valueStart = pos_;
            while (pos_ < text_.size() && !IsSpace(text_[pos_]) && text_[pos_] != '>') ++pos_;
            value_ = text_.substr(valueStart, pos_ - valueStart);
        }
        return true;
    }

    // The attributes of a meta tag, pos_ just after its name.
    std::optional<Text> MetaCharset() {
        std::optional<std::string_view> charset;
        std::optional<std::string_view> content;
        bool contentType = false;
        while (Attribute()) {
            // The first of repeated attributes counts.
            if (text::EqualIgnoreCase(name_, "charset")) {
                if (!charset) charset = value_;
            } else if (text::EqualIgnoreCase(name_, "content")) {
                if (!content) content = value_;
            } else if (text::EqualIgnoreCase(name_, "http-equiv")) {
                contentType =
                    contentType || text::EqualIgnoreCase(TrimSpaces(value_), "content-type");
            }
        }
        if (charset && !TrimSpaces(*charset).empty()) return Text(TrimSpaces(*charset));
        if (contentType && content) {
            Text fromContent = CharsetOfContent(*content);
            if (!fromContent.empty()) return fromContent;
        }
        return std::nullopt;
    }

    // "text/html; charset=utf-8": the charset parameter of a content attribute.
    static Text CharsetOfContent(std::string_view content) {
        for (std::size_t at = 0; at + 7 <= content.size(); ++at) {
            if (!text::EqualIgnoreCase(content.substr(at, 7), "charset")) continue;
            std::size_t pos = at + 7;
            while (pos < content.size() && IsSpace(content[pos])) ++pos;
            if (pos >= content.size() || content[pos] != '=') continue;
            ++pos;
            while (pos < content.size() && IsSpace(content[pos])) ++pos;
            if (pos >= content.size()) return {};
            if (content[pos] == '"' || content[pos] == '\'') {
                const std::size_t close = content.find(content[pos], pos + 1);
                if (close == std::string_view::npos) return {};
                return Text(content.substr(pos + 1, close - pos - 1));
            }
            const std::size_t end = content.find_first_of(" \t\n\r\f;", pos);
            return Text(content.substr(pos, end == std::string_view::npos ? end : end - pos));
        }
        return {};
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    std::string_view name_;
    std::string_view value_;
};

// The charset a page declares in its start, read as browsers read it before parsing: only a
// meta element's own charset attribute, or the charset parameter of the content of a meta
// element whose http-equiv is Content-Type, counts. A charset named in another attribute (a
// description that mentions "charset=koi8-r"), in a comment, or in another element declares
// nothing. Empty when there is none.
Text DeclaredCharset(std::string_view start) { return CharsetPrescan(start).Declared(); }

}  // namespace

Text DecodeResponseText(const Bytes& body, std::string_view headerCharset) {
    return DecodeResponseText(Bytes(body), headerCharset);
}

Text DecodeResponseText(Bytes&& body, std::string_view headerCharset) {
    Text charset =
        DeclaredCharset(text::UpToNul(std::string_view(body).substr(0, kCharsetSearchBytes)));
    const bool declaredInPage = !charset.empty();
    // The page's own word comes first; the head's is for pages that say nothing.
    if (!declaredInPage) charset = headerCharset;
    std::optional<WebEncoding> encoding;
    if (!charset.empty() && charset != "gbk" && charset != "gb2312") {
        encoding = WebEncodingForLabel(charset);
    }
    if (encoding) {
        if (declaredInPage) encoding = AsDeclaredInPage(*encoding);
        if (std::optional<Text> converted = DecodeWebEncoding(*encoding, body)) {
            return std::move(*converted);
        }
    }
    // Taken as local text, the body ends at its first NUL byte.
    std::size_t nul = body.find('\0');
    if (nul != Bytes::npos) body.resize(nul);
    return std::move(body);
}

Bytes TextToWide(const Text& text, bool WithoutTerminator) {
    if (text.empty()) return {};
    Bytes wide = codepage::LocalToUtf16le(text);
    if (!WithoutTerminator) wide.append(2, '\0');
    return wide;
}

Text WideToText(const Bytes& wide) { return text::UpToNul(codepage::Utf16leToLocal(wide)); }

}  // namespace qelvora
