#pragma once
// The numbered failure texts HttpRequest writes into StatusText, one per step of the
// exchange that can fail. 706 does not exist; credentials for the server and for the proxy
// share 707.

#include "platform/text.h"

namespace qelvora {

enum class HttpFailure {
    TransportUnavailable = 700,
    BadAddress = 701,
    SessionFailed = 702,
    ConnectionFailed = 703,
    RequestFailed = 704,
    TimeoutsFailed = 705,
    CredentialsFailed = 707,
    CookieOptionFailed = 708,
    RedirectOptionFailed = 709,
    HeadersFailed = 710,
    SendFailed = 711,
    NoResponse = 712,
    ReadFailed = 713,
};

// The failure's text in local text, for example "713 读取数据失败!".
Text HttpFailureText(HttpFailure failure);

}  // namespace qelvora
