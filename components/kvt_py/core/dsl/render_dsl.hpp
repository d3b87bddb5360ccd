#pragma once
// render_dsl(manifest_yaml, models_yaml=None), for the module registration.
#include "python_binding/python.hpp"

namespace kvt::core::dsl {

PyMethodDef& render_dsl_def();

}  // namespace kvt::core::dsl
