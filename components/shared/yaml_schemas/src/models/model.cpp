#include "yaml_schemas/models/model.hpp"

namespace kvt::yaml_schemas {

namespace {

bool is_lower(char c) { return c >= 'a' && c <= 'z'; }
bool is_name_char(char c) { return is_lower(c) || (c >= '0' && c <= '9') || c == '_' || c == '-'; }

}  // namespace

// The pattern ^[a-z][a-z0-9_-]*$ is matched by hand: it is anchored at both ends and every
// character class is plain ASCII, so a scan decides it exactly as a regex engine would.
std::expected<DataModelReference, ConstraintError> check_model_name(std::string text) {
  if (text.empty()) return std::unexpected(ConstraintError::empty());
  bool ok = is_lower(text.front());
  for (size_t i = 1; ok && i < text.size(); ++i) ok = is_name_char(text[i]);
  if (!ok) return std::unexpected(ConstraintError::mismatch(kModelNamePattern));
  return DataModelReference{std::move(text)};
}

std::string_view visibility_token(DataModelVisibility visibility) {
  return visibility == DataModelVisibility::Public ? "public" : "private";
}

std::optional<DataModelVisibility> visibility_from_token(std::string_view token) {
  if (token == "public") return DataModelVisibility::Public;
  if (token == "private") return DataModelVisibility::Private;
  return std::nullopt;
}

}  // namespace kvt::yaml_schemas
