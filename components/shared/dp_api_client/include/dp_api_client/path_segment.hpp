#pragma once
// A name made into one URL path segment. Names come from callers (data-product and output names):
// put into a path as they are, a "/", "?" or "#" would move the rest of the URL elsewhere and a ".."
// would climb out of the API's path, while the request still carries the caller's token.
#include <optional>
#include <string>
#include <string_view>

namespace kvt::dp_api_client {

// The name with every byte outside the unreserved characters (ASCII letters, digits, "-", ".",
// "_", "~") percent-encoded, so valid names come out unchanged ("%" itself is encoded, so "%2e" stays
// text). None for "." and "..", which a URL reads as a step up or nowhere however they are written.
[[nodiscard]] std::optional<std::string> path_segment(std::string_view name);

// Whether a segment is one that URL parsing removes or resolves ("." or "..", also written with
// %2e in either case).
[[nodiscard]] bool is_dot_segment(std::string_view segment);

}  // namespace kvt::dp_api_client
