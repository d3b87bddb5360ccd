#include "data_product/models/data_product.hpp"

#include "records/python_class.hpp"

namespace kvt::py {

using core::data_product::models::DataProduct;
using core::data_product::models::DataProductOutput;
using core::data_product::models::DataProductOutputContext;
using core::data_product::models::DataProductService;

namespace {

constexpr const char* kModule = "kvt.core._bindings";

// == and != by value; orderings are not defined (NotImplemented, so Python raises its TypeError).
// Defining equality without a hash leaves the classes unhashable.
template <class T>
std::optional<bool> equal_values(const T& a, const T& b, int op) {
  if (op == Py_EQ) return a == b;
  if (op == Py_NE) return !(a == b);
  return std::nullopt;
}

template <class T>
PyType_Slot equality_slot() {
  return {Py_tp_richcompare, reinterpret_cast<void*>(&richcompare_slot<T, &equal_values<T>>)};
}

}  // namespace

ClassDef& Binding<DataProduct>::def() {
  static ClassDef& def = *new ClassDef([] {
    ClassDef d = class_def<DataProduct>("DataProduct");
    d.module = kModule;
    d.text_signature = "(services, outputs)";
    d.constructor = &constructor<DataProduct, &records::construct<DataProduct, records::param<&DataProduct::services>,
                                                                  records::param<&DataProduct::outputs>>>;
    d.properties = {records::readonly_property<&DataProduct::services>("services"),
                    records::readonly_property<&DataProduct::outputs>("outputs")};
    d.slots = {equality_slot<DataProduct>()};
    return d;
  }());
  return def;
}

ClassDef& Binding<DataProductService>::def() {
  static ClassDef& def = *new ClassDef([] {
    ClassDef d = class_def<DataProductService>("DataProductService");
    d.module = kModule;
    d.text_signature = "(name, driver)";
    d.constructor =
        &constructor<DataProductService, &records::construct<DataProductService, records::param<&DataProductService::name>,
                                                             records::param<&DataProductService::driver>>>;
    d.properties = {records::readonly_property<&DataProductService::name>("name"),
                    records::readonly_property<&DataProductService::driver>("driver")};
    d.slots = {equality_slot<DataProductService>()};
    return d;
  }());
  return def;
}

ClassDef& Binding<DataProductOutput>::def() {
  static ClassDef& def = *new ClassDef([] {
    ClassDef d = class_def<DataProductOutput>("DataProductOutput");
    d.text_signature = "(name, context)";
    d.constructor =
        &constructor<DataProductOutput, &records::construct<DataProductOutput, records::param<&DataProductOutput::name>,
                                                            records::param<&DataProductOutput::context>>>;
    d.properties = {records::readonly_property<&DataProductOutput::name>("name"),
                    records::readonly_property<&DataProductOutput::context>("context")};
    d.slots = {equality_slot<DataProductOutput>()};
    return d;
  }());
  return def;
}

ClassDef& Binding<DataProductOutputContext>::def() {
  static ClassDef& def = *new ClassDef([] {
    ClassDef d = class_def<DataProductOutputContext>("DataProductOutputContext");
    d.text_signature = "(type_hint)";
    d.constructor = &constructor<DataProductOutputContext,
                                 &records::construct<DataProductOutputContext,
                                                     records::param<&DataProductOutputContext::type_hint>>>;
    d.properties = {records::readonly_property<&DataProductOutputContext::type_hint>("type_hint")};
    d.slots = {equality_slot<DataProductOutputContext>()};
    return d;
  }());
  return def;
}

}  // namespace kvt::py
