/*
 * Pairs plain structs with compile-time tables that tie each JSON key to a member. A struct and
 * its table must change together, since a member without an entry in the table isn't read. An
 * input's table leads to its upstream, where the union's tag decides which of two structs is
 * filled. Unknown keys are skipped throughout, and `attributes` is the one key that may be left
 * out.
 */
#pragma once
// The surroundings of one run as the platform runtime hands them over inside the execution,
// provision and contract contexts: the compute driver, each input with where its data comes from,
// and each output port.
#include <string>
#include <variant>

#include "json/json.hpp"
#include "kvt_core/data_product/full_name.hpp"
#include "kvt_core/model/context_data.hpp"
#include "kvt_core/secrets/secret_value/secret_json/sorted_map.hpp"

namespace kvt::kvt_core {

struct ComputeDriverContext {
  std::string name;
  std::string version;
  json::Object data;  // the driver's own settings, in insertion order
};

// The name is parsed while it is read, so one with two separators, such as "a//b//c", is a data
// error and not a value to check later.
struct DataProductUpstream {
  DataProductFullName data_product;
  std::string service;
};

// Has no data product to name, which is what sets it apart from the other upstream.
struct SourceAlignedUpstream {
  std::string service;
};

// Where an input's data comes from.
using InputSourceUpstream = std::variant<DataProductUpstream, SourceAlignedUpstream>;

struct InputSourceReadContext {
  std::string name;
  ContextData context;
  InputSourceUpstream upstream;
  // The infra profile's public attributes and a source-aligned input's passthrough keys.
  SortedJsonMap attributes;
};

struct OutputPortWriteContext {
  std::string name;
  ContextData context;
  std::string service;
};

}  // namespace kvt::kvt_core

template <>
struct kvt::records::RecordOf<kvt::kvt_core::ComputeDriverContext> {
  using T = kvt::kvt_core::ComputeDriverContext;
  static constexpr std::string_view name = "ComputeDriverContext";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{
      field<&T::name>("name").required(),
      field<&T::version>("version").required(),
      field<&T::data>("data").required(),
  };
};

template <>
struct kvt::records::RecordOf<kvt::kvt_core::DataProductUpstream> {
  using T = kvt::kvt_core::DataProductUpstream;
  // The two upstream structs give an `expecting` text in place of a `name`; it names the union and
  // the variant, not the C++ struct.
  static constexpr std::string_view expecting = "struct variant InputSourceUpstream::DataProduct";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{
      field<&T::data_product>("data_product").required(),
      field<&T::service>("service").required(),
  };
};

template <>
struct kvt::records::RecordOf<kvt::kvt_core::SourceAlignedUpstream> {
  using T = kvt::kvt_core::SourceAlignedUpstream;
  static constexpr std::string_view expecting = "struct variant InputSourceUpstream::SourceAligned";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  // Since unknown keys are skipped, a `data_product` key in a sourceAligned object is ignored and
  // not refused.
  static constexpr auto fields = std::tuple{
      field<&T::service>("service").required(),
  };
};

// The numbers in struct_variant are positions in the std::variant, so reordering its alternatives
// means changing them here as well. The tag sits in the same object as the fields:
// {"type":"sourceAligned","service":"x"} selects index 1 with service "x". No upstream struct can
// therefore use `type` as a key of its own.
template <>
struct kvt::records::UnionOf<kvt::kvt_core::InputSourceUpstream> {
  static constexpr std::string_view name = "InputSourceUpstream";
  static constexpr Tagging tagging = Tagging::internal;
  static constexpr std::string_view tag = "type";
  static constexpr auto variants = std::tuple{struct_variant<0>("dataProduct"), struct_variant<1>("sourceAligned")};
};

template <>
struct kvt::records::RecordOf<kvt::kvt_core::InputSourceReadContext> {
  using T = kvt::kvt_core::InputSourceReadContext;
  static constexpr std::string_view name = "InputSourceReadContext";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  // `attributes` is defaulted, so an input without that key gets an empty map; the other three
  // keys must be present.
  static constexpr auto fields = std::tuple{
      field<&T::name>("name").required(),
      field<&T::context>("context").required(),
      field<&T::upstream>("upstream").required(),
      field<&T::attributes>("attributes").defaulted(),
  };
};

template <>
struct kvt::records::RecordOf<kvt::kvt_core::OutputPortWriteContext> {
  using T = kvt::kvt_core::OutputPortWriteContext;
  static constexpr std::string_view name = "OutputPortWriteContext";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  // The service is a direct key of the port, whereas an input has it inside `upstream`.
  static constexpr auto fields = std::tuple{
      field<&T::name>("name").required(),
      field<&T::context>("context").required(),
      field<&T::service>("service").required(),
  };
};
