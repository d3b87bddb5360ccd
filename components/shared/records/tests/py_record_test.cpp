/*
 * Checks the conversion between Python objects and records in both directions. Inputs are written
 * as Python expressions, evaluated in the embedded interpreter and passed to from_py or
 * content_from_py; results are compared as C++ values, error texts or the repr of what to_py
 * produced. The rules differ in places from those for YAML text, for example in what counts as a
 * boolean or a sequence.
 */
#include <gtest/gtest.h>

#include "records/py_io.hpp"
#include "test_records.hpp"

// Reading records from Python values and writing them as Python values, in the embedded interpreter.
namespace {

using namespace kvt;
using namespace test_records;

class PythonTest : public ::testing::Test {
 protected:
  // Evaluates one expression with the built-in names at hand. A Python error is printed and gives
  // a null result, so a mistake in a test's own expression shows up in the output.
  static py::Ref eval(const char* code) {
    py::Ref globals = py::Ref::steal(PyDict_New());
    PyDict_SetItemString(globals.get(), "__builtins__", PyEval_GetBuiltins());
    py::Ref compiled = py::Ref::steal(Py_CompileString(code, "<test>", Py_eval_input));
    if (!compiled) PyErr_Print();
    py::Ref r = py::Ref::steal(PyEval_EvalCode(compiled.get(), globals.get(), globals.get()));
    if (!r) PyErr_Print();
    return r;
  }
  template <class T>
  static std::string from_py_error(const char* code) {
    // The local reference keeps the Python object alive while the record is read from it.
    py::Ref obj = eval(code);
    auto r = records::from_py<T>(obj.get());
    if (r) return "<ok>";
    return r.error().text();
  }
};

TEST_F(PythonTest, ReadsRecordsFromDicts) {
  // Python's own rules apply to the values: True is an integer and gives limit 1, and the
  // non-empty string 'no' is true. A dict with one key, {'head': None}, names an enumeration value
  // just as the text 'head' does.
  py::Ref obj = eval("{'name': 'orders', 'attributes': {'b': {'data-type': 'x'}, 'a': {'data-type': 'y'}},"
                     " 'sampling': {'method': {'head': None}, 'limit': True}, 'metadata': {'deprecated': 'no'}}");
  auto m = records::from_py<Model>(obj.get());
  ASSERT_TRUE(m) << m.error().text();
  EXPECT_EQ(m->attributes.entries()[0].first, "b");
  EXPECT_EQ(m->sampling, (Sampling{1, Method::Head}));
  EXPECT_EQ(m->metadata, (Flags{std::nullopt, true}));

  EXPECT_EQ(from_py_error<Model>("[]"), "unexpected type: 'list' object cannot be converted to 'Mapping'");
  // Both attributes and name are absent here; the first one in field order is reported.
  EXPECT_EQ(from_py_error<Model>("{}"), "missing field `attributes`");
  EXPECT_EQ(from_py_error<Model>("{1: 2}"), "dict keys must have type str");
  EXPECT_EQ(from_py_error<Model>("{'foo': 1}"),
            "unknown field `foo`, expected one of `attributes`, `description`, `name`, `sampling`, `metadata`");
  EXPECT_EQ(from_py_error<Model>("{'name': None}"), "unexpected type: 'NoneType' object cannot be converted to 'PyString'");
  EXPECT_EQ(from_py_error<Sampling>("{'method': 'HEAD'}"), "unknown variant `HEAD`, expected one of `disabled`, `head`, `random`");
  EXPECT_EQ(from_py_error<Sampling>("{'method': {}}"), "expected tagged enum dict to have exactly 1 key");
  EXPECT_EQ(from_py_error<Sampling>("{'method': None}"), "expected either a str or dict for enum");
  // A str counts as a sequence here, whereas None in the next case does not.
  EXPECT_EQ(from_py_error<Attribute>("{'data-type': 'x', 'relates-to': 'ab'}"), "<ok>");
  EXPECT_EQ(from_py_error<Attribute>("{'data-type': 'x', 'relates-to': None}"),
            "unexpected type: 'NoneType' object cannot be converted to 'Sequence'");
}

// Python values read into and written from a member kept on the heap as into an inline optional.
TEST_F(PythonTest, BoxedOptionalsReadAndWriteAsInlineOnes) {
  // The first three values are readable; the rest fail inside flags, at a sequence in place of a
  // dict, or at a number in place of text.
  const char* values[] = {"{}", "{'flags': None, 'note': None}", "{'flags': {'deprecated': 0}, 'note': ''}",
                          "{'flags': {'x': 1}}", "{'flags': [True]}", "{'note': 3}"};
  auto repr = [](py::Result<py::Ref> obj) -> std::string {
    if (!obj) return "<failed>";
    py::Ref r = py::Ref::steal(PyObject_Repr(obj->get()));
    return PyUnicode_AsUTF8AndSize(r.get(), nullptr);
  };
  for (const char* code : values) {
    py::Ref obj = eval(code);
    auto in = records::from_py<InlineOptionals>(obj.get());
    auto boxed = records::from_py<BoxedOptionals>(obj.get());
    // Stops on a mismatch, because the code below reads a value or an error from both results
    // after testing just one.
    ASSERT_EQ(in.has_value(), boxed.has_value()) << code;
    if (!in) {
      EXPECT_EQ(boxed.error().text(), in.error().text()) << code;
      continue;
    }
    EXPECT_EQ(repr(records::to_py(*boxed)), repr(records::to_py(*in))) << code;
  }
}

TEST_F(PythonTest, SelfContainingValuesFailInsteadOfOverflowing) {
  // append returns None, so index 1 picks the list, which now contains itself. Buffering it would
  // never end without a depth limit.
  py::Ref obj = eval("(lambda l: (l.append(l), l)[1])([])");
  auto c = records::content_from_py(obj.get());
  ASSERT_FALSE(c);
  EXPECT_EQ(c.error().text(), "recursion limit exceeded");
  // The dict sits in its own relates-to list. Only the failure itself is checked here, not its
  // text.
  py::Ref d = eval("(lambda d: (d.__setitem__('data-type', 'x'), d.__setitem__('relates-to', [d]), d)[2])({})");
  auto a = records::from_py<Attribute>(d.get());
  ASSERT_FALSE(a);
}

TEST_F(PythonTest, WritesDicts) {
  Model m{{}, std::nullopt, "orders", Sampling{std::nullopt, Method::Random}, std::nullopt};
  m.attributes.insert_or_assign("id", Attribute{"int64", std::nullopt, {}});
  auto obj = records::to_py(m);
  ASSERT_TRUE(obj);
  py::Ref repr = py::Ref::steal(PyObject_Repr(obj->get()));
  // Unset optionals and the empty relates-to list are left out, and keys follow the record's field
  // order rather than the order of assignment.
  EXPECT_STREQ(PyUnicode_AsUTF8AndSize(repr.get(), nullptr),
               "{'attributes': {'id': {'data-type': 'int64'}}, 'name': 'orders', 'sampling': {'method': 'random'}}");
}

}  // namespace
