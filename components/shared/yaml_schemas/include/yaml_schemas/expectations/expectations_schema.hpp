/*
 * Gives the record framework one RecordOf table per expectation type, tying keys to struct members
 * and their reading and writing rules. The verification records are the elements of the `model`
 * lists, so their tables serve the two outer records as well.
 */
#pragma once
// Expectations and model verifications declared for the record framework. Both lists may be left
// out (and are left out when written empty); a verification names both of its models.
#include "records/record.hpp"
#include "yaml_schemas/contracts/custom_contract_schema.hpp"
#include "yaml_schemas/expectations/expectations.hpp"

namespace kvt::records {

template <>
struct RecordOf<yaml_schemas::AggregateModelVerification> {
  using T = yaml_schemas::AggregateModelVerification;
  static constexpr std::string_view name = "AggregateModelVerification";
  static constexpr UnknownKeys unknown = UnknownKeys::refuse;
  static constexpr auto fields = std::tuple{
      field<&T::mine>("mine").required(),
      field<&T::upstream>("upstream").required(),
  };
};

template <>
struct RecordOf<yaml_schemas::SourceModelVerification> {
  using T = yaml_schemas::SourceModelVerification;
  static constexpr std::string_view name = "SourceModelVerification";
  static constexpr UnknownKeys unknown = UnknownKeys::refuse;
  // Neither member can be reassigned, so verifying against another resource takes a new value, as
  // clone_with_new_source builds.
  static constexpr auto fields = std::tuple{
      field<&T::model>("model").required().read_only(),
      field<&T::source>("source").required().read_only().documented(
          "The location of the resource used to verify the model. It may be a table name, file path, URL or other "
          "resource identifier usable by the service driver."),
  };
};

template <>
struct RecordOf<yaml_schemas::AggregateExpectations> {
  using T = yaml_schemas::AggregateExpectations;
  static constexpr std::string_view name = "AggregateExpectations";
  // Refusing matters because both lists are optional: with skipping, a misspelt "validations"
  // would read as an empty `validation` list and its contracts would be lost unnoticed.
  static constexpr UnknownKeys unknown = UnknownKeys::refuse;
  // The two settings belong together: an empty list writes no key, and the absent key reads back
  // as an empty list, so the value stays equal.
  static constexpr auto fields = std::tuple{
      field<&T::model>("model").defaulted().skip_if_empty(),
      field<&T::validation>("validation").defaulted().skip_if_empty(),
  };
};

template <>
struct RecordOf<yaml_schemas::SourceExpectations> {
  using T = yaml_schemas::SourceExpectations;
  static constexpr std::string_view name = "SourceExpectations";
  static constexpr UnknownKeys unknown = UnknownKeys::refuse;
  static constexpr auto fields = std::tuple{
      field<&T::model>("model").defaulted().skip_if_empty().read_only(),
      field<&T::validation>("validation").defaulted().skip_if_empty().read_only(),
  };
};

}  // namespace kvt::records
