#pragma once
// What the Python-form readers and writers of data types and fields share: a data type reads
// fields and a field reads its data type, with the nesting depth carried along.
#include <vector>

#include "kvt_driver_wire_types/model.hpp"
#include "python_binding/interned.hpp"

namespace kvt::kvt_driver_wire_types::detail {

namespace py = kvt::py;

py::Result<DataType> data_type_from_py(PyObject* obj, size_t depth);
py::Result<Field> field_from_py(PyObject* obj, size_t depth);
py::Result<std::vector<Field>> fields_from_py(PyObject* obj, size_t depth);

// mapping[key] by the mapping's own item lookup; empty when the lookup fails for any reason (the
// caller reports the key as missing or invalid in its own words).
py::Ref item_or_empty(PyObject* mapping, py::Interned& key);

py::Result<py::Ref> new_dict();
// dict[key] = value, or the failure to make the value or to store it.
py::Status set_item(PyObject* dict, py::Interned& key, py::Result<py::Ref> value);

}  // namespace kvt::kvt_driver_wire_types::detail
