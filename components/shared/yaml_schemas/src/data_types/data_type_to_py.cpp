/*
 * Hands a data type to the generic record conversion, which yields a Python object or an error.
 */
#include "yaml_schemas/data_types/data_type_bridge.hpp"

#include "records/py_io.hpp"
#include "yaml_schemas/models/model_schemas.hpp"

namespace kvt::yaml_schemas {

py::Result<py::Ref> data_type_to_py(const DataType& type) { return records::to_py(type); }

}  // namespace kvt::yaml_schemas
