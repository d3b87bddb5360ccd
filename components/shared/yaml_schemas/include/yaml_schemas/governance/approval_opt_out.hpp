#pragma once
// The manifest writer's last step: an output or port whose approval names the opt-out service code
// is written with a null approval, which reads back as no approval at all.
#include "json/value.hpp"

namespace kvt::yaml_schemas {

// Turns into null the `approval` of `output` and of every port in `output.ports` whose `service`
// is exactly the opt-out code; everything else is left as it is.
void null_opted_out_approvals(json::Value& manifest);

}  // namespace kvt::yaml_schemas
