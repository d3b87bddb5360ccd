/*
 * Both readers hand the text and the caller's UTF-8 setting to the generic JSON reader, which
 * picks the rules by target type.
 */
#include "kvt_core/data_product/execution_context.hpp"

namespace kvt::kvt_core {

json::Result<ExecutionContext> execution_context_from_json(std::string_view text, json::Utf8 utf8) {
  return json::from_text<ExecutionContext>(text, utf8);
}

json::Result<ProvisionContext> provision_context_from_json(std::string_view text, json::Utf8 utf8) {
  return json::from_text<ProvisionContext>(text, utf8);
}

}  // namespace kvt::kvt_core
