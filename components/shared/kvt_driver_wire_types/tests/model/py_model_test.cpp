// The parts of the Python surface that Python code cannot reach on its own yet: the Constraints
// class (made only by native code) and the conversions the execution contexts call.
#include <gtest/gtest.h>

#include "kvt_driver_wire_types/py_forms.hpp"
#include "kvt_driver_wire_types/py_model.hpp"

using namespace kvt::kvt_driver_wire_types;
namespace py = kvt::py;

namespace {

// "Type: message" of a failed result, clearing nothing else.
template <class T>
std::string error_text(py::Result<T> r) {
  if (r) return "ok";
  // Takes the exception out of the result, which is why the parameter is passed by value.
  py::Ref value = std::move(r.error()).into_value();
  py::Ref name = py::Ref::steal(PyType_GetName(Py_TYPE(value.get())));
  py::Ref text = py::Ref::steal(PyObject_Str(value.get()));
  // The UTF-8 pointers belong to the two Python strings, so `name` and `text` must stay alive
  // until the result is built. Wrapping the first pointer in std::string makes the + a string
  // concatenation.
  return std::string(PyUnicode_AsUTF8AndSize(name.get(), nullptr)) + ": " + PyUnicode_AsUTF8AndSize(text.get(), nullptr);
}

// A small Python namespace that lasts across calls, so names defined by one run() are visible to
// the next and can be fetched from C++ with get().
class Script {
 public:
  Script() : globals_(py::Ref::steal(PyDict_New())) {
    // Makes functions such as hasattr and type available to the scripts, along with the exception
    // classes they need.
    PyDict_SetItemString(globals_.get(), "__builtins__", PyEval_GetBuiltins());
  }
  void set(const char* name, py::Ref value) { PyDict_SetItemString(globals_.get(), name, value.get()); }
  // PyDict_GetItemString returns a borrowed reference, so it must not be stolen: that would
  // release a reference the dictionary still owns.
  py::Ref get(const char* name) { return py::Ref::borrow(PyDict_GetItemString(globals_.get(), name)); }
  // Runs statements; returns "" or the failure as "Type: message".
  std::string run(const char* source) {
    py::Ref code = py::Ref::steal(Py_CompileString(source, "<test>", Py_file_input));
    // If compilation failed, the null `code` is passed on as the result, so syntax errors and
    // runtime errors are reported by the same path below. One dictionary serves as globals and
    // locals, which makes the statements behave like module-level code.
    py::Ref result = code ? py::Ref::steal(PyEval_EvalCode(code.get(), globals_.get(), globals_.get())) : code;
    if (result) return "";
    // fail_fetched turns the pending Python exception into a failed result. The int is a
    // placeholder, since no value is ever returned.
    return error_text(py::Result<int>(py::fail_fetched()));
  }

 private:
  py::Ref globals_;
};

// Field `a` has bounds and metadata and appears twice, at the top level and inside the struct of
// `b`. Constraints therefore have to survive at both depths.
Model sample_model() {
  Field a{.name = "a", .data_type = DataType::plain(TypeKind::Int64)};
  a.constraints = Constraints{"0", "9", false};
  a.metadata = Metadata{{"k", "v"}};
  Field b{.name = "b", .data_type = DataType::struct_of({a})};
  b.constraints = Constraints{std::nullopt, std::nullopt, true};
  return Model{"m", "d", {a, b}, SamplingEntry{SamplingMethod::Head, 10}};
}

TEST(ConstraintsClass, SurfaceAndStaticMethods) {
  Script s;
  s.set("Constraints", py::Ref::borrow(reinterpret_cast<PyObject*>(*py::type_of<Constraints>())));
  // The order matters: the first snippet defines `a` and `b`, and later ones use `a`. Two equally
  // built objects compare unequal, and the bounds are not exposed as attributes.
  const char* checks[] = {
      "a, b = Constraints.not_null(), Constraints.not_null()\n",
      "assert type(a) is Constraints and a is not b and (a == b) is False\n",
      "assert type(Constraints.nullable()) is Constraints\n",
      "assert callable(a.nullable) and type(a.nullable()) is Constraints\n",
      "assert not hasattr(a, 'min') and not hasattr(a, 'max')\n",
      "assert Constraints.__module__ == 'builtins' and Constraints.__qualname__ == 'Constraints'\n",
      "assert Constraints.__doc__ is None and Constraints.not_null.__text_signature__ == '()'\n",
      "hash(a)\n",
  };
  for (const char* check : checks) EXPECT_EQ(s.run(check), "") << check;
  EXPECT_EQ(s.run("Constraints()"), "TypeError: No constructor defined for Constraints");
  EXPECT_EQ(s.run("class Sub(Constraints): pass"), "TypeError: type 'builtins.Constraints' is not an acceptable base type");
  EXPECT_EQ(s.run("Constraints.not_null(1)"), "TypeError: Constraints.not_null() takes 0 positional arguments but 1 was given");
  // No instance dictionary.
  EXPECT_EQ(s.run("Constraints.not_null().x = 1").substr(0, 15), "AttributeError:");
}

TEST(ConstraintsClass, TravelThroughFieldDictsUnchanged) {
  Model model = sample_model();
  Script s;
  s.set("model", *py::wrap<Model>(model));
  // Takes the fields out as dictionaries and builds a second model from them without touching the
  // Constraints objects inside. The nested one is a separate object of the same class.
  ASSERT_EQ(s.run("fields = model.fields\n"
                  "c = fields[0]['constraints']\n"
                  "assert type(c).__name__ == 'Constraints' and fields[1]['constraints'] is not None\n"
                  "inner = fields[1]['data_type']['struct']['fields'][0]['constraints']\n"
                  "assert type(inner) is type(c) and inner is not c\n"
                  "again = type(model)('m', fields, 'd', model.sampling)\n"
                  "assert again == model\n"),
            "");
  auto back = core_model_from_py(s.get("again").get());
  ASSERT_TRUE(back);
  // Python cannot see the bounds, so this comparison in C++ confirms that "0" and "9" came through
  // the dictionaries.
  EXPECT_EQ(*back, model);
}

TEST(CoreModelConversions, FromObjectsByAttribute) {
  Script s;
  s.set("SamplingMethod", py::Ref::borrow(reinterpret_cast<PyObject*>(*py::type_of<SamplingMethod>())));
  // None of these classes is the native model, so the conversion has to work by attribute. The
  // method may be any object with to_string() or the real enum, and the fields may be a tuple or a
  // list.
  ASSERT_EQ(s.run("class Method:\n"
                  "    def __init__(self, text): self.text = text\n"
                  "    def to_string(self): return self.text\n"
                  "class Sampling:\n"
                  "    def __init__(self, method, limit): self.method, self.limit = Method(method), limit\n"
                  "class Model:\n"
                  "    def __init__(self, **kw): self.__dict__.update(kw)\n"
                  "field = {'name': 'a', 'data_type': 'int64', 'description': None, 'metadata': None, 'constraints': None}\n"
                  "good = Model(name='m', description='d', fields=(field,), sampling=Sampling('random', 3))\n"
                  "enum_method = Model(name='m', description=None, fields=[], sampling=type('S', (), {'method': SamplingMethod.HEAD, 'limit': None})())\n"
                  "no_description = Model(name='m', fields=[], sampling=None)\n"
                  "bad_method = Model(name='m', description=None, fields=[], sampling=Sampling('HEAD', None))\n"
                  "bad_limit = Model(name='m', description=None, fields=[], sampling=Sampling('head', -1))\n"
                  "bad_name = Model(name=5, description=None, fields=[], sampling=None)\n"
                  "none_fields = Model(name='m', description=None, fields=None, sampling=None)\n"),
            "");
  auto good = core_model_from_py(s.get("good").get());
  ASSERT_TRUE(good);
  EXPECT_EQ(good->name, "m");
  EXPECT_EQ(good->fields.size(), 1u);
  EXPECT_EQ(good->sampling, (SamplingEntry{SamplingMethod::Random, 3}));
  auto from_enum = core_model_from_py(s.get("enum_method").get());
  ASSERT_TRUE(from_enum);
  EXPECT_EQ(from_enum->sampling, (SamplingEntry{SamplingMethod::Head, std::nullopt}));

  // A description may be None, but the attribute itself has to exist.
  EXPECT_EQ(error_text(core_model_from_py(s.get("no_description").get())),
            "AttributeError: 'Model' object has no attribute 'description'");
  EXPECT_EQ(error_text(core_model_from_py(s.get("bad_method").get())), "ValueError: Unknown SamplingMethod: HEAD");
  // Compares the first 14 characters, the exception type and its colon, and leaves the rest of the
  // wording open.
  EXPECT_EQ(error_text(core_model_from_py(s.get("bad_limit").get())).substr(0, 14), "OverflowError:");
  EXPECT_EQ(error_text(core_model_from_py(s.get("bad_name").get())),
            "TypeError: 'int' object cannot be converted to 'PyString'");
  // None is not treated as an empty list of fields.
  EXPECT_EQ(error_text(core_model_from_py(s.get("none_fields").get())),
            "TypeError: 'NoneType' object cannot be converted to 'Sequence'");
}

TEST(CoreModelConversions, ExtractBorrowsAndNamesTheArgument) {
  Model model = sample_model();
  py::Ref obj = *py::wrap<Model>(model);
  {
    // The borrow gives access to the model inside the Python object. The enclosing block limits
    // its lifetime, so both borrows have ended before the object is converted again below.
    auto borrowed = extract_core_model(obj.get(), "model");
    ASSERT_TRUE(borrowed);
    EXPECT_EQ(borrowed->get(), model);
    auto second = extract_core_model(obj.get(), "actual_model");  // shared borrows stack
    EXPECT_TRUE(second);
  }
  py::Ref dict = py::Ref::steal(PyDict_New());
  // The argument name passed in becomes a prefix of the error. The plain extract calls below have
  // no such prefix, and the messages use the Python class names, such as 'Sampling' for
  // SamplingEntry.
  EXPECT_EQ(error_text(extract_core_model(dict.get(), "model")),
            "TypeError: argument 'model': 'dict' object cannot be converted to 'CoreModel'");
  EXPECT_EQ(error_text(py::extract<SamplingEntry>(dict.get())), "TypeError: 'dict' object cannot be converted to 'Sampling'");
  EXPECT_EQ(error_text(py::extract<Constraints>(dict.get())), "TypeError: 'dict' object cannot be converted to 'Constraints'");
  // The conversion by attribute also accepts the native class and yields a model of its own, equal
  // to the source.
  auto copied = core_model_from_py(obj.get());
  ASSERT_TRUE(copied);
  EXPECT_EQ(*copied, model);
}

}  // namespace
