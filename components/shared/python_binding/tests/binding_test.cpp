/*
 * Tests the binding layer against a live interpreter: argument binding and its messages,
 * conversions, the building and raising of errors, and classes made from C++ types. Most tests
 * evaluate a short Python expression or script, pass the outcome through the C++ side and compare
 * the text of the resulting exception. Errors held in C++ go through error_of, which raises them
 * in the interpreter and reads them back with take_error; that also leaves nothing pending for the
 * next check. The interpreter must be running before the first test, because the helpers call the
 * Python API directly.
 */
#include <gtest/gtest.h>

#include <new>
#include <variant>
#include <vector>

#include "python_binding/function.hpp"
#include "python_binding/module.hpp"
#include "python_binding/os_error.hpp"
#include "python_binding/union.hpp"
#include "result/try.hpp"

using namespace kvt::python_binding;

namespace {

// The text of the pending exception as "Type: message", clearing it.
std::string take_error() {
  PythonError e = PythonError::fetch();
  // This is the unqualified name: a class Inner defined inside Outer reads "Inner" here, whereas
  // naming_class shows "Outer.Inner".
  Ref name = Ref::steal(PyType_GetName(reinterpret_cast<PyTypeObject*>(e.type())));
  return std::string(PyUnicode_AsUTF8AndSize(name.get(), nullptr)) + ": " + e.text();
}

// Takes the error through the interpreter and back, so the text compared is that of the exception
// Python code would see.
std::string error_of(PythonError e) {
  std::move(e).restore();
  return take_error();
}

// Success gives the word "bound", so a bind that should have failed shows up as a plain text
// mismatch.
std::string bind_error(Status s) { return s ? "bound" : error_of(std::move(s.error())); }

// Runs source text in `globals` (the limited API has no PyRun_String).
Ref run(const char* source, int mode, PyObject* globals) {
  // The mode decides the result: Py_eval_input gives the value of one expression, Py_file_input
  // runs statements and gives None. When compiling or running fails the Ref is empty and the
  // exception is left pending for the caller.
  Ref code = Ref::steal(Py_CompileString(source, "<test>", mode));
  if (!code) return code;
  return Ref::steal(PyEval_EvalCode(code.get(), globals, globals));
}

// Each call gets a fresh namespace holding just the builtins, so no expression sees names left by
// another.
Ref eval(const char* expr) {
  Ref globals = Ref::steal(PyDict_New());
  PyDict_SetItemString(globals.get(), "__builtins__", PyEval_GetBuiltins());
  return run(expr, Py_eval_input, globals.get());
}

TEST(Signature, MessagesNameTheCallable) {
  Signature sig("Thing", "__new__", "(a, b, c=None, *, d)");
  // One buffer can serve all the binds below, because a bind that passes the positional count
  // check rewrites the slot of every parameter first.
  BoundArgs out;
  Ref args = eval("(1, 2, 3, 4)");
  EXPECT_EQ(bind_error(sig.bind_tuple(args.get(), nullptr, out.data())), "TypeError: Thing.__new__() takes from 2 to 3 positional arguments but 4 were given");

  // The keyword-only d is missing here as well, but missing positional arguments are reported
  // first and end the check.
  Ref one = eval("(1,)");
  EXPECT_EQ(bind_error(sig.bind_tuple(one.get(), nullptr, out.data())), "TypeError: Thing.__new__() missing 1 required positional argument: 'b'");

  Ref none = eval("()");
  EXPECT_EQ(bind_error(sig.bind_tuple(none.get(), nullptr, out.data())), "TypeError: Thing.__new__() missing 2 required positional arguments: 'a' and 'b'");

  // Two values satisfy a and b, so the check goes on to the keyword-only parameters and finds d.
  Ref two = eval("(1, 2)");
  EXPECT_EQ(bind_error(sig.bind_tuple(two.get(), nullptr, out.data())), "TypeError: Thing.__new__() missing 1 required keyword argument: 'd'");

  // Slots follow the declaration, not the order of the dict: c is slot 2 and d is slot 3 although
  // d is passed first.
  Ref kwargs = eval("{'d': 4, 'c': 3}");
  ASSERT_TRUE(sig.bind_tuple(two.get(), kwargs.get(), out.data()));
  EXPECT_EQ(PyLong_AsLong(out[2]), 3);
  EXPECT_EQ(PyLong_AsLong(out[3]), 4);
}

TEST(Signature, ThreeNamesUseOxfordComma) {
  EXPECT_EQ(join_quoted_names({"a", "b", "c"}), "'a', 'b', and 'c'");
  // With an empty owner the name is just "f()", with no leading dot.
  Signature sig("", "f", "(a, b, c)");
  BoundArgs out;
  Ref none = eval("()");
  EXPECT_EQ(bind_error(sig.bind_tuple(none.get(), nullptr, out.data())), "TypeError: f() missing 3 required positional arguments: 'a', 'b', and 'c'");
}

// The function that the table below calls from Python. The result shows what arrived for each
// argument: an absent b prints as "-", so joined('x') gives "x|-|0", and a negative c shows how a
// returned failure is raised.
Result<std::string> joined(std::string_view a, std::optional<std::string> b, long long c) {
  if (c < 0) return fail(value_error("negative"));
  return std::string(a) + "|" + b.value_or("-") + "|" + std::to_string(c);
}

// Evaluates `expr` with the function `joined` in scope: its value's str, or the error raised.
std::string call_joined(const char* expr) {
  // The function object made below keeps a pointer to this definition, so the definition has to
  // outlive the call.
  static PyMethodDef& def = function<"joined", &joined>(arg("a"), arg("b") = none, arg("c").defaults_to("0").keyword());
  Ref globals = Ref::steal(PyDict_New());
  PyDict_SetItemString(globals.get(), "__builtins__", PyEval_GetBuiltins());
  Ref fn = Ref::steal(PyCFunction_NewEx(&def, nullptr, nullptr));
  PyDict_SetItemString(globals.get(), "joined", fn.get());
  Ref out = run(expr, Py_eval_input, globals.get());
  // An empty result means that an exception is pending; taking it here also keeps it from leaking
  // into the next case.
  if (!out) return take_error();
  Ref text = Ref::steal(PyObject_Str(out.get()));
  return PyUnicode_AsUTF8AndSize(text.get(), nullptr);
}

TEST(TypedFunction, DeclarationGivesSignatureBindingAndConversions) {
  struct Case {
    const char* expr;
    const char* expected;
  };
  // The cases go from the generated signature through successful calls to failures of binding, of
  // conversion and of the function itself. In joined(b='y', a='x') the keywords land in slots 1
  // and 0, and c falls back to 0, which gives "x|y|0".
  const Case cases[] = {
      {"joined.__text_signature__", "(a, b=None, *, c=0)"},
      {"joined('x')", "x|-|0"},
      {"joined('x', None, c=7)", "x|-|7"},
      {"joined(b='y', a='x')", "x|y|0"},
      {"joined('x', 'y', 1)", "TypeError: joined() takes from 1 to 2 positional arguments but 3 were given"},
      {"joined(c=1)", "TypeError: joined() missing 1 required positional argument: 'a'"},
      {"joined(1)", "TypeError: argument 'a': 'int' object cannot be converted to 'PyString'"},
      {"joined('x', c='1')", "TypeError: argument 'c': 'str' object cannot be interpreted as an integer"},
      {"joined('x', c=-1)", "ValueError: negative"},
      // the first failing argument in declaration order is the one reported
      {"joined(1, 2, c='z')", "TypeError: argument 'a': 'int' object cannot be converted to 'PyString'"},
  };
  for (const Case& c : cases) EXPECT_EQ(call_joined(c.expr), c.expected) << c.expr;
}

// Each row pairs an expression with the C++ type it must not convert to and the exact error
// expected.
TEST(Convert, TableOfRefusals) {
  struct Case {
    const char* expr;
    std::function<Status(PyObject*)> extract;
    const char* error;
  };
  // The argument serves only to name the target type; its value is unused. The lambda returned
  // drops the converted value and keeps the status, so that extractors of different types fit in
  // one table.
  auto as = [](auto tag) {
    return [](PyObject* o) -> Status {
      KVT_TRY(Convert<decltype(tag)>::extract(o));
      return {};
    };
  };
  // The integer rows fail at different limits: 2**64 does not fit a 64-bit integer at all, while
  // 300 is an ordinary integer that exceeds the 255 a uint8_t can hold, hence the different
  // message. A str is refused as a list of strings even though Python treats it as a sequence.
  std::vector<Case> cases = {
      {"'x'", as(std::vector<std::string>{}), "TypeError: Can't extract `str` to `Vec`"},
      {"5", as(std::vector<std::string>{}), "TypeError: 'int' object cannot be converted to 'Sequence'"},
      {"[1]", as(std::vector<std::string>{}), "TypeError: 'int' object cannot be converted to 'PyString'"},
      {"1", as(bool{}), "TypeError: 'int' object cannot be converted to 'PyBool'"},
      {"2**64", as(std::int64_t{}), "OverflowError: Python int too large to convert to C long"},
      {"-1", as(std::uint64_t{}), "OverflowError: can't convert negative int to unsigned"},
      {"300", as(std::uint8_t{}), "OverflowError: out of range integral type conversion attempted"},
      {"'1'", as(std::int32_t{}), "TypeError: 'str' object cannot be interpreted as an integer"},
      {"'1.5'", as(double{}), "TypeError: must be real number, not str"},
  };
  for (const Case& c : cases) {
    Ref obj = eval(c.expr);
    // Makes sure that the expression itself evaluated, so that the failure checked next comes from
    // the conversion.
    ASSERT_TRUE(obj) << c.expr;
    Status s = c.extract(obj.get());
    ASSERT_FALSE(s) << c.expr;
    EXPECT_EQ(error_of(std::move(s.error())), c.error) << c.expr;
  }
}

TEST(Convert, AcceptsIndexProtocolAndSequences) {
  // obj owns the tuple, and PyTuple_GetItem lends its items, so obj must stay alive through the
  // checks below.
  Ref obj = eval("(True, 7, [1, 2], ('a', 'b'))");
  EXPECT_EQ(*Convert<bool>::extract(PyTuple_GetItem(obj.get(), 0)), true);
  EXPECT_EQ(*Convert<std::int64_t>::extract(PyTuple_GetItem(obj.get(), 1)), 7);
  EXPECT_EQ(Convert<std::vector<int>>::extract(PyTuple_GetItem(obj.get(), 2))->size(), 2u);
  EXPECT_EQ(Convert<std::vector<std::string>>::extract(PyTuple_GetItem(obj.get(), 3))->at(1), "b");
}

TEST(Errors, ArgumentPrefixOnlyForTypeErrors) {
  // The argument's name is put before the message of a TypeError; the ValueError on the next line
  // keeps its text untouched.
  EXPECT_EQ(error_of(argument_error("x", type_error("bad"))), "TypeError: argument 'x': bad");
  EXPECT_EQ(error_of(argument_error("x", value_error("bad"))), "ValueError: bad");
  EXPECT_EQ(error_of(exception_from_message("")), "Exception: ");
  // The cause is read back after the error has been raised and fetched again, which shows that it
  // is attached to the Python exception and not just to the C++ object.
  PythonError caused = runtime_error("outer").with_cause(value_error("inner"));
  std::move(caused).restore();
  PythonError fetched = PythonError::fetch();
  Ref value = std::move(fetched).into_value();
  // PyException_GetCause returns a new reference, so it is stolen into the Ref.
  Ref cause = Ref::steal(PyException_GetCause(value.get()));
  ASSERT_TRUE(cause);
  EXPECT_TRUE(PyObject_IsInstance(cause.get(), PyExc_ValueError));
}

// A component's own error, with the conversion beside it that the boundary finds by itself.
struct LookupError {
  std::string key;
};
// Decides how the component's error looks in Python: a missing key "a" becomes ValueError with the
// text "no entry `a`".
Failure to_failure(const LookupError& e) { return Failure::value_error("no entry `" + e.key + "`"); }

// Fails for every key, so the tests get a LookupError without any setup.
std::expected<int, LookupError> look_up(std::string key) { return std::unexpected(LookupError{std::move(key)}); }

Result<int> doubled(std::string key) {
  // On failure this returns from doubled at once, with the LookupError turned into the error type
  // of Result, so the multiplication below is not reached.
  KVT_TRY_ASSIGN(v, look_up(std::move(key)));
  return v * 2;
}

TEST(Errors, FailuresReachPythonThroughTry) {
  auto r = doubled("a");
  ASSERT_FALSE(r);
  EXPECT_EQ(error_of(std::move(r.error())), "ValueError: no entry `a`");
  using Kind = Failure::Kind;
  // Pairs the failure kinds with the Python classes they are raised as; the text "t" has to come
  // through unchanged.
  const std::pair<Kind, const char*> kinds[] = {
      {Kind::exception, "Exception: t"},       {Kind::value_error, "ValueError: t"},
      {Kind::type_error, "TypeError: t"},      {Kind::runtime_error, "RuntimeError: t"},
      {Kind::file_not_found_error, "FileNotFoundError: t"},
  };
  for (const auto& [kind, raised] : kinds) EXPECT_EQ(error_of(Failure{kind, "t"}), raised);
  // A TypeError from a failure still takes the argument's name, as one raised in Python does.
  EXPECT_EQ(error_of(argument_error("x", Failure::type_error("bad"))), "TypeError: argument 'x': bad");
}

TEST(Errors, DebugFormAndOsErrors) {
  EXPECT_EQ(import_error("no").debug(), "PyErr { type: <class 'ImportError'>, value: ImportError('no'), traceback: None }");
  // The error number selects the subclass of OSError: EPIPE gives BrokenPipeError and EACCES gives
  // PermissionError, while EIO has no subclass and stays a plain OSError. The numbers and texts
  // are those of Linux.
  EXPECT_EQ(error_of(os_error(EPIPE)), "BrokenPipeError: Broken pipe (os error 32)");
  EXPECT_EQ(error_of(os_error(EACCES)), "PermissionError: Permission denied (os error 13)");
  EXPECT_EQ(error_of(os_error(EIO)), "OSError: Input/output error (os error 5)");
}

// The exception `statements` raise, as a value.
PythonError raised_by(const char* statements) {
  Ref globals = Ref::steal(PyDict_New());
  PyDict_SetItemString(globals.get(), "__builtins__", PyEval_GetBuiltins());
  // The statements have to raise, because the fetch that follows needs a pending exception.
  EXPECT_FALSE(run(statements, Py_file_input, globals.get()));
  return PythonError::fetch();
}

TEST(Errors, RaisedAgainNamingTheFormerClass) {
  // Not const, because the loop moves each error out of its pair.
  std::pair<PythonError, const char*> cases[] = {
      {value_error("build did not succeed"), "Exception: ValueError: build did not succeed"},
      {exception_from_message("no permission"), "Exception: Exception: no permission"},
      {os_error(EACCES), "Exception: PermissionError: Permission denied (os error 13)"},
      // The qualified name, for a class defined inside another.
      {raised_by("class Outer:\n  class Inner(Exception): pass\nraise Outer.Inner('x')\n"), "Exception: Outer.Inner: x"},
      // A text that cannot be made is named as such, and leaves nothing pending.
      {raised_by("class Odd(Exception):\n  def __str__(self): raise RuntimeError('no text')\nraise Odd()\n"),
       "Exception: Odd: <exception str() failed>"},
  };
  for (auto& [error, raised] : cases) {
    // The outcome is a plain Exception whose text begins with the former class, so
    // value_error("build did not succeed") reads "Exception: ValueError: build did not succeed"
    // once take_error adds the new class in front.
    EXPECT_EQ(error_of(naming_class(std::move(error))), raised);
  }
  // Shown first, then raised as it was.
  PythonError shown = raised_by("raise KeyError('k')\n");
  EXPECT_EQ(shown.text_naming_class(), "KeyError: 'k'");
  // Making the text must leave no exception pending, and the error must still be raisable
  // afterwards as the KeyError it was.
  EXPECT_EQ(PyErr_Occurred(), nullptr);
  EXPECT_EQ(error_of(std::move(shown)), "KeyError: 'k'");
  // Over a result: a component's failure is raised as the class its kind names first.
  std::expected<int, LookupError> missing = look_up("a");
  // The LookupError passes through two steps: its failure kind gives the ValueError, and that
  // class name then moves into the text of the new Exception.
  auto renamed = naming_class(std::move(missing));
  ASSERT_FALSE(renamed);
  EXPECT_EQ(error_of(std::move(renamed.error())), "Exception: ValueError: no entry `a`");
}

TEST(Errors, DebugFormWithLeadAndKind) {
  Result<int> failed = fail(type_error("not a str"));
  // The calls work from the inside out: the TypeError becomes its debug text, the lead is put
  // before that text, and the whole is given the kind value_error.
  auto r = kvt::result::with_kind(Failure::Kind::value_error,
                                  kvt::result::with_lead("Invalid `name`: ", in_debug_form(std::move(failed))));
  ASSERT_FALSE(r);
  EXPECT_EQ(error_of(std::move(r.error())),
            "ValueError: Invalid `name`: PyErr { type: <class 'TypeError'>, value: TypeError('not a str'), traceback: None }");
  // The kind changes, the component's own text stays.
  auto kept = kvt::result::with_kind(Failure::Kind::value_error, look_up("b"));
  ASSERT_FALSE(kept);
  EXPECT_EQ(kept.error(), Failure::value_error("no entry `b`"));
  // A result that holds a value passes through unchanged, so 3 comes back whatever kind is named.
  EXPECT_EQ(kvt::result::with_kind(Failure::Kind::type_error, std::expected<int, LookupError>(3)).value(), 3);
}

TEST(Errors, PanicIsNotAnException) {
  // Deriving from BaseException but not from Exception means that an "except Exception" clause in
  // Python code does not catch a panic.
  EXPECT_EQ(PyObject_IsSubclass(panic_exception_type(), PyExc_BaseException), 1);
  EXPECT_EQ(PyObject_IsSubclass(panic_exception_type(), PyExc_Exception), 0);
  // guard turns a C++ exception into a pending Python one and returns the error value of the
  // callable's return type: -1 for an int here, a null pointer in the next test.
  int result = guard([]() -> int { throw std::runtime_error("boom"); });
  EXPECT_EQ(result, -1);
  EXPECT_EQ(take_error(), "PanicException: boom");
}

TEST(Errors, AllocationFailureIsMemoryError) {
  PyObject* result = guard([]() -> PyObject* { throw std::bad_alloc(); });
  EXPECT_EQ(result, nullptr);
  // This looks at the pending exception without taking it, so it has to be cleared by hand
  // afterwards.
  EXPECT_TRUE(PyErr_ExceptionMatches(PyExc_MemoryError));
  PyErr_Clear();
  // A length beyond what a vector can hold is a fault of ours, not a shortage of memory.
  EXPECT_EQ(guard([]() -> int { std::vector<char>().reserve(std::size_t(-1)); return 0; }), -1);
  EXPECT_EQ(take_error(), "PanicException: vector::reserve");
}

// A small tagged union to exercise the variant classes.
struct Shape {
  // The order matters: index 0, the integer, belongs to Shape_Size and index 1, the string, to
  // Shape_Name.
  std::variant<std::int64_t, std::string> value;
};

}  // namespace

// The members are only declared here, because their bodies need size_def and name_def, which are
// defined further down. The specialisation stands outside the unnamed namespace because it belongs
// to kvt::py.
template <>
struct kvt::py::Binding<Shape> {
  static ClassDef& def();
  static ClassDef& variant_def(const Shape& s);
};

namespace {

// Valid only for a Shape holding the integer, since std::get throws when another alternative is
// active; get_name has the same condition for the string. Each getter is therefore attached to the
// class of its own variant.
Result<Ref> get_size(const Shape& s) { return Convert<std::int64_t>::to_python(std::get<0>(s.value)); }
Result<Ref> get_name(const Shape& s) { return make_str(std::get<1>(s.value)); }
Result<Shape> make_size(std::int64_t size) { return Shape{size}; }

ClassDef& size_def();
ClassDef& size_def() {
  // Built on the first call and then kept for the life of the process. The object is never
  // deleted, so references and pointers to it stay valid even during exit.
  static ClassDef& d = *new ClassDef([] {
    ClassDef d = variant_def<Shape>("Shape_Size", {"_0"});
    d.text_signature = "(_0)";
    // Lets Python code write Shape.Size(4): make_size builds the value, and size_def names the
    // class that the new object gets.
    d.constructor = &typed_constructor<Shape, &make_size, &size_def>;
    add_tuple_variant_members<Shape, &get_size>(d);
    return d;
  }());
  return d;
}

// Sets no constructor, unlike size_def; the test obtains its Shape_Name object by wrapping a C++
// value.
ClassDef& name_def() {
  static ClassDef& d = *new ClassDef([] {
    ClassDef d = variant_def<Shape>("Shape_Name", {"_0"});
    add_tuple_variant_members<Shape, &get_name>(d);
    return d;
  }());
  return d;
}

}  // namespace

ClassDef& kvt::py::Binding<Shape>::def() {
  // The names given here become attributes of the base class, which is how the script reaches
  // Shape.Size and Shape.Name.
  static ClassDef& d = *new ClassDef(union_base_def<Shape>("Shape", {{"Size", &size_def}, {"Name", &name_def}}));
  return d;
}
ClassDef& kvt::py::Binding<Shape>::variant_def(const Shape& s) {
  // Picks the Python class for a value from its active alternative. Whatever is not index 0 counts
  // as a name, so a further alternative in Shape would need its own case here.
  return s.value.index() == 0 ? size_def() : name_def();
}

namespace {

TEST(Union, VariantClassesBehaveLikeTuples) {
  // The string makes index 1 active, so the object must come out as a Shape_Name, which the script
  // checks first.
  auto wrapped = wrap(Shape{std::string("circle")});
  ASSERT_TRUE(wrapped);
  Ref globals = Ref::steal(PyDict_New());
  PyDict_SetItemString(globals.get(), "__builtins__", PyEval_GetBuiltins());
  PyDict_SetItemString(globals.get(), "obj", wrapped->get());
  PyDict_SetItemString(globals.get(), "Shape", reinterpret_cast<PyObject*>(*type_of<Shape>()));
  // obj holds a single item, so index 1 is out of range. Index -1 is refused as a negative number
  // instead of counting from the end as in a real tuple, and 'a' fails as a named argument. The
  // script ends by checking that the base class cannot be instantiated but can be subclassed.
  const char* script =
      "assert type(obj).__name__ == 'Shape_Name', type(obj).__name__\n"
      "assert isinstance(obj, Shape), 'isinstance'\n"
      "assert Shape.Name is type(obj), (Shape.Name, type(obj), Shape.__dict__.keys())\n"
      "assert obj._0 == 'circle' and obj[0] == 'circle' and len(obj) == 1, 'item'\n"
      "assert type(obj).__match_args__ == ('_0',), 'match args'\n"
      "match Shape.Size(4):\n"
      "    case Shape.Size(n):\n"
      "        assert n == 4\n"
      "errors = []\n"
      "for idx in (1, -1, 'a'):\n"
      "    try:\n"
      "        obj[idx]\n"
      "    except Exception as e:\n"
      "        errors.append(f'{type(e).__name__}: {e}')\n"
      "assert errors == ['IndexError: tuple index out of range',\n"
      "                  \"OverflowError: can't convert negative int to unsigned\",\n"
      "                  \"TypeError: argument 'idx': 'str' object cannot be interpreted as an integer\"], errors\n"
      "try:\n"
      "    Shape()\n"
      "except TypeError as e:\n"
      "    assert str(e) == 'No constructor defined for Shape'\n"
      "class Sub(Shape):\n"
      "    pass\n";
  Ref result = run(script, Py_file_input, globals.get());
  // A failed assert in the script arrives here as an AssertionError whose text holds the label or
  // values given after the comma, such as 'item', and so tells which check failed.
  if (!result) FAIL() << take_error();
}

}  // namespace

namespace {

struct Plain {
  int value = 0;
};

}  // namespace

template <>
struct kvt::py::Binding<Plain> {
  static ClassDef& def() {
    static ClassDef& d = *new ClassDef([] {
      ClassDef d = class_def<Plain>("Plain");
      // The length is given because a string built from the bare literal would stop at the NUL: 6
      // characters, the NUL and 5 more make 12.
      d.doc = std::string("before\0after", 12);
      return d;
    }());
    return d;
  }
};

namespace {

// A doc holding a NUL byte is refused instead of being cut short: at registration with the
// initialisation error (the cause names the NUL), anywhere else with the panic.
TEST(Classes, DocWithNulByteIsRefused) {
  // Registration reports an ordinary exception with two levels: the outer one names the class, and
  // its cause, a ValueError, names the NUL byte.
  auto registered = type_for_registration(Binding<Plain>::def());
  ASSERT_FALSE(registered);
  Ref value = std::move(registered.error()).into_value();
  Ref text = Ref::steal(PyObject_Str(value.get()));
  EXPECT_STREQ(PyUnicode_AsUTF8AndSize(text.get(), nullptr), "An error occurred while initializing class Plain");
  Ref cause = Ref::steal(PyException_GetCause(value.get()));
  ASSERT_TRUE(cause);
  Ref cause_text = Ref::steal(PyObject_Str(cause.get()));
  EXPECT_STREQ(PyUnicode_AsUTF8AndSize(cause_text.get(), nullptr), "class doc cannot contain nul bytes");
  EXPECT_EQ(PyObject_IsInstance(cause.get(), PyExc_ValueError), 1);
  // Asking for the type again after the failed registration must fail too, this time with the
  // panic that ordinary use gives.
  auto used = type_of<Plain>();
  ASSERT_FALSE(used);
  EXPECT_EQ(error_of(std::move(used.error())), "PanicException: failed to create type object for Plain");
}

}  // namespace
