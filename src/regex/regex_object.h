#pragma once
// RegexObject: one pattern with its flags, run once over one subject, and the matches that
// run produced. Pattern syntax is ECMAScript's as the program's patterns use it. Texts at
// the interface are local texts; the engine works on characters, so a match never ends
// inside a two-byte character. Matches and groups are numbered from 1. Nothing here shows a
// message or throws: failures come back as false, 0 or the empty text.

#include <memory>
#include <string>
#include <string_view>

#include "platform/text.h"

namespace qelvora {

struct RegexOptions {
    bool CaseSensitive = false;
    bool MultiLine = true;
    bool GlobalMatch = true;
    bool ReplaceQuoteMarker = false;
};

class RegexObject {
public:
    RegexObject();
    ~RegexObject();
    RegexObject(const RegexObject&) = delete;
    RegexObject& operator=(const RegexObject&) = delete;

    // True when the pattern compiled and the run over the subject completed, also with no
    // match. An invalid pattern, or a run that hit the engine's match or stack limits,
    // gives false and no matches.
    bool Create(std::string_view pattern, std::string_view subject, RegexOptions options = {});

    Text CurrentPattern() const;
    // The stored subject with every match replaced; $1..$99, $&, $`, $' and $$ as in
    // ECMAScript.
    Text ReplaceMatches(std::string_view replacement) const;
    int MatchCount() const;
    Text MatchText(int match) const;
    Text SubMatchText(int match, int group) const;
    // The number of groups of the pattern; 0 when there is no match.
    int SubMatchCount() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace qelvora
