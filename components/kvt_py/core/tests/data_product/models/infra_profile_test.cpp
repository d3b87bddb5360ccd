// The infra profile collection reaches Python only as the result of the platform query, which
// builds it natively; these tests build it the same way and read it through Python.
#include <gtest/gtest.h>

#include "data_product/models/infra_profile.hpp"

namespace {

using kvt::kvt_py::data_product::models::InfraProfile;
using kvt::kvt_py::data_product::models::InfraProfileCollection;
using kvt::kvt_py::data_product::models::InfraProfileService;
namespace py = kvt::py;

// Builds a profile with a single service, stored under its own name "snow", and a description that
// tests can derive from the profile's name.
InfraProfile profile(std::string name, std::string domain) {
  InfraProfile p;
  p.name = std::move(name);
  p.domain = std::move(domain);
  // Reads p.name because the parameter `name` has already been moved from.
  p.description = "profile " + p.name;
  InfraProfileService svc{"snow", "kvt:snowflake:1", {}};
  svc.attributes.insert_or_assign("warehouse", "wh");
  p.services.insert_or_assign("snow", std::move(svc));
  return p;
}

// Evaluates `expr` with the name `c` bound to `collection`; the result as its repr, or the error as
// "Type: message".
std::string eval_with(PyObject* collection, const char* expr) {
  // Each evaluation gets its own globals, so expressions share nothing but the collection.
  py::Ref globals = py::Ref::steal(PyDict_New());
  PyDict_SetItemString(globals.get(), "__builtins__", PyEval_GetBuiltins());
  PyDict_SetItemString(globals.get(), "c", collection);
  py::Ref code = py::Ref::steal(Py_CompileString(expr, "<test>", Py_eval_input));
  // If compiling failed, `out` stays empty, so syntax errors and errors raised while running are
  // both reported by the branch below.
  py::Ref out = code ? py::Ref::steal(PyEval_EvalCode(code.get(), globals.get(), globals.get())) : py::Ref();
  if (!out) {
    py::PythonError e = py::PythonError::fetch();
    py::Ref name = py::Ref::steal(PyType_GetName(reinterpret_cast<PyTypeObject*>(e.type())));
    return std::string(PyUnicode_AsUTF8AndSize(name.get(), nullptr)) + ": " + e.text();
  }
  // Being a repr, a string result keeps its quotes: the domain root comes back as 'root', quotes
  // included.
  py::Ref text = py::Ref::steal(PyObject_Repr(out.get()));
  return PyUnicode_AsUTF8AndSize(text.get(), nullptr);
}

// Gives each test a new Python object around three profiles, two of them in the same domain, so
// that a lookup by domain alone would not be enough.
class InfraProfiles : public ::testing::Test {
 protected:
  void SetUp() override {
    InfraProfileCollection collection;
    collection.add(profile("default", "root"));
    collection.add(profile("big", "sales"));
    collection.add(profile("small", "sales"));
    auto wrapped = py::wrap<InfraProfileCollection>(std::move(collection));
    ASSERT_TRUE(wrapped);
    // The fixture holds its own reference, which keeps the collection alive across all eval calls
    // of a test.
    object_ = std::move(*wrapped);
  }
  std::string eval(const char* expr) { return eval_with(object_.get(), expr); }
  py::Ref object_;
};

TEST_F(InfraProfiles, GetFindsByNameAndDomain) {
  EXPECT_EQ(eval("(lambda p: (p.name, p.domain, p.description))(c.get('big', 'sales'))"),
            "('big', 'sales', 'profile big')");
  EXPECT_EQ(eval("c.get(domain='sales', name='small').name"), "'small'");
  // None as the domain finds the profile in 'root', the same one the explicit 'root' finds on the
  // next line.
  EXPECT_EQ(eval("c.get('default', None).domain"), "'root'");
  EXPECT_EQ(eval("c.get('default', 'root').domain"), "'root'");
}

// A miss is an ordinary None, not an exception. Domains are compared with case, so 'Root' is not
// 'root', and None does not search other domains: 'big' exists only in 'sales'.
TEST_F(InfraProfiles, MissingProfilesGiveNone) {
  EXPECT_EQ(eval("c.get('default', 'Root')"), "None");
  EXPECT_EQ(eval("c.get('big', None)"), "None");
  EXPECT_EQ(eval("c.get('nope', 'sales')"), "None");
  EXPECT_EQ(eval("c.get('big', 'nowhere')"), "None");
}

TEST_F(InfraProfiles, ProfilesAreCopies) {
  EXPECT_EQ(eval("c.get('big', 'sales') is c.get('big', 'sales')"), "False");
  // Equal content does not make two results equal, so callers have to compare fields.
  EXPECT_EQ(eval("c.get('big', 'sales') == c.get('big', 'sales')"), "False");
  EXPECT_EQ(eval("(lambda p: [(k, v.name, v.driver, v.attributes) for k, v in p.services.items()])(c.get('big', 'sales'))"),
            "[('snow', 'snow', 'kvt:snowflake:1', {'warehouse': 'wh'})]");
  // Tuple items are evaluated left to right, so clear() runs first and returns None. The length is
  // still 1 because each read of `services` gives a new dict, and changing it does not reach the
  // profile.
  EXPECT_EQ(eval("(lambda p: (p.services.clear(), len(p.services)))(c.get('big', 'sales'))"), "(None, 1)");
}

TEST_F(InfraProfiles, ArgumentsAndTypeFacts) {
  // The domain may be None but cannot be left out.
  EXPECT_EQ(eval("c.get('big')"), "TypeError: InfraProfileCollection.get() missing 1 required positional argument: 'domain'");
  EXPECT_EQ(eval("c.get(1, None)"), "TypeError: argument 'name': 'int' object cannot be converted to 'PyString'");
  EXPECT_EQ(eval("c.get('big', 2)"), "TypeError: argument 'domain': 'int' object cannot be converted to 'PyString'");
  EXPECT_EQ(eval("type(c)()"), "TypeError: No constructor defined for InfraProfileCollection");
  EXPECT_EQ(eval("type(c).__module__"), "'builtins'");
  EXPECT_EQ(eval("type(c).__doc__"), "None");
  EXPECT_EQ(eval("type(c).get.__text_signature__"), "'($self, name, domain)'");
  // The C++ member `profiles` is not exposed, and the type has no length; Python code reaches
  // profiles through get().
  EXPECT_EQ(eval("(len(c) if hasattr(type(c), '__len__') else 'no len', hasattr(c, 'profiles'))"), "('no len', False)");
  EXPECT_EQ(eval("type(c.get('big', 'sales')).__module__"), "'kvt.core._bindings'");
}

// Name and domain together are the key, so the second add overwrites the first and the count stays
// at 1.
TEST(InfraProfileCollectionValue, AddingTheSameProfileReplacesIt) {
  InfraProfileCollection collection;
  collection.add(profile("p", "d"));
  InfraProfile again = profile("p", "d");
  again.description = "second";
  collection.add(std::move(again));
  ASSERT_EQ(collection.profiles.size(), 1u);
  ASSERT_NE(collection.find("p", "d"), nullptr);
  EXPECT_EQ(collection.find("p", "d")->description, "second");
  // Without a domain the profile in "d" is not found, although it is the only one with that name.
  EXPECT_EQ(collection.find("p", std::nullopt), nullptr);
}

}  // namespace
