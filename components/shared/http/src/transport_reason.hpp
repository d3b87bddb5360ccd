#pragma once
// What the transport said about a request that got no answer, sorted into the kinds that Python
// tells apart (ConnectionRefusedError, TimeoutError, ...).
#include <curl/curl.h>

#include <initializer_list>
#include <string_view>

#include "http/error.hpp"

namespace kvt::http {

// `code` is libcurl's result, `os_errno` the system error it met (0 when none), `description`
// libcurl's error buffer (empty: its text for the code is used). `secrets` (URL passwords) are
// masked wherever they appear in the text.
[[nodiscard]] TransportReason transport_reason(CURLcode code, long os_errno, std::string_view description,
                                               std::initializer_list<std::string_view> secrets);

}  // namespace kvt::http
