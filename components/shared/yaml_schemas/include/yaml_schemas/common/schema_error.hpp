#pragma once
// The manifest schema's error kinds. Their display texts are the messages users see.
#include <string>
#include <variant>

#include "yaml/error.hpp"
#include "result/failure.hpp"

namespace kvt::yaml_schemas {

// A field of a manifest and what is wrong with it. `field` is a path with the file's key names
// ("executors[].name", "rpc-output.functions.{key}.request-model"); the members are shown as given.
struct FieldValidationError {
  struct InvalidValue {
    std::string field, value;
  };
  struct ShouldNotBePresent {
    std::string field, reason;
  };
  struct Missing {
    std::string field;
  };
  struct Duplicated {
    std::string field, value;
  };
  struct BadValue {
    std::string field, value, reason;
  };
  std::variant<InvalidValue, ShouldNotBePresent, Missing, Duplicated, BadValue> kind;

  // "Required field {field} has an invalid value, found: `{value}`", "Field {field} shouldn't be
  // present: {reason}", "Required field {field} is missing", "Field {field} is duplicated with
  // value: {value}", "Field {field} has an bad value `{value}: `{reason}`".
  [[nodiscard]] std::string text() const;
};

// What the file-level operations return: a field failure, a file that could not be opened, or a
// file the YAML reader refused.
struct YamlSchemaError {
  struct Field {
    FieldValidationError error;
  };
  struct OpenFile {
    std::string path;  // as given to the operation (bytes, maybe not UTF-8)
  };
  struct ParseYaml {
    std::string path;
    yaml::Error error;  // the plain reader's error
  };
  std::variant<Field, OpenFile, ParseYaml> kind;

  // The held field error's text; "Error opening file: {path}"; "Unable to parse yaml in file:
  // {path} {error}", the path with each invalid UTF-8 sequence shown as U+FFFD.
  [[nodiscard]] std::string text() const;
};

// At the Python boundary: the built-in Exception carrying the text.
[[nodiscard]] result::Failure to_failure(const YamlSchemaError& error);

}  // namespace kvt::yaml_schemas
