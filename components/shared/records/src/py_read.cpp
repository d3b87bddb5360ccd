/*
 * Reads Python objects through the C API for the record readers and turns them into buffered
 * content. Openers check an object's kind and give views of its items, entries, text or variant
 * name, and content_from_py walks a whole object by trying an ordered list of rules on each value.
 * Failures travel as PyReadError values and become Python exceptions only in into_python. Nested
 * levels draw on one depth counter per thread, and the abstract classes used for kind checks are
 * cached for the process.
 */
#include "records/py_read.hpp"

#include "result/try.hpp"

#include "records/py_walk.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>

namespace kvt::records {

PyReadError PyReadError::message(std::string text) { return PyReadError(Kind::Message, std::move(text)); }
// Only the text is carried over, so the failure later goes through exception_from_message like any
// other Message.
PyReadError PyReadError::from_yaml(const yaml::Error& error) { return message(error.text()); }
PyReadError PyReadError::unsupported_type(PyObject* obj) {
  return PyReadError(Kind::UnsupportedType, "unsupported type " + py::type_name(obj));
}
PyReadError PyReadError::wrong_type(PyObject* obj, std::string_view wanted) {
  return PyReadError(Kind::WrongType, "unexpected type: '" + py::type_name(obj) + "' object cannot be converted to '" +
                                          std::string(wanted) + "'");
}
PyReadError PyReadError::non_text_key() { return PyReadError(Kind::NonTextKey, "dict keys must have type str"); }
PyReadError PyReadError::not_str_or_mapping() {
  return PyReadError(Kind::NotStrOrMapping, "expected either a str or dict for enum");
}
PyReadError PyReadError::sequence_length(std::size_t expected, std::size_t found) {
  return PyReadError(Kind::SequenceLength,
                     "expected sequence of length " + std::to_string(expected) + ", got " + std::to_string(found));
}
PyReadError PyReadError::enum_mapping_size() {
  return PyReadError(Kind::EnumMappingSize, "expected tagged enum dict to have exactly 1 key");
}
PyReadError PyReadError::char_length() { return PyReadError(Kind::CharLength, "expected a str of length 1 for char"); }
// The exception is kept whole and text_ stays empty, so into_python can hand back the same
// exception instead of a new one made from its text.
PyReadError PyReadError::python(py::PythonError error) {
  PyReadError e(Kind::PythonException, {});
  e.python_ = std::make_unique<py::PythonError>(std::move(error));
  return e;
}
// Call this directly after a C API call has reported failure, while its exception is still
// pending.
PyReadError PyReadError::fetched() { return python(py::PythonError::fetch()); }

std::string PyReadError::text() const {
  if (kind_ == Kind::PythonException && python_) return python_->text();
  return text_;
}

// Moves the text or the held exception out, so the error is spent afterwards. Wrong kinds of
// object become a type error, while objects of the right kind but the wrong size or length become
// a value error.
py::PythonError PyReadError::into_python() && {
  switch (kind_) {
    case Kind::Message: return py::exception_from_message(std::move(text_));
    case Kind::UnsupportedType:
    case Kind::WrongType:
    case Kind::NonTextKey:
    case Kind::NotStrOrMapping: return py::type_error(std::move(text_));
    case Kind::SequenceLength:
    case Kind::EnumMappingSize:
    case Kind::CharLength: return py::value_error(std::move(text_));
    case Kind::PythonException: return std::move(*python_);
  }
  return py::exception_from_message(std::move(text_));
}

// Nesting ---------------------------------------------------------------------------------------

namespace {
// Shared by every PyDepth on the thread, so a record reader and a content walk started inside it
// add to the same count.
thread_local int py_depth = 0;
}  // namespace

PyDepth::PyDepth() : Guard(py_depth, kPyNestingLimit) {}
PyReadError PyDepth::error() { return PyReadError::message("recursion limit exceeded"); }

// Abstract classes ------------------------------------------------------------------------------

namespace {

// collections.abc.Mapping and Sequence, looked up once per process and kept.
PyObject* abc_class(const char* name) {
  // Returns a new reference, or null with a Python exception pending. The class has its own
  // reference, so the module can be released first.
  PyObject* module = PyImport_ImportModule("collections.abc");
  if (module == nullptr) return nullptr;
  PyObject* cls = PyObject_GetAttrString(module, name);
  Py_DECREF(module);
  return cls;
}

// A failed lookup or check counts as "not an instance": the exception is reported as unraisable,
// which also clears it, so callers go on with nothing pending. After a failed lookup the cache
// stays null and the next call tries again.
bool is_instance_of_abc(PyObject* obj, const char* name, PyObject*& cache) {
  if (cache == nullptr) {
    cache = abc_class(name);
    if (cache == nullptr) {
      PyErr_WriteUnraisable(obj);
      return false;
    }
  }
  int r = PyObject_IsInstance(obj, cache);
  if (r < 0) {
    PyErr_WriteUnraisable(obj);
    return false;
  }
  return r == 1;
}

PyObject* mapping_abc = nullptr;
PyObject* sequence_abc = nullptr;

}  // namespace

bool is_mapping(PyObject* obj) {
  // The dict check answers the common case without the abstract class. Other objects must derive
  // from Mapping or be registered with it; merely having keys() is not enough.
  return PyDict_Check(obj) || is_instance_of_abc(obj, "Mapping", mapping_abc);
}

bool is_sequence(PyObject* obj) {
  // str, bytes and bytearray are also Sequences in Python, so a caller that treats them
  // differently must test for them before asking this.
  return PyList_Check(obj) || PyTuple_Check(obj) || is_instance_of_abc(obj, "Sequence", sequence_abc);
}

PyRead<PyItems> PyItems::open(PyObject* obj) {
  PyItems items;
  if (is_sequence(obj)) {
    items.size_ = PySequence_Size(obj);
    if (items.size_ < 0) return fail(PyReadError::fetched());
    items.sequence_ = obj;
    return items;
  }
  // Sets are not Sequences and cannot be indexed, so they are read through an iterator. Dicts and
  // generators match neither test and are refused.
  if (PyAnySet_Check(obj)) {
    items.iterator_ = py::Ref::steal(PyObject_GetIter(obj));
    if (!items.iterator_) return fail(PyReadError::fetched());
    return items;
  }
  return fail(PyReadError::wrong_type(obj, "Sequence"));
}


// MappingView -----------------------------------------------------------------------------------

PyRead<MappingView> MappingView::open(PyObject* obj) {
  if (!is_mapping(obj)) return fail(PyReadError::wrong_type(obj, "Mapping"));
  MappingView view;
  view.keys_ = py::Ref::steal(PyMapping_Keys(obj));
  if (!view.keys_) return fail(PyReadError::fetched());
  view.values_ = py::Ref::steal(PyMapping_Values(obj));
  if (!view.values_) return fail(PyReadError::fetched());
  view.size_ = PyMapping_Size(obj);
  if (view.size_ < 0) return fail(PyReadError::fetched());
  // The key and value lists bound every access, whatever size the mapping reports.
  Py_ssize_t nk = PySequence_Size(view.keys_.get());
  Py_ssize_t nv = PySequence_Size(view.values_.get());
  if (nk < 0 || nv < 0) return fail(PyReadError::fetched());
  // For example, a mapping that reports size 3 but gives 3 keys and 2 values is read as 2 entries.
  view.size_ = std::min(view.size_, std::min(nk, nv));
  return view;
}

// The reference is borrowed from the view's list, so it must not be released and lasts no longer
// than that list holds it.
PyObject* MappingView::key(Py_ssize_t i) const { return PyList_GetItem(keys_.get(), i); }
PyObject* MappingView::value(Py_ssize_t i) const { return PyList_GetItem(values_.get(), i); }

PyRead<std::string_view> py_text(PyObject* obj) {
  if (!PyUnicode_Check(obj)) return fail(PyReadError::wrong_type(obj, "PyString"));
  Py_ssize_t n = 0;
  // The UTF-8 bytes belong to the str object, so the returned view is valid only while obj lives.
  // A str with a lone surrogate has no UTF-8 form and fails here.
  const char* p = PyUnicode_AsUTF8AndSize(obj, &n);
  if (p == nullptr) return fail(PyReadError::fetched());
  return std::string_view(p, static_cast<std::size_t>(n));
}

PyRead<std::string_view> py_key(PyObject* obj) {
  if (!PyUnicode_Check(obj)) return fail(PyReadError::non_text_key());
  return py_text(obj);
}

// A str gives the name alone and sets no value; a mapping must have exactly one entry, so
// {"Cluster": x} gives the name Cluster and the value x. The name points into the text of out.key,
// which must be kept as long as the name is used.
PyRead<PyVariantName> py_variant_name(PyObject* obj) {
  PyVariantName out;
  out.key = py::Ref::borrow(obj);
  if (!PyUnicode_Check(obj)) {
    if (!is_mapping(obj)) return fail(PyReadError::not_str_or_mapping());
    KVT_TRY_ASSIGN(view, MappingView::open(obj));
    if (view.size() != 1) return fail(PyReadError::enum_mapping_size());
    // The view and its key list end with this block, so the key needs a reference of its own to be
    // used below.
    out.key = py::Ref::borrow(view.key(0));
    if (!PyUnicode_Check(out.key.get())) return fail(PyReadError::non_text_key());
    // The value comes from the mapping's own lookup, not from the view's value list; if that
    // lookup raises, its exception is passed on.
    out.value = py::Ref::steal(PyObject_GetItem(obj, out.key.get()));
    if (!out.value) return fail(PyReadError::fetched());
  }
  KVT_TRY_ASSIGN(text, py_text(out.key.get()));
  out.name = text;
  return out;
}

// Content from Python ---------------------------------------------------------------------------

namespace {

// The smallest width of 8, 16, 32 and 64 bits that holds the number.
std::uint8_t unsigned_bits(std::uint64_t v) {
  // For example, 255 gives 8, 256 gives 16 and 65536 gives 32.
  return v <= 0xFF ? 8 : v <= 0xFFFF ? 16 : v <= 0xFFFFFFFF ? 32 : 64;
}
// Expects a negative number, since only lower bounds are tested: -128 gives 8, -129 gives 16 and
// -32769 gives 32.
std::uint8_t signed_bits(std::int64_t v) {
  return v >= INT8_MIN ? 8 : v >= INT16_MIN ? 16 : v >= INT32_MIN ? 32 : 64;
}

// An int as an unsigned integer when it is not negative, else a signed one, each of the smallest
// width that holds it. Out of line: its refusal's texts would otherwise sit in every level's frame.
[[gnu::noinline]] PyRead<yaml::Content> int_content(PyObject* obj) {
  int overflow = 0;
  long long v = PyLong_AsLongLongAndOverflow(obj, &overflow);
  // -1 is also a valid value, and is returned on overflow without an exception, so only a pending
  // exception marks a failure.
  if (v == -1 && PyErr_Occurred()) return fail(PyReadError::fetched());
  if (overflow == 0) {
    if (v >= 0) return yaml::Content::unsigned_integer(static_cast<std::uint64_t>(v), unsigned_bits(static_cast<std::uint64_t>(v)));
    return yaml::Content::signed_integer(v, signed_bits(v));
  }
  if (overflow > 0) {
    // Numbers from 2^63 to 2^64-1 still fit here. The largest equals the call's error value, so
    // the pending exception has to be checked too.
    unsigned long long u = PyLong_AsUnsignedLongLong(obj);
    if (!(u == static_cast<unsigned long long>(-1) && PyErr_Occurred())) return yaml::Content::u64(u);
    // The overflow exception is dropped because the refusal below replaces it with a message
    // showing the digits.
    PyErr_Clear();
  }
  // Making the digits can itself fail, for example when the int exceeds the interpreter's limit on
  // digits; that exception is then returned instead.
  py::Ref text = py::Ref::steal(PyObject_Str(obj));
  if (!text) return fail(PyReadError::fetched());
  KVT_TRY_ASSIGN(digits, py_text(text.get()));
  std::string found = "integer `" + std::string(digits) + (overflow > 0 ? "` as u128" : "` as i128");
  return fail(PyReadError::message(decode::invalid_type(decode::Found::other(found), "any value")));
}

// Builds buffered content: sequences and mappings as written, keys being content too.
struct ContentTarget {
  using Value = yaml::Content;
  using Seq = yaml::Content;
  using Map = yaml::Content;
  using Key = yaml::Content;
  static Value null() { return yaml::Content::unit(); }
  static Value boolean(bool b) { return yaml::Content::boolean(b); }
  static Value text(std::string_view s) { return yaml::Content::string(std::string(s)); }
  static Seq seq(std::size_t) { return yaml::Content::seq(); }
  static void push(Seq& seq, Value&& v) { seq.push(std::move(v)); }
  static Map map(std::size_t) { return yaml::Content::map(); }
  static void put(Map& map, Key&& key, Value&& v) { map.push_entry(std::move(key), std::move(v)); }
};

// A rule returns false, leaving taken untouched, when the object is not of its kind. Python's bool
// is a subclass of int and would pass this check, so BoolRule has to stand earlier in the list.
struct ContentIntRule {
  template <class W>
  static bool take(PyObject* obj, int, std::optional<typename W::Result>& taken) {
    if (!PyLong_Check(obj)) return false;
    return py::walk::took<W>(taken, int_content(obj));
  }
};

// Has to come before the general Sequence rule, which would otherwise turn b"ab" into the list 97,
// 98.
struct ContentBytesRule {
  template <class W>
  static bool take(PyObject* obj, int, std::optional<typename W::Result>& taken) {
    if (!PyBytes_Check(obj) && !PyByteArray_Check(obj)) return false;
    char* data = PyBytes_Check(obj) ? PyBytes_AsString(obj) : PyByteArray_AsString(obj);
    Py_ssize_t n = PyBytes_Check(obj) ? PyBytes_Size(obj) : PyByteArray_Size(obj);
    if (data == nullptr || n < 0) return W::failed(taken, [] { return PyReadError::fetched(); });
    // Copies by explicit length, so zero bytes inside are kept and later changes to a bytearray do
    // not reach the content.
    return py::walk::took<W>(taken, yaml::Content::bytes(std::string(data, static_cast<std::size_t>(n))));
  }
};

struct ContentFloatRule {
  template <class W>
  static bool take(PyObject* obj, int, std::optional<typename W::Result>& taken) {
    if (!PyFloat_Check(obj)) return false;
    return py::walk::took<W>(taken, yaml::Content::f64(PyFloat_AsDouble(obj)));
  }
};

// Items of a sequence (by position) or a set, walked as they come.
template <class Test>
struct ContentItemsRule {
  template <class W>
  [[gnu::noinline]] static bool take(PyObject* obj, int depth, std::optional<typename W::Result>& taken) {
    if (!Test::matches(obj)) return false;
    yaml::Content out = yaml::Content::seq();
    auto s = for_each_py_item(obj, [&](PyObject* item) -> PyStatus {
      // Items are one level below their container: in [1, [2]] walked from depth 0, the 1 is at
      // depth 1 and the 2 at depth 2.
      KVT_TRY_ASSIGN(c, W::value(item, depth + 1));
      out.push(std::move(c));
      return {};
    });
    if (!s) return W::failed(taken, [&] { return std::move(s.error()); });
    return py::walk::took<W>(taken, std::move(out));
  }
};

// Kinds in this order: None, bool, int, list or tuple, dict, str, bytes or bytearray, float, set
// or frozenset, other Sequence, other Mapping. The levels are counted with those of the record
// reader that asked, so that a value holding itself ends at the same budget.
struct ContentPolicy {
  using Target = ContentTarget;
  using Error = PyReadError;
  using Rules = py::walk::Rules<py::walk::NoneRule, py::walk::BoolRule, ContentIntRule, ContentItemsRule<py_walk::ListOrTuple>,
                                py_walk::MappingViewRule<py_walk::Dict, py_walk::WalkedKeys>, py_walk::TextRule,
                                ContentBytesRule, ContentFloatRule, ContentItemsRule<py_walk::AnySet>,
                                ContentItemsRule<py_walk::Sequence>,
                                py_walk::MappingViewRule<py_walk::Mapping, py_walk::WalkedKeys>>;
  // The walk's own depth is ignored because it restarts at 0 with each content_from_py call; the
  // thread's counter also includes the levels already open around that call.
  struct Level : PyDepth {
    explicit Level(int) {}
  };
  static Error unsupported(PyObject* obj) { return PyReadError::unsupported_type(obj); }
  static Error too_deep(PyObject*) { return PyDepth::error(); }
};

}  // namespace

PyRead<yaml::Content> content_from_py(PyObject* obj) { return py::walk::Walk<ContentPolicy>::value(obj, 0); }

}  // namespace kvt::records
