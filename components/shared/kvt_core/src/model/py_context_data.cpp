// ContextData as a Python class: built from Python for local runs, handed out by the contexts.
#include "kvt_core/model/py_context_data.hpp"

#include "kvt_core/secrets/secret_value/secret_json/json_py.hpp"
#include "kvt_driver_wire_types/py_model.hpp"
#include "records/declared_binding.hpp"
#include "records/python_class.hpp"
#include "result/try.hpp"

namespace kvt::kvt_core {

using py::fail;
using py::Ref;
using py::Result;

namespace {

// The data's kind and the models' sequence are checked with the type hint; their contents are
// read after.
Result<ContextData> make(std::string type_hint, std::optional<py::Dict> data, std::vector<Ref> models) {
  ContextData value;
  value.type_hint = std::move(type_hint);
  // Absent data becomes an empty object, because the data getter refuses every other kind of
  // value.
  if (!data) {
    value.data = json::Object();
  } else {
    KVT_TRY_ASSIGN(object, py_dict_to_json_map(data->get()));
    value.data = std::move(object);
  }
  value.models.reserve(models.size());
  // The given order is kept, and the first model that fails to convert ends the construction with
  // its error.
  for (const Ref& item : models) {
    KVT_TRY_ASSIGN(model, wire::core_model_from_py(item.get()));
    // Models coming from Python carry no encryption text.
    value.models.push_back(ModelContext{std::move(model), std::nullopt});
  }
  return value;
}

// Builds a new dict on each access, so changing it in Python leaves the record as it was. A record
// read from JSON may hold data that is not an object; reading the property then raises TypeError.
Result<Ref> get_data(const ContextData& v) { return json_to_py_dict(v.data); }
Result<Ref> get_attributes(const ContextData& v) { return json_map_to_py(v.attributes); }

// The member pointer picks the wire model out of each entry, so the encryption text does not reach
// Python this way.
Result<Ref> get_models(const ContextData& v) { return wire::core_models_by_name(v.models, &ModelContext::model); }

}  // namespace

}  // namespace kvt::kvt_core

namespace kvt::records {

using kvt_core::ContextData;

// Ties the Python class to the functions above. The constructor has no argument for attributes, so
// an instance built in Python has an empty dict there; type_hint is read straight from the field,
// while the other properties are computed on access.
template <>
struct PyClassOf<ContextData> {
  static constexpr std::string_view name = "ContextData";
  static constexpr std::string_view doc = "Exposes the opaque context data for a service or driver to Python";
  static constexpr auto constructor_args = std::tuple{py::arg("type_hint"), py::arg("data"), py::arg("models")};
  // The parameters of make stand in the same order as constructor_args, so a change to one needs
  // the same change in the other.
  static constexpr auto construct = &kvt_core::make;
  static constexpr auto properties = std::tuple{
      property<&ContextData::type_hint>("type_hint").read_only(),
      computed<&kvt_core::get_data>("data"),
      computed<&kvt_core::get_models>("models"),
      computed<&kvt_core::get_attributes>("attributes")
          .documented("Input config attributes (infra-profile public attributes + source-aligned\n"
                      "`.config({...})` passthrough keys). Empty for non-input contexts."),
  };
};

}  // namespace kvt::records

namespace kvt::python_binding {

// The header declares this instantiation extern, so every user of the binding links against the
// definition produced here.
template struct Declared<kvt_core::ContextData>;

}  // namespace kvt::python_binding
