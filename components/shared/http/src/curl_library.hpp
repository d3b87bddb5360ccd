#pragma once
// libcurl is loaded at the first HTTP call (curl_library.cpp); until then, and if it cannot be
// loaded, its functions answer as libcurl does when it cannot start.
#include <string>

namespace kvt::http {

// Why libcurl could not be loaded (loading it on the first call), or null once it is loaded.
const std::string* curl_load_error();

}  // namespace kvt::http
