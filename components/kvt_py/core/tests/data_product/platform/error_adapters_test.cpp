// The adapter that turns any Python exception into a plain Exception naming the former type, also
// for an exception whose text cannot be made.
#include "data_product/platform/error_adapters.hpp"

#include <gtest/gtest.h>

namespace {

namespace py = kvt::py;
using kvt::kvt_py::platform::exception_from_py_error;

// The exception `statements` raise, as a value.
py::PythonError raised_by(const char* statements) {
  py::Ref globals = py::Ref::steal(PyDict_New());
  PyDict_SetItemString(globals.get(), "__builtins__", PyEval_GetBuiltins());
  py::Ref code = py::Ref::steal(Py_CompileString(statements, "<test>", Py_file_input));
  EXPECT_TRUE(code);
  py::Ref out = py::Ref::steal(PyEval_EvalCode(code.get(), globals.get(), globals.get()));
  EXPECT_FALSE(out);
  return py::PythonError::fetch();
}

// The raised exception's exact type name and text.
std::pair<std::string, std::string> shown(py::PythonError error) {
  py::Ref value = std::move(error).into_value();
  py::Ref name = py::Ref::steal(PyType_GetName(Py_TYPE(value.get())));
  py::Ref text = py::Ref::steal(PyObject_Str(value.get()));
  return {PyUnicode_AsUTF8AndSize(name.get(), nullptr), PyUnicode_AsUTF8AndSize(text.get(), nullptr)};
}

TEST(ExceptionFromPyError, KeepsTheTypeOnlyAsAPrefix) {
  using Pair = std::pair<std::string, std::string>;
  EXPECT_EQ(shown(exception_from_py_error(py::value_error("build did not succeed"))),
            Pair("Exception", "ValueError: build did not succeed"));
  EXPECT_EQ(shown(exception_from_py_error(py::exception_from_message("You do not have permissions"))),
            Pair("Exception", "Exception: You do not have permissions"));
  EXPECT_EQ(shown(exception_from_py_error(raised_by("class Outer:\n  class Inner(Exception): pass\n"
                                                    "raise Outer.Inner('x')\n"))),
            Pair("Exception", "Outer.Inner: x"));
}

TEST(ExceptionFromPyError, TextThatCannotBeMade) {
  py::PythonError odd = raised_by(
      "class Odd(Exception):\n"
      "  def __str__(self): raise RuntimeError('no text')\n"
      "raise Odd()\n");
  EXPECT_EQ(shown(exception_from_py_error(std::move(odd))).second, "Odd: <exception str() failed>");
  EXPECT_EQ(PyErr_Occurred(), nullptr);
}

}  // namespace
