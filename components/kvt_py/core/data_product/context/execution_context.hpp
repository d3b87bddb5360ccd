#pragma once
// ExecutionContext and ProvisionContext: the contexts of a transform run and of a provisioning run.
#include "kvt_core/data_product/execution_context.hpp"
#include "python_binding/class.hpp"

template <>
struct kvt::py::Binding<kvt::kvt_core::ExecutionContext> : kvt::py::Declared<kvt::kvt_core::ExecutionContext> {};
extern template struct kvt::py::Declared<kvt::kvt_core::ExecutionContext>;

template <>
struct kvt::py::Binding<kvt::kvt_core::ProvisionContext> : kvt::py::Declared<kvt::kvt_core::ProvisionContext> {};
extern template struct kvt::py::Declared<kvt::kvt_core::ProvisionContext>;
