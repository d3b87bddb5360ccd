#include "result/try.hpp"
#include "yaml_schemas/models/py_sampling.hpp"

namespace kvt::py {

using yaml_schemas::Limit;
using yaml_schemas::Sampling;
using yaml_schemas::SamplingMethod;

namespace {

// The limit is converted, then the method, and only then is 0 refused, so that a wrong method
// is reported before a zero limit.
Result<Sampling> make_sampling(const Args& args) {
  std::optional<unsigned long long> count;
  if (args[0] != Py_None) {
    auto v = extract_u64(args[0]);
    if (!v) return fail(argument_error(args.name(0), std::move(v.error())));
    count = *v;
  }
  KVT_TRY_ASSIGN(method, args.get<SamplingMethod>(1));
  Sampling s;
  s.method = method;
  if (count) {
    s.limit = Limit::of(*count);
    if (!s.limit) return fail(exception_from_message("value must be greater than 0"));
  }
  return s;
}

}  // namespace

ClassDef& Binding<SamplingMethod>::def() {
  static ClassDef& def = *new ClassDef(enum_class_def<SamplingMethod>("SamplingMethod", {.identity = true}));
  return def;
}

ClassDef& Binding<Sampling>::def() {
  static ClassDef& def = *new ClassDef([] {
    ClassDef d = class_def<Sampling>("Sampling");
    d.text_signature = "(limit, method)";
    d.constructor = &constructor<Sampling, &make_sampling>;
    d.properties = {readonly_member_property<&Sampling::limit>("limit"),
                    readonly_member_property<&Sampling::method>("method")};
    return d;
  }());
  return def;
}

}  // namespace kvt::py
