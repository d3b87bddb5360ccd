#pragma once
// The opaque context of one service or driver: the configuration the platform hands to a driver,
// the text naming its kind, and the models the driver works on.
#include <optional>
#include <string>
#include <vector>

#include "json/json.hpp"
#include "kvt_core/secrets/secret_value/secret_json/sorted_map.hpp"
#include "kvt_driver_wire_types/json.hpp"
#include "kvt_driver_wire_types/model.hpp"

namespace kvt::kvt_core {

struct ModelContext {
  wire::Model model;
  // Carried with the model and copied with it; nothing here reads it.
  std::optional<std::string> encryption;
};

struct ContextData {
  std::string type_hint;
  json::Value data;  // consumers expect an object; stored as read
  std::vector<ModelContext> models;
  // Not part of the JSON form: filled only for the context of an input, from the input's own
  // attributes, when it is handed to Python.
  SortedJsonMap attributes;
};

}  // namespace kvt::kvt_core

template <>
struct kvt::records::RecordOf<kvt::kvt_core::ModelContext> {
  using T = kvt::kvt_core::ModelContext;
  static constexpr std::string_view name = "ModelContext";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{
      field<&T::model>("model").required(),
      field<&T::encryption>("encryption").optional(),
  };
};

template <>
struct kvt::records::RecordOf<kvt::kvt_core::ContextData> {
  using T = kvt::kvt_core::ContextData;
  static constexpr std::string_view name = "ContextData";
  // `attributes` in the JSON is skipped like any other unknown key: the map is never read.
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{
      field<&T::type_hint>("type_hint").required(),
      field<&T::data>("data").required(),
      field<&T::models>("models").required(),
  };
};
