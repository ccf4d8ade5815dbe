/*
 * Maps each HttpFailure to its numbered failure text, kept here as a UTF-8 literal and turned into
 * local text on return; every text begins with the same number as its enumerator's value.
 */
#include "http/http_failure.h"

#include "platform/codepage.h"

namespace qelvora {
namespace {

const char* Utf8FailureText(HttpFailure failure) {
    switch (failure) {
        case HttpFailure::TransportUnavailable:
            return "700 当前系统不支持WinHttp服务!";
        case HttpFailure::BadAddress:
            return "701 解析URL地址失败!";
        case HttpFailure::SessionFailed:
            return "702 创建WinHttp会话失败!";
        case HttpFailure::ConnectionFailed:
            return "703 创建WinHttp连接失败!";
        case HttpFailure::RequestFailed:
            return "704 创建WinHttp请求失败!";
        case HttpFailure::TimeoutsFailed:
            return "705 设置超时时间失败!";
        case HttpFailure::CredentialsFailed:
            return "707 设置代理凭证失败!";
        case HttpFailure::CookieOptionFailed:
            return "708 禁止自动设置Cookies失败!";
        case HttpFailure::RedirectOptionFailed:
            return "709 重定向设置失败!";
        case HttpFailure::HeadersFailed:
            return "710 设置协议头失败!";
        case HttpFailure::SendFailed:
            return "711 发送请求失败!";
        case HttpFailure::NoResponse:
            return "712 服务器未响应!";
        case HttpFailure::ReadFailed:
            return "713 读取数据失败!";
    }
    // Reached only by a value cast from a number that no case names, such as 706.
    return "";
}

}  // namespace

// Utf8ToLocal turns the UTF-8 literal into the program's local text, the form StatusText receives.
Text HttpFailureText(HttpFailure failure) {
    return codepage::Utf8ToLocal(Utf8FailureText(failure));
}

}  // namespace qelvora
