#include "yaml_schemas/functions/py_user_function.hpp"

#include "records/python_class.hpp"

namespace kvt::py {

using yaml_schemas::UserFunction;
using yaml_schemas::UserFunctionCompute;
using records::construct;
using records::param;
using records::readonly_property;

ClassDef& Binding<UserFunctionCompute>::def() {
  static ClassDef& def = *new ClassDef([] {
    using T = UserFunctionCompute;
    ClassDef d = class_def<T>("UserFunctionCompute");
    d.text_signature = "(driver, service=None)";
    d.doc = "Compute selection for a single [`UserFunction`].";
    d.constructor = &constructor<T, &construct<T, param<&T::driver>, param<&T::service>>>;
    d.properties = {
        readonly_property<&T::driver>("driver",
                                      "Fully-qualified compute driver scheme (e.g. `kvt:kubernetes/compute:1.0.0`)."),
        readonly_property<&T::service>("service", "Optional infra-profile service for the compute driver."),
    };
    return d;
  }());
  return def;
}

ClassDef& Binding<UserFunction>::def() {
  static ClassDef& def = *new ClassDef([] {
    using T = UserFunction;
    ClassDef d = class_def<T>("UserFunction");
    // Left out, `lifecycle` is the empty list; None is no list and is refused.
    d.text_signature = "(name, source, lifecycle=..., compute=None)";
    d.doc =
        "A named lifecycle user-defined function.\n"
        "\n"
        "Each `user_function` is a top-level, individually-addressable entity that\n"
        "can declare its **own** compute, independent of the transform `executor`.\n"
        "Today this carries the provision function; before/after hooks come later.\n"
        "\n"
        "A function with no `compute` falls back to the transform executor.";
    d.constructor = &constructor<T, &construct<T, param<&T::name>, param<&T::source>, param<&T::lifecycle>,
                                               param<&T::compute>>>;
    d.properties = {
        readonly_property<&T::name>("name", "Identifier for this function."),
        readonly_property<&T::source>("source",
                                      "Entrypoint source path, relative to the data product root\n"
                                      "(e.g. `provision/__provision__.py`)."),
        readonly_property<&T::lifecycle>("lifecycle",
                                         "Lifecycle phase tag(s) this function serves (e.g. `provision`,\n"
                                         "`before_provision`, `after_provision`). Stored as free-form strings for\n"
                                         "now; a typed phase enum is deferred to the kernel-dispatch change."),
        readonly_property<&T::compute>("compute",
                                       "Independent compute for this function. When omitted, the function shares\n"
                                       "the transform `executor`."),
    };
    return d;
  }());
  return def;
}

}  // namespace kvt::py
