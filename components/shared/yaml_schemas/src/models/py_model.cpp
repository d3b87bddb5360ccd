#include "yaml_schemas/models/py_model.hpp"

#include "yaml_schemas/models/py_field.hpp"
#include "records/python_class.hpp"
#include "records/python_enum.hpp"
#include "records/python_methods.hpp"
#include "yaml_schemas/models/model_schemas.hpp"
#include "yaml_schemas/relationships/py_relationship_types.hpp"
#include "yaml_schemas/models/py_sampling.hpp"

namespace kvt::yaml_schemas {

py::Result<std::optional<Models>> extract_optional_models(PyObject* obj) {
  auto v = py::extract<std::optional<Models>>(obj);
  if (!v) return py::fail(py::argument_error("models", std::move(v.error())));
  return v;
}

}  // namespace kvt::yaml_schemas

namespace kvt::python_binding {

using yaml_schemas::Attribute;
using yaml_schemas::DataModelReference;
using yaml_schemas::DataModelVisibility;
using yaml_schemas::Model;
using yaml_schemas::ModelMetadata;
using yaml_schemas::ModelRelationshipType;
using yaml_schemas::Models;

}  // namespace kvt::python_binding

namespace kvt::records {

using yaml_schemas::DataModelReference;
using yaml_schemas::Model;
using yaml_schemas::ModelMetadata;
using yaml_schemas::Models;

template <>
struct PyClassOf<DataModelReference> {
  static constexpr std::string_view name = "DataModelReference";
  static constexpr std::string_view doc = "Name of the data model";
  static constexpr auto params = std::tuple{param<&DataModelReference::name>("url")};
  static constexpr auto properties = std::tuple{property<&DataModelReference::name>("name")};
  static py::Result<DataModelReference> validate(DataModelReference ref) {
    return yaml_schemas::check_model_name(std::move(ref.name));
  }
};

template <>
struct PyClassOf<ModelMetadata> {
  static constexpr std::string_view name = "ModelMetadata";
  static constexpr auto params = std::tuple{
      param<&ModelMetadata::document_collection>("document_collection"),
      param<&ModelMetadata::deprecated>("deprecated"),
  };
  static constexpr auto properties = std::tuple{
      property<&ModelMetadata::document_collection>("document_collection"),
      property<&ModelMetadata::deprecated>("deprecated"),
  };
};

template <>
struct PyClassOf<Model> {
  static constexpr std::string_view name = "Model";
  static constexpr std::string_view doc = "A single Korvanta model";
  static constexpr auto params = std::tuple{
      param<&Model::attributes>("attributes"),
      param<&Model::name>("name"),
      param<&Model::description>("description"),
      param<&Model::sampling>("sampling"),
      param<&Model::metadata>("metadata"),
      // None gives no relationships here; the property setter refuses it.
      param<&Model::relates_to>("relates_to").none_is_default(),
  };
  static constexpr auto properties = std::tuple{
      property<&Model::attributes>("attributes").documented("Attributes (columns/fields) that exist within this data model."),
      property<&Model::description>("description"),
      property<&Model::name>("name"),
      property<&Model::sampling>("sampling"),
      property<&Model::metadata>("metadata"),
      property<&Model::relates_to>("relates_to"),
  };
  static std::vector<PyMethodDef> methods(py::ClassDef& d) {
    return {from_dict_method<Model>(d)};
  }
};

template <>
struct PyClassOf<Models> {
  static constexpr std::string_view name = "Models";
  static constexpr auto properties = none;
  static constexpr std::string_view doc = "Korvanta runtime Models";
  static constexpr auto params = std::tuple{param<&Models::api_version>("api_version"), param<&Models::models>("models")};
  static std::vector<PyMethodDef> methods(py::ClassDef& d) {
    return {to_dict_method<Models>(d), to_yaml_method<Models>(d)};
  }
};

}  // namespace kvt::records

namespace kvt::python_binding {

ClassDef& Binding<DataModelReference>::def() { return records::PyClass<DataModelReference>::def(); }
ClassDef& Binding<ModelMetadata>::def() { return records::PyClass<ModelMetadata>::def(); }
ClassDef& Binding<Model>::def() { return records::PyClass<Model>::def(); }
ClassDef& Binding<Models>::def() { return records::PyClass<Models>::def(); }

}  // namespace kvt::python_binding

template <>
struct kvt::records::PyEnumOf<kvt::yaml_schemas::DataModelVisibility> {
  static constexpr py::EnumCompare compare = py::EnumCompare::identity;
};

kvt::py::ClassDef& kvt::py::Binding<kvt::yaml_schemas::DataModelVisibility>::def() {
  return records::PyEnum<yaml_schemas::DataModelVisibility>::def();
}
