#include "data_product/context/secret_string.hpp"

#include "result/try.hpp"

namespace kvt::py {

using core::SecretString;

namespace {

Result<SecretString> make(const Args& args) {
  KVT_TRY_ASSIGN(value, args.get<std::string>(0));
  return SecretString{std::move(value)};
}

Result<Ref> masked(const SecretString&) { return make_str("********"); }

}  // namespace

ClassDef& Binding<SecretString>::def() {
  static ClassDef& def = *new ClassDef([] {
    ClassDef d = class_def<SecretString>("SecretString");
    d.text_signature = "(value)";
    d.constructor = &constructor<SecretString, &make>;
    d.properties = {member_property<&SecretString::value>("value")};
    d.slots = {{Py_tp_repr, reinterpret_cast<void*>(&unary_slot<SecretString, &masked>)}};
    return d;
  }());
  return def;
}

}  // namespace kvt::py
