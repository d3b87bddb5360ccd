#pragma once
// What started a run: for every trigger that fired, by name, the events it received, and the
// target model of a sub-transform run. Read from the contexts' JSON, never written.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "json/json.hpp"

namespace kvt::kvt_core {

// An instant in UTC with millisecond precision, as whole milliseconds since the Unix epoch.
struct UnixMillis {
  std::int64_t ms = 0;
};

// A UTC date and time of the proleptic Gregorian calendar.
struct CivilTime {
  std::int64_t year;
  unsigned month, day, hour, minute, second, millisecond;
};
CivilTime civil_time(UnixMillis t);

struct TriggerEvent {
  std::string type_hint;
  std::string trigger_version;
  std::string instance_id;
  UnixMillis timestamp;
  json::Value value;  // any payload
};

struct TriggerData {
  std::string trigger_name;
  std::vector<TriggerEvent> events;
};

// The JSON form; the Python object adds an identifier.
struct TriggerContext {
  std::map<std::string, TriggerData> items;  // by trigger name, in byte order
  std::optional<std::string> target_model;
};

}  // namespace kvt::kvt_core

// An integer count of milliseconds; dates outside the years -262143 to 262142 are refused with
// "value is not a legal timestamp: N".
template <>
struct kvt::json::Codec<kvt::kvt_core::UnixMillis> {
  using T = kvt::kvt_core::UnixMillis;
  static Result<T> read(TextReader& r);
  static Result<T> read(const Value& v, Tree mode);
  template <class Sink>
  static bool write(Sink& s, const T& v) {
    return s.i64(v.ms);
  }
};

template <>
struct kvt::records::RecordOf<kvt::kvt_core::TriggerEvent> {
  using T = kvt::kvt_core::TriggerEvent;
  static constexpr std::string_view name = "TriggerEvent";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{
      field<&T::type_hint>("type_hint").required(),
      field<&T::trigger_version>("trigger_version").required(),
      field<&T::instance_id>("instance_id").required(),
      field<&T::timestamp>("timestamp").required(),
      field<&T::value>("value").required(),
  };
};

template <>
struct kvt::records::RecordOf<kvt::kvt_core::TriggerData> {
  using T = kvt::kvt_core::TriggerData;
  static constexpr std::string_view name = "TriggerData";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{
      field<&T::trigger_name>("trigger_name").required().read_only(),
      field<&T::events>("events").required().read_only(),
  };
};

template <>
struct kvt::records::RecordOf<kvt::kvt_core::TriggerContext> {
  using T = kvt::kvt_core::TriggerContext;
  static constexpr std::string_view name = "TriggerContext";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{
      field<&T::items>("items").required(),
      field<&T::target_model>("target_model").optional(),
  };
};
