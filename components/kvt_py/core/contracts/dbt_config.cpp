#include "contracts/dbt_config.hpp"
#include "python_binding/function.hpp"

#include "files/whole_file.hpp"
#include "records/io.hpp"
#include "records/python_class.hpp"
#include "result/try.hpp"

namespace kvt::core::contracts {

py::PythonError DbtFileError::into_python() && {
  if (kind == Kind::Unreadable) return py::PythonError(PyExc_FileNotFoundError, std::move(message));
  return py::exception_from_message(std::move(message));
}

std::expected<DbtConfig, DbtFileError> load_dbt_config(const std::string& path) {
  auto text = files::read_utf8_file(path);
  if (!text)
    return std::unexpected(DbtFileError{DbtFileError::Kind::Unreadable, "Config file: " + path + " does not exist: " + files::failure_text(text.error())});
  auto config = records::read_yaml<DbtConfig>(*text);
  if (!config)
    return std::unexpected(DbtFileError{DbtFileError::Kind::Invalid,
                                        "Error parsing YAML config file '" + path + "': " + config.error().text()});
  return std::move(*config);
}

}  // namespace kvt::core::contracts

namespace kvt::py {

using core::contracts::DbtConfig;

namespace {

Result<Ref> from_file(const std::string& path) {
  KVT_TRY_ASSIGN(config, core::contracts::load_dbt_config(path));
  return wrap<DbtConfig>(std::move(config));
}

}  // namespace

ClassDef& Binding<DbtConfig>::def() {
  static ClassDef& def = *new ClassDef([] {
    ClassDef d = class_def<DbtConfig>("DbtConfig");
    d.doc = "DBT bootstrap config loaded from a YAML file.";
    d.properties = {
        member_property<&DbtConfig::dbt_model_base_dir>("dbt_model_base_dir"),
        member_property<&DbtConfig::dbt_model_dir_prefixes>("dbt_model_dir_prefixes"),
        member_property<&DbtConfig::kvt_domain_prefix>("kvt_domain_prefix"),
        member_property<&DbtConfig::kvt_domain>("kvt_domain"),
        member_property<&DbtConfig::infra_profile_name>("infra_profile_name"),
        member_property<&DbtConfig::kvt_service_name>("kvt_service_name"),
        member_property<&DbtConfig::kvt_service_alias>("kvt_service_alias"),
        member_property<&DbtConfig::repo_prefix>("repo_prefix"),
        member_property<&DbtConfig::target_schema>("target_schema"),
        member_property<&DbtConfig::compute_provider>("compute_provider"),
        member_property<&DbtConfig::users_policy>("users_policy"),
        member_property<&DbtConfig::dp_dbt_mapping_strategy>("dp_dbt_mapping_strategy"),
        member_property<&DbtConfig::environment>("environment"),
        member_property<&DbtConfig::select_models>("select_models"),
        member_property<&DbtConfig::write_result_metadata>("write_result_metadata"),
        member_property<&DbtConfig::spot_instance_affinity>("spot_instance_affinity"),
        member_property<&DbtConfig::dp_dbt_mapping_path>("dp_dbt_mapping_path"),
    };
    d.methods = {typed_static_method<DbtConfig, "from_file", &from_file>(
        d, "Load a DBT bootstrap config file from the given path.", arg("path"))};
    return d;
  }());
  return def;
}

}  // namespace kvt::py
