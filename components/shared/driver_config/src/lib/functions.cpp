#include "driver_config/lib/functions.hpp"

#include "driver_config/adls.hpp"
#include "driver_config/api/api.hpp"
#include "driver_config/bigquery.hpp"
#include "driver_config/databricks/databricks.hpp"
#include "driver_config/databricks/input_output.hpp"
#include "driver_config/dremio.hpp"
#include "driver_config/kafka.hpp"
#include "driver_config/s3.hpp"
#include "driver_config/snowflake.hpp"
#include "driver_config/sql_stores.hpp"
#include "driver_config/vector_stores.hpp"
#include "kvt_core/model/py_context_data.hpp"
#include "python_binding/function.hpp"
#include "records/py_sink.hpp"

namespace kvt::driver_config {

namespace {

// Configuration failures raise the built-in BaseException itself, so that a handler for Exception
// does not take them for an ordinary error.
py::PythonError reading_error(const json::Error& error) {
  return py::PythonError(PyExc_BaseException, "Error deserializing context: " + error.display());
}

// The common path of every function: a copy of the context's data is read into the family's
// configuration (the family's own steps included), which is written straight into a new dict.
// The records hold only values that have a JSON form, so writing fails only when the interpreter
// refuses an object, and then with its own error.
template <class Config, json::Result<Config> (*Read)(json::Value)>
py::Result<py::Ref> from_context(kvt_core::ContextData context) {
  auto config = Read(std::move(context.data));
  if (!config) return std::unexpected(reading_error(config.error()));
  records::PySink sink;
  (void)json::Codec<Config>::write(sink, *config);
  return sink.finish();
}

template <py::FixedString Name, class Config, json::Result<Config> (*Read)(json::Value) = &read_record<Config>>
PyMethodDef& def() {
  return py::function<Name, &from_context<Config, Read>>(py::arg("context"));
}

}  // namespace

py::Status register_driver_config_functions(PyObject* module) {
  PyMethodDef* defs[] = {
      &def<"azure_data_lake_storage_from_context", AbsConfigBase>(),
      &def<"azure_vector_search_storage_from_context", AzureVectorSearchBase, &azure_vector_search_config>(),
      &def<"bigquery_from_context", GcpBigQueryBase>(),
      &def<"dremio_from_context", DremioBase>(),
      &def<"api_from_context", ApiBase, &api_config>(),
      &def<"databricks_from_context", DatabricksConfigMap, &databricks_config>(),
      &def<"databricks_output_from_context", DatabricksOutputConfig, &databricks_output_config>(),
      &def<"databricks_input_from_context", DatabricksRead, &databricks_input_config>(),
      &def<"kafka_read_from_context", KafkaReadBase>(),
      &def<"kafka_write_from_context", KafkaWriteBase>(),
      &def<"pinecone_output_from_context", PineconeBase>(),
      &def<"redshift_from_context", RedshiftBase>(),
      &def<"pgvector_from_context", PgVectorBase>(),
      &def<"s3input_from_context", S3InputBase>(),
      &def<"s3output_from_context", S3OutputBase>(),
      &def<"snowflake_from_context", SnowflakeConfig, &snowflake_config>(),
  };
  py::FirstError first;
  for (PyMethodDef* d : defs) first(py::register_function(module, *d));
  return std::move(first).result();
}

}  // namespace kvt::driver_config
