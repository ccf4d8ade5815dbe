#pragma once
// The bases (scheme, host and port) of the services the program talks to. Each defaults to
// the real service and can be overridden for a deployment, or for tests, by an environment
// variable holding a base such as http://127.0.0.1:8080 (no trailing slash):
//   QELVORA_BOARD_BASE   hot-list board pages      (default http://top.baidu.com)
//   QELVORA_SEARCH_BASE  Baidu web search           (default https://www.baidu.com)
//   QELVORA_WEIBO_BASE   Weibo search               (default http://s.weibo.com)

#include <string>

namespace qelvora::addresses {

std::string BoardBase();
std::string SearchBase();
std::string WeiboBase();

}  // namespace qelvora::addresses
