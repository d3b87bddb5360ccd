/*
 * Converts the Python metadata of an output model into JSON and describes the DataModel class to
 * the binding layer. The conversion is a walk guided by a list of rules tried in order: a rule
 * returns false to pass an object on, or fills the result with a value or a failure and ends the
 * search. Container rules call the walk again for their contents, one level deeper. The
 * constructor's metadata parameter and the public mapping function share this walk.
 */
#include "yaml_schemas/models/py_data_model.hpp"
#include "yaml_schemas/models/py_model_schemas.hpp"

#include "result/try.hpp"

#include <cmath>

#include "yaml_schemas/models/py_model.hpp"
#include "json/python.hpp"
#include "records/py_read.hpp"
#include "records/py_walk.hpp"
#include "records/declared_binding.hpp"
#include "records/python_class.hpp"

namespace kvt::yaml_schemas {

namespace {

// Integers within 64 bits, signed or unsigned; larger ones: "JSON number out of range".
struct MetadataIntRule {
  template <class W>
  static bool take(PyObject* obj, int, std::optional<typename W::Result>& taken) {
    // A Python bool is also an int and would pass this test, so the rule for bools must stay ahead
    // of this one.
    if (!PyLong_Check(obj)) return false;
    int overflow = 0;
    long long v = PyLong_AsLongLongAndOverflow(obj, &overflow);
    // The return value -1 is ambiguous, being both a valid integer and the error signal, so the
    // pending exception decides.
    if (v == -1 && PyErr_Occurred()) return W::failed(taken, [] { return py::PythonError::fetch(); });
    if (overflow == 0) return py::walk::took<W>(taken, json::Value(static_cast<std::int64_t>(v)));
    // Positive values get a second try as unsigned: 9223372036854775808, one above the signed
    // maximum, fits, while 18446744073709551616 does not. Negative overflow skips this, as no
    // unsigned type could hold it.
    if (overflow > 0) {
      unsigned long long u = PyLong_AsUnsignedLongLong(obj);
      if (!(u == static_cast<unsigned long long>(-1) && PyErr_Occurred()))
        return py::walk::took<W>(taken, json::Value(static_cast<std::uint64_t>(u)));
      // The failed conversion left an OverflowError pending. It is cleared so that only the
      // message below is reported.
      PyErr_Clear();
    }
    return W::failed(taken, [] { return py::exception_from_message("JSON number out of range"); });
  }
};

// No JSON value holds bytes.
struct MetadataBytesRule {
  template <class W>
  static bool take(PyObject* obj, int, std::optional<typename W::Result>& taken) {
    // Bytes are sequences too, so they must be stopped before the general sequence rule could walk
    // them as a list of small integers.
    if (PyBytes_Check(obj))
      return W::failed(taken, [] { return py::exception_from_message("invalid type: byte array, expected any valid JSON value"); });
    // A bytearray is refused with a type error naming the object, not with the message used for
    // bytes.
    if (PyByteArray_Check(obj))
      return W::failed(taken, [&] { return records::PyReadError::wrong_type(obj, "PyBytes").into_python(); });
    return false;
  }
};

// The infinities and not-a-number, which no JSON number holds, become null.
struct MetadataFloatRule {
  template <class W>
  static bool take(PyObject* obj, int, std::optional<typename W::Result>& taken) {
    if (!PyFloat_Check(obj)) return false;
    double d = PyFloat_AsDouble(obj);
    if (d == -1.0 && PyErr_Occurred()) return W::failed(taken, [] { return py::PythonError::fetch(); });
    if (!std::isfinite(d)) return py::walk::took<W>(taken, json::Value());
    return py::walk::took<W>(taken, json::Value(d));
  }
};

// Items in iteration order, walked as they come.
template <class Test>
struct MetadataItemsRule {
  template <class W>
  [[gnu::noinline]] static bool take(PyObject* obj, int depth, std::optional<typename W::Result>& taken) {
    if (!Test::matches(obj)) return false;
    // Checked before the iterator is made, so a list that contains itself stops at the limit and
    // is not entered again.
    if (W::container_too_deep(depth)) return W::failed(taken, [&] { return W::too_deep(obj); });
    py::Ref it = py::Ref::steal(PyObject_GetIter(obj));
    if (!it) return W::failed(taken, [] { return py::PythonError::fetch(); });
    json::Array out;
    while (py::Ref item = py::Ref::steal(PyIter_Next(it.get()))) {
      // The call goes back through the full rule list, so items may be of any supported kind. The
      // first one that fails ends the walk and discards the items gathered so far.
      auto v = W::value(item.get(), depth + 1);
      if (!v) return W::failed(taken, [&] { return std::move(v.error()); });
      out.push_back(std::move(*v));
    }
    // PyIter_Next returns null both at the end and on an exception, so this check keeps an
    // iterator that raised from passing as a shorter list.
    if (PyErr_Occurred()) return W::failed(taken, [] { return py::PythonError::fetch(); });
    return py::walk::took<W>(taken, std::move(out));
  }
};

template <class Test>
using MetadataMappingRule = records::py_walk::MappingViewRule<Test, records::py_walk::TextKeys>;

// Python kinds in this order: None, bool, int, list/tuple, dict, str, bytes, bytearray, float,
// set/frozenset, other sequences, other mappings. Deeper nesting than any real metadata is
// refused; a container that holds itself ends there instead of exhausting the stack.
struct MetadataPolicy {
  using Target = json::PyTarget;
  using Error = py::PythonError;
  using Rules = py::walk::Rules<py::walk::NoneRule, py::walk::BoolRule, MetadataIntRule,
                                MetadataItemsRule<records::py_walk::ListOrTuple>, MetadataMappingRule<records::py_walk::Dict>,
                                records::py_walk::TextRule, MetadataBytesRule, MetadataFloatRule,
                                MetadataItemsRule<records::py_walk::SetOrSequence>,
                                MetadataMappingRule<records::py_walk::Mapping>>;
  using Level = py::walk::Unbounded;
  // The outermost object has depth 0, and a container exactly at the limit is still accepted; only
  // one beyond it is refused.
  static bool container_too_deep(int depth) { return depth > nesting::kOutputMetadataValue; }
  static Error too_deep(PyObject*) { return py::exception_from_message("recursion limit exceeded"); }
  static Error unsupported(PyObject* obj) { return records::PyReadError::unsupported_type(obj).into_python(); }
};

using MetadataWalk = py::walk::Walk<MetadataPolicy>;

// Enters at the mapping rule instead of the full list, so the outcome is an object and never
// another JSON kind. Nested values do go through every rule.
py::Result<json::Object> mapping_to_object(PyObject* obj, int depth) {
  return MetadataMappingRule<records::py_walk::Mapping>::entries<MetadataWalk>(obj, depth);
}

// Metadata failures carry no argument prefix.
struct MetadataObject {
  static constexpr std::string_view catalogue_type = "any";
  static py::Result<json::Object> extract(PyObject* obj) { return mapping_to_object(obj, 0); }
};

}  // namespace

py::Result<json::Object> py_mapping_to_json_object(PyObject* obj) { return mapping_to_object(obj, 0); }


}  // namespace kvt::yaml_schemas

namespace kvt::records {

using yaml_schemas::DataModel;

template <>
struct PyClassOf<DataModel> {
  static constexpr std::string_view name = "DataModel";
  // This table declares no properties of its own; the parameters below describe construction only.
  static constexpr auto properties = none;
  static constexpr bool signature_declared = true;
  static constexpr std::string_view doc =
      "Output model with optional intra-model dependency expression.\n"
      "\n"
      "The `when` field allows specifying dependencies on other models within the same\n"
      "data product using expressions like `completed(\"model_a\")` or\n"
      "`and(completed(\"model_a\"), completed(\"model_b\"))`.";
  // Only url must be given. Metadata uses MetadataObject in place of the member's usual
  // conversion, which brings in the rules above, and its errors are raised without the parameter's
  // name in front.
  static constexpr auto params = std::tuple{
      param<&DataModel::url>("url"),
      param<&DataModel::visibility>("visibility").default_none(),
      param<&DataModel::when>("when").default_none(),
      param<&DataModel::metadata, yaml_schemas::MetadataObject>("metadata")
          .default_none()
          .none_is_default()
          .unprefixed_errors(),
  };
};

}  // namespace kvt::records

namespace kvt::python_binding {

// Has to follow the PyClassOf specialisation above, which supplies the description it is generated
// from.
template struct Declared<yaml_schemas::DataModel>;

}  // namespace kvt::python_binding
