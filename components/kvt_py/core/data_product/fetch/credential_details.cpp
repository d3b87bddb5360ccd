/*
 * Turns a JSON value, either an object or a list, into a ContextData. Both shapes end in
 * read_member, which knows a member by its index: from_object finds that index by looking the key
 * up in kKeys, from_list takes the position itself. Reading stops at the first failure. Refusals
 * worded here use kinds, key names and lengths, while the text of the models reader first goes
 * through without_values, which cuts quoted values out.
 */
#include "data_product/fetch/credential_details.hpp"

#include <span>

#include "decode/messages.hpp"
#include "json/json.hpp"
#include "result/try.hpp"

namespace kvt::kvt_py::fetch {

namespace {

using kvt_core::ContextData;

std::string_view kind_of(const json::Value& v) {
  switch (v.kind()) {
    case json::Value::Kind::Null: return "null";
    case json::Value::Kind::Bool: return "boolean";
    case json::Value::Kind::U64:
    case json::Value::Kind::I64: return "integer";
    case json::Value::Kind::F64: return "floating point";
    case json::Value::Kind::String: return "string";
    case json::Value::Kind::Array: return "sequence";
    case json::Value::Kind::Object: return "map";
  }
  return "value";
}

// A refusal: a data error without a position, whose text names no value.
std::unexpected<json::Error> refused(std::string message) { return json::fail(json::Error::data(std::move(message))); }

// Only the kind of `v` enters the text: the number 5 where a string is wanted gives "invalid type:
// integer, expected a string".
std::unexpected<json::Error> invalid_type(const json::Value& v, std::string_view expected) {
  return refused("invalid type: " + std::string(kind_of(v)) + ", expected " + std::string(expected));
}

// Reads one member into `out`; the first failure ends the reading.
json::Status read_member(std::size_t index, const json::Value& v, ContextData& out) {
  // The index is a position in kKeys, so these cases and that array must change together. The
  // callers pass 0 to 2, which makes the default case index 2, the models.
  switch (index) {
    case 0:
      if (const json::String* s = v.as_string()) {
        out.type_hint = *s;
        return {};
      }
      return invalid_type(v, "a string");
    case 1:
      // The details come with repeated keys kept (so that a repeated member is refused); inside
      // `data` the last value of a repeated key holds, in its first place.
      out.data = json::deduplicated(v);
      return {};
    default: {
      auto models = json::from_value<std::vector<kvt_core::ModelContext>>(v);
      if (!models) return refused(without_values(models.error().message()));
      out.models = std::move(*models);
      return {};
    }
  }
}

constexpr std::string_view kKeys[] = {"type_hint", "data", "models"};

json::Result<ContextData> from_object(const json::Object& object) {
  ContextData out;
  bool seen[3] = {false, false, false};
  for (const json::Member& m : object) {
    for (std::size_t i = 0; i < 3; ++i) {
      if (m.key != kKeys[i]) continue;
      // Checked before the value is read, so a second "data" is refused as a duplicate whatever it
      // holds.
      if (seen[i]) return refused(decode::duplicate_field(kKeys[i]));
      seen[i] = true;
      KVT_TRY(read_member(i, m.value, out));
    }
  }
  // Runs after the present members were read, so a member of the wrong type is reported ahead of a
  // missing one. Missing keys are reported in kKeys order: an empty object is refused for
  // type_hint.
  for (std::size_t i = 0; i < 3; ++i) {
    if (!seen[i]) return refused(decode::missing_field(kKeys[i]));
  }
  return out;
}

json::Result<ContextData> from_list(const json::Array& items) {
  ContextData out;
  // The length is judged only after the reading: [5] fails on the type of its first item, ["a"] on
  // its length of 1. The cap at 3 keeps the index within read_member's cases for longer lists.
  std::size_t n = std::min<std::size_t>(items.size(), 3);
  for (std::size_t i = 0; i < n; ++i) {
    KVT_TRY(read_member(i, items[i], out));
  }
  if (items.size() < 3) {
    return refused(decode::invalid_length(items.size(), "struct ContextData with 3 elements"));
  }
  if (items.size() > 3) {
    return refused(decode::invalid_length(items.size(), "fewer elements in array"));
  }
  return out;
}

// The end of a found value's description that starts at `text` (after "string ", "integer "...):
// a quoted string with escapes, or a value between backticks.
std::size_t end_of_quoted(std::string_view text) {
  if (text.starts_with('"')) {
    for (std::size_t i = 1; i < text.size(); ++i) {
      if (text[i] == '\\') {
        // Steps over the escaped character, so an escaped quote does not end the string.
        ++i;
      } else if (text[i] == '"') {
        return i + 1;
      }
    }
    // A quote that never closes takes the whole rest with it, so the value's remains are dropped
    // and not shown.
    return text.size();
  }
  if (text.starts_with('`')) {
    std::size_t close = text.find('`', 1);
    return close == std::string_view::npos ? text.size() : close + 1;
  }
  // Zero means that no quoted value starts here; a quoted one gives at least 1.
  return 0;
}

}  // namespace

std::string without_values(std::string_view message) {
  for (std::string_view lead : {std::string_view("invalid type: "), std::string_view("invalid value: ")}) {
    if (!message.starts_with(lead)) continue;
    std::string_view rest = message.substr(lead.size());
    for (std::string_view kind : {"boolean ", "integer ", "floating point ", "string ", "character "}) {
      if (!rest.starts_with(kind)) continue;
      // For "invalid type: integer `7`, expected a string" the kind is "integer " and the end is
      // 3. The kind goes out without its trailing space, followed by ", expected a string".
      std::size_t end = end_of_quoted(rest.substr(kind.size()));
      if (end == 0) break;
      std::string out(lead);
      out.append(kind.substr(0, kind.size() - 1));
      out.append(rest.substr(kind.size() + end));
      return out;
    }
    return std::string(message);
  }
  // "invalid conversion type: secret-6 not supported" names the data type the answer gave.
  constexpr std::string_view kConversion = "invalid conversion type: ";
  constexpr std::string_view kNotSupported = " not supported";
  if (message.starts_with(kConversion)) {
    // The last occurrence is taken, so a type name that itself contains " not supported" is cut
    // whole.
    std::size_t end = message.rfind(kNotSupported);
    // In "invalid conversion type: not supported" the suffix begins with the lead's own last
    // space, at 24, before the lead's size of 25; the text is then just the lead and "string".
    if (end != std::string_view::npos && end >= kConversion.size()) {
      return std::string(kConversion) + "string" + std::string(message.substr(end));
    }
    return std::string(kConversion) + "string";
  }
  constexpr std::string_view kVariant = "unknown variant ";
  if (message.starts_with(kVariant)) {
    std::size_t end = end_of_quoted(message.substr(kVariant.size()));
    if (end != 0) return "unknown variant" + std::string(message.substr(kVariant.size() + end));
  }
  return std::string(message);
}

json::Result<ContextData> read_credential_details(const json::Value& details) {
  if (const json::Object* o = details.as_object()) return from_object(*o);
  if (const json::Array* a = details.as_array()) return from_list(*a);
  return invalid_type(details, "struct ContextData");
}

}  // namespace kvt::kvt_py::fetch
