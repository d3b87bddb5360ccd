#pragma once
// The entry points: a whole YAML text to a value and a value to YAML text (py_io.hpp: to and from
// Python values).
#include <string>
#include <string_view>

#include "records/schema.hpp"
#include "yaml/emitter.hpp"
#include "yaml/read.hpp"

namespace kvt::records {

// Reads the one document of `text` as a T (see yaml::ReadOptions for the settings).
template <class T>
yaml::Result<T> read_yaml(std::string_view text, const yaml::ReadOptions& options = {}) {
  return yaml::read_document(text, options, [](yaml::Cursor& c) { return Schema<T>::read(c); });
}

// Writes `value` as one YAML document.
template <class T>
yaml::Result<std::string> to_yaml(const T& value) {
  yaml::Emitter out;
  if (!Schema<T>::write(out, value)) return yaml::fail(out.error());
  return out.finish();
}

}  // namespace kvt::records
