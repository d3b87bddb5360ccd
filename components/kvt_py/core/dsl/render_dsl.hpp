#pragma once
// render_dsl(manifest_yaml, models_yaml=None), for the module registration.
#include "python_binding/python.hpp"

namespace kvt::kvt_py::dsl {

PyMethodDef& render_dsl_def();

}  // namespace kvt::kvt_py::dsl
