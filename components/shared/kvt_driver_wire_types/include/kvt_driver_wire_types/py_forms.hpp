#pragma once
// The Python form of wire data types and fields: plain texts, ints and dicts that user code can
// read, build and hand back. A separate grammar from the JSON form: plain names match exactly,
// only the dashed "value-type"/"key-type" keys exist, a fixed-size list lives under "list", and
// units are objects of kvt.core.modeling.DurationUnit.
#include <vector>

#include "kvt_driver_wire_types/model.hpp"
#include "python_binding/convert.hpp"

namespace kvt::kvt_driver_wire_types {

namespace py = kvt::py;

py::Result<py::Ref> wire_data_type_into_py(const DataType& type);
py::Result<py::Ref> wire_field_into_py_dict(const Field& field);

py::Result<DataType> wire_data_type_from_py(PyObject* obj);
// A field dict, or any object shaped like a modeling Field (read through its attributes).
py::Result<Field> wire_field_from_py(PyObject* obj);
// A sequence (not a str) of fields.
py::Result<std::vector<Field>> extract_wire_fields(PyObject* obj);

py::Result<DurationUnit> duration_unit_from_py(PyObject* obj);
// Calls kvt.core.modeling.DurationUnit with the unit's text.
py::Result<py::Ref> duration_unit_into_py(DurationUnit unit);

// Field metadata from a dict (a subclass included) of str to str; the binding layer's TypeError
// otherwise.
py::Result<Metadata> metadata_from_py(PyObject* obj);
py::Result<py::Ref> metadata_into_py(const Metadata& metadata);

}  // namespace kvt::kvt_driver_wire_types

// Metadata as a property or argument value: a dict of str to str, ordered by key on the way out.
template <>
struct kvt::py::Convert<kvt::wire::Metadata> {
  static Result<kvt::wire::Metadata> extract(PyObject* obj) { return kvt::wire::metadata_from_py(obj); }
  static Result<Ref> to_python(const kvt::wire::Metadata& value) { return kvt::wire::metadata_into_py(value); }
};
