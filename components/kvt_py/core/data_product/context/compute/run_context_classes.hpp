#pragma once
// ComputeDriverContext, ReadContext and WriteContext: the compute driver, an input and an output
// port of a run, and the conversions the other context classes build on.
#include <vector>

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

namespace kvt::kvt_py {

namespace py = kvt::py;

py::Result<py::Ref> compute_driver_context_into_py(kvt_core::ComputeDriverContext record);
py::Result<py::Ref> read_context_into_py(kvt_core::InputSourceReadContext record);
py::Result<py::Ref> write_context_into_py(kvt_core::OutputPortWriteContext record);

// A new list of new objects, one per record, in order.
template <class Record, py::Result<py::Ref> (*IntoPy)(Record)>
py::Result<py::Ref> list_into_py(const std::vector<Record>& records) {
  py::Ref list = py::Ref::steal(PyList_New(static_cast<Py_ssize_t>(records.size())));
  if (!list) return py::fail_fetched();
  for (std::size_t i = 0; i < records.size(); ++i) {
    auto item = IntoPy(records[i]);
    if (!item) return item;
    PyList_SetItem(list.get(), static_cast<Py_ssize_t>(i), item->release());
  }
  return list;
}

}  // namespace kvt::kvt_py
