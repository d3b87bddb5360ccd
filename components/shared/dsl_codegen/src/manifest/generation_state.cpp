#include "dsl_codegen/manifest/generation_state.hpp"

namespace kvt::dsl_codegen {

std::string model_variable_name(std::string_view model_name) {
  std::string base;
  base.reserve(model_name.size() + 7);
  for (std::size_t i = 0; i < model_name.size();) {
    auto b = static_cast<unsigned char>(model_name[i]);
    bool ascii_alnum = (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9');
    base += ascii_alnum ? static_cast<char>(b) : '_';
    // A character outside ASCII is one character: skip its continuation bytes.
    i += b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
  }
  if (!base.empty() && base[0] >= '0' && base[0] <= '9') base.insert(base.begin(), '_');
  return base + "_model";
}

std::string lookup_model_variable(const GenerationState& state, std::string_view model_name) {
  auto it = state.model_variables.find(std::string(model_name));
  return it != state.model_variables.end() ? it->second : model_variable_name(model_name);
}

}  // namespace kvt::dsl_codegen
