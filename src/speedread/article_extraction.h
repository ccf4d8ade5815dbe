#pragma once
// Cutting an article's title and body out of its page with two fixed patterns of the
// article platform's markup. The body's pattern ends in the sentence with which the
// platform closes its article bodies; "." never crosses a line feed, so a body is found only
// when it stands on one line up to that sentence.

#include "platform/text.h"

namespace qelvora {

// Local text; every "#引号" stands for a double-quote character. Group 1 is what is cut.
extern const Text kArticleTitlePattern;
extern const Text kArticleContentPattern;

struct Extraction {
    // Exactly as the page has it (the body keeps its HTML); empty when nothing was cut.
    Text text;
    // What to tell the user when nothing could be cut; empty when the cut succeeded.
    Text failure;
};

// match: the match to take, from 1. group: the group of that match, from 1; 0 or below,
// the whole match.
Extraction ExtractArticleTitle(const Text& page, int match, int group = 0);
Extraction ExtractArticleContent(const Text& page, int match, int group = 0);

}  // namespace qelvora
