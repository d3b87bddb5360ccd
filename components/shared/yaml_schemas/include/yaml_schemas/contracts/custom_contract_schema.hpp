#pragma once
// Custom contracts declared for the record framework. Both unions are untagged: a contract item
// is buffered whole and tried as each kind in turn, and only the union's own failure is reported.
// Every list and optional value is defaulted so that a Python contract may also be given as a
// shorter sequence of its field values; a data-quality contract needs all eight, since its tool
// and sources are required.
#include "records/record.hpp"
#include "records/unions.hpp"
#include "result/try.hpp"
#include "yaml_schemas/contracts/custom_contract.hpp"
#include "yaml_schemas/models/model_schemas.hpp"

namespace kvt::records {

template <>
struct RecordOf<yaml_schemas::ContractComputeDriver> {
  using T = yaml_schemas::ContractComputeDriver;
  static constexpr std::string_view expecting = "struct variant CustomContractCompute::Variant1";
  static constexpr std::string_view name = "CustomContractCompute::Variant1";
  static constexpr UnknownKeys unknown = UnknownKeys::refuse;
  static constexpr auto fields = std::tuple{
      field<&T::config>("config").defaulted().skip_if_empty(),
      field<&T::driver>("driver").required(),
  };
};

template <>
struct RecordOf<yaml_schemas::ContractComputeService> {
  using T = yaml_schemas::ContractComputeService;
  static constexpr std::string_view expecting = "struct variant CustomContractCompute::Variant2";
  static constexpr std::string_view name = "CustomContractCompute::Variant2";
  static constexpr UnknownKeys unknown = UnknownKeys::refuse;
  static constexpr auto fields = std::tuple{
      field<&T::config>("config").defaulted().skip_if_empty(),
      field<&T::service>("service").required(),
  };
};

// The compute variants that hold a configuration take only a mapping: unlike other records read
// from buffered content, a sequence of their values does not stand for them.
template <class T>
struct MappingOnlyRecordCodec : RecordCodec<T> {
  static yaml::Result<T> read_buffered(const yaml::Content& c) {
    if (c.kind() == yaml::Content::Kind::Seq) return content_invalid_type(c, RecordCodec<T>::expecting());
    return RecordCodec<T>::read_buffered(c);
  }
};

template <>
struct Schema<yaml_schemas::ContractComputeDriver> : MappingOnlyRecordCodec<yaml_schemas::ContractComputeDriver> {};
template <>
struct Schema<yaml_schemas::ContractComputeService> : MappingOnlyRecordCodec<yaml_schemas::ContractComputeService> {};

template <>
struct UnionOf<yaml_schemas::CustomContractCompute> {
  static constexpr std::string_view name = "CustomContractCompute";
  static constexpr Tagging tagging = Tagging::untagged;
  static constexpr auto variants =
      std::tuple{variant<0>("Variant0"), struct_variant<1>("Variant1"), struct_variant<2>("Variant2")};
};

template <>
struct RecordOf<yaml_schemas::CustomPythonContract> {
  using T = yaml_schemas::CustomPythonContract;
  static constexpr std::string_view name = "CustomPythonContract";
  static constexpr UnknownKeys unknown = UnknownKeys::refuse;
  static constexpr auto fields = std::tuple{
      field<&T::compute_service>("computeService").defaulted().skip_if_absent(),
      field<&T::description>("description").defaulted().skip_if_absent(),
      field<&T::model>("model").defaulted().skip_if_absent(),
      field<&T::models>("models").defaulted().skip_if_empty(),
      field<&T::name>("name").defaulted().skip_if_absent(),
      field<&T::services>("services").defaulted().skip_if_empty(),
      field<&T::source>("source").defaulted().skip_if_absent(),
  };
};

template <>
struct RecordOf<yaml_schemas::DataQualityContract> {
  using T = yaml_schemas::DataQualityContract;
  static constexpr std::string_view name = "DataQualityContract";
  static constexpr UnknownKeys unknown = UnknownKeys::refuse;
  static constexpr auto fields = std::tuple{
      field<&T::compute_service>("computeService").skip_if_absent(),
      field<&T::data_quality_tool>("dataQualityTool").required(),
      field<&T::description>("description").skip_if_absent(),
      field<&T::model>("model").skip_if_absent(),
      field<&T::models>("models").defaulted().skip_if_empty(),
      field<&T::name>("name").skip_if_absent(),
      field<&T::services>("services").defaulted().skip_if_empty().documented("A list of references to secret driver services"),
      field<&T::sources>("sources").required().always_written(),
  };
};

template <>
struct UnionOf<yaml_schemas::CustomContract> {
  static constexpr std::string_view name = "CustomContract";
  static constexpr Tagging tagging = Tagging::untagged;
  static constexpr auto variants =
      std::tuple{variant<0>("CustomPythonContract"), variant<1>("DataQualityContract")};
};

// An untagged union read from the manifest: its one failure is placed at the node that fits no
// variant (position and key path of the item), not at the collection holding it.
template <class T>
struct UntaggedAtNodeCodec : UnionCodec<T> {
  static yaml::Result<T> read(yaml::Cursor& c) {
    KVT_TRY_ASSIGN(ev, c.peek());
    yaml::Mark mark = ev->mark;
    auto r = UnionCodec<T>::read(c);
    if (!r) c.place(r.error(), mark);
    return r;
  }
};

template <>
struct Schema<yaml_schemas::CustomContract> : UntaggedAtNodeCodec<yaml_schemas::CustomContract> {};

}  // namespace kvt::records
