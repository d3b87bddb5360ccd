#include "dsl_codegen/manifest/generation_state.hpp"

#include <array>
#include <cstdio>
#include <unordered_map>

#include "dsl_codegen/ast/code_points.hpp"

namespace kvt::dsl_codegen {

namespace {

// Every name a generated module may import from the DSL and schema modules. (Data-type names and
// the validation tools never end in "_model", the suffix of every model variable.)
constexpr std::array<std::string_view, 21> kImportable = {
    "data_product",     "semantic_model",  "owner",           "data_product_access", "script",
    "remote",           "simple_sensor",   "data_product_input", "source_aligned_input", "DataTrigger",
    "ScheduleTrigger",  "data_product_output", "storage",     "data_product_rpc_output", "rpc_server",
    "rpc_function",     "custom",          "quality",         "Field",               "SamplingMethod",
    "DurationUnit"};

}  // namespace

void warn_on_stderr(std::string_view line) {
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

std::string quoted_for_warning(std::string_view text) {
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size();) {
    std::size_t start = i;
    char32_t cp = ast::decode_code_point(text, i);
    switch (cp) {
      case '"': out += "\\\""; continue;
      case '\\': out += "\\\\"; continue;
      case '\n': out += "\\n"; continue;
      case '\r': out += "\\r"; continue;
      case '\t': out += "\\t"; continue;
      case 0: out += "\\0"; continue;
      default: break;
    }
    if (ast::is_unprintable(cp)) {
      char buf[16];
      std::snprintf(buf, sizeof buf, "\\u{%x}", static_cast<unsigned>(cp));
      out += buf;
    } else {
      out.append(text.substr(start, i - start));
    }
  }
  out += '"';
  return out;
}

GenerationState::GenerationState() {
  spec_imports.push("data_product");
  for (std::string_view name : kImportable) variables_in_use.emplace(name);
}

void assign_model_variables(GenerationState& state) {
  // The first counter each base may still find free. Names in use are never given back, and no
  // other base can make a name of the form base + "_" + digits (every base ends in "_model"), so
  // the search for a base resumes where it last stopped: the same names as probing from 2 each
  // time, without the quadratic cost of many models sharing one base.
  std::unordered_map<std::string, unsigned long> next_suffix;
  for (const std::string& model : state.model_refs.names()) {
    std::string base = model_variable_name(model);
    std::string candidate = base;
    if (state.variables_in_use.contains(candidate)) {
      unsigned long& n = next_suffix.try_emplace(base, 2).first->second;
      do candidate = base + "_" + std::to_string(n++);
      while (state.variables_in_use.contains(candidate));
    }
    state.variables_in_use.insert(candidate);
    state.model_variables.emplace(model, std::move(candidate));
  }
}

std::string model_variable_name(std::string_view model_name) {
  std::string base;
  base.reserve(model_name.size() + 7);
  // A character outside ASCII is one character, so one "_".
  for (std::size_t i = 0; i < model_name.size();) {
    char32_t c = ast::decode_code_point(model_name, i);
    bool ascii_alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    base += ascii_alnum ? static_cast<char>(c) : '_';
  }
  if (!base.empty() && base[0] >= '0' && base[0] <= '9') base.insert(base.begin(), '_');
  return base + "_model";
}

ast::Expr model_variable_expr(const GenerationState& state, std::string_view model_name) {
  return ast::name_expr(lookup_model_variable(state, model_name));
}

std::string lookup_model_variable(const GenerationState& state, std::string_view model_name) {
  auto it = state.model_variables.find(std::string(model_name));
  return it != state.model_variables.end() ? it->second : model_variable_name(model_name);
}

}  // namespace kvt::dsl_codegen
