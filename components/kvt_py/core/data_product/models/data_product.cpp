/*
 * Describes the data product value structs to the Python binding layer and generates their
 * bindings. Each PyClassOf specialization ties a struct's members to constructor parameters and
 * read-only properties and picks the comparison; the instantiations at the end turn these
 * descriptions into code. The header declares the same instantiations extern, so other sources
 * rely on the ones made here. The specializations have to stand before the instantiations that use
 * them.
 */
#include "data_product/models/data_product.hpp"

#include "records/declared_binding.hpp"
#include "records/python_class.hpp"

namespace kvt::python_binding {

using kvt_py::data_product::models::DataProduct;
using kvt_py::data_product::models::DataProductOutput;
using kvt_py::data_product::models::DataProductOutputContext;
using kvt_py::data_product::models::DataProductService;

namespace {

constexpr std::string_view kModule = "kvt.core._bindings";

}  // namespace

}  // namespace kvt::python_binding

namespace kvt::records {

using kvt_py::data_product::models::DataProduct;
using kvt_py::data_product::models::DataProductOutput;
using kvt_py::data_product::models::DataProductOutputContext;
using kvt_py::data_product::models::DataProductService;

template <>
struct PyClassOf<DataProduct> {
  static constexpr std::string_view name = "DataProduct";
  static constexpr std::string_view module = py::kModule;
  // Parameter names equal the property names below, so what Python passes as `services` reads back
  // as `services`.
  static constexpr auto params =
      std::tuple{param<&DataProduct::services>("services"), param<&DataProduct::outputs>("outputs")};
  static constexpr auto properties = std::tuple{property<&DataProduct::services>("services").read_only(),
                                                property<&DataProduct::outputs>("outputs").read_only()};
  // The lists compare element by element and in order: services [a, b] and [b, a] make two unequal
  // products.
  static constexpr auto compare = &equal_by_value<DataProduct>;
};

template <>
struct PyClassOf<DataProductService> {
  static constexpr std::string_view name = "DataProductService";
  static constexpr std::string_view module = py::kModule;
  static constexpr auto params =
      std::tuple{param<&DataProductService::name>("name"), param<&DataProductService::driver>("driver")};
  static constexpr auto properties = std::tuple{property<&DataProductService::name>("name").read_only(),
                                                property<&DataProductService::driver>("driver").read_only()};
  static constexpr auto compare = &equal_by_value<DataProductService>;
};

template <>
struct PyClassOf<DataProductOutput> {
  static constexpr std::string_view name = "DataProductOutput";
  static constexpr auto params =
      std::tuple{param<&DataProductOutput::name>("name"), param<&DataProductOutput::context>("context")};
  static constexpr auto properties = std::tuple{property<&DataProductOutput::name>("name").read_only(),
                                                property<&DataProductOutput::context>("context").read_only()};
  // Context takes part in the comparison: two outputs without one can be equal, while an output
  // with a context never equals one without.
  static constexpr auto compare = &equal_by_value<DataProductOutput>;
};

template <>
struct PyClassOf<DataProductOutputContext> {
  static constexpr std::string_view name = "DataProductOutputContext";
  static constexpr auto params = std::tuple{param<&DataProductOutputContext::type_hint>("type_hint")};
  static constexpr auto properties =
      std::tuple{property<&DataProductOutputContext::type_hint>("type_hint").read_only()};
  static constexpr auto compare = &equal_by_value<DataProductOutputContext>;
};

}  // namespace kvt::records

namespace kvt::python_binding {

// One instantiation for each extern declaration in the header; dropping one leaves its users
// without a definition at link time. A further class needs its PyClassOf above, its line here and
// its Binding in the header.
template struct Declared<DataProduct>;
template struct Declared<DataProductService>;
template struct Declared<DataProductOutput>;
template struct Declared<DataProductOutputContext>;

}  // namespace kvt::python_binding
