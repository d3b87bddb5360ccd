// Build-time tool: writes, as JSON, what the class declarations of kvt.core.yaml_schemas and
// kvt.core.semantics already say about their Python surface (class docs, text signatures,
// properties with their docs, types and writability, the constructor's and the typed methods'
// and functions' types, a hash slot as `__hash__() -> int`, enumeration members, a union's variant
// classes with their members' types, function docs),
// so that the interface-description records take these from the declarations instead of
// repeating them.
// Only class definitions are read; no interpreter is started.
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>

#include "json/writer.hpp"
#include "python_binding/function.hpp"
#include "semantic_registry/module_contents.hpp"
#include "yaml_schemas/module_contents.hpp"

namespace {

using namespace kvt;

class Out {
 public:
  std::string text;

  void str(std::string_view s) { json::append_escaped(text, s); }
  void cstr(const char* s) { str(s != nullptr ? std::string_view(s) : std::string_view()); }
};

// The parameter list of a method or function doc's leading "name(...)\n--\n\n" block, without the
// receiver: "(a, b=None)"; empty when the doc has no such block.
std::string signature_of(const char* doc) {
  if (doc == nullptr) return {};
  std::string_view d(doc);
  auto open = d.find('(');
  auto end = d.find(")\n--\n\n");
  if (open == std::string_view::npos || end == std::string_view::npos || open > end) return {};
  std::string_view params = d.substr(open + 1, end - open - 1);
  if (params.starts_with("$self")) params.remove_prefix(params.starts_with("$self, ") ? 7 : 5);
  return "(" + std::string(params) + ")";
}

// A list of type texts: ["str","opt[int]"], or null for none.
void types(Out& o, py::SignatureTypesFn fn) {
  if (fn == nullptr) {
    o.text += "null";
    return;
  }
  o.text += "[";
  bool first = true;
  for (const std::string& type : fn()) {
    if (!first) o.text += ",";
    first = false;
    o.str(type);
  }
  o.text += "]";
}

// A method or function doc without its leading "name(...)\n--\n\n" signature block.
std::string_view doc_after_signature(const char* doc) {
  if (doc == nullptr) return {};
  std::string_view d(doc);
  auto at = d.find("\n--\n\n");
  return at == std::string_view::npos ? d : d.substr(at + 5);
}

// Whether the class has a hash of its own (a `hash` its table declares, or any other hash slot):
// Python shows it as the method `__hash__() -> int`. A slot that refuses hashing is none.
bool hashable(const py::ClassDef& def) {
  for (const PyType_Slot& slot : def.slots) {
    if (slot.slot == Py_tp_hash && slot.pfunc != reinterpret_cast<void*>(&PyObject_HashNotImplemented)) return true;
  }
  return false;
}

// A union's variant classes: [{"name":"List","tuple":false,"members":[["value_type","Field"]]}], or
// null for other classes.
void variants(Out& o, std::vector<py::DescribedVariant> (*fn)()) {
  if (fn == nullptr) {
    o.text += "null";
    return;
  }
  o.text += "[";
  bool first = true;
  for (const py::DescribedVariant& v : fn()) {
    if (!first) o.text += ",";
    first = false;
    o.text += "{\"name\":";
    o.str(v.name);
    o.text += v.tuple ? ",\"tuple\":true,\"members\":[" : ",\"tuple\":false,\"members\":[";
    bool first_member = true;
    for (const auto& [name, type] : v.members) {
      if (!first_member) o.text += ",";
      first_member = false;
      o.text += "[";
      o.str(name);
      o.text += ",";
      o.str(type);
      o.text += "]";
    }
    o.text += "]}";
  }
  o.text += "]";
}

template <class T>
void describe(Out& o, std::string_view group, bool& first) {
  py::ClassDef& def = py::Binding<T>::def();
  if (!first) o.text += ",\n";
  first = false;
  o.str(std::string(group) + ":" + def.name);
  o.text += ":{\"doc\":";
  o.str(def.doc);
  o.text += ",\"text_signature\":";
  o.str(def.text_signature);
  o.text += ",\"properties\":[";
  bool first_property = true;
  for (const PyGetSetDef& p : def.properties) {
    if (p.name == nullptr) continue;
    if (!first_property) o.text += ",";
    first_property = false;
    o.text += "{\"name\":";
    o.cstr(p.name);
    o.text += ",\"doc\":";
    o.cstr(p.doc);
    o.text += p.set != nullptr ? ",\"writable\":true}" : ",\"writable\":false}";
  }
  o.text += "],\"methods\":[";
  bool first_method = true;
  for (const PyMethodDef& m : def.methods) {
    if (m.ml_name == nullptr) continue;
    if (!first_method) o.text += ",";
    first_method = false;
    o.text += "{\"name\":";
    o.cstr(m.ml_name);
    o.text += ",\"doc\":";
    o.str(doc_after_signature(m.ml_doc));
    o.text += (m.ml_flags & METH_STATIC) != 0 ? ",\"static\":true" : ",\"static\":false";
    o.text += ",\"text_signature\":";
    o.str(signature_of(m.ml_doc));
    o.text += ",\"types\":";  // the result's, then the parameters'
    py::SignatureTypesFn fn = nullptr;
    for (const auto& [name, f] : def.method_types) {
      if (std::string_view(name) == m.ml_name) fn = f;
    }
    types(o, fn);
    o.text += "}";
  }
  if (hashable(def)) {
    if (!first_method) o.text += ",";
    o.text += "{\"name\":\"__hash__\",\"doc\":\"\",\"static\":false,\"text_signature\":\"()\",\"types\":[\"int\"]}";
  }
  o.text += "],\"property_types\":";
  if (def.property_types == nullptr) {
    o.text += "null";
  } else {
    o.text += "[";
    bool first_type = true;
    for (const auto& [name, type] : def.property_types()) {
      if (!first_type) o.text += ",";
      first_type = false;
      o.text += "[";
      o.str(name);
      o.text += ",";
      o.str(type);
      o.text += "]";
    }
    o.text += "]";
  }
  o.text += ",\"constructor\":";
  if (def.constructor_types == nullptr) {
    o.text += "null";
  } else {
    o.text += def.signature_declared ? "{\"declared\":true,\"types\":" : "{\"declared\":false,\"types\":";
    types(o, def.constructor_types);
    o.text += "}";
  }
  o.text += ",\"members\":[";
  bool first_member = true;
  for (const std::string& m : def.members) {
    if (!first_member) o.text += ",";
    first_member = false;
    o.str(m);
  }
  o.text += "],\"variants\":";
  variants(o, def.variant_types);
  o.text += "}";
}

void describe_function(Out& o, const PyMethodDef& def, bool& first) {
  if (!first) o.text += ",\n";
  first = false;
  o.str(std::string("function:") + def.ml_name);
  o.text += ":{\"doc\":";
  o.str(doc_after_signature(def.ml_doc));
  o.text += ",\"text_signature\":";
  o.str(signature_of(def.ml_doc));
  o.text += ",\"types\":";  // the result's, then the parameters'
  py::SignatureTypesFn fn = nullptr;
  for (const auto& [described, f] : py::function_types()) {
    if (described == &def) fn = f;
  }
  types(o, fn);
  o.text += "}";
}

// Every class and function of a module's one list of contents.
template <class Contents>
void describe_module(Out& o, std::string_view group, bool& first) {
  py::for_each_class<Contents>([&]<class T>() { describe<T>(o, group, first); });
  py::for_each_function<Contents>([&](const PyMethodDef& def) { describe_function(o, def, first); });
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: describe_classes OUTPUT.json\n");
    return 2;
  }
  Out o;
  o.text = "{\n";
  bool first = true;
  describe_module<yaml_schemas::ModuleContents>(o, "schema", first);
  describe_module<semantic_registry::ModuleContents>(o, "semantics", first);
  o.text += "\n}\n";
  std::ofstream file(argv[1], std::ios::binary);
  file << o.text;
  return file.good() ? 0 : 1;
}
