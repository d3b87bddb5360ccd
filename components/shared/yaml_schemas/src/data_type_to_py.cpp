/*
 * Builds the Python form of a data type by running the shared writer into a PyDictSink.
 */
#include "yaml_schemas/data_type_bridge.hpp"
#include "yaml_schemas/data_type_writing.hpp"
#include "yaml_schemas/py_dict_sink.hpp"

namespace kvt::yaml_schemas {

py::Result<py::Ref> data_type_to_py(const DataType& type) {
  PyDictSink sink;
  writing::write_data_type(sink, type);
  return std::move(sink).finish();
}

}  // namespace kvt::yaml_schemas
