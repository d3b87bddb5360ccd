// The dict form of a data type: a primitive type is its name; a complex type is {key: body} with
// the body's entries in written order (a timestamp writes "unit" before "timezone", and always
// writes "timezone", None when absent).
#include "python_binding/convert.hpp"
#include "yaml_schemas/data_type_bridge.hpp"
#include "yaml_schemas/model_writers.hpp"

namespace kvt::yaml_schemas {

namespace {

using py::Ref;
using py::Result;

Result<Ref> new_dict() {
  Ref d = Ref::steal(PyDict_New());
  if (!d) return py::fail_fetched();
  return d;
}

py::Status set_item(PyObject* dict, std::string_view key, Result<Ref> value) {
  if (!value) return py::fail(std::move(value.error()));
  Ref k = Ref::steal(PyUnicode_FromStringAndSize(key.data(), static_cast<Py_ssize_t>(key.size())));
  if (!k) return py::fail_fetched();
  if (PyDict_SetItem(dict, k.get(), value->get()) < 0) return py::fail_fetched();
  return {};
}

Result<Ref> u64_to_py(std::uint64_t v) { return py::Convert<std::uint64_t>::to_python(v); }
Result<Ref> unit_to_py(DurationUnit unit) { return py::make_str(name_of(unit)); }

Result<Ref> fields_to_py(const std::vector<Field>& fields) {
  Ref list = Ref::steal(PyList_New(static_cast<Py_ssize_t>(fields.size())));
  if (!list) return py::fail_fetched();
  for (std::size_t i = 0; i < fields.size(); ++i) {
    auto item = field_to_py_dict(fields[i]);
    if (!item) return py::fail(std::move(item.error()));
    PyList_SetItem(list.get(), static_cast<Py_ssize_t>(i), item->release());
  }
  return list;
}

// Fills `body` with the variant's entries in written order.
py::Status write_body(PyObject* body, const ComplexType& type) {
  return std::visit(
      [&](const auto& x) -> py::Status {
        using T = std::decay_t<decltype(x)>;
        using CT = ComplexType;
        if constexpr (std::is_same_v<T, CT::FixedBinary>) {
          return set_item(body, "length", u64_to_py(x.length));
        } else if constexpr (std::is_same_v<T, CT::Timestamp>) {
          if (auto s = set_item(body, "unit", unit_to_py(x.unit)); !s) return s;
          return set_item(body, "timezone", x.timezone ? py::make_str(*x.timezone) : Ref::borrow(Py_None));
        } else if constexpr (std::is_same_v<T, CT::Duration> || std::is_same_v<T, CT::Time32> ||
                             std::is_same_v<T, CT::Time64>) {
          return set_item(body, "unit", unit_to_py(x.unit));
        } else if constexpr (std::is_same_v<T, CT::Struct>) {
          return set_item(body, "fields", fields_to_py(x.fields));
        } else if constexpr (std::is_same_v<T, CT::Decimal128>) {
          if (auto s = set_item(body, "precision", u64_to_py(x.precision)); !s) return s;
          return set_item(body, "scale", u64_to_py(x.scale));
        } else if constexpr (std::is_same_v<T, CT::Map>) {
          if (auto s = set_item(body, "key-type", field_to_py_dict(*x.key_type)); !s) return s;
          return set_item(body, "value-type", field_to_py_dict(*x.value_type));
        } else if constexpr (std::is_same_v<T, CT::Dictionary>) {
          if (auto s = set_item(body, "key-type", data_type_to_py(*x.key_type)); !s) return s;
          return set_item(body, "value-type", data_type_to_py(*x.value_type));
        } else if constexpr (std::is_same_v<T, CT::VectorEmbeddings>) {
          return set_item(body, "dimensions", u64_to_py(x.dimensions));
        } else {
          return set_item(body, "value-type", field_to_py_dict(*x.value_type));
        }
      },
      type.value);
}

}  // namespace

py::Result<py::Ref> data_type_to_py(const DataType& type) {
  if (const auto* p = type.primitive()) return py::make_str(name_of(*p));
  const ComplexType& complex = *type.complex();
  auto body = new_dict();
  if (!body) return body;
  if (auto s = write_body(body->get(), complex); !s) return py::fail(std::move(s.error()));
  auto outer = new_dict();
  if (!outer) return outer;
  if (auto s = set_item(outer->get(), key_of(complex), std::move(body)); !s) return py::fail(std::move(s.error()));
  return outer;
}

}  // namespace kvt::yaml_schemas
