#pragma once
// TriggerContext, TriggerData and TriggerEvent: what started a run, as user code sees it.
#include <string>
#include <string_view>

#include "kvt_core/data_product/trigger.hpp"
#include "python_binding/class.hpp"

namespace kvt::kvt_py {

// The Python object: the JSON-form record with an identifier, given or freshly generated.
struct TriggerContextObject {
  std::string id;
  kvt_core::TriggerContext context;
};

}  // namespace kvt::kvt_py

template <>
struct kvt::py::Binding<kvt::kvt_core::TriggerEvent> : kvt::py::Declared<kvt::kvt_core::TriggerEvent> {};
extern template struct kvt::py::Declared<kvt::kvt_core::TriggerEvent>;

template <>
struct kvt::py::Binding<kvt::kvt_core::TriggerData> : kvt::py::Declared<kvt::kvt_core::TriggerData> {};
extern template struct kvt::py::Declared<kvt::kvt_core::TriggerData>;

template <>
struct kvt::py::Binding<kvt::kvt_py::TriggerContextObject> : kvt::py::Declared<kvt::kvt_py::TriggerContextObject> {};
extern template struct kvt::py::Declared<kvt::kvt_py::TriggerContextObject>;

namespace kvt::kvt_py {

namespace py = kvt::py;

// A new TriggerContext with a fresh identifier: two reads of a context's trigger give two ids.
py::Result<py::Ref> trigger_context_into_py(const kvt_core::TriggerContext& record);

}  // namespace kvt::kvt_py
