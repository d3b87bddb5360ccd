#pragma once
// The manifest's free metadata: key/value pairs of JSON-like values and an optional list of links
// to the dashboards and applications built on the data product.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "yaml_schemas/common/opaque_config.hpp"

namespace kvt::yaml_schemas {

enum class MetadataLinkCategory : std::uint8_t { BI, App };

struct MetadataLink {
  std::string url;
  MetadataLinkCategory category = MetadataLinkCategory::BI;
  std::optional<std::string> label;
  friend bool operator==(const MetadataLink&, const MetadataLink&) = default;
};

struct DataProductMetadata {
  // Never holds "links": that key is the link list.
  json::Object pairs;
  // Absent and empty are different states, and both are written back as they were.
  std::optional<std::vector<MetadataLink>> links;
  friend bool operator==(const DataProductMetadata&, const DataProductMetadata&) = default;
};

// The JSON form in which the Python constructor receives links: a list whose elements are links as
// objects ({url, category, label}, other keys ignored) or as lists [url, category, label]. A
// category is "BI" or "App", or an object with that one key and a null value. Failures are the
// messages a JSON value reader gives ("invalid type: null, expected struct MetadataLink", ...).
json::Result<std::vector<MetadataLink>> metadata_links_from_json(const json::Value& value);
json::Result<MetadataLinkCategory> metadata_link_category_from_json(const json::Value& value);

// A link as the JSON object {url, category, label} (label null when absent).
json::Value metadata_link_to_json(const MetadataLink& link);

}  // namespace kvt::yaml_schemas
