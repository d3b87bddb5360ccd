/*
 * Turns schema errors into the text a user reads. YamlSchemaError either wraps a field error,
 * whose text is passed on unchanged, or names the file that could not be opened or parsed.
 * to_failure builds its exception message from that same text.
 */
#include "yaml_schemas/common/schema_error.hpp"

#include "decode/utf8.hpp"
#include "result/overloaded.hpp"

namespace kvt::yaml_schemas {

std::string FieldValidationError::text() const {
  // No overload is generic, so a new alternative of kind does not compile until it gets a message
  // here.
  return std::visit(
      result::Overloaded{
          [](const InvalidValue& e) { return "Required field " + e.field + " has an invalid value, found: `" + e.value + "`"; },
          [](const ShouldNotBePresent& e) { return "Field " + e.field + " shouldn't be present: " + e.reason; },
          [](const Missing& e) { return "Required field " + e.field + " is missing"; },
          [](const Duplicated& e) { return "Field " + e.field + " is duplicated with value: " + e.value; },
          [](const BadValue& e) { return "Field " + e.field + " has an bad value `" + e.value + ": `" + e.reason + "`"; },
      },
      kind);
}

// Paths need not hold valid UTF-8, so they go through lossy_utf8 before joining the message.
std::string YamlSchemaError::text() const {
  return std::visit(result::Overloaded{
                        [](const Field& e) { return e.error.text(); },
                        [](const OpenFile& e) { return "Error opening file: " + decode::lossy_utf8(e.path); },
                        [](const ParseYaml& e) {
                          return "Unable to parse yaml in file: " + decode::lossy_utf8(e.path) + " " + e.error.text();
                        },
                    },
                    kind);
}

result::Failure to_failure(const YamlSchemaError& error) { return result::Failure::exception(error.text()); }

}  // namespace kvt::yaml_schemas
