#pragma once
// The failures of the dbt file readers, with the texts Python shows: the file could not be read
// as UTF-8 text (FileNotFoundError, whatever the reason), or its YAML does not fit (Exception).
#include <cstdint>
#include <string>

#include "python_binding/error.hpp"

namespace kvt::kvt_py::contracts {

struct DbtFileError {
  enum class Kind : std::uint8_t { Unreadable, Invalid };
  Kind kind;
  std::string message;

  [[nodiscard]] py::PythonError into_python() &&;
};

// At the Python boundary: as into_python gives it.
inline py::PythonError to_failure(DbtFileError&& error) { return std::move(error).into_python(); }

}  // namespace kvt::kvt_py::contracts
