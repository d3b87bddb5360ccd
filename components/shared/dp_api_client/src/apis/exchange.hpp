#pragma once
// The steps every data-plane request shares: build, send, classify the answer and read its body as
// text. The operation itself only builds its URL and reads the text into its model.
#include <optional>
#include <string>
#include <string_view>

#include "dp_api_client/configuration.hpp"
#include "dp_api_client/error.hpp"
#include "http/runtime.hpp"

namespace kvt::dp_api_client::detail {

// A URL being assembled: the base path, the operation's path, then query pairs, each form-encoded.
class UrlText {
 public:
  UrlText(std::string_view base_path, std::string_view path);
  void query(std::string_view key, std::string_view value);
  [[nodiscard]] std::string& text() { return text_; }

 private:
  std::string text_;
  bool has_query_ = false;
};

struct Call {
  std::string_view method;
  std::string url;
  std::optional<std::string> json_body;
  std::string_view model_name;  // as the refusal message names it
};

// The body text of a success answer whose media type is JSON; every other outcome as the error.
[[nodiscard]] Result<std::string> exchange(http::Runtime& rt, const Configuration& config, Call call);

}  // namespace kvt::dp_api_client::detail
