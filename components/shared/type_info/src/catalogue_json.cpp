#include "type_info/catalogue_json.hpp"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "type_info/record_lists.hpp"

namespace kvt::type_info {

namespace {

class Writer {
 public:
  std::string out;

  void str(std::string_view s) {
    out += '"';
    for (char c : s) {
      switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
          if (static_cast<unsigned char>(c) < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(c));
            out += buf;
          } else {
            out += c;
          }
      }
    }
    out += '"';
  }
  void key(std::string_view k) {
    str(k);
    out += ':';
  }
  void optional_str(const std::optional<std::string_view>& s) {
    if (s) {
      str(*s);
    } else {
      out += "null";
    }
  }
  void number(unsigned long long v) { out += std::to_string(v); }
  void boolean(bool b) { out += b ? "true" : "false"; }

  void identity(IdentityFunction f) {
    TypeIdentity id = f();
    char buf[40];
    std::snprintf(buf, sizeof buf, "\"%016llx%016llx\"", static_cast<unsigned long long>(id.high),
                  static_cast<unsigned long long>(id.low));
    out += buf;
  }

  void type(TypeFunction f) {
    TypeExpression e = f();
    std::vector<std::string> named;
    bool default_module = false;
    for (const ImportRef& r : e.imports) {
      if (r.default_module) {
        default_module = true;
      } else {
        named.push_back(r.module);
      }
    }
    std::sort(named.begin(), named.end());
    out += "{";
    key("text");
    str(e.text);
    out += ",";
    key("imports");
    list(named, [&](const std::string& m) { str(m); });
    out += ",";
    key("default_module");
    boolean(default_module);
    out += "}";
  }

  template <class Range, class F>
  void list(const Range& items, F each) {
    out += '[';
    bool first = true;
    for (const auto& item : items) {
      if (!first) out += ',';
      first = false;
      each(item);
    }
    out += ']';
  }

  void member(const MemberRecord& m) {
    out += "{";
    key("name");
    str(m.name);
    out += ",";
    key("type");
    type(m.type);
    out += ",";
    key("doc");
    str(m.doc);
    out += "}";
  }
  void members(std::span<const MemberRecord> ms) {
    list(ms, [&](const MemberRecord& m) { member(m); });
  }

  void argument(const ArgumentRecord& a) {
    out += "{";
    key("name");
    str(a.name);
    out += ",";
    key("type");
    type(a.type);
    out += ",";
    key("signature");
    if (!a.signature) {
      out += "null";
    } else {
      number(static_cast<unsigned>(a.signature->kind));
      if (a.signature->default_text != nullptr) {
        out += ",";
        key("default");
        str(a.signature->default_text->text());
      }
    }
    out += "}";
  }
  void arguments(std::span<const ArgumentRecord> as) {
    list(as, [&](const ArgumentRecord& a) { argument(a); });
  }

  template <class Node, class F>
  void walk(const Node* node, F each) {
    out += '[';
    for (bool first = true; node != nullptr; node = node->next, first = false) {
      if (!first) out += ',';
      out += '{';
      each(*node->record);
      out += '}';
    }
    out += ']';
  }
};

}  // namespace

std::string catalogue_json() {
  Writer w;
  w.out += "{";
  w.key("class_records");
  w.walk(class_records(), [&](const ClassRecord& r) {
    w.key("identity");
    w.identity(r.identity);
    w.out += ",";
    w.key("name");
    w.str(r.name);
    w.out += ",";
    w.key("module");
    w.optional_str(r.module);
    w.out += ",";
    w.key("doc");
    w.str(r.doc);
    w.out += ",";
    w.key("getters");
    w.members(r.getters);
    w.out += ",";
    w.key("setters");
    w.members(r.setters);
    w.out += ",";
    w.key("setters_are_getters");
    w.boolean(!r.setters.empty() && r.setters.data() == r.getters.data() && r.setters.size() == r.getters.size());
    w.out += ",";
    w.key("bases");
    w.number(r.bases.size());
    w.out += ",";
    w.key("options");
    w.number(r.options);
  });
  w.out += ",";
  w.key("method_group_records");
  w.walk(method_group_records(), [&](const MethodGroupRecord& r) {
    w.key("owner");
    w.identity(r.owner);
    w.out += ",";
    w.key("class_attributes");
    w.members(r.class_attributes);
    w.out += ",";
    w.key("getters");
    w.members(r.getters);
    w.out += ",";
    w.key("setters");
    w.members(r.setters);
    w.out += ",";
    w.key("methods");
    w.list(r.methods, [&](const MethodRecord& m) {
      w.out += "{";
      w.key("name");
      w.str(m.name);
      w.out += ",";
      w.key("kind");
      w.number(static_cast<unsigned>(m.kind));
      w.out += ",";
      w.key("flags");
      w.number(static_cast<unsigned>(m.flags[0] | m.flags[1] | m.flags[2]));
      w.out += ",";
      w.key("arguments");
      w.arguments(m.arguments);
      w.out += ",";
      w.key("returns");
      w.type(m.return_type);
      w.out += ",";
      w.key("doc");
      w.str(m.doc);
      w.out += "}";
    });
  });
  w.out += ",";
  w.key("enum_records");
  w.walk(enum_records(), [&](const EnumRecord& r) {
    w.key("identity");
    w.identity(r.identity);
    w.out += ",";
    w.key("name");
    w.str(r.name);
    w.out += ",";
    w.key("module");
    w.optional_str(r.module);
    w.out += ",";
    w.key("doc");
    w.str(r.doc);
    w.out += ",";
    w.key("variants");
    w.list(r.variants, [&](const EnumVariant& v) {
      w.out += "{";
      w.key("name");
      w.str(v.name);
      w.out += ",";
      w.key("doc");
      w.str(v.doc);
      w.out += "}";
    });
    w.out += ",";
    w.key("options");
    w.number(r.options);
  });
  w.out += ",";
  w.key("complex_enum_records");
  w.walk(complex_enum_records(), [&](const ComplexEnumRecord& r) {
    w.key("identity");
    w.identity(r.identity);
    w.out += ",";
    w.key("name");
    w.str(r.name);
    w.out += ",";
    w.key("module");
    w.optional_str(r.module);
    w.out += ",";
    w.key("doc");
    w.str(r.doc);
    w.out += ",";
    w.key("variants");
    w.list(r.variants, [&](const VariantRecord& v) {
      w.out += "{";
      w.key("name");
      w.str(v.name);
      w.out += ",";
      w.key("doc");
      w.str(v.doc);
      w.out += ",";
      w.key("form");
      w.number(static_cast<unsigned>(*v.form));
      w.out += ",";
      w.key("fields");
      w.members(v.fields);
      w.out += ",";
      w.key("arguments");
      w.arguments(v.constructor_arguments);
      w.out += ",";
      w.key("module");
      w.optional_str(v.module);
      w.out += "}";
    });
    w.out += ",";
    w.key("options");
    w.number(r.options);
  });
  w.out += ",";
  w.key("function_records");
  w.walk(function_records(), [&](const FunctionRecord& r) {
    w.key("name");
    w.str(r.name);
    w.out += ",";
    w.key("arguments");
    w.arguments(r.arguments);
    w.out += ",";
    w.key("returns");
    w.type(r.return_type);
    w.out += ",";
    w.key("doc");
    w.str(r.doc);
    w.out += ",";
    w.key("module");
    w.optional_str(r.module);
  });
  w.out += "}";
  return std::move(w.out);
}

}  // namespace kvt::type_info
