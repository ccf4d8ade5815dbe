#pragma once
// The article platform's markup of today, which the title and content patterns
// (article_extraction.h) no longer find: the page is built from style modules whose class
// names carry a generated suffix ("index-module_articleTitle_3fa9c"), and the body is marked
// for the platform's own tests. What is cut is kept exactly as the page has it.

#include <string_view>

#include "platform/text.h"

namespace qelvora {

inline constexpr std::string_view kTodaysTitleClass = "index-module_articleTitle";
inline constexpr std::string_view kTodaysBodyClass = "index-module_articleWrap";

// The inner HTML of the first h2 whose class begins with kTodaysTitleClass; else the
// page's <title> up to its first "_" or "-" (where the platform's own name begins); white
// space around it taken off. Empty when neither holds anything.
Text TodaysArticleTitle(const Text& page);

// The inner HTML of the element marked data-testid="article"; else that of the div whose
// class begins with kTodaysBodyClass. Empty when neither holds anything but white space.
Text TodaysArticleBody(const Text& page);

}  // namespace qelvora
