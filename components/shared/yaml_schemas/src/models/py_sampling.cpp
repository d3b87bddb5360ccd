#include "yaml_schemas/models/py_sampling.hpp"
#include "yaml_schemas/models/py_model_schemas.hpp"
#include "yaml_schemas/common/py_limit.hpp"

#include "records/declared_binding.hpp"
#include "records/python_class.hpp"
#include "records/python_enum.hpp"
#include "yaml_schemas/models/model_schemas.hpp"

namespace kvt::records {

using yaml_schemas::Limit;
using yaml_schemas::Sampling;
using yaml_schemas::SamplingMethod;

template <>
struct PyClassOf<Sampling> {
  static constexpr std::string_view name = "Sampling";
  // The limit accepts None (no limit) though it has no default.
  static constexpr auto constructor_args = std::tuple{py::arg("limit"), py::arg("method")};
  // Both arguments are converted before 0 is refused, so that a wrong method is reported before a
  // zero limit.
  static py::Result<Sampling> construct(std::optional<unsigned long long> limit, SamplingMethod method) {
    Sampling s;
    s.method = method;
    if (limit) {
      s.limit = Limit::of(*limit);
      if (!s.limit) return py::fail(py::exception_from_message("value must be greater than 0"));
    }
    return s;
  }
};

}  // namespace kvt::records

namespace kvt::python_binding {

using yaml_schemas::Sampling;
using yaml_schemas::SamplingMethod;

template struct Declared<Sampling>;

}  // namespace kvt::python_binding

template <>
struct kvt::records::PyEnumOf<kvt::yaml_schemas::SamplingMethod> {
  static constexpr py::EnumCompare compare = py::EnumCompare::identity;
};

template struct kvt::py::Declared<kvt::yaml_schemas::SamplingMethod>;
