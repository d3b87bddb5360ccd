/*
 * Declares Python classes for an enumeration, a union and several records through specialized
 * tables, then checks how they behave from Python. The tables must come before the bindings are
 * used, since each binding builds its class from them. The tests evaluate one Python expression at
 * a time against these classes and compare the repr of the result, or the text of the raised
 * exception, with the expected string. Two further checks cover the spelling rules for member and
 * property names without running Python code.
 */
#include <gtest/gtest.h>

#include "records/declared_binding.hpp"
#include "records/python_class.hpp"
#include "records/python_enum.hpp"
#include "records/python_union.hpp"
#include "records/python_methods.hpp"
#include "test_records.hpp"

namespace shapes {

// A union with a tuple class and a class with fields, and a check on every constructed value.
struct Rect {
  std::uint32_t width = 0;
  std::string label;
};
// Alternative 0 is the bare number and alternative 1 the Rect; the variant table below refers to
// the first by index and to the second by type.
struct Shape : std::variant<std::uint32_t, Rect> {
  using variant::variant;
};

}  // namespace shapes

namespace links {

// A record whose class takes its constructor and properties from the record's fields.
struct Link {
  std::string target;
  std::string default_text;
  std::vector<std::string> relates_to;
  std::optional<std::uint32_t> max_depth;
  kvt::records::OrderedMap<std::string> extra;
};

// A record whose class has properties but no constructor.
struct Note {
  std::string text;
};

}  // namespace links

template <>
struct kvt::records::RecordOf<links::Link> {
  using T = links::Link;
  static constexpr std::string_view name = "Link";
  static constexpr UnknownKeys unknown = UnknownKeys::collect;
  // The first argument is the key in the document and the Python name follows from it:
  // "relates-to" becomes relates_to and "maxDepth" becomes max_depth. "default" is given the name
  // default_text explicitly. The flattened member has no key of its own.
  static constexpr auto fields = std::tuple{
      field<&T::target>("target").read_only().documented("Where the link points"),
      field<&T::default_text>("default").py_name("default_text").none_is_default(),
      field<&T::relates_to>("relates-to").defaulted().defaults_to("[]"),
      field<&T::max_depth>("maxDepth").default_none(),
      flatten<&T::extra>(),
  };
};

template <>
struct kvt::records::RecordOf<links::Note> {
  static constexpr std::string_view name = "Note";
  static constexpr UnknownKeys unknown = UnknownKeys::refuse;
  static constexpr auto fields = std::tuple{field<&links::Note::text>("text")};
};

// With just a name given, the constructor parameters and properties are taken from the record's
// keyed fields, in their order.
template <>
struct kvt::records::PyClassOf<links::Link> {
  static constexpr std::string_view name = "Link";
};

template <>
struct kvt::records::PyClassOf<links::Note> {
  static constexpr std::string_view name = "Note";
  // Leaves the class without a constructor, while text is still a property: calling Note('t')
  // raises, but Note.text exists.
  static constexpr auto params = none;
};

template <>
struct kvt::py::Binding<links::Link> : kvt::py::Declared<links::Link> {};
// Keeps uses of the binding from instantiating the class implicitly; the explicit instantiation
// stands further down, after the tables it reads.
extern template struct kvt::py::Declared<links::Link>;
template <>
struct kvt::py::Binding<links::Note> : kvt::py::Declared<links::Note> {};
extern template struct kvt::py::Declared<links::Note>;

namespace kvt::python_binding {

template <>
struct Binding<shapes::Shape> {
  static ClassDef& def() { return records::PyUnion<shapes::Shape>::def(); }
  // Picks the class for the alternative that the value holds, so a Rect appears in Python as
  // Shape_Rect and not as plain Shape.
  static ClassDef& variant_def(const shapes::Shape& v) { return records::PyUnion<shapes::Shape>::variant_def(v); }
};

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

template <>
struct kvt::records::PyUnionOf<shapes::Shape> {
  static constexpr std::string_view name = "Shape";
  // The order follows the variant's alternatives. A tuple class exposes its value as _0 and by
  // index, a fields class exposes the listed members by name.
  static constexpr auto variants = std::tuple{
      tuple_class<0>("Size"),
      fields_class<shapes::Rect>("Rect", member<&shapes::Rect::width>("width"), member<&shapes::Rect::label>("label")),
  };
  static py::Result<shapes::Shape> validate(shapes::Shape s) {
    // The check concerns Rect alone: for a Size get_if gives null and the value passes unchanged,
    // even when it is 0.
    if (const auto* r = std::get_if<shapes::Rect>(&s); r != nullptr && r->width == 0)
      return py::fail(py::value_error("width must not be 0"));
    return s;
  }
};

// A record's Python class declared as a table: constructor parameters in their own order,
// properties, to_dict, to_yaml and from_dict.
template <>
struct kvt::records::PyClassOf<test_records::Sampling> {
  using Sampling = test_records::Sampling;
  static constexpr std::string_view name = "Sampling";
  // The parameter order differs from the property order below: Sampling(Method.Head, 5) sets
  // method first, then limit. The None default makes limit optional, while method stays required.
  static constexpr auto params = std::tuple{param<&Sampling::method>("method"), param<&Sampling::limit>("limit").default_none()};
  static constexpr auto properties =
      std::tuple{property<&Sampling::limit>("limit"), property<&Sampling::method>("method").read_only()};
  static std::vector<PyMethodDef> methods(py::ClassDef& d) {
    return {to_dict_method<Sampling>(d), to_yaml_method<Sampling>(d), from_dict_method<Sampling, "value">(d)};
  }
};

template struct kvt::py::Declared<links::Link>;
template struct kvt::py::Declared<links::Note>;

namespace {

using namespace kvt;

// Every test needs a running interpreter, because the helpers call the Python API directly.
class PythonClass : public ::testing::Test {
 protected:
  // Evaluates a single expression, as Py_eval_input demands. Statements such as an assignment are
  // therefore written in the tests as setattr calls inside a lambda. If evaluation raises, the
  // result is null and the exception stays pending for the caller to fetch.
  static py::Ref run(const char* code) {
    py::Ref globals = py::Ref::steal(PyDict_New());
    // Supplies setattr, len, isinstance, type and the other built-in names that the expressions
    // use.
    PyDict_SetItemString(globals.get(), "__builtins__", PyEval_GetBuiltins());
    PyDict_SetItemString(globals.get(), "Sampling", reinterpret_cast<PyObject*>(*py::type_of<test_records::Sampling>()));
    PyDict_SetItemString(globals.get(), "Method", reinterpret_cast<PyObject*>(*py::type_of<test_records::Method>()));
    PyDict_SetItemString(globals.get(), "Shape", reinterpret_cast<PyObject*>(*py::type_of<shapes::Shape>()));
    PyDict_SetItemString(globals.get(), "Link", reinterpret_cast<PyObject*>(*py::type_of<links::Link>()));
    PyDict_SetItemString(globals.get(), "Note", reinterpret_cast<PyObject*>(*py::type_of<links::Note>()));
    py::Ref compiled = py::Ref::steal(Py_CompileString(code, "<test>", Py_eval_input));
    py::Ref r = py::Ref::steal(PyEval_EvalCode(compiled.get(), globals.get(), globals.get()));
    return r;
  }
  // Gives the repr, so strings come back with their quotes and a newline as a backslash and n. An
  // exception becomes "<raised ...>", which lets success and failure be compared in the same way.
  static std::string eval(const char* code) {
    py::Ref r = run(code);
    if (!r) return "<raised " + py::PythonError::fetch().text() + ">";
    py::Ref text = py::Ref::steal(PyObject_Repr(r.get()));
    return std::string(PyUnicode_AsUTF8AndSize(text.get(), nullptr));
  }
};

TEST_F(PythonClass, ConstructorPropertiesAndConversions) {
  EXPECT_EQ(eval("Sampling(Method.Head, 5).to_dict()"), "{'limit': 5, 'method': 'head'}");
  // An unset limit is left out of the dict, although the property reads it as None.
  EXPECT_EQ(eval("Sampling(method=Method.Random).to_dict()"), "{'method': 'random'}");
  EXPECT_EQ(eval("Sampling(Method.Head, 5).to_yaml()"), "'limit: 5\\nmethod: head\\n'");
  EXPECT_EQ(eval("Sampling(Method.Head).limit"), "None");
  // setattr returns None, so the tuple's second item is the limit read after the change: 7.
  EXPECT_EQ(eval("(lambda s: (setattr(s, 'limit', 7), s.limit)[1])(Sampling(Method.Head))"), "7");
  EXPECT_EQ(eval("Sampling(Method.Head, 'x')"),
            "<raised argument 'limit': 'str' object cannot be interpreted as an integer>");
  // The constructor wants an enumeration member; the token 'head' is accepted as text when reading
  // with from_dict, not here.
  EXPECT_EQ(eval("Sampling('head')"), "<raised argument 'method': 'str' object cannot be converted to 'Method'>");
  EXPECT_EQ(eval("Sampling()"), "<raised Sampling.__new__() missing 1 required positional argument: 'method'>");
  // The output follows the record's field order, so limit comes first although the input gave
  // method first.
  EXPECT_EQ(eval("Sampling.from_dict({'method': 'random', 'limit': 3}).to_dict()"), "{'limit': 3, 'method': 'random'}");
  EXPECT_EQ(eval("Sampling.from_dict({'limit': 3})"), "<raised missing field `method`>");
  EXPECT_EQ(eval("Sampling.from_dict([])"), "<raised unexpected type: 'list' object cannot be converted to 'Mapping'>");
  EXPECT_EQ(eval("(lambda s: s.__delattr__('limit'))(Sampling(Method.Head))"), "<raised can't delete attribute>");
}

TEST_F(PythonClass, EnumerationMembersAreTheTokensSpelledAsPythonNames) {
  EXPECT_EQ(eval("[Method.Disabled, Method.Head, Method.Random]"), "[Method.Disabled, Method.Head, Method.Random]");
  // Members compare and convert by code: Disabled is 0, Head is 1 and Random is 2.
  EXPECT_EQ(eval("(Method.Head < Method.Random, int(Method.Random))"), "(True, 2)");
  struct Case {
    std::string_view token;
    records::MemberSpelling spelling;
    std::string_view name;
  };
  // In Pascal spelling a separator is dropped and the next letter raised, so "fail-fast" gives
  // FailFast. Capitals already inside a token survive, as in dataProduct and BI. Upper spelling
  // keeps the underscore.
  for (const Case& c : {Case{"fail-fast", records::MemberSpelling::pascal, "FailFast"},
                        Case{"count_distinct", records::MemberSpelling::pascal, "CountDistinct"},
                        Case{"dataProduct", records::MemberSpelling::pascal, "DataProduct"},
                        Case{"BI", records::MemberSpelling::pascal, "BI"},
                        Case{"uint8", records::MemberSpelling::pascal, "Uint8"},
                        Case{"large_utf8", records::MemberSpelling::upper, "LARGE_UTF8"}}) {
    EXPECT_EQ(records::member_name_of(c.token, c.spelling), c.name) << c.token;
  }
}

TEST_F(PythonClass, UnionClassesFromTheTable) {
  // The class is reached as Shape.Size but is named Shape_Size. Its __match_args__ let a match
  // statement take it apart by position.
  EXPECT_EQ(eval("(Shape.Size.__name__, Shape.Size.__text_signature__, Shape.Size.__match_args__)"),
            "('Shape_Size', '(_0)', ('_0',))");
  EXPECT_EQ(eval("(Shape.Rect.__name__, Shape.Rect.__text_signature__, Shape.Rect.__match_args__)"),
            "('Shape_Rect', '(width, label)', ('width', 'label'))");
  // The value is available as _0 and as item 0 of a length of 1, and the variant class is a
  // subclass of Shape.
  EXPECT_EQ(eval("(lambda s: (s._0, len(s), s[0], isinstance(s, Shape)))(Shape.Size(3))"), "(3, 1, 3, True)");
  EXPECT_EQ(eval("(lambda r: (type(r).__name__, r.width, r.label))(Shape.Rect(label='a', width=2))"),
            "('Shape_Rect', 2, 'a')");
  // This message comes from validate, after both arguments were converted, so it names no
  // argument, unlike the conversion failure below.
  EXPECT_EQ(eval("Shape.Rect(0, 'a')"), "<raised width must not be 0>");
  EXPECT_EQ(eval("Shape.Rect('x', 'a')"), "<raised argument 'width': 'str' object cannot be interpreted as an integer>");
  EXPECT_EQ(eval("Shape.Rect(1)"), "<raised Shape_Rect.__new__() missing 1 required positional argument: 'label'>");
  EXPECT_EQ(eval("Shape()"), "<raised No constructor defined for Shape>");
  EXPECT_EQ(eval("setattr(Shape.Rect(1, 'a'), 'width', 2)"), "<raised attribute 'width' of 'builtins.Shape_Rect' objects is not writable>");
}

TEST_F(PythonClass, ClassWithoutMemberListsTakesTheRecordsKeyedFields) {
  EXPECT_EQ(eval("Link.__text_signature__"), "'(target, default_text, relates_to=[], max_depth=None)'");
  // default_text has no default in the signature and must be passed, yet None is accepted and
  // turns into the empty string.
  EXPECT_EQ(eval("(lambda l: (l.target, l.default_text, l.relates_to, l.max_depth))(Link('a', None))"),
            "('a', '', [], None)");
  EXPECT_EQ(eval("(lambda l: (l.default_text, l.relates_to, l.max_depth))(Link('a', 'd', ['x'], max_depth=3))"),
            "('d', ['x'], 3)");
  EXPECT_EQ(eval("Link('a', 'd', max_depth='x')"),
            "<raised argument 'max_depth': 'str' object cannot be interpreted as an integer>");
  // Flattened entries belong to no key and so get no attribute.
  EXPECT_EQ(eval("hasattr(Link('a', 'd'), 'extra')"), "False");
  EXPECT_EQ(eval("(Link.target.__doc__, Link.relates_to.__doc__)"), "('Where the link points', None)");
  EXPECT_EQ(eval("setattr(Link('a', 'd'), 'target', 'b')"),
            "<raised attribute 'target' of 'builtins.Link' objects is not writable>");
  // relates_to was not declared read-only, so it can be assigned, unlike target above.
  EXPECT_EQ(eval("(lambda l: (setattr(l, 'relates_to', ['y']), l.relates_to)[1])(Link('a', 'd'))"), "['y']");
  EXPECT_EQ(eval("Note('t')"), "<raised No constructor defined for Note>");
  EXPECT_EQ(eval("type(Note.text).__name__"), "'getset_descriptor'");
}

TEST(PythonName, IsTheKeyInSnakeCase) {
  struct Case {
    std::string_view key;
    std::string_view name;
  };
  // Hyphens and dots become underscores, and a capital inside a key starts a new lowercase word:
  // "dataType" gives data_type.
  for (const Case& c : {Case{"name", "name"}, Case{"relates-to", "relates_to"}, Case{"dataType", "data_type"},
                        Case{"promise-verification-timeout-secs", "promise_verification_timeout_secs"},
                        Case{"kvt.version", "kvt_version"}}) {
    records::PyNameText text = records::snake_case(c.key);
    // The text is taken with its explicit size, so the comparison does not depend on a terminating
    // null.
    EXPECT_EQ(std::string_view(text.chars.data(), text.size), c.name) << c.key;
  }
}

}  // namespace
