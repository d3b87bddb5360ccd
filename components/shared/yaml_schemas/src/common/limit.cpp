#include "yaml_schemas/common/limit.hpp"

#include "records/declared_binding.hpp"
#include "records/python_class.hpp"

namespace kvt::records {

using yaml_schemas::kNonzeroU64;
using yaml_schemas::Limit;

namespace {

yaml::Error zero() {
  return yaml::Error::message(decode::invalid_value(decode::Found::unsigned_integer(0), kNonzeroU64));
}

}  // namespace

yaml::Result<Limit> Schema<Limit>::read(yaml::Cursor& c) {
  return c.scalar(kNonzeroU64, [](const yaml::Resolved& r, const yaml::Event&) -> yaml::Result<Limit> {
    if (r.kind != yaml::Resolved::Kind::U64) return yaml::fail(yaml::Cursor::invalid_type(r, kNonzeroU64));
    if (auto l = Limit::of(r.u)) return *l;
    return yaml::fail(zero());
  });
}

yaml::Result<Limit> Schema<Limit>::read_buffered(const yaml::Content& c) {
  if (c.kind() == yaml::Content::Kind::U64) {
    if (auto l = Limit::of(c.u64())) return *l;
    return yaml::fail(zero());
  }
  return content_invalid_type(c, kNonzeroU64);
}

PyRead<Limit> Schema<Limit>::from_py(PyObject* obj) {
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
  return fail(PyReadError::from_yaml(zero()));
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
