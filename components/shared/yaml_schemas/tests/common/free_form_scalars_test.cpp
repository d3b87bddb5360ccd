// The scalars of a free-form value (a configuration map, metadata) in every record that holds one,
// read directly and from buffered content: one rule for all. A word that only looks like a number
// (inf, Infinity, nan) is the text it reads as when quoted; .inf, .nan and a number too large for a
// double are non-finite, which no JSON number holds, and read as null; an integer beyond 64 bits
// is refused, never turned into a float.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "reading_regimes.hpp"
#include "records/io.hpp"
#include "yaml_schemas/contracts/custom_contract_schema.hpp"
#include "yaml_schemas/executors/executor.hpp"
#include "yaml_schemas/functions/rpc_output.hpp"
#include "yaml_schemas/governance/approval_schema.hpp"
#include "yaml_schemas/governance/metadata_schema.hpp"
#include "yaml_schemas/inputs/inputs_schema.hpp"
#include "yaml_schemas/models/data_model.hpp"
#include "yaml_schemas/outputs/output_schema.hpp"
#include "yaml_schemas/triggers/triggers.hpp"

namespace {

using namespace kvt;
using namespace kvt::yaml_schemas;
using regimes::outcome;
using regimes::Regime;

// `shape` with the scalar `value` in the place of its "@".
std::string with(std::string_view shape, std::string_view value) {
  std::string text(shape);
  text.replace(text.find('@'), 1, value);
  return text;
}

// The outcomes of `read` (a text's outcome in one reading regime) for the scalars of one rule.
template <class Read>
void expect_free_form_scalars(std::string_view shape, Read read) {
  ASSERT_EQ(read(with(shape, "'x'")).find("invalid"), std::string::npos) << read(with(shape, "'x'"));
  for (std::string_view word : {"inf", "Inf", "INF", "infinity", "Infinity", "+inf", "-Infinity", "nan", "NaN"}) {
    EXPECT_EQ(read(with(shape, word)), read(with(shape, "'" + std::string(word) + "'"))) << word;
  }
  for (std::string_view non_finite : {".inf", "-.Inf", "+.INF", ".nan", "1e400", "-1.5E999"}) {
    EXPECT_EQ(read(with(shape, non_finite)), read(with(shape, "null"))) << non_finite;
  }
  for (std::string_view integer : {"18446744073709551616", "340282366920938463463374607431768211456",
                                   "-170141183460469231731687303715884105729", "0x100000000000000000000000000000000"}) {
    EXPECT_TRUE(read(with(shape, integer)).starts_with("invalid type: integer `")) << integer;
  }
}

// Read directly and from buffered content, as a manifest reads T.
template <class T>
void expect_in_both_regimes(std::string_view shape) {
  SCOPED_TRACE(shape);
  for (Regime regime : {Regime::direct, Regime::buffered}) {
    SCOPED_TRACE(regime == Regime::direct ? "direct" : "buffered");
    expect_free_form_scalars(shape, [&](const std::string& text) { return outcome<T>(text, regime); });
  }
}

// Read directly only, as a manifest reads T (no T is read from buffered content).
template <class T>
void expect_read_directly(std::string_view shape) {
  SCOPED_TRACE(shape);
  expect_free_form_scalars(shape, [](const std::string& text) {
    auto v = records::read_yaml<T>(text, yaml::ReadOptions::manifest());
    return v ? regimes::written(*v) : v.error().message_text();
  });
}

TEST(FreeFormScalars, OneRuleInEveryOwner) {
  expect_in_both_regimes<Executor>("driver: d\nconfig: {k: @}\n");
  expect_read_directly<Output>("service: s\nconfig: {k: [@]}\n");
  expect_in_both_regimes<AccessControlConfig>("service: s\nconfig: {k: {n: @}}\n");
  expect_in_both_regimes<RpcOutputPort>("service: s\nconfig: {k: @}\n");
  expect_in_both_regimes<SourceAlignedInput>("service: s\nconfig: {k: @}\n");
  expect_in_both_regimes<DataTrigger>("kind: data-changed\nservice: s\nconfig: {k: @}\n");
  expect_in_both_regimes<CustomContractCompute>("driver: d\nconfig: {k: @}\n");
  expect_in_both_regimes<DataProductMetadata>("k: @\n");
  expect_read_directly<DataModel>("url: m\nmetadata: {k: @}\n");
}

}  // namespace
