#pragma once
// ComputeDriverContext, ReadContext and WriteContext: the compute driver, an input and an output
// port of a run.
#include "kvt_core/data_product/run_contexts.hpp"
#include "python_binding/class.hpp"

template <>
struct kvt::py::Binding<kvt::kvt_core::ComputeDriverContext> : kvt::py::Declared<kvt::kvt_core::ComputeDriverContext> {};
extern template struct kvt::py::Declared<kvt::kvt_core::ComputeDriverContext>;

template <>
struct kvt::py::Binding<kvt::kvt_core::InputSourceReadContext> : kvt::py::Declared<kvt::kvt_core::InputSourceReadContext> {};
extern template struct kvt::py::Declared<kvt::kvt_core::InputSourceReadContext>;

template <>
struct kvt::py::Binding<kvt::kvt_core::OutputPortWriteContext> : kvt::py::Declared<kvt::kvt_core::OutputPortWriteContext> {};
extern template struct kvt::py::Declared<kvt::kvt_core::OutputPortWriteContext>;
