#pragma once
// The check behind verify_model: the columns a model really has against the columns the run's
// execution context declares for it.
#include <cstdint>
#include <optional>
#include <string_view>

#include "json/value.hpp"
#include "kvt_core/data_product/execution_context.hpp"
#include "kvt_driver_wire_types/model.hpp"

namespace kvt::kvt_core {

enum class VerifyOutcome : std::uint8_t { Pass = 0, Warning = 1, Failed = 2 };

struct VerifyReport {
  VerifyOutcome outcome = VerifyOutcome::Pass;
  // For a failed check: "error", "expected_field_names", "actual_field_names", in this order.
  std::optional<json::Object> details;
};

// The declaration of the model named `name`: the inputs' model contexts first, then the output
// ports', each in order; empty when no context declares it.
const wire::Model* find_declared_model(const ExecutionContext& context, std::string_view name);

// Equal field-name sets pass; otherwise the check fails with both whole sets in its details.
VerifyReport compare_field_names(const wire::Model& declared, const wire::Model& actual);

}  // namespace kvt::kvt_core
