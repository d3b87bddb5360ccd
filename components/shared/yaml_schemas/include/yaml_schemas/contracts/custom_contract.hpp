#pragma once
// Custom contracts: validation checks a data product promises on its output or expects of its
// inputs, written in Python or carried out by a data-quality tool, each optionally naming where
// it runs. Carried between the manifest and Python; nothing here runs a check.
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "yaml_schemas/common/opaque_config.hpp"
#include "yaml_schemas/common/service_reference.hpp"
#include "yaml_schemas/models/model.hpp"

namespace kvt::yaml_schemas {

// Where a contract runs when a driver, not a service, is named.
struct ContractComputeDriver {
  OpaqueConfig config;
  std::string driver;
  friend bool operator==(const ContractComputeDriver&, const ContractComputeDriver&) = default;
};

// Where a contract runs when a service is named together with its configuration.
struct ContractComputeService {
  OpaqueConfig config;
  ServiceReference service;
  friend bool operator==(const ContractComputeService&, const ContractComputeService&) = default;
};

// A bare service name, a driver with its configuration, or a service with its configuration;
// the file never names which, so the variants are told apart by their shape, in this order.
struct CustomContractCompute : std::variant<ServiceReference, ContractComputeDriver, ContractComputeService> {
  using variant::variant;
};

struct CustomPythonContract {
  std::optional<CustomContractCompute> compute_service;
  std::optional<std::string> description;
  std::optional<DataModelReference> model;
  std::vector<DataModelReference> models;
  std::optional<std::string> name;
  std::vector<ServiceReference> services;
  std::optional<std::string> source;  // the script that carries out the contract
  friend bool operator==(const CustomPythonContract&, const CustomPythonContract&) = default;
};

struct DataQualityContract {
  std::optional<CustomContractCompute> compute_service;
  std::string data_quality_tool;
  std::optional<std::string> description;
  std::optional<DataModelReference> model;
  std::vector<DataModelReference> models;
  std::optional<std::string> name;
  std::vector<ServiceReference> services;  // secret driver services
  std::vector<std::string> sources;
  friend bool operator==(const DataQualityContract&, const DataQualityContract&) = default;
};

// One contract of a `validation` list: a Python contract is tried first, so a mapping of the keys
// both kinds share is always a Python contract.
struct CustomContract : std::variant<CustomPythonContract, DataQualityContract> {
  using variant::variant;
};

}  // namespace kvt::yaml_schemas
