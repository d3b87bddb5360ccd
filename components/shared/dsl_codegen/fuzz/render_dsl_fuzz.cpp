// Renders arbitrary bytes as a manifest (and, after the first NUL byte, a separate models document)
// into DSL source. Whatever the input, the result is a clean error or a module that Python
// compiles and that the formatter leaves as it is; the layout made from the syntax trees is the
// one the formatter makes of the printed text. The warnings of what the DSL cannot express go
// to standard error: run it with -close_fd_mask=2 (libFuzzer and the sanitizers keep reporting).
#include <Python.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "dsl_codegen/format/format_module.hpp"
#include "dsl_codegen/render_dsl.hpp"

namespace {

using namespace kvt;

// Python's own compiler is the judge of whether the module parses.
bool python_compiles(const std::string& source) {
  PyObject* code = Py_CompileString(source.c_str(), "<dsl>", Py_file_input);
  if (code == nullptr) {
    PyErr_Print();
    return false;
  }
  Py_DECREF(code);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Py_InitializeEx(0);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t split = input.find('\0');
  const std::string_view manifest_text = input.substr(0, split);
  std::optional<std::string_view> models_text;
  if (split != std::string_view::npos) models_text = input.substr(split + 1);

  auto module = dsl_codegen::render_dsl(manifest_text, models_text);
  if (!module) {
    if (module.error().message.empty()) std::abort();
    return 0;
  }
  if (module->find('\0') != std::string::npos || !python_compiles(*module)) std::abort();
  if (dsl_codegen::format::format_module(*module) != *module) std::abort();
  auto from_text = dsl_codegen::render_dsl(manifest_text, models_text, dsl_codegen::Layout::from_printed_text);
  if (!from_text || *from_text != *module) std::abort();
  return 0;
}
