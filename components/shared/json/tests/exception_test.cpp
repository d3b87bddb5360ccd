/*
 * Turns failed JSON reads into real Python exceptions and compares the text Python would show. The
 * errors come from reading text and from converting a tree value, and raised_text puts them
 * through the interpreter, which must be running before the test starts.
 */
#include <gtest/gtest.h>

#include "json/json.hpp"
#include "python_binding/error.hpp"
#include "result/try.hpp"

using namespace kvt;

namespace {

class Interpreter : public ::testing::Environment {
 public:
  void SetUp() override { Py_Initialize(); }
  void TearDown() override { Py_FinalizeEx(); }
};
// Registered during static initialization, before the tests run; googletest owns the environment
// and deletes it.
const auto* const kInterpreter = ::testing::AddGlobalTestEnvironment(new Interpreter);

std::string raised_text(py::PythonError error, PyObject* expected_type) {
  // restore() sets the interpreter's error indicator and PyErr_Fetch clears it again, handing over
  // three references that are released below. Normalizing makes value an exception instance, so
  // that PyObject_Str gives its message.
  std::move(error).restore();
  PyObject *type, *value, *tb;
  PyErr_Fetch(&type, &value, &tb);
  PyErr_NormalizeException(&type, &value, &tb);
  EXPECT_EQ(type, expected_type);
  py::Ref s = py::Ref::steal(PyObject_Str(value));
  // The UTF-8 buffer belongs to s, so it is copied while s is alive.
  std::string out = PyUnicode_AsUTF8AndSize(s.get(), nullptr);
  Py_XDECREF(type);
  Py_XDECREF(value);
  Py_XDECREF(tb);
  return out;
}

// A Python-callable body that reads JSON: the reader's error leaves it through KVT_TRY alone.
py::Result<json::Value> parsed(std::string_view text) {
  KVT_TRY_ASSIGN(value, json::parse(text));
  return std::move(value);
}
py::Result<std::string> text_of(const json::Value& value) {
  KVT_TRY_ASSIGN(text, json::from_value<std::string>(value));
  return std::move(text);
}

TEST(Exception, DisplayTextWithPositionWhenKnown) {
  auto read = parsed("[1,]");
  ASSERT_FALSE(read);
  EXPECT_EQ(raised_text(std::move(read.error()), PyExc_Exception), "trailing comma at line 1 column 4");

  // A tree value has no place in a text, so its message ends without a line and column.
  auto data = text_of(json::Value(5));
  ASSERT_FALSE(data);
  EXPECT_EQ(raised_text(std::move(data.error()), PyExc_Exception), "invalid type: integer `5`, expected a string");
}

}  // namespace
