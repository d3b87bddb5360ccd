#pragma once
// The credential details of a connected output read as a ContextData. The details hold secrets, so
// a failure names keys and kinds of values only, never a value.
#include <expected>
#include <string>

#include "json/error.hpp"
#include "json/value.hpp"
#include "kvt_core/model/context_data.hpp"

namespace kvt::kvt_py::fetch {

// An object {type_hint, data, models} (other keys skipped) or a list of exactly those three.
// The failure is a data error without a position.
[[nodiscard]] json::Result<kvt_core::ContextData> read_credential_details(const json::Value& details);

// A reader's message with every found value replaced by its kind: "invalid type: string \"s\",
// expected u32" becomes "invalid type: string, expected u32", and "invalid conversion type: s not
// supported" becomes "invalid conversion type: string not supported".
[[nodiscard]] std::string without_values(std::string_view message);

}  // namespace kvt::kvt_py::fetch
