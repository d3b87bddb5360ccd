/*
 * Gives Python the classes UserFunctionCompute and UserFunction. The specializations supply names
 * and docstrings only, so constructor and attributes are left to the shared records code, and the
 * Declared instantiations emit the bindings here.
 */
#include "yaml_schemas/functions/py_user_function.hpp"
#include "yaml_schemas/functions/user_function.hpp"

#include "records/declared_binding.hpp"
#include "records/python_class.hpp"

namespace kvt::records {

using yaml_schemas::UserFunction;
using yaml_schemas::UserFunctionCompute;

template <>
struct PyClassOf<UserFunctionCompute> {
  using T = UserFunctionCompute;
  static constexpr std::string_view name = "UserFunctionCompute";
  static constexpr bool signature_declared = true;
  static constexpr std::string_view doc = "Compute selection for a single [`UserFunction`].";
};

template <>
struct PyClassOf<UserFunction> {
  using T = UserFunction;
  // This is the name Python callers see, so changing it breaks their code even though the C++ type
  // is untouched.
  static constexpr std::string_view name = "UserFunction";
  static constexpr bool signature_declared = true;
  static constexpr std::string_view doc =
      "A named lifecycle user-defined function.\n"
      "\n"
      "Each `user_function` is a top-level, individually-addressable entity that\n"
      "can declare its **own** compute, independent of the transform `executor`.\n"
      "Today this carries the provision function; before/after hooks come later.\n"
      "\n"
      "A function with no `compute` falls back to the transform executor.";
};

}  // namespace kvt::records

namespace kvt::python_binding {

// Both specializations must already be declared at this point, or the instantiation could not take
// them up.
template struct Declared<yaml_schemas::UserFunctionCompute>;
template struct Declared<yaml_schemas::UserFunction>;

}  // namespace kvt::python_binding
