#pragma once
// The shape of a deployed data product as the platform reports it: its services (a name and the
// driver that runs it) and its outputs (a name and, when known, the type hint of its context).
// Plain values compared field by field; the platform operations build them natively.
#include <optional>
#include <string>
#include <vector>

#include "python_binding/class.hpp"

namespace kvt::kvt_py::data_product::models {

struct DataProductService {
  std::string name;
  std::string driver;
  friend bool operator==(const DataProductService&, const DataProductService&) = default;
};

struct DataProductOutputContext {
  std::string type_hint;
  friend bool operator==(const DataProductOutputContext&, const DataProductOutputContext&) = default;
};

struct DataProductOutput {
  std::string name;
  std::optional<DataProductOutputContext> context;
  friend bool operator==(const DataProductOutput&, const DataProductOutput&) = default;
};

struct DataProduct {
  std::vector<DataProductService> services;
  std::vector<DataProductOutput> outputs;
  friend bool operator==(const DataProduct&, const DataProduct&) = default;
};

}  // namespace kvt::kvt_py::data_product::models

template <>
struct kvt::py::Binding<kvt::kvt_py::data_product::models::DataProduct> : kvt::py::Declared<kvt::kvt_py::data_product::models::DataProduct> {};
extern template struct kvt::py::Declared<kvt::kvt_py::data_product::models::DataProduct>;
template <>
struct kvt::py::Binding<kvt::kvt_py::data_product::models::DataProductService> : kvt::py::Declared<kvt::kvt_py::data_product::models::DataProductService> {};
extern template struct kvt::py::Declared<kvt::kvt_py::data_product::models::DataProductService>;
template <>
struct kvt::py::Binding<kvt::kvt_py::data_product::models::DataProductOutput> : kvt::py::Declared<kvt::kvt_py::data_product::models::DataProductOutput> {};
extern template struct kvt::py::Declared<kvt::kvt_py::data_product::models::DataProductOutput>;
template <>
struct kvt::py::Binding<kvt::kvt_py::data_product::models::DataProductOutputContext> : kvt::py::Declared<kvt::kvt_py::data_product::models::DataProductOutputContext> {};
extern template struct kvt::py::Declared<kvt::kvt_py::data_product::models::DataProductOutputContext>;
