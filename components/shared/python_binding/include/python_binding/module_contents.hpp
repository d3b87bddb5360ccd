#pragma once
// A module's contents declared once, in order: its classes, functions, text constants and nested
// groups. The one list drives the module's registration and whatever else walks the module's
// surface (the build-time description of its classes), so that a class is listed in one place.
//
//   using Contents = py::InOrder<                      // the first failure ends the body
//       py::Functions<&box_data_type_def, &box_field_def>,
//       py::Classes<DeploymentSpec, DriverScheme, ApprovalConfig>,
//       py::TextConstant<"APPROVAL_OPT_OUT_SERVICE_CODE", &kApprovalOptOutServiceCode>,
//       py::AllOf<py::Classes<A, B>, py::Group<&register_more>>>;   // every step runs
//   py::register_contents<Contents>(module);
//   py::for_each_class<Contents>([]<class T>() { ... });
//
// The order of the list is the order of the module's __all__.
#include <string_view>

#include "python_binding/module.hpp"

namespace kvt::python_binding {

template <BoundClass... T>
struct Classes {};
template <PyMethodDef& (*... Def)()>
struct Functions {};
template <FixedString Name, const std::string_view* Value>
struct TextConstant {};
// A registration step of its own (a group another component owns and registers itself).
template <Status (*Register)(PyObject* module)>
struct Group {};

// Stop at the first failed registration, or run every one and report the first failure.
enum class OnFailure : bool { stop, run_all };

template <OnFailure Policy, class... Entries>
struct Contents {};
template <class... Entries>
using InOrder = Contents<OnFailure::stop, Entries...>;
template <class... Entries>
using AllOf = Contents<OnFailure::run_all, Entries...>;

namespace contents_detail {

// The outcome of a list so far: the first failure, and whether the list stops here.
template <OnFailure Policy>
struct Outcome {
  Status first;
  bool done() const { return Policy == OnFailure::stop && !first.has_value(); }
  void operator()(Status s) {
    if (!s && first.has_value()) first = std::move(s);
  }
};

template <OnFailure Policy, BoundClass... T>
void add(PyObject* module, Classes<T...>, Outcome<Policy>& out) {
  ((out.done() ? void() : out(register_class<T>(module))), ...);
}

template <OnFailure Policy, PyMethodDef& (*... Def)()>
void add(PyObject* module, Functions<Def...>, Outcome<Policy>& out) {
  ((out.done() ? void() : out(register_function(module, Def()))), ...);
}

template <OnFailure Policy, FixedString Name, const std::string_view* Value>
void add(PyObject* module, TextConstant<Name, Value>, Outcome<Policy>& out) {
  out(register_constant(module, Name.c_str(), make_str(*Value)));
}

template <OnFailure Policy, Status (*Register)(PyObject*)>
void add(PyObject* module, Group<Register>, Outcome<Policy>& out) {
  out(Register(module));
}

template <OnFailure Policy, OnFailure Inner, class... Entries>
void add(PyObject* module, Contents<Inner, Entries...>, Outcome<Policy>& out);

template <class List>
struct Registration;
template <OnFailure Policy, class... Entries>
struct Registration<Contents<Policy, Entries...>> {
  static Status run(PyObject* module) {
    Outcome<Policy> out;
    ((out.done() ? void() : add(module, Entries{}, out)), ...);
    return std::move(out.first);
  }
};

template <OnFailure Policy, OnFailure Inner, class... Entries>
void add(PyObject* module, Contents<Inner, Entries...>, Outcome<Policy>& out) {
  out(Registration<Contents<Inner, Entries...>>::run(module));
}

// Entries that hold no class (or no function) visit nothing.
template <class F, class Other>
void visit_classes(Other, F&) {}
template <class F, class Other>
void visit_functions(Other, F&) {}

template <class F, BoundClass... T>
void visit_classes(Classes<T...>, F& f) {
  (f.template operator()<T>(), ...);
}
template <class F, OnFailure Policy, class... Entries>
void visit_classes(Contents<Policy, Entries...>, F& f) {
  (visit_classes(Entries{}, f), ...);
}

template <class F, PyMethodDef& (*... Def)()>
void visit_functions(Functions<Def...>, F& f) {
  (f(Def()), ...);
}
template <class F, OnFailure Policy, class... Entries>
void visit_functions(Contents<Policy, Entries...>, F& f) {
  (visit_functions(Entries{}, f), ...);
}

}  // namespace contents_detail

// Registers a module's contents in their order, with each list's failure rule.
template <class List>
Status register_contents(PyObject* module) {
  return contents_detail::Registration<List>::run(module);
}

// Calls `f.template operator()<T>()` for every class of the list, in order (groups registered by
// a function of their own are not visited).
template <class List, class F>
void for_each_class(F&& f) {
  contents_detail::visit_classes(List{}, f);
}

// Calls `f(PyMethodDef&)` for every function of the list, in order.
template <class List, class F>
void for_each_function(F&& f) {
  contents_detail::visit_functions(List{}, f);
}

}  // namespace kvt::python_binding
