/*
 * Writes the linked type records as one JSON object, returned as a string. catalogue_json opens
 * the outer map and writes one array for each of five record lists, in list order, so the record
 * linked last comes first. The Writer helpers that take a key write that key and one value, so
 * they need an open map around them. Nested content comes from callbacks, which run between the
 * opening and closing calls. Types and identities are held as functions and are called while the
 * text is being written.
 */
#include "type_info/catalogue_json.hpp"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "json/writer.hpp"
#include "type_info/record_lists.hpp"

namespace kvt::type_info {

namespace {

class Writer {
 public:
  explicit Writer(std::string& out) : w(out) {}
  json::TextWriter w;

  void text(std::string_view key, std::string_view value) {
    w.key(key);
    w.str(value);
  }
  void optional_text(std::string_view key, const std::optional<std::string_view>& value) {
    w.key(key);
    if (value) {
      w.str(*value);
    } else {
      w.null();
    }
  }
  void number(std::string_view key, std::uint64_t value) {
    w.key(key);
    w.u64(value);
  }

  void identity(std::string_view key, IdentityFunction f) {
    TypeIdentity id = f();
    // Two zero-padded groups of 16 hex digits plus the terminating NUL make 33. The padding keeps
    // the halves apart: high 1 and low 0xab give fifteen zeros and 1, then fourteen zeros and ab.
    char buf[33];
    std::snprintf(buf, sizeof buf, "%016llx%016llx", static_cast<unsigned long long>(id.high),
                  static_cast<unsigned long long>(id.low));
    text(key, buf);
  }

  // Calls f once and splits its imports in two: named modules go into an array, while the default
  // module, which has no name to list, becomes a flag.
  void type(std::string_view key, TypeFunction f) {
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
    // Sorting makes the output independent of the order in which the import set iterates.
    std::sort(named.begin(), named.end());
    w.key(key);
    w.begin_map();
    text("text", e.text);
    list("imports", named, [&](const std::string& m) { w.str(m); });
    w.key("default_module");
    w.boolean(default_module);
    w.end_map();
  }

  // The callback must write exactly one value per item, because nothing here separates or checks
  // them. An empty range still yields the key with an empty array.
  template <class Range, class F>
  void list(std::string_view key, const Range& items, F each) {
    w.key(key);
    w.begin_seq();
    for (const auto& item : items) each(item);
    w.end_seq();
  }

  // The map is closed after body returns, so a body may leave early and the JSON stays balanced;
  // arguments() relies on this.
  template <class F>
  void object(F body) {
    w.begin_map();
    body();
    w.end_map();
  }

  void members(std::string_view key, std::span<const MemberRecord> ms) {
    list(key, ms, [&](const MemberRecord& m) {
      object([&] {
        text("name", m.name);
        type("type", m.type);
        text("doc", m.doc);
      });
    });
  }

  void arguments(std::string_view key, std::span<const ArgumentRecord> as) {
    list(key, as, [&](const ArgumentRecord& a) {
      object([&] {
        text("name", a.name);
        type("type", a.type);
        w.key("signature");
        // A missing signature is written as null, and the return leaves only the inner lambda.
        // With a signature, its kind is written as a number, and the "default" key appears only if
        // there is a default text.
        if (!a.signature) {
          w.null();
          return;
        }
        w.u64(static_cast<unsigned>(a.signature->kind));
        if (a.signature->default_text != nullptr) text("default", a.signature->default_text->text());
      });
    });
  }

  // What class, enumeration and complex-enumeration records have in common.
  template <class R>
  void heading(const R& r) {
    identity("identity", r.identity);
    text("name", r.name);
    optional_text("module", r.module);
    text("doc", r.doc);
  }

  template <class Node, class F>
  void walk(std::string_view key, const Node* node, F each) {
    w.key(key);
    w.begin_seq();
    // A null head gives an empty array. New nodes are linked in front of the head, so those added
    // after the head was read do not appear. Each node must point to a record, as it is
    // dereferenced unchecked.
    for (; node != nullptr; node = node->next) object([&] { each(*node->record); });
    w.end_seq();
  }
};

}  // namespace

std::string catalogue_json() {
  std::string out;
  {
    // The inner scope ends the writer's life before the string is returned.
    Writer w(out);
    w.object([&] {
      w.walk("class_records", class_records(), [&](const ClassRecord& r) {
        w.heading(r);
        w.members("getters", r.getters);
        w.members("setters", r.setters);
        w.w.key("setters_are_getters");
        // Compares the addresses and lengths of the arrays, not their contents: equal members in
        // two separate arrays give false. The emptiness test keeps two empty spans from counting
        // as shared.
        w.w.boolean(!r.setters.empty() && r.setters.data() == r.getters.data() &&
                    r.setters.size() == r.getters.size());
        w.number("bases", r.bases.size());
        w.number("options", r.options);
      });
      w.walk("method_group_records", method_group_records(), [&](const MethodGroupRecord& r) {
        // Written in the same form as a class's identity, so a reader can match the group to its
        // class.
        w.identity("owner", r.owner);
        w.members("class_attributes", r.class_attributes);
        w.members("getters", r.getters);
        w.members("setters", r.setters);
        w.list("methods", r.methods, [&](const MethodRecord& m) {
          w.object([&] {
            w.text("name", m.name);
            w.number("kind", static_cast<unsigned>(m.kind));
            // The three flag values are merged into one number: 1, 0 and 4 would give 5.
            w.number("flags", static_cast<unsigned>(m.flags[0] | m.flags[1] | m.flags[2]));
            w.arguments("arguments", m.arguments);
            w.type("returns", m.return_type);
            w.text("doc", m.doc);
          });
        });
      });
      w.walk("enum_records", enum_records(), [&](const EnumRecord& r) {
        w.heading(r);
        w.list("variants", r.variants, [&](const EnumVariant& v) {
          w.object([&] {
            w.text("name", v.name);
            w.text("doc", v.doc);
          });
        });
        w.number("options", r.options);
      });
      w.walk("complex_enum_records", complex_enum_records(), [&](const ComplexEnumRecord& r) {
        w.heading(r);
        w.list("variants", r.variants, [&](const VariantRecord& v) {
          w.object([&] {
            w.text("name", v.name);
            w.text("doc", v.doc);
            // Unlike an argument's signature, the form is read without a check, so every variant
            // must have one.
            w.number("form", static_cast<unsigned>(*v.form));
            w.members("fields", v.fields);
            w.arguments("arguments", v.constructor_arguments);
            w.optional_text("module", v.module);
          });
        });
        w.number("options", r.options);
      });
      w.walk("function_records", function_records(), [&](const FunctionRecord& r) {
        w.text("name", r.name);
        w.arguments("arguments", r.arguments);
        w.type("returns", r.return_type);
        w.text("doc", r.doc);
        w.optional_text("module", r.module);
      });
    });
  }
  return out;
}

}  // namespace kvt::type_info
