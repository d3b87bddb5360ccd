/*
 * Defines the Python classes for the compute driver, an input and an output port of a run, on top
 * of the C++ records that hold their data. Constructors turn Python dicts into JSON values owned
 * by the record, and the computed properties turn those values back into Python objects. The class
 * tables tie argument names, constructors and properties together, and the explicit instantiations
 * at the end produce the bindings from them.
 */
#include "data_product/context/compute/run_context_classes.hpp"

#include "kvt_core/model/py_context_data.hpp"
#include "kvt_core/secrets/secret_value/secret_json/json_py.hpp"
#include "records/declared_binding.hpp"
#include "records/python_class.hpp"
#include "result/try.hpp"

namespace kvt::kvt_py {

using kvt_core::ComputeDriverContext;
using kvt_core::ContextData;
using kvt_core::InputSourceReadContext;
using kvt_core::OutputPortWriteContext;
using py::fail;
using py::Ref;
using py::Result;

namespace {

// A checked dict argument as a JSON object; None is the empty object.
Result<json::Object> dict_or_empty(const std::optional<py::Dict>& dict) {
  if (!dict) return json::Object();
  return kvt_core::py_dict_to_json_map(dict->get());
}

// Leaves the context's attributes unset. For an input they are kept on the record itself and
// joined in by get_read_context.
ContextData bare_context(std::string_view type_hint, json::Object data) {
  ContextData context;
  context.type_hint = type_hint;
  context.data = std::move(data);
  return context;
}

// Name and version arrive as views of the call's arguments and are copied, because the record
// outlives the call.
Result<ComputeDriverContext> make_compute(std::string_view name, std::string_view version, py::Dict data) {
  KVT_TRY_ASSIGN(object, kvt_core::py_dict_to_json_map(data.get()));
  return ComputeDriverContext{std::string(name), std::string(version), std::move(object)};
}

// Both dicts are checked for their kind before either is read; the attributes are read first.
Result<InputSourceReadContext> make_read(std::string_view name, std::string_view type_hint,
                                         std::optional<py::Dict> data, std::optional<py::Dict> attributes) {
  InputSourceReadContext record;
  // Without attributes the record keeps its default. If both dicts hold values that cannot be
  // converted, the caller sees the error from the attributes, as they are converted first.
  if (attributes) {
    KVT_TRY_ASSIGN(map, kvt_core::py_dict_to_sorted_map(attributes->get()));
    record.attributes = std::move(map);
  }
  KVT_TRY_ASSIGN(object, dict_or_empty(data));
  record.name = name;
  record.context = bare_context(type_hint, std::move(object));
  // ReadContext has no property for the upstream, so a record built from Python carries this
  // filler text.
  record.upstream = kvt_core::SourceAlignedUpstream{"unused"};
  return record;
}

Result<OutputPortWriteContext> make_write(std::string_view name, std::string_view type_hint,
                                          std::optional<py::Dict> data) {
  KVT_TRY_ASSIGN(object, dict_or_empty(data));
  // The last member is filler in the same way, with no WriteContext property that shows it.
  return OutputPortWriteContext{std::string(name), bare_context(type_hint, std::move(object)), "unused"};
}

Result<Ref> get_data(const ComputeDriverContext& r) { return kvt_core::json_object_to_py(r.data); }

// The input's own attributes travel with its context: the only way they reach Python.
Result<Ref> get_read_context(const InputSourceReadContext& r) {
  // Works on a copy, since the record is const. The record's attributes replace those of the
  // context rather than merge with them: `{a: 1}` in the context and `{b: 2}` on the record reach
  // Python as `{b: 2}`.
  ContextData context = r.context;
  context.attributes = r.attributes;
  return py::wrap<kvt_core::ContextData>(std::move(context));
}

// An output port's attributes are withheld from Python. They are cleared on a copy, so the record
// keeps them.
Result<Ref> get_write_context(const OutputPortWriteContext& r) {
  ContextData context = r.context;
  context.attributes.clear();
  return py::wrap<kvt_core::ContextData>(std::move(context));
}

}  // namespace

}  // namespace kvt::kvt_py

namespace kvt::records {

using kvt_core::ComputeDriverContext;
using kvt_core::InputSourceReadContext;
using kvt_core::OutputPortWriteContext;

// Name and version are exposed directly from the record's fields; `data` is computed because a
// JSON object has to be converted first.
template <>
struct PyClassOf<ComputeDriverContext> {
  static constexpr std::string_view name = "ComputeDriverContext";
  static constexpr std::string_view doc = "Exposes the compute driver context to Python";
  static constexpr auto constructor_args = std::tuple{py::arg("name"), py::arg("version"), py::arg("data")};
  static constexpr auto construct = &kvt_py::make_compute;
  static constexpr auto properties = std::tuple{
      property<&ComputeDriverContext::name>("name").read_only(),
      property<&ComputeDriverContext::version>("version").read_only(),
      computed<&kvt_py::get_data>("data"),
  };
};

// Python sees this record as ReadContext. Leaving out `data` has the same effect as passing None:
// an empty JSON object.
template <>
struct PyClassOf<InputSourceReadContext> {
  static constexpr std::string_view name = "ReadContext";
  static constexpr std::string_view doc = "Exposes an input/read context to Python";
  static constexpr auto constructor_args =
      std::tuple{py::arg("name"), py::arg("type_hint"), py::arg("data") = py::none, py::arg("attributes") = py::none};
  static constexpr auto construct = &kvt_py::make_read;
  static constexpr auto properties = std::tuple{
      property<&InputSourceReadContext::name>("name").read_only(),
      computed<&kvt_py::get_read_context>("context"),
  };
};

// Unlike in ReadContext, `data` is declared without a default here; None is still accepted by
// make_write and becomes an empty object.
template <>
struct PyClassOf<OutputPortWriteContext> {
  static constexpr std::string_view name = "WriteContext";
  static constexpr std::string_view doc = "Exposes the write context to Python.";
  static constexpr auto constructor_args = std::tuple{py::arg("name"), py::arg("type_hint"), py::arg("data")};
  static constexpr auto construct = &kvt_py::make_write;
  static constexpr auto properties = std::tuple{
      property<&OutputPortWriteContext::name>("name").read_only(),
      computed<&kvt_py::get_write_context>("context"),
  };
};

}  // namespace kvt::records

namespace kvt::python_binding {

using kvt_core::ComputeDriverContext;
using kvt_core::InputSourceReadContext;
using kvt_core::OutputPortWriteContext;

// These match the `extern template` lines of the header and must follow the PyClassOf
// specialisations they are built from.
template struct Declared<ComputeDriverContext>;
template struct Declared<InputSourceReadContext>;
template struct Declared<OutputPortWriteContext>;

}  // namespace kvt::python_binding
