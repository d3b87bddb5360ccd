#include <gtest/gtest.h>

#include "records/python_class.hpp"
#include "records/python_enum.hpp"
#include "records/python_methods.hpp"
#include "test_records.hpp"

namespace kvt::python_binding {

using test_records::Attribute;
using test_records::Method;
using test_records::Sampling;

template <>
struct Binding<Method> : records::PyEnum<Method> {};

template <>
struct Binding<Sampling> : records::PyClass<Sampling> {};

}  // namespace kvt::python_binding

// An enumeration whose members are its tokens as Python names, ordered by code.
template <>
struct kvt::records::PyEnumOf<test_records::Method> {};

// A record's Python class declared as a table: constructor parameters in their own order,
// properties, to_dict, to_yaml and from_dict.
template <>
struct kvt::records::PyClassOf<test_records::Sampling> {
  using Sampling = test_records::Sampling;
  static constexpr std::string_view name = "Sampling";
  static constexpr auto params = std::tuple{param<&Sampling::method>("method"), param<&Sampling::limit>("limit").default_none()};
  static constexpr auto properties =
      std::tuple{property<&Sampling::limit>("limit"), property<&Sampling::method>("method").read_only()};
  static std::vector<PyMethodDef> methods(py::ClassDef& d) {
    return {to_dict_method<Sampling>(d), to_yaml_method<Sampling>(d), from_dict_method<Sampling, "value">(d)};
  }
};


namespace {

using namespace kvt;

class PythonClass : public ::testing::Test {
 protected:
  static py::Ref run(const char* code) {
    py::Ref globals = py::Ref::steal(PyDict_New());
    PyDict_SetItemString(globals.get(), "__builtins__", PyEval_GetBuiltins());
    PyDict_SetItemString(globals.get(), "Sampling", reinterpret_cast<PyObject*>(*py::type_of<test_records::Sampling>()));
    PyDict_SetItemString(globals.get(), "Method", reinterpret_cast<PyObject*>(*py::type_of<test_records::Method>()));
    py::Ref compiled = py::Ref::steal(Py_CompileString(code, "<test>", Py_eval_input));
    py::Ref r = py::Ref::steal(PyEval_EvalCode(compiled.get(), globals.get(), globals.get()));
    return r;
  }
  static std::string eval(const char* code) {
    py::Ref r = run(code);
    if (!r) return "<raised " + py::PythonError::fetch().text() + ">";
    py::Ref text = py::Ref::steal(PyObject_Repr(r.get()));
    return std::string(PyUnicode_AsUTF8AndSize(text.get(), nullptr));
  }
};

TEST_F(PythonClass, ConstructorPropertiesAndConversions) {
  EXPECT_EQ(eval("Sampling(Method.Head, 5).to_dict()"), "{'limit': 5, 'method': 'head'}");
  EXPECT_EQ(eval("Sampling(method=Method.Random).to_dict()"), "{'method': 'random'}");
  EXPECT_EQ(eval("Sampling(Method.Head, 5).to_yaml()"), "'limit: 5\\nmethod: head\\n'");
  EXPECT_EQ(eval("Sampling(Method.Head).limit"), "None");
  EXPECT_EQ(eval("(lambda s: (setattr(s, 'limit', 7), s.limit)[1])(Sampling(Method.Head))"), "7");
  EXPECT_EQ(eval("Sampling(Method.Head, 'x')"),
            "<raised argument 'limit': 'str' object cannot be interpreted as an integer>");
  EXPECT_EQ(eval("Sampling('head')"), "<raised argument 'method': 'str' object cannot be converted to 'Method'>");
  EXPECT_EQ(eval("Sampling()"), "<raised Sampling.__new__() missing 1 required positional argument: 'method'>");
  EXPECT_EQ(eval("Sampling.from_dict({'method': 'random', 'limit': 3}).to_dict()"), "{'limit': 3, 'method': 'random'}");
  EXPECT_EQ(eval("Sampling.from_dict({'limit': 3})"), "<raised missing field `method`>");
  EXPECT_EQ(eval("Sampling.from_dict([])"), "<raised unexpected type: 'list' object cannot be converted to 'Mapping'>");
  EXPECT_EQ(eval("(lambda s: s.__delattr__('limit'))(Sampling(Method.Head))"), "<raised can't delete attribute>");
}

}  // namespace
