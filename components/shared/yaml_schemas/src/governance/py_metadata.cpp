#include "yaml_schemas/governance/py_metadata.hpp"
#include "yaml_schemas/common/py_opaque_config.hpp"

#include "records/declared_binding.hpp"
#include "records/python_class.hpp"
#include "records/python_enum.hpp"
#include "yaml_schemas/governance/metadata_schema.hpp"
#include "result/try.hpp"

namespace kvt::yaml_schemas {

namespace {

// The links' JSON reader fails with Exception; from Python a link that does not read is a ValueError.
py::Result<std::vector<MetadataLink>> links_from_json(const json::Value& value) {
  return result::with_kind(result::Failure::Kind::value_error, metadata_links_from_json(value));
}

// Each element as a JSON value, the whole list read in its JSON form.
py::Result<std::vector<MetadataLink>> links_list(const std::vector<py::Ref>& elements) {
  json::Array list;
  list.reserve(elements.size());
  for (const py::Ref& element : elements) {
    KVT_TRY_ASSIGN(v, metadata_link_from_object(element.get()));
    list.push_back(std::move(v));
  }
  return links_from_json(json::Value(std::move(list)));
}

// Both arguments are checked for their kind before any value is converted: the links' elements
// are kept unconverted until the pairs have been read.
py::Result<DataProductMetadata> make_metadata(std::optional<ConfigPairs> pairs,
                                              std::optional<std::vector<py::Ref>> links) {
  DataProductMetadata out;
  if (pairs) {
    KVT_TRY_ASSIGN(map, config_map_from_pairs(std::move(*pairs)));
    out.pairs = std::move(map);
  }
  if (!links) {
    if (auto taken = take_links_pair(out.pairs)) {
      KVT_TRY_ASSIGN(list, links_from_json(*taken));
      out.links = std::move(list);
    }
    return out;
  }
  KVT_TRY_ASSIGN(list, links_list(*links));
  out.links = std::move(list);
  // The list given wins over a pair of the same name, which is dropped.
  (void)take_links_pair(out.pairs);
  return out;
}

}  // namespace

std::optional<json::Value> take_links_pair(json::Object& pairs) {
  // The last pair takes the place of the removed one, as the file form has always been written.
  std::ptrdiff_t at = -1;
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    if (pairs[i].key == records::key_of<&DataProductMetadata::links>()) {
      at = static_cast<std::ptrdiff_t>(i);
      break;
    }
  }
  if (at < 0) return std::nullopt;
  std::vector<json::Member> members = std::move(pairs).release();
  json::Value removed = std::move(members[static_cast<std::size_t>(at)].value);
  if (static_cast<std::size_t>(at) + 1 != members.size()) members[static_cast<std::size_t>(at)] = std::move(members.back());
  members.pop_back();
  pairs = json::Object(std::move(members));
  return removed;
}

py::Result<json::Value> metadata_link_from_object(PyObject* obj) {
  KVT_TRY_ASSIGN(type, py::type_of<MetadataLink>());
  if (PyObject_TypeCheck(obj, type)) {
    KVT_TRY_ASSIGN(link, py::Convert<MetadataLink>::extract(obj));
    return metadata_link_to_json(link);
  }
  return opaque_config_value_from_py(obj);
}

}  // namespace kvt::yaml_schemas

namespace kvt::records {

template <>
struct PyClassOf<yaml_schemas::MetadataLink> {
  using T = yaml_schemas::MetadataLink;
  static constexpr std::string_view name = "MetadataLink";
};

// Pairs and links have their own grammar from Python (see make_metadata).
template <>
struct PyClassOf<yaml_schemas::DataProductMetadata> {
  static constexpr std::string_view name = "DataProductMetadata";
  static constexpr auto properties = none;
  static constexpr std::string_view doc = "Data Product Metadata";
  static constexpr auto constructor_args = std::tuple{py::arg("pairs"), py::arg("links")};
  static constexpr auto construct = &yaml_schemas::make_metadata;
};

}  // namespace kvt::records

namespace kvt::python_binding {

using yaml_schemas::DataProductMetadata;
using yaml_schemas::MetadataLink;
using yaml_schemas::MetadataLinkCategory;

template struct Declared<MetadataLink>;
template struct Declared<DataProductMetadata>;

}  // namespace kvt::python_binding

template <>
struct kvt::records::PyEnumOf<kvt::yaml_schemas::MetadataLinkCategory> {
  static constexpr py::EnumCompare compare = py::EnumCompare::identity;
};

template struct kvt::py::Declared<kvt::yaml_schemas::MetadataLinkCategory>;
