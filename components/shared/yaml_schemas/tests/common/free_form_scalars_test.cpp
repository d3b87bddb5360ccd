// The scalars of a free-form value (a configuration map, metadata) in every record that holds one,
// read directly and from buffered content: one rule for all. A word that only looks like a number
// (inf, Infinity, nan) is the text it reads as when quoted; .inf, .nan and a number too large for a
// double are non-finite, which no JSON number holds, and read as null; an integer beyond 64 bits
// is refused, never turned into a float.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "reading_regimes.hpp"
#include "yaml_schemas/contracts/custom_contract.hpp"
#include "yaml_schemas/executors/executor.hpp"
#include "yaml_schemas/functions/rpc_output.hpp"
#include "yaml_schemas/governance/approval.hpp"
#include "yaml_schemas/governance/metadata.hpp"
#include "yaml_schemas/inputs/inputs.hpp"
#include "yaml_schemas/models/data_model.hpp"
#include "yaml_schemas/outputs/output.hpp"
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

template <class T>
void expect_free_form_scalars(std::string_view shape) {
  SCOPED_TRACE(shape);
  for (Regime regime : {Regime::direct, Regime::buffered}) {
    SCOPED_TRACE(regime == Regime::direct ? "direct" : "buffered");
    ASSERT_EQ(outcome<T>(with(shape, "'x'"), regime).find("invalid"), std::string::npos) << outcome<T>(with(shape, "'x'"), regime);
    for (std::string_view word : {"inf", "Inf", "INF", "infinity", "Infinity", "+inf", "-Infinity", "nan", "NaN"}) {
      EXPECT_EQ(outcome<T>(with(shape, word), regime), outcome<T>(with(shape, "'" + std::string(word) + "'"), regime))
          << word;
    }
    for (std::string_view non_finite : {".inf", "-.Inf", "+.INF", ".nan", "1e400", "-1.5E999"}) {
      EXPECT_EQ(outcome<T>(with(shape, non_finite), regime), outcome<T>(with(shape, "null"), regime)) << non_finite;
    }
    for (std::string_view integer : {"18446744073709551616", "340282366920938463463374607431768211456",
                                     "-170141183460469231731687303715884105729", "0x100000000000000000000000000000000"}) {
      EXPECT_TRUE(outcome<T>(with(shape, integer), regime).starts_with("invalid type: integer `")) << integer;
    }
  }
}

TEST(FreeFormScalars, OneRuleInEveryOwner) {
  expect_free_form_scalars<Executor>("driver: d\nconfig: {k: @}\n");
  expect_free_form_scalars<Output>("service: s\nconfig: {k: [@]}\n");
  expect_free_form_scalars<AccessControlConfig>("service: s\nconfig: {k: {n: @}}\n");
  expect_free_form_scalars<RpcOutputPort>("service: s\nconfig: {k: @}\n");
  expect_free_form_scalars<SourceAlignedInput>("service: s\nconfig: {k: @}\n");
  expect_free_form_scalars<DataTrigger>("kind: data-changed\nservice: s\nconfig: {k: @}\n");
  expect_free_form_scalars<CustomContractCompute>("driver: d\nconfig: {k: @}\n");
  expect_free_form_scalars<DataModel>("url: m\nmetadata: {k: @}\n");
  expect_free_form_scalars<DataProductMetadata>("k: @\n");
}

}  // namespace
