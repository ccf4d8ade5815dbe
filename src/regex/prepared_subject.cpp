/*
 * Converts local text to UTF-8 once, recording the local byte count budgets use.
 */
#include "regex/prepared_subject.h"

#include "platform/codepage.h"

namespace qelvora {

PreparedSubject::PreparedSubject(std::string_view local)
    : localSize_(local.size()),
      utf8_(std::make_shared<const std::string>(codepage::LocalToUtf8(local))) {}

}  // namespace qelvora
