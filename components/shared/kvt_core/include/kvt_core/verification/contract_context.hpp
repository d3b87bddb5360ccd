#pragma once
// The context of a contract check (expectations and promises): the compute driver, the service
// whose models are verified, the run's inputs, trigger and transform states, the secrets of the
// services involved and the wire models. The runtime delivers it as two texts: the context
// document and an array of wire models.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json/json.hpp"
#include "kvt_core/data_product/run_contexts.hpp"
#include "kvt_core/data_product/trigger.hpp"
#include "kvt_core/model/context_data.hpp"
#include "kvt_core/secrets/secret_value/secret_json/sorted_map.hpp"
#include "kvt_driver_wire_types/model.hpp"

namespace kvt::kvt_core {

// The secrets of one service.
struct SecretsHandler {
  std::string service;
  SortedJsonMap values;
};

struct VerificationRecord {
  ContextData service;
  std::vector<std::string> models_to_verify;  // in the given order, duplicates kept
  std::optional<json::Object> metadata;       // carried, never shown
  std::optional<TriggerContext> triggered_by;
  std::vector<InputSourceReadContext> inputs;
  StateByModel prior_transform_state;  // committed by earlier runs
  StateByModel transform_state;        // the live bags of the current run
};

struct ContractContextRecord {
  ComputeDriverContext compute_context;
  VerificationRecord verification_context;
  std::vector<SecretsHandler> secrets;  // in the given order; a service may repeat
  std::vector<wire::Model> models;      // in the given order; a name may repeat
};

// Reads `models_json` completely first, then `json`. Within `json`, `compute_context` and
// `secrets` are read where they stand; the keys of the verification record are kept and read once
// the object has ended, so their errors (and "missing field `compute_context`", which wins over
// them) are placed after the closing brace.
json::Result<ContractContextRecord> contract_context_from_json(std::string_view json, std::string_view models_json,
                                                               json::Utf8 utf8 = json::Utf8::validate);

}  // namespace kvt::kvt_core

template <>
struct kvt::records::RecordOf<kvt::kvt_core::SecretsHandler> {
  using T = kvt::kvt_core::SecretsHandler;
  static constexpr std::string_view name = "SecretsHandler";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{
      field<&T::service>("service").required(),
      field<&T::values>("values").required(),
  };
};

template <>
struct kvt::records::RecordOf<kvt::kvt_core::VerificationRecord> {
  using T = kvt::kvt_core::VerificationRecord;
  static constexpr std::string_view name = "VerificationContext";
  // Read from the members of the enclosing document, which holds keys of its own.
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{
      field<&T::service>("service").required(),
      field<&T::models_to_verify>("models_to_verify").required(),
      field<&T::metadata>("metadata").optional(),
      field<&T::triggered_by>("triggered_by").optional(),
      field<&T::inputs>("inputs").defaulted(),
      field<&T::prior_transform_state>("prior_transform_state").defaulted(),
      field<&T::transform_state>("transform_state").defaulted(),
  };
};
