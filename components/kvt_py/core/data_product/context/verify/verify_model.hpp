#pragma once
// verify_model(model, actual_model, context): checks the columns a model really has against the
// columns the run's execution context declares for it.
#include "python_binding/module.hpp"

namespace kvt::kvt_py {

PyMethodDef& verify_model_def();

}  // namespace kvt::kvt_py
