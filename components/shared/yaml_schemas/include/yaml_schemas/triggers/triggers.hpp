#pragma once
// What starts the runs of a data product: schedule triggers (a cron text, for all inputs) and
// data triggers (data changed behind an infra-profile service, for one source-aligned input).
// Neither the cron text nor the service nor the configuration is checked here.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "records/enums.hpp"
#include "records/ordered_map.hpp"
#include "records/record.hpp"
#include "result/try.hpp"
#include "yaml_schemas/common/opaque_config.hpp"
#include "yaml_schemas/common/service_reference.hpp"

namespace kvt::yaml_schemas {

// A name and further text entries, which stand beside `name` in the same map.
struct ScheduledTriggerMetadata {
  std::optional<std::string> name;
  records::OrderedMap<std::string> extra;
  friend bool operator==(const ScheduledTriggerMetadata&, const ScheduledTriggerMetadata&) = default;
};

// The same shape as a type of its own: a data trigger takes only this one.
struct DataTriggerMetadata {
  std::optional<std::string> name;
  records::OrderedMap<std::string> extra;
  friend bool operator==(const DataTriggerMetadata&, const DataTriggerMetadata&) = default;
};

struct ScheduledTrigger {
  std::string cron_schedule;
  std::optional<ScheduledTriggerMetadata> metadata;
  friend bool operator==(const ScheduledTrigger&, const ScheduledTrigger&) = default;
};

enum class DataTriggerTypes : std::uint8_t { DataChanged };

struct DataTrigger {
  OpaqueConfig config;  // its entry "target-table" names the table the trigger watches
  DataTriggerTypes kind = DataTriggerTypes::DataChanged;
  std::optional<DataTriggerMetadata> metadata;
  ServiceReference service;
  friend bool operator==(const DataTrigger&, const DataTrigger&) = default;
};

// A copy of `trigger` whose configuration entry "target-table" holds `table` as text, in its
// place; nothing when the configuration has no such entry.
std::optional<DataTrigger> with_target_table(const DataTrigger& trigger, std::string_view table);

// The Python elements of the trigger lists. They have no file form of their own: a list of them
// reads and writes as the list of the triggers they hold, so an owner may keep them as its list.
struct GlobalTrigger {
  ScheduledTrigger trigger;
  friend bool operator==(const GlobalTrigger&, const GlobalTrigger&) = default;
};
struct UniqueTrigger {
  DataTrigger trigger;
  friend bool operator==(const UniqueTrigger&, const UniqueTrigger&) = default;
};

}  // namespace kvt::yaml_schemas

template <>
struct kvt::records::EnumOf<kvt::yaml_schemas::DataTriggerTypes> {
  static constexpr std::string_view name = "DataTriggerTypes";
  static constexpr std::array<std::string_view, 1> tokens{"data-changed"};
};

// Every key but `name` is collected as a text entry of `extra`, in document order.
template <>
struct kvt::records::RecordOf<kvt::yaml_schemas::ScheduledTriggerMetadata> {
  using T = yaml_schemas::ScheduledTriggerMetadata;
  static constexpr std::string_view name = "ScheduledTriggerMetadata";
  static constexpr UnknownKeys unknown = UnknownKeys::collect;
  static constexpr auto fields = std::tuple{
      field<&T::name>("name"),  // optional
      flatten<&T::extra>(),
  };
};

template <>
struct kvt::records::RecordOf<kvt::yaml_schemas::DataTriggerMetadata> {
  using T = yaml_schemas::DataTriggerMetadata;
  static constexpr std::string_view name = "DataTriggerMetadata";
  static constexpr UnknownKeys unknown = UnknownKeys::collect;
  static constexpr auto fields = std::tuple{
      field<&T::name>("name"),  // optional
      flatten<&T::extra>(),
  };
};

template <>
struct kvt::records::RecordOf<kvt::yaml_schemas::ScheduledTrigger> {
  using T = yaml_schemas::ScheduledTrigger;
  static constexpr std::string_view name = "ScheduledTrigger";
  static constexpr UnknownKeys unknown = UnknownKeys::refuse;
  static constexpr auto fields = std::tuple{
      field<&T::cron_schedule>("cronSchedule").required(),
      field<&T::metadata>("metadata"),  // optional
  };
};

template <>
struct kvt::records::RecordOf<kvt::yaml_schemas::DataTrigger> {
  using T = yaml_schemas::DataTrigger;
  static constexpr std::string_view name = "DataTrigger";
  static constexpr UnknownKeys unknown = UnknownKeys::refuse;
  static constexpr auto fields = std::tuple{
      field<&T::config>("config").defaulted().skip_if_empty(),
      field<&T::kind>("kind").required(),
      field<&T::metadata>("metadata"),  // optional
      field<&T::service>("service").required(),
  };
};

namespace kvt::records {

// A wrapper reads, writes and converts as the trigger it holds.
template <class W, class T>
struct TransparentTrigger {
  static yaml::Result<W> read(yaml::Cursor& c) {
    KVT_TRY_ASSIGN(t, Schema<T>::read(c));
    return W{std::move(t)};
  }
  static yaml::Result<W> read_buffered(const yaml::Content& c) {
    KVT_TRY_ASSIGN(t, Schema<T>::read_buffered(c));
    return W{std::move(t)};
  }
  template <class Sink>
  static bool write(Sink& s, const W& w) {
    return Schema<T>::write(s, w.trigger);
  }
};

template <>
struct Schema<yaml_schemas::GlobalTrigger> : TransparentTrigger<yaml_schemas::GlobalTrigger, yaml_schemas::ScheduledTrigger> {};
template <>
struct Schema<yaml_schemas::UniqueTrigger> : TransparentTrigger<yaml_schemas::UniqueTrigger, yaml_schemas::DataTrigger> {};

}  // namespace kvt::records
