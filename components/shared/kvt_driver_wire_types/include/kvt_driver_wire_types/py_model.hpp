#pragma once
// The Python classes over the wire records: CoreModel (a Model), Sampling (a SamplingEntry),
// SamplingMethod and Constraints, and the conversions the execution contexts use.
#include <array>
#include <functional>
#include <string_view>

#include "kvt_driver_wire_types/model.hpp"
#include "python_binding/dict_by_key.hpp"
#include "python_binding/enum.hpp"

template <>
struct kvt::py::Binding<kvt::wire::Model> : kvt::py::Declared<kvt::wire::Model> {};
extern template struct kvt::py::Declared<kvt::wire::Model>;

template <>
struct kvt::py::Binding<kvt::wire::SamplingEntry> : kvt::py::Declared<kvt::wire::SamplingEntry> {};
extern template struct kvt::py::Declared<kvt::wire::SamplingEntry>;

template <>
struct kvt::py::Binding<kvt::wire::SamplingMethod> : kvt::py::Declared<kvt::wire::SamplingMethod> {};
extern template struct kvt::py::Declared<kvt::wire::SamplingMethod>;

template <>
struct kvt::py::Binding<kvt::wire::Constraints> : kvt::py::Declared<kvt::wire::Constraints> {};
extern template struct kvt::py::Declared<kvt::wire::Constraints>;

namespace kvt::kvt_driver_wire_types {

namespace py = kvt::py;

// A dict of model name to a new CoreModel, in name order; of two models with one name the later
// wins. `model_of` gives the model of each item (by default the items are the models).
template <class Items, class ModelOf = std::identity>
py::Result<py::Ref> core_models_by_name(const Items& items, ModelOf model_of = {}) {
  return py::dict_by_key(
      items, [&](const auto& item) -> std::string_view { return std::invoke(model_of, item).name; },
      [&](const auto& item) { return py::wrap<Model>(std::invoke(model_of, item)); });
}
// A CoreModel gives a copy of its model; any other object is read by its attributes `name`,
// `description`, `fields` and `sampling`.
py::Result<Model> core_model_from_py(PyObject* obj);
// A Sampling gives a copy of its entry; any other object is read by `method.to_string()` and
// `limit`.
py::Result<SamplingEntry> sampling_py_conversion(PyObject* obj);

// The model held by a CoreModel argument, borrowed for as long as this object lives.
class BorrowedModel {
 public:
  [[nodiscard]] const Model& get() const { return *model_; }
  const Model* operator->() const { return model_; }

 private:
  friend py::Result<BorrowedModel> extract_core_model(PyObject* obj, std::string_view argument);
  BorrowedModel(py::SharedBorrow borrow, const Model* model) : borrow_(std::move(borrow)), model_(model) {}
  py::SharedBorrow borrow_;
  const Model* model_;
};
// Fails with "argument 'x': 'T' object cannot be converted to 'CoreModel'" for another object.
py::Result<BorrowedModel> extract_core_model(PyObject* obj, std::string_view argument);

}  // namespace kvt::kvt_driver_wire_types
