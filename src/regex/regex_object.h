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
#include "regex/match_budget.h"
#include "regex/prepared_subject.h"

namespace qelvora {

struct RegexOptions {
    bool CaseSensitive = false;
    bool MultiLine = true;
    bool GlobalMatch = true;
    bool ReplaceQuoteMarker = false;
    // A pattern that begins with fixed text and whose reach across lines is its own line ends
    // is run only where that text stands, each candidate up to the next (candidate_search.h):
    // the search then costs work in proportion to the subject. Other patterns run as usual.
    bool CandidateRegions = false;
};

// How the page parsers (hot words, trend marks, article results and extractions) run their
// patterns: letter case ignored, ^ and $ at the ends of the page only, every match, "#引号"
// read as '"', and each candidate on its own.
inline constexpr RegexOptions kPageParserOptions{.CaseSensitive = false,
                                                 .MultiLine = false,
                                                 .GlobalMatch = true,
                                                 .ReplaceQuoteMarker = true,
                                                 .CandidateRegions = true};

class RegexObject {
public:
    RegexObject();
    ~RegexObject();
    RegexObject(const RegexObject&) = delete;
    RegexObject& operator=(const RegexObject&) = delete;

    // True when the pattern compiled and the run over the subject ended, also with no match;
    // an invalid pattern, or an engine out of memory, gives false and no matches. A start
    // position where the engine gives up (too much work for that one position, or its stack
    // runs out) counts as one where nothing matches, and the run goes on after it. The run
    // takes its work from budget, by default one of its own for this subject
    // (MatchBudget::ForSubject); when the budget runs out, the run stops there and keeps the
    // matches found before, and StoppedEarly tells.
    bool Create(std::string_view pattern, std::string_view subject, RegexOptions options = {});
    bool Create(std::string_view pattern, std::string_view subject, RegexOptions options,
                MatchBudget& budget);
    // The same over a subject converted before (prepared_subject.h): the runs of several
    // patterns over one page share its one conversion.
    bool Create(std::string_view pattern, const PreparedSubject& subject,
                RegexOptions options = {});
    bool Create(std::string_view pattern, const PreparedSubject& subject, RegexOptions options,
                MatchBudget& budget);
    // True when the last Create stopped for want of budget before the end of the subject.
    bool StoppedEarly() const;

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
