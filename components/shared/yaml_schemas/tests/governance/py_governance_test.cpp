#include <gtest/gtest.h>

#include "json/writer.hpp"
#include "py_eval.hpp"
#include "records/python_class.hpp"
#include "yaml_schemas/governance/documentation_schema.hpp"
#include "yaml_schemas/governance/metadata_schema.hpp"
#include "yaml_schemas/governance/py_documentation.hpp"
#include "yaml_schemas/governance/py_metadata.hpp"
#include "yaml_schemas/governance/py_approval.hpp"
#include "yaml_schemas/governance/py_policies.hpp"

// Governance objects built by their Python constructors, seen through their written JSON form
// (from Python their content shows only in the manifest that holds them).
namespace {

using namespace kvt;
using namespace kvt::yaml_schemas;

using python_test::eval;

// An argument of the manifest's constructor as it converts it: the value, or the failure under the
// argument's name.
template <class T>
py::Result<T> argument(std::string_view name, PyObject* obj) {
  auto v = py::Convert<T>::extract(obj);
  if (!v) return py::fail(py::argument_error(name, std::move(v.error())));
  return v;
}

// Calls the class T with the arguments `args` (a Python tuple expression) and writes the value made
// as JSON; the link class is reachable as `L` and its categories as `BI` and `App`.
template <class T>
std::string built(const char* args) {
  py::Ref link_type = py::Ref::borrow(reinterpret_cast<PyObject*>(*py::type_of<MetadataLink>()));
  py::Ref categories = py::Ref::borrow(reinterpret_cast<PyObject*>(*py::type_of<MetadataLinkCategory>()));
  PyObject* builtins = PyEval_GetBuiltins();
  PyDict_SetItemString(builtins, "L", link_type.get());
  for (const char* member : {"BI", "App"}) {
    py::Ref m = py::Ref::steal(PyObject_GetAttrString(categories.get(), member));
    PyDict_SetItemString(builtins, member, m.get());
  }
  py::Ref type = py::Ref::borrow(reinterpret_cast<PyObject*>(*py::type_of<T>()));
  py::Ref obj = py::Ref::steal(PyObject_Call(type.get(), eval(args).get(), nullptr));
  if (!obj) return "<raised " + py::PythonError::fetch().text() + ">";
  auto value = py::Convert<T>::extract(obj.get());
  EXPECT_TRUE(value);
  std::string out;
  json::TextWriter w(out);
  EXPECT_TRUE(records::Schema<T>::write(w, *value));
  w.flush();
  return out;
}

TEST(PythonGovernance, MetadataPairsAndLinks) {
  struct Case {
    const char* args;
    const char* json;
  };
  const Case cases[] = {
      {"(None, None)", "{}"},
      {"([('a', 1), ('b', [True, None, {'c': 'd'}]), ('a', 2)], None)", R"({"a":2,"b":[true,null,{"c":"d"}]})"},
      // Without `links`, a pair named links is the link list; the last pair takes its place.
      {"([('a', 1), ('links', [{'url': 'u', 'category': 'BI'}]), ('b', 2), ('c', 3)], None)",
       R"({"a":1,"c":3,"b":2,"links":[{"url":"u","category":"BI","label":null}]})"},
      // With `links`, such a pair is dropped the same way.
      {"([('a', 1), ('links', 'x'), ('b', 2), ('c', 3)], [])", R"({"a":1,"c":3,"b":2,"links":[]})"},
      {"([('links', 1)], [('u', 'App', 'l'), L('v', BI, None), {'url': 'w', 'category': {'App': None}, 'x': 1}])",
       R"({"links":[{"url":"u","category":"App","label":"l"},{"url":"v","category":"BI","label":null},)"
       R"({"url":"w","category":"App","label":null}]})"},
      {"(None, [{'url': 'u', 'category': {'BI': 1}}])", "<raised invalid type: integer `1`, expected unit>"},
  };
  for (const Case& c : cases) EXPECT_EQ(built<DataProductMetadata>(c.args), c.json) << c.args;
}

TEST(PythonGovernance, ExternalAccessInstructionsKeepTheirDeclaredDefault) {
  EXPECT_EQ(built<ExternalAccessInstructions>("(None, {})"), "{}");
  EXPECT_EQ(built<ExternalAccessInstructions>("('a', {'default': 'b', 'x': 'y'})"), R"({"default":"a","x":"y"})");
  EXPECT_EQ(built<ExternalAccessInstructions>("(None, {'x': 'y', 'default': 'b'})"), R"({"x":"y","default":"b"})");
  EXPECT_EQ(built<AccessInstructions>("(None,)"), "{}");
}

// The conversions the manifest and output classes use for their arguments and properties.
TEST(PythonGovernance, OwnerArgumentConversions) {
  auto message = [](auto result) { return result ? std::string("ok") : result.error().text(); };
  py::Ref principal = py::Ref::steal(
      PyObject_CallFunction(reinterpret_cast<PyObject*>(*py::type_of<PolicyPrincipal>()), "s", "u"));
  py::Ref holding_principal = py::Ref::steal(PyList_New(1));
  PyList_SetItem(holding_principal.get(), 0, py::Ref(principal).release());
  EXPECT_EQ(message(argument<std::vector<Policy>>("policies", holding_principal.get())),
            "argument 'policies': 'PolicyPrincipal' object cannot be converted to 'Policy'");
  EXPECT_EQ(message(argument<std::vector<Policy>>("policies", eval("[]").get())), "ok");
  EXPECT_EQ(message(argument<std::optional<ApprovalConfig>>("approval", eval("{'service': 's'}").get())),
            "argument 'approval': 'dict' object cannot be converted to 'ApprovalConfig'");
  EXPECT_EQ(message(argument<std::optional<AccessControlConfig>>("access_control", eval("'acl'").get())),
            "argument 'access_control': 'str' object cannot be converted to 'AccessControlConfig'");
  EXPECT_EQ(message(argument<std::optional<std::vector<Documentation>>>("documentation", eval("'docs'").get())),
            "argument 'documentation': Can't extract `str` to `Vec`");
  EXPECT_EQ(message(argument<std::optional<std::vector<Documentation>>>("documentation", eval("[1]").get())),
            "argument 'documentation': 'int' object cannot be converted to 'Documentation'");
  EXPECT_EQ(message(argument<std::optional<AccessInstructions>>("access_instructions", eval("{}").get())),
            "argument 'access_instructions': 'dict' object cannot be converted to 'AccessInstructions'");
  EXPECT_EQ(message(argument<std::optional<DataProductMetadata>>("metadata", eval("[]").get())),
            "argument 'metadata': 'list' object cannot be converted to 'DataProductMetadata'");
  EXPECT_EQ(message(argument<OrderedMap<std::string>>("extra", eval("{'a': 1}").get())),
            "argument 'extra': 'int' object cannot be converted to 'PyString'");
  auto none = argument<std::optional<ApprovalConfig>>("approval", Py_None);
  ASSERT_TRUE(none);
  EXPECT_FALSE(none->has_value());
  auto empty = argument<OrderedMap<std::string>>("metadata", eval("{}").get());
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->empty());
}

}  // namespace
