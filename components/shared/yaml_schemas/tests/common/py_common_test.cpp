/*
 * Evaluates Python expressions and passes the results to constructors or conversion functions,
 * comparing the YAML or error text that comes out. Map cases go through the fixture, which calls
 * the OpaqueConfig class as Python code would and then extracts the map from the object. The other
 * cases call the wrap, extract and from_py functions directly. A raised exception has to be
 * fetched before its text can be compared.
 */
#include <gtest/gtest.h>

#include "py_eval.hpp"
#include "records/py_io.hpp"
#include "yaml_schemas/common/py_limit.hpp"
#include "yaml_schemas/common/py_opaque_config.hpp"
#include "yaml_schemas/common/py_service_reference.hpp"

// The maps that Python values become, seen through their YAML form, in the embedded interpreter.
namespace {

using namespace kvt;
using namespace kvt::yaml_schemas;

class Python : public ::testing::Test {
 protected:
  static py::Ref eval(const char* code) { return python_test::eval(code); }
  // The YAML of the map an OpaqueConfig built from `pairs` holds.
  static std::string config_yaml(const char* pairs) {
    py::Ref type = py::Ref::borrow(reinterpret_cast<PyObject*>(*py::type_of<OpaqueConfig>()));
    // PyTuple_Pack takes its own reference to the item, so the temporary from eval may go at the
    // end of this statement; the new tuple itself is stolen, not borrowed.
    py::Ref args = py::Ref::steal(PyTuple_Pack(1, eval(pairs).get()));
    py::Ref obj = py::Ref::steal(PyObject_Call(type.get(), args.get(), nullptr));
    if (!obj) {
      py::PythonError e = py::PythonError::fetch();
      return "<raised " + e.text() + ">";
    }
    auto map = extract_opaque_config(obj.get());
    EXPECT_TRUE(map);
    return *records::to_yaml(OpaqueConfig{std::move(*map)});
  }
};

TEST_F(Python, OpaqueConfigMaps) {
  EXPECT_EQ(config_yaml("[]"), "{}\n");
  // A repeated key keeps its first place but takes the last value: 'a' goes from 1 to 3 and still
  // precedes 'b'.
  EXPECT_EQ(config_yaml("[('a', 1), ('b', 2), ('a', 3)]"), "a: 3\nb: 2\n");
  EXPECT_EQ(config_yaml("[('t', True), ('i', -1), ('m', 2**63-1), ('n', None)]"),
            "t: true\ni: -1\nm: 9223372036854775807\n'n': null\n");
  // A tuple becomes a sequence and bytes become a sequence of byte values (b'ab' gives 97 and 98),
  // while a nested dict keeps z before a.
  EXPECT_EQ(config_yaml("[('l', (1, 'x')), ('b', b'ab'), ('d', {'z': [], 'a': {}})]"),
            "l:\n- 1\n- x\nb:\n- 97\n- 98\nd:\n  z: []\n  a: {}\n");
  EXPECT_EQ(config_yaml("[('k', 2**63)]"), "<raised Unsupported type int for OpaqueConfig>");
}

TEST_F(Python, WrappedValuesAreCopies) {
  json::Object map;
  map.insert_or_assign("a", json::Value(std::uint64_t{1}));
  auto first = wrap_opaque_config(map);
  auto second = wrap_opaque_config(map);
  ASSERT_TRUE(first && second);
  EXPECT_NE(first->get(), second->get());
  auto refused = extract_opaque_config(eval("{'a': 1}").get());
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().text(), "'dict' object cannot be converted to 'OpaqueConfig'");
  auto str_ref = extract_service_reference(eval("'svc'").get());
  ASSERT_FALSE(str_ref);
  EXPECT_EQ(str_ref.error().text(), "'str' object cannot be converted to 'ServiceReference'");
  auto ref = wrap_service_reference("svc");
  ASSERT_TRUE(ref);
  EXPECT_EQ(*extract_service_reference(ref->get()), "svc");
}

TEST_F(Python, LimitFromPythonAndItsClass) {
  auto limit = [&](const char* code) -> std::string {
    auto r = records::from_py<Limit>(eval(code).get());
    return r ? std::to_string(r->count()) : r.error().text();
  };
  // Python's bool is a subclass of int, so True counts as 1, and False is refused as 0 is.
  EXPECT_EQ(limit("True"), "1");
  EXPECT_EQ(limit("5"), "5");
  EXPECT_EQ(limit("False"), "invalid value: integer `0`, expected a nonzero u64");
  EXPECT_EQ(limit("0"), "invalid value: integer `0`, expected a nonzero u64");
  EXPECT_EQ(limit("-1"), "can't convert negative int to unsigned");
  EXPECT_EQ(limit("2**64"), "int too big to convert");
  EXPECT_EQ(limit("1.5"), "'float' object cannot be interpreted as an integer");
  auto obj = wrap_limit(*Limit::of(5));
  ASSERT_TRUE(obj);
  py::Ref type = py::Ref::borrow(reinterpret_cast<PyObject*>(Py_TYPE(obj->get())));
  py::Ref args = py::Ref::steal(PyTuple_New(0));
  // A null return leaves the exception pending; the fetch below takes it.
  EXPECT_EQ(PyObject_Call(type.get(), args.get(), nullptr), nullptr);
  EXPECT_EQ(py::PythonError::fetch().text(), "No constructor defined for Limit");
}

}  // namespace
