#pragma once
// The article platform's module markup, in which the title and content patterns
// (article_extraction.h) find nothing: the page is built from style modules whose class names
// carry a generated suffix ("index-module_articleTitle_3fa9c"), and the body is marked for the
// platform's own tests. What is cut is kept exactly as the page has it.

#include <string_view>

#include "platform/text.h"

namespace qelvora {

inline constexpr std::string_view kModuleTitleClass = "index-module_articleTitle";
inline constexpr std::string_view kModuleBodyClass = "index-module_articleWrap";

// The inner HTML of the first h2 whose class begins with kModuleTitleClass; else the
// content of <meta property="og:title">; else the page's <title> without the site name the
// platform puts at its end ("_百度百家号", "-百家号", " - 百度" and the like). White space
// around it taken off; from the last two, "<" and ">" escaped, since they are text there and
// the title goes into a page as HTML. Empty when none holds anything.
Text ArticleModuleTitle(const Text& page);

// The inner HTML of the element marked data-testid="article"; else that of the div whose
// class begins with kModuleBodyClass. Empty when neither holds anything but white space.
Text ArticleModuleBody(const Text& page);

}  // namespace qelvora
