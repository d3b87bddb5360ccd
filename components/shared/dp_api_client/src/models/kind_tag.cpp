/*
 * Gives the word of a tag written as a plain string or as an object with one null member, so
 * {"RunStarted":null} reads as RunStarted; other shapes give an empty word.
 */
#include "dp_api_client/models/kind_tag.hpp"

namespace kvt::dp_api_client::models {

std::string_view tag_word(const json::Value& v) {
  if (const json::String* s = v.as_string()) return *s;
  if (const json::Object* o = v.as_object(); o != nullptr && o->size() == 1 && (*o)[0].value.is_null()) {
    return (*o)[0].key;
  }
  return {};
}

}  // namespace kvt::dp_api_client::models
