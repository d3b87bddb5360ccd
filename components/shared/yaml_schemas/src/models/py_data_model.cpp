#include "result/try.hpp"
#include "yaml_schemas/models/py_data_model.hpp"

#include <cmath>

#include "yaml_schemas/models/py_model.hpp"
#include "records/py_read.hpp"
#include "records/python_class.hpp"

namespace kvt::yaml_schemas {

namespace {

// Deeper nesting than any real metadata; a container that holds itself ends here instead of
// exhausting the stack.
constexpr int kMaxJsonDepth = nesting::kOutputMetadataValue;

py::Result<json::Value> to_json_value(PyObject* obj, int depth);

py::Result<json::Object> mapping_to_object(PyObject* obj, int depth) {
  if (depth > kMaxJsonDepth) return py::fail(py::exception_from_message("recursion limit exceeded"));
  auto view = records::MappingView::open(obj);
  if (!view) return py::fail(std::move(view.error()).into_python());
  json::Object out;
  out.reserve(static_cast<size_t>(view->size()));
  PyObject *key, *value;
  while (view->next(key, value)) {
    auto k = records::py_text(key);
    if (!k) return py::fail(std::move(k.error()).into_python());
    KVT_TRY_ASSIGN(v, to_json_value(value, depth + 1));
    out.insert_or_assign(std::string(*k), std::move(v));
  }
  return out;
}

py::Result<json::Value> items_to_array(PyObject* obj, int depth) {
  if (depth > kMaxJsonDepth) return py::fail(py::exception_from_message("recursion limit exceeded"));
  py::Ref it = py::Ref::steal(PyObject_GetIter(obj));
  if (!it) return py::fail_fetched();
  json::Array out;
  while (py::Ref item = py::Ref::steal(PyIter_Next(it.get()))) {
    KVT_TRY_ASSIGN(v, to_json_value(item.get(), depth + 1));
    out.push_back(std::move(v));
  }
  if (PyErr_Occurred()) return py::fail_fetched();
  return json::Value(std::move(out));
}

// Python kinds in this order: None, bool, int, list/tuple, dict, str, bytes, bytearray, float,
// set/frozenset, other sequences, other mappings.
py::Result<json::Value> to_json_value(PyObject* obj, int depth) {
  if (obj == Py_None) return json::Value();
  if (PyBool_Check(obj)) return json::Value(obj == Py_True);
  if (PyLong_Check(obj)) {
    int overflow = 0;
    long long v = PyLong_AsLongLongAndOverflow(obj, &overflow);
    if (v == -1 && PyErr_Occurred()) return py::fail_fetched();
    if (overflow == 0) return json::Value(static_cast<std::int64_t>(v));
    if (overflow > 0) {
      unsigned long long u = PyLong_AsUnsignedLongLong(obj);
      if (!(u == static_cast<unsigned long long>(-1) && PyErr_Occurred())) return json::Value(static_cast<std::uint64_t>(u));
      PyErr_Clear();
    }
    return py::fail(py::exception_from_message("JSON number out of range"));
  }
  if (PyList_Check(obj) || PyTuple_Check(obj)) return items_to_array(obj, depth);
  if (PyDict_Check(obj)) {
    KVT_TRY_ASSIGN(o, mapping_to_object(obj, depth));
    return json::Value(std::move(o));
  }
  if (PyUnicode_Check(obj)) {
    auto t = records::py_text(obj);
    if (!t) return py::fail(std::move(t.error()).into_python());
    return json::Value(*t);
  }
  if (PyBytes_Check(obj)) return py::fail(py::exception_from_message("invalid type: byte array, expected any valid JSON value"));
  if (PyByteArray_Check(obj)) return py::fail(records::PyReadError::wrong_type(obj, "PyBytes").into_python());
  if (PyFloat_Check(obj)) {
    double d = PyFloat_AsDouble(obj);
    if (d == -1.0 && PyErr_Occurred()) return py::fail_fetched();
    if (!std::isfinite(d)) return json::Value();
    return json::Value(d);
  }
  if (PyAnySet_Check(obj) || records::is_sequence(obj)) return items_to_array(obj, depth);
  if (records::is_mapping(obj)) {
    KVT_TRY_ASSIGN(o, mapping_to_object(obj, depth));
    return json::Value(std::move(o));
  }
  return py::fail(records::PyReadError::unsupported_type(obj).into_python());
}

// Metadata failures carry no argument prefix.
struct MetadataObject {
  static py::Result<json::Object> extract(PyObject* obj) { return mapping_to_object(obj, 0); }
};

}  // namespace

py::Result<json::Object> py_mapping_to_json_object(PyObject* obj) { return mapping_to_object(obj, 0); }

py::Result<std::vector<DataModel>> extract_data_model_list(PyObject* obj) { return py::extract<std::vector<DataModel>>(obj); }
py::Result<py::Ref> data_model_into_py(DataModel value) { return py::wrap(std::move(value)); }
py::Result<DataModelReference> extract_data_model_reference(PyObject* obj) { return py::extract<DataModelReference>(obj); }
py::Result<py::Ref> data_model_reference_into_py(DataModelReference value) { return py::wrap(std::move(value)); }

}  // namespace kvt::yaml_schemas

namespace kvt::records {

using yaml_schemas::DataModel;

template <>
struct PyClassOf<DataModel> {
  static constexpr std::string_view name = "DataModel";
  static constexpr std::string_view doc =
      "Output model with optional intra-model dependency expression.\n"
      "\n"
      "The `when` field allows specifying dependencies on other models within the same\n"
      "data product using expressions like `completed(\"model_a\")` or\n"
      "`and(completed(\"model_a\"), completed(\"model_b\"))`.";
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

namespace kvt::py {

ClassDef& Binding<yaml_schemas::DataModel>::def() { return records::PyClass<yaml_schemas::DataModel>::def(); }

}  // namespace kvt::py
