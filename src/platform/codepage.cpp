#include "platform/codepage.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/gb18030_table.h"
#include "platform/utf8.h"

namespace qelvora::codepage {
namespace {

constexpr const char* kLocalCharset = "GB18030";
constexpr const char* kUtf8Charset = "UTF-8";
constexpr const char* kUtf16leCharset = "UTF-16LE";

// U+FFFD in each form the converters write.
constexpr std::string_view kReplacementUtf8 = "\xEF\xBF\xBD";
constexpr std::string_view kReplacementLocal = "\x84\x31\xA4\x37";
constexpr std::string_view kReplacementUtf16le = "\xFD\xFF";

constexpr std::size_t kMaxCharsetNameLength = 40;
// The bytes the ASCII scans read at a time.
constexpr std::size_t kBlock = 16;
// A thread that meets more page charsets than this starts its cache afresh.
constexpr std::size_t kMaxCachedCharsets = 8;

unsigned char ByteAt(std::string_view bytes, std::size_t i) {
    return static_cast<unsigned char>(bytes[i]);
}

// Index of the first byte at or after `from` that has its high bit set, or the size.
// Pages are mostly ASCII markup, so sixteen bytes are tested at a time (eight where SSE2 is
// missing).
std::size_t SkipAscii(std::string_view bytes, std::size_t from) {
    std::size_t i = from;
#if defined(__SSE2__)
    while (i + kBlock <= bytes.size()) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes.data() + i));
        const auto highBits = static_cast<unsigned>(_mm_movemask_epi8(block));
        if (highBits != 0) return i + static_cast<std::size_t>(__builtin_ctz(highBits));
        i += kBlock;
    }
#endif
    constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
    while (i + sizeof(std::uint64_t) <= bytes.size()) {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes.data() + i, sizeof word);
        if ((word & kHighBits) != 0) break;
        i += sizeof word;
    }
    while (i < bytes.size() && ByteAt(bytes, i) < 0x80) ++i;
    return i;
}

// The text a conversion writes: a buffer sized once for the usual case and written through a
// pointer, its room checked per run or block instead of per byte. The loops that write work
// on a pointer of their own, which a store of text cannot change, and commit at the end.
class GrowingText {
public:
    explicit GrowingText(std::size_t expected) { text_.resize(expected); }

    // Where the next n bytes go; Commit tells how many were written there.
    char* Room(std::size_t n) {
        if (text_.size() - used_ < n) text_.resize(std::max(text_.size() * 2, used_ + n));
        return text_.data() + used_;
    }
    void Commit(std::size_t n) { used_ += n; }
    void Append(std::string_view bytes) {
        std::memcpy(Room(bytes.size()), bytes.data(), bytes.size());
        used_ += bytes.size();
    }
    std::string Take() && {
        text_.resize(used_);
        return std::move(text_);
    }

private:
    std::string text_;
    std::size_t used_ = 0;
};

// Copies the run of ASCII bytes at i to out and gives where it ends. Sixteen bytes are
// copied at a time, also when the run ends among them: what follows its end is written over.
std::size_t CopyAsciiRun(std::string_view bytes, std::size_t i, GrowingText& out) {
#if defined(__SSE2__)
    // The run takes no more than the rest of the text, and a block more.
    char* const to = out.Room(bytes.size() - i + kBlock);
    const char* const from = bytes.data() + i;
    const std::size_t blocks = (bytes.size() - i) / kBlock * kBlock;
    std::size_t copied = 0;
    for (; copied < blocks; copied += kBlock) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + copied));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + copied), block);
        const auto highBits = static_cast<unsigned>(_mm_movemask_epi8(block));
        if (highBits != 0) {
            copied += static_cast<std::size_t>(__builtin_ctz(highBits));
            out.Commit(copied);
            return i + copied;
        }
    }
    out.Commit(copied);
    i += copied;
#endif
    const std::size_t end = SkipAscii(bytes, i);
    out.Append(bytes.substr(i, end - i));
    return end;
}

bool InRange(unsigned char byte, unsigned char low, unsigned char high) {
    return byte >= low && byte <= high;
}

// Bytes taken by the GB18030 character starting at i (whose first byte is >= 0x80): 2 or 4
// for a well-formed character, 1 for a byte that cannot start one. A trail byte may lie in
// the ASCII range, so this decides where a run of non-ASCII characters ends.
std::size_t LocalCharLength(std::string_view local, std::size_t i) {
    const unsigned char lead = ByteAt(local, i);
    if (!InRange(lead, 0x81, 0xFE) || i + 1 >= local.size()) return 1;
    const unsigned char second = ByteAt(local, i + 1);
    if (InRange(second, 0x30, 0x39)) {
        const bool fourBytes = i + 3 < local.size() && InRange(ByteAt(local, i + 2), 0x81, 0xFE) &&
                               InRange(ByteAt(local, i + 3), 0x30, 0x39);
        return fourBytes ? 4 : 1;
    }
    return InRange(second, 0x40, 0x7E) || InRange(second, 0x80, 0xFE) ? 2 : 1;
}

void AppendUtf16le(std::string& out, char32_t unit) {
    out += static_cast<char>(unit & 0xFF);
    out += static_cast<char>(unit >> 8);
}

// Length of the well-formed UTF-8 character at i (whose first byte is >= 0x80), with its
// code point; 0 for an overlong form, a surrogate, a value above U+10FFFF or a cut sequence.
std::size_t DecodeUtf8(std::string_view utf8, std::size_t i, char32_t& codePoint) {
    const unsigned char lead = ByteAt(utf8, i);
    std::size_t length = 0;
    if (InRange(lead, 0xC2, 0xDF)) {
        length = 2;
        codePoint = lead & 0x1F;
    } else if (InRange(lead, 0xE0, 0xEF)) {
        length = 3;
        codePoint = lead & 0x0F;
    } else if (InRange(lead, 0xF0, 0xF4)) {
        length = 4;
        codePoint = lead & 0x07;
    } else {
        return 0;
    }
    if (i + length > utf8.size()) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const unsigned char next = ByteAt(utf8, i + k);
        if ((next & 0xC0) != 0x80) return 0;
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    const bool overlong =
        (length == 3 && codePoint < 0x800) || (length == 4 && codePoint < 0x10000);
    const bool outOfRange = codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF);
    return overlong || outOfRange ? 0 : length;
}

bool IsAsciiUnit(std::string_view utf16le, std::size_t i) {
    return ByteAt(utf16le, i) < 0x80 && ByteAt(utf16le, i + 1) == 0;
}

// One iconv descriptor. It keeps shift state between calls, so it belongs to one thread
// only; every conversion starts by resetting it.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter() {
        if (IsOpen()) iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool IsOpen() const {
        // iconv_open reports its failure as the handle (iconv_t)-1.
        // NOLINTNEXTLINE(performance-no-int-to-ptr)
        return cd_ != reinterpret_cast<iconv_t>(-1);
    }

    // Appends the conversion of `in` to `out`. A sequence iconv cannot decode (or encode)
    // costs `errorUnit` input bytes and becomes `replacement`, so nothing vanishes silently
    // and the text after it is still converted.
    void Append(std::string_view in, std::size_t errorUnit, std::string_view replacement,
                std::string& out) {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char* inPtr = const_cast<char*>(in.data());
        std::size_t inLeft = in.size();
        std::size_t used = out.size();
        out.resize(used + in.size() * 2 + 16);
        while (inLeft > 0) {
            char* outPtr = out.data() + used;
            std::size_t outLeft = out.size() - used;
            const std::size_t result = iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft);
            const int error = errno;
            used = static_cast<std::size_t>(outPtr - out.data());
            if (result != static_cast<std::size_t>(-1)) break;
            if (error == E2BIG) {
                out.resize(out.size() * 2 + 16);
                continue;
            }
            // EILSEQ, EINVAL (a sequence cut short) or anything unexpected: skip one unit so
            // the loop always advances.
            if (out.size() - used < replacement.size()) out.resize(used + replacement.size() + 16);
            if (!replacement.empty()) {
                std::memcpy(out.data() + used, replacement.data(), replacement.size());
                used += replacement.size();
            }
            const std::size_t skip = std::min(errorUnit, inLeft);
            inPtr += skip;
            inLeft -= skip;
            iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        }
        Flush(out, used);
        out.resize(used);
    }

private:
    // Writes whatever closing sequence a stateful target encoding needs.
    void Flush(std::string& out, std::size_t& used) {
        for (;;) {
            char* outPtr = out.data() + used;
            std::size_t outLeft = out.size() - used;
            const std::size_t result = iconv(cd_, nullptr, nullptr, &outPtr, &outLeft);
            used = static_cast<std::size_t>(outPtr - out.data());
            if (result != static_cast<std::size_t>(-1) || errno != E2BIG) return;
            out.resize(out.size() * 2 + 16);
        }
    }

    iconv_t cd_;
};

enum class Direction { LocalToUtf8, Utf8ToLocal, Utf16leToLocal, Count };

Converter& FixedConverter(Direction direction) {
    thread_local std::array<std::unique_ptr<Converter>, static_cast<std::size_t>(Direction::Count)>
        converters;
    auto& slot = converters[static_cast<std::size_t>(direction)];
    if (!slot) {
        switch (direction) {
            case Direction::LocalToUtf8:
                slot = std::make_unique<Converter>(kUtf8Charset, kLocalCharset);
                break;
            case Direction::Utf8ToLocal:
                slot = std::make_unique<Converter>(kLocalCharset, kUtf8Charset);
                break;
            case Direction::Utf16leToLocal:
            case Direction::Count:
                slot = std::make_unique<Converter>(kLocalCharset, kUtf16leCharset);
                break;
        }
    }
    return *slot;
}

// Appends the one character that form (two or four bytes the table does not hold) stands
// for; false, appending nothing, when iconv finds it is none.
bool AppendIconvCharacter(std::string_view form, std::string& out) {
    const std::size_t before = out.size();
    FixedConverter(Direction::LocalToUtf8).Append(form, form.size(), {}, out);
    return out.size() != before;
}

// Only plain charset names reach iconv: glibc would read suffixes such as "//IGNORE" or
// "//TRANSLIT" from a name a web page chose.
std::optional<std::string> NormalizeCharsetName(std::string_view charset) {
    if (charset.empty() || charset.size() > kMaxCharsetNameLength) return std::nullopt;
    std::string name;
    name.reserve(charset.size());
    for (const char c : charset) {
        const bool allowed = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                             (c >= '0' && c <= '9') || std::strchr("-_.:+()", c) != nullptr;
        if (!allowed || c == '\0') return std::nullopt;
        name += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return name;
}

// Size of the code unit of a charset, so that skipping an undecodable unit keeps the rest of
// a UTF-16 or UTF-32 text aligned.
std::size_t CodeUnitSize(const std::string& name) {
    std::string compact;
    for (const char c : name) {
        if (c != '-' && c != '_') compact += c;
    }
    if (compact.starts_with("UTF16") || compact.starts_with("UCS2") ||
        compact.starts_with("UNICODE")) {
        return 2;
    }
    if (compact.starts_with("UTF32") || compact.starts_with("UCS4") || compact == "WCHART") {
        return 4;
    }
    return 1;
}

bool IsUtf8Name(const std::string& name) { return name == "UTF-8" || name == "UTF8"; }

// Names under which pages send GBK (browsers read all of them as GBK, a subset of GB18030).
// glibc's own GBK and GB2312 tables refuse about two thousand byte pairs that GB18030 and
// the Windows code page accept, and GB2312 reads two punctuation marks differently, so
// such text is read as local text instead and comes back as it was.
bool IsLocalFamilyName(const std::string& name) {
    static const char* const kNames[] = {
        "GBK",        "X-GBK",    "CP936",           "MS936",  "WINDOWS-936", "GB2312",  "GB_2312",
        "GB_2312-80", "CSGB2312", "CSISO58GB231280", "EUC-CN", "ISO-IR-58",   "CHINESE", "GB18030",
    };
    for (const char* known : kNames) {
        if (name == known) return true;
    }
    return false;
}

}  // namespace

std::string LocalToUtf8(std::string_view local) {
    const Gb18030Table& table = Gb18030Table::Instance();
    // A two-byte character takes three bytes in UTF-8; anything else but a broken byte takes
    // no more than it took.
    GrowingText out(local.size() + local.size() / 2 + kBlock);
    // The non-ASCII characters of a run are written kCharactersPerRoom at a time.
    constexpr std::size_t kCharactersPerRoom = 64;
    constexpr std::size_t kRoom = kCharactersPerRoom * sizeof(Gb18030Table::Utf8Form::bytes);
    std::size_t i = 0;
    while (i < local.size()) {
        i = CopyAsciiRun(local, i, out);
        char* const start = out.Room(kRoom);
        char* to = start;
        char* const last = start + kRoom - sizeof(Gb18030Table::Utf8Form::bytes);
        while (i < local.size() && ByteAt(local, i) >= 0x80 && to <= last) {
            const std::size_t length = LocalCharLength(local, i);
            if (length == 2) {
                const Gb18030Table::Utf8Form& form =
                    table.Decode(ByteAt(local, i), ByteAt(local, i + 1));
                if (form.length != 0) {
                    std::memcpy(to, form.bytes, sizeof form.bytes);
                    to += form.length;
                    i += length;
                    continue;
                }
            }
            // Rare: a character that needs iconv, or a broken byte. Written as a whole, with
            // the room taken again after it.
            out.Commit(static_cast<std::size_t>(to - start));
            std::string formed;
            if (length == 1 || !AppendIconvCharacter(local.substr(i, length), formed)) {
                // Only the lead byte is broken: the bytes after it start afresh, and may
                // begin a character of their own ("\x84\x31" + a four-byte character).
                out.Append(kReplacementUtf8);
                i += 1;
            } else {
                out.Append(formed);
                i += length;
            }
            to = start;  // nothing more to commit; the loop around takes room again
            break;
        }
        out.Commit(static_cast<std::size_t>(to - start));
    }
    return std::move(out).Take();
}

Text Utf8ToLocal(std::string_view utf8) {
    const Gb18030Table& table = Gb18030Table::Instance();
    Text out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        const std::size_t asciiEnd = SkipAscii(utf8, i);
        out.append(utf8.substr(i, asciiEnd - i));
        i = asciiEnd;
        while (i < utf8.size() && ByteAt(utf8, i) >= 0x80) {
            char32_t codePoint = 0;
            const std::size_t length = DecodeUtf8(utf8, i, codePoint);
            if (length == 0) {
                // One broken byte; a continuation byte after it is judged on its own.
                out.append(kReplacementLocal);
                ++i;
                continue;
            }
            if (const std::uint16_t code = table.Encode(codePoint); code != 0) {
                out += static_cast<char>(code >> 8);
                out += static_cast<char>(code & 0xFF);
            } else {
                // A valid character that GB18030 cannot write (a few private-use code
                // points) is one replacement, not one per byte.
                FixedConverter(Direction::Utf8ToLocal)
                    .Append(utf8.substr(i, length), length, kReplacementLocal, out);
            }
            i += length;
        }
    }
    return out;
}

Bytes LocalToUtf16le(std::string_view local) {
    // Through the UTF-8 form, so that both forms read broken bytes alike: where a broken
    // byte ends decides where the next character begins.
    const std::string utf8 = LocalToUtf8(local);
    Bytes out;
    out.reserve(utf8.size() * 2);
    std::size_t i = 0;
    while (i < utf8.size()) {
        char32_t codePoint = ByteAt(utf8, i);
        const std::size_t length = codePoint < 0x80 ? 1 : DecodeUtf8(utf8, i, codePoint);
        if (length == 0) {
            // Not reached: LocalToUtf8 writes well-formed UTF-8 only.
            out.append(kReplacementUtf16le);
            ++i;
            continue;
        }
        if (codePoint >= 0x10000) {
            AppendUtf16le(out, 0xD800 + ((codePoint - 0x10000) >> 10));
            AppendUtf16le(out, 0xDC00 + ((codePoint - 0x10000) & 0x3FF));
        } else {
            AppendUtf16le(out, codePoint);
        }
        i += length;
    }
    return out;
}

Text Utf16leToLocal(std::string_view utf16le) {
    Text out;
    out.reserve(utf16le.size());
    std::size_t i = 0;
    while (i < utf16le.size()) {
        for (; i + 1 < utf16le.size() && IsAsciiUnit(utf16le, i); i += 2) out += utf16le[i];
        if (i >= utf16le.size()) break;
        std::size_t runEnd = i;
        while (runEnd + 1 < utf16le.size() && !IsAsciiUnit(utf16le, runEnd)) runEnd += 2;
        // A lone last byte joins the run, where iconv reports it as cut short.
        if (runEnd + 1 == utf16le.size()) runEnd = utf16le.size();
        FixedConverter(Direction::Utf16leToLocal)
            .Append(utf16le.substr(i, runEnd - i), 2, kReplacementLocal, out);
        i = runEnd;
    }
    return out;
}

std::optional<Text> CharsetToLocal(std::string_view charset, std::string_view bytes) {
    const std::optional<std::string> name = NormalizeCharsetName(charset);
    if (!name) return std::nullopt;
    if (IsUtf8Name(*name)) return Utf8ToLocal(bytes);
    // The round trip keeps every valid character and replaces each broken byte.
    if (IsLocalFamilyName(*name)) return Utf8ToLocal(LocalToUtf8(bytes));

    thread_local std::unordered_map<std::string, std::unique_ptr<Converter>> converters;
    auto found = converters.find(*name);
    if (found == converters.end()) {
        auto converter = std::make_unique<Converter>(kLocalCharset, name->c_str());
        if (!converter->IsOpen()) return std::nullopt;
        if (converters.size() >= kMaxCachedCharsets) converters.clear();
        found = converters.emplace(*name, std::move(converter)).first;
    }
    Text out;
    out.reserve(bytes.size());
    found->second->Append(bytes, CodeUnitSize(*name), kReplacementLocal, out);
    return out;
}

}  // namespace qelvora::codepage
