#pragma once
#include <string>

#include "python_binding/error.hpp"

namespace kvt::py {

// A developer-facing rendering of an exception, for messages that carry the error they replace:
// "PyErr { type: <class 'KeyError'>, value: KeyError('name'), traceback: None }".
std::string diagnostic(PythonError error);

}  // namespace kvt::py
