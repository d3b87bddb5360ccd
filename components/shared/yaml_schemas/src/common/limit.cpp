#include "yaml_schemas/common/py_limit.hpp"

#include "records/declared_binding.hpp"
#include "records/python_class.hpp"

namespace kvt::records {

using yaml_schemas::kNonzeroU64;
using yaml_schemas::Limit;

PyRead<Limit> PyCodec<Schema<Limit>>::from_py(PyObject* obj) {
  unsigned long long v = 0;
  if (PyLong_Check(obj)) {
    v = PyLong_AsUnsignedLongLong(obj);
  } else {
    py::Ref index = py::Ref::steal(PyNumber_Index(obj));
    if (!index) return fail(PyReadError::fetched());
    v = PyLong_AsUnsignedLongLong(index.get());
  }
  if (v == static_cast<unsigned long long>(-1) && PyErr_Occurred()) return fail(PyReadError::fetched());
  if (auto l = Limit::of(v)) return *l;
  return fail(PyReadError::from_yaml(yaml_schemas::zero_limit()));
}

}  // namespace kvt::records

namespace kvt::yaml_schemas {

py::Result<py::Ref> wrap_limit(Limit limit) { return py::wrap(limit); }

}  // namespace kvt::yaml_schemas

namespace kvt::records {

// Python only receives limits: no constructor, no properties.
template <>
struct PyClassOf<yaml_schemas::Limit> {
  static constexpr std::string_view name = "Limit";
  static constexpr auto params = none;
  static constexpr auto properties = none;
};

}  // namespace kvt::records

template struct kvt::py::Declared<kvt::yaml_schemas::Limit>;
