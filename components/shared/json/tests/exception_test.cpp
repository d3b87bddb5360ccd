#include <gtest/gtest.h>

#include "json/exception.hpp"
#include "json/json.hpp"

using namespace kvt;

namespace {

class Interpreter : public ::testing::Environment {
 public:
  void SetUp() override { Py_Initialize(); }
  void TearDown() override { Py_FinalizeEx(); }
};
const auto* const kInterpreter = ::testing::AddGlobalTestEnvironment(new Interpreter);

std::string raised_text(py::PythonError error, PyObject* expected_type) {
  std::move(error).restore();
  PyObject *type, *value, *tb;
  PyErr_Fetch(&type, &value, &tb);
  PyErr_NormalizeException(&type, &value, &tb);
  EXPECT_EQ(type, expected_type);
  py::Ref s = py::Ref::steal(PyObject_Str(value));
  std::string out = PyUnicode_AsUTF8AndSize(s.get(), nullptr);
  Py_XDECREF(type);
  Py_XDECREF(value);
  Py_XDECREF(tb);
  return out;
}

TEST(Exception, DisplayTextWithPositionWhenKnown) {
  auto read = json::parse("[1,]");
  ASSERT_FALSE(read);
  EXPECT_EQ(raised_text(json::exception_from_json_error(read.error()), PyExc_Exception), "trailing comma at line 1 column 4");

  auto data = json::from_value<std::string>(json::Value(5));
  ASSERT_FALSE(data);
  EXPECT_EQ(raised_text(json::exception_from_json_error(data.error()), PyExc_Exception),
            "invalid type: integer `5`, expected a string");
  EXPECT_EQ(raised_text(json::value_error_from_json_error(data.error()), PyExc_ValueError),
            "invalid type: integer `5`, expected a string");
}

}  // namespace
