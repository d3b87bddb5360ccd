#pragma once
// The contexts of a transform run and of a provisioning run, as the platform runtime hands them to
// the user's code in JSON.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json/json.hpp"
#include "kvt_core/data_product/full_name.hpp"
#include "kvt_core/data_product/run_contexts.hpp"
#include "kvt_core/data_product/trigger.hpp"
#include "kvt_core/secrets/secret_value/secret_json/sorted_map.hpp"

namespace kvt::kvt_core {

// How the platform is reached. The token is a secret: nothing shows it.
struct ConnectionSettings {
  std::string url;
  std::optional<std::string> token;
};

struct ExecutionContext {
  std::string data_product;  // the full name; the JSON reader takes any text
  std::optional<ConnectionSettings> connection_settings;
  std::vector<InputSourceReadContext> inputs;
  std::vector<OutputPortWriteContext> output_ports;
  std::optional<TriggerContext> triggered_by;
  std::optional<ComputeDriverContext> compute_driver;
  StateByModel prior_transform_state;
  SortedJsonMap prior_provision_state;
  SortedJsonMap params;
};

struct ProvisionContext {
  DataProductFullName data_product;  // checked whichever way the context was built
  std::optional<ConnectionSettings> connection_settings;
  std::vector<OutputPortWriteContext> output_ports;
  std::optional<ComputeDriverContext> compute_driver;
  SortedJsonMap prior_provision_state;
};

// The whole text is one context, with whitespace around it at most.
json::Result<ExecutionContext> execution_context_from_json(std::string_view text, json::Utf8 utf8 = json::Utf8::validate);
json::Result<ProvisionContext> provision_context_from_json(std::string_view text, json::Utf8 utf8 = json::Utf8::validate);

}  // namespace kvt::kvt_core

template <>
struct kvt::records::RecordOf<kvt::kvt_core::ConnectionSettings> {
  using T = kvt::kvt_core::ConnectionSettings;
  static constexpr std::string_view name = "ConnectionSettings";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{
      field<&T::url>("url").required(),
      field<&T::token>("token").optional(),
  };
};

template <>
struct kvt::records::RecordOf<kvt::kvt_core::ExecutionContext> {
  using T = kvt::kvt_core::ExecutionContext;
  static constexpr std::string_view name = "ExecutionContext";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{
      field<&T::data_product>("data_product").required(),
      field<&T::connection_settings>("connection_settings").optional(),
      field<&T::inputs>("inputs").required(),
      field<&T::output_ports>("output_ports").required(),
      field<&T::triggered_by>("triggered_by").optional(),
      field<&T::compute_driver>("compute_driver").optional(),
      field<&T::prior_transform_state>("prior_transform_state").defaulted(),
      field<&T::prior_provision_state>("prior_provision_state").defaulted(),
      field<&T::params>("params").defaulted(),
  };
};

template <>
struct kvt::records::RecordOf<kvt::kvt_core::ProvisionContext> {
  using T = kvt::kvt_core::ProvisionContext;
  static constexpr std::string_view name = "ProvisionContext";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{
      field<&T::data_product>("data_product").required(),
      field<&T::connection_settings>("connection_settings").optional(),
      field<&T::output_ports>("output_ports").required(),
      field<&T::compute_driver>("compute_driver").optional(),
      field<&T::prior_provision_state>("prior_provision_state").defaulted(),
  };
};
