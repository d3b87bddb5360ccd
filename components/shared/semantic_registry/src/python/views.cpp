// The registry view read from text. Each model is read straight into its view when it has the
// usual form (objects, a role's `kind` first, every member of its own type, no key twice); anything
// else is read again, from the model's start, as the record SemanticModel, whose reading decides
// what is accepted and what every error says. So the direct reading only ever accepts what the
// record reading accepts, with the same result, and needs no messages of its own.
#include <algorithm>
#include <array>

#include "python/view_builder.hpp"
#include "semantic_registry/json_forms.hpp"
#include "streamed.hpp"

namespace kvt::semantic_registry {

namespace {

using json::TextReader;

// Reads one model in its usual form; false wherever the record reading must decide, with the
// reader anywhere in the model.
class DirectModelReader {
 public:
  DirectModelReader(TextReader& r, detail::ViewBuilder& build) : r_(r), build_(build) {}

  bool model(SemanticModelView& m) {
    std::uint32_t seen = 0;
    bool ok = object([&](std::string_view key) {
      if (key == "name") return once(seen, 0) && text(m.name);
      if (key == "primary_key" || key == "grain") return once(seen, 1) && text(m.primary_key);
      if (key == "description") return once(seen, 2) && text(m.description);
      if (key == "data_product") return once(seen, 3) && text(m.data_product);
      if (key == "table") return once(seen, 4) && text(m.table);
      if (key == "fields") return once(seen, 5) && fields(m.fields);
      if (key == "is_view") return once(seen, 6) && boolean(m.is_view);
      if (key == "over") return once(seen, 7) && text(m.over);
      return skip();
    });
    return ok && (seen & 1) != 0;
  }

 private:
  bool fields(ViewList<FieldDefView>& out) {
    std::vector<FieldDefView>& scratch = build_.fields();
    if (!list([&] { return field(scratch.emplace_back()); })) return false;
    out = build_.list(scratch);
    return true;
  }

  bool field(FieldDefView& f) {
    std::uint32_t seen = 0;
    bool ok = object([&](std::string_view key) {
      if (key == "column") return once(seen, 0) && text(f.column);
      if (key == "type") return once(seen, 1) && optional_text(f.type_text, f.has_data_type);
      if (key == "roles") return once(seen, 2) && roles(f.roles);
      return skip();
    });
    return ok && (seen & 1) != 0;
  }

  bool roles(ViewList<RoleView>& out) {
    std::vector<RoleView>& scratch = build_.roles();
    if (!list([&] { return role(scratch.emplace_back()); })) return false;
    out = build_.list(scratch);
    return true;
  }

  bool role(RoleView& v) {
    bool tagged = false;
    std::uint32_t seen = 0;
    bool ok = object([&](std::string_view key) {
      if (!tagged) {
        tagged = true;
        return key == "kind" && role_kind(v.kind);
      }
      if (key == "kind") return false;
      switch (v.kind) {
        case RoleKind::Dimension: return dimension_member(key, v, seen);
        case RoleKind::Metric: return metric_member(key, v, seen);
        case RoleKind::Join: return join_member(key, v, seen);
        case RoleKind::PrimaryKey: break;
      }
      return skip();
    });
    if (!ok || !tagged) return false;
    if (v.kind == RoleKind::Metric) return (seen & 2) != 0;  // `agg`
    if (v.kind == RoleKind::Join) return (seen & 1) != 0;    // `to_model`
    return true;
  }

  bool dimension_member(std::string_view key, RoleView& v, std::uint32_t& seen) {
    if (key == "name") return once(seen, 0) && optional_text(v, 0, RoleView::kName);
    if (key == "description") return once(seen, 1) && text(v.texts[1]);
    if (key == "pii") return once(seen, 2) && boolean(v.pii);
    if (key == "label_column") return once(seen, 3) && optional_text(v, 2, RoleView::kLabelColumn);
    if (key == "type") return once(seen, 4) && optional_text(v, 3, RoleView::kDataType);
    return skip();
  }

  bool metric_member(std::string_view key, RoleView& v, std::uint32_t& seen) {
    // `of` and `column` are not part of the view, but must be well-formed.
    if (key == "name") return once(seen, 0) && optional_text(v, 0, RoleView::kName);
    if (key == "agg") return once(seen, 1) && token(v.agg);
    if (key == "description") return once(seen, 2) && text(v.texts[1]);
    if (key == "boolean") return once(seen, 3) && boolean(v.is_boolean);
    if (key == "extra_dimensions") return once(seen, 4) && texts(v.extra_dimensions);
    if (key == "of") return once(seen, 5) && column_ref();
    if (key == "column") {
      json::String ignored;
      bool given = false;
      return once(seen, 6) && optional_text(ignored, given);
    }
    return skip();
  }

  bool join_member(std::string_view key, RoleView& v, std::uint32_t& seen) {
    if (key == "to_model") return once(seen, 0) && text(v.texts[0]);
    if (key == "to_column") return once(seen, 1) && optional_text(v, 1, RoleView::kToColumn);
    if (key == "cardinality") return once(seen, 2) && token(v.cardinality);
    if (key == "to_data_product") return once(seen, 3) && optional_text(v, 2, RoleView::kToDataProduct);
    return skip();
  }

  // An optional ColumnRef, checked and dropped.
  bool column_ref() {
    if (null()) return true;
    std::uint32_t seen = 0;
    bool ok = object([&](std::string_view key) {
      json::String ignored;
      if (key == "model") return once(seen, 0) && text(ignored);
      if (key == "column") return once(seen, 1) && text(ignored);
      return skip();
    });
    return ok && seen == 3;
  }

  bool role_kind(RoleKind& kind) {
    std::string_view name;
    if (!string(name)) return false;
    static constexpr std::array<std::pair<std::string_view, RoleKind>, 5> kinds{{
        {"dimension", RoleKind::Dimension},
        {"metric", RoleKind::Metric},
        {"join", RoleKind::Join},
        {"primary_key", RoleKind::PrimaryKey},
        {"grain", RoleKind::PrimaryKey},
    }};
    for (const auto& [spelling, k] : kinds) {
      if (name == spelling) {
        kind = k;
        return true;
      }
    }
    return false;
  }

  // An enumeration given by its token.
  template <class E>
  bool token(E& out) {
    std::string_view name;
    if (!string(name)) return false;
    const auto& tokens = records::EnumOf<E>::tokens;
    auto at = std::find(tokens.begin(), tokens.end(), name);
    if (at == tokens.end()) return false;
    out = static_cast<E>(at - tokens.begin());
    return true;
  }

  bool texts(ViewList<json::String>& out) {
    std::vector<json::String>& scratch = build_.texts();
    if (!list([&] { return text(scratch.emplace_back()); })) return false;
    out = build_.list(scratch);
    return true;
  }

  // Scalars ------------------------------------------------------------------------------------

  bool string(std::string_view& out) {
    if (r_.peek_ws() != '"') return false;
    r_.eat();
    auto s = r_.parse_string();
    if (!s) return false;
    out = *s;
    return true;
  }
  bool text(json::String& out) {
    std::string_view s;
    if (!string(s)) return false;
    out = build_.text(s);
    return true;
  }
  bool null() {
    if (r_.peek_ws() != 'n') return false;
    r_.eat();
    return r_.parse_ident("ull").has_value();
  }
  // A text or null; `given` tells which.
  bool optional_text(json::String& out, bool& given) {
    if (r_.peek_ws() == 'n') return (given = false, null());
    given = true;
    return text(out);
  }
  bool optional_text(RoleView& v, std::size_t slot, std::uint8_t bit) {
    bool given = false;
    if (!optional_text(v.texts[slot], given)) return false;
    v.given = static_cast<std::uint8_t>(given ? v.given | bit : v.given & ~bit);
    return true;
  }
  bool boolean(bool& out) {
    int c = r_.peek_ws();
    if (c != 't' && c != 'f') return false;
    r_.eat();
    out = c == 't';
    return r_.parse_ident(out ? "rue" : "alse").has_value();
  }
  bool skip() { return r_.skip_value(true).has_value(); }

  // A key's first occurrence.
  static bool once(std::uint32_t& seen, int i) {
    const std::uint32_t bit = std::uint32_t{1} << i;
    if ((seen & bit) != 0) return false;
    seen |= bit;
    return true;
  }

  // Structure ----------------------------------------------------------------------------------

  // An object: `member(key)` reads the value after the colon.
  template <class Member>
  bool object(Member&& member) {
    if (r_.peek_ws() != '{' || !r_.enter()) return false;
    r_.eat();
    TextReader::Map map(r_);
    bool ok = [&] {
      for (;;) {
        std::string_view key;
        auto more = map.next_key(key);
        if (!more || !*more) return more.has_value();
        if (!map.colon() || !member(key)) return false;
      }
    }();
    r_.leave();
    return ok && r_.end_map().has_value();
  }

  // A list: `element()` reads each element.
  template <class Element>
  bool list(Element&& element) {
    if (r_.peek_ws() != '[' || !r_.enter()) return false;
    r_.eat();
    TextReader::Seq seq(r_);
    bool ok = [&] {
      for (;;) {
        auto more = seq.next();
        if (!more || !*more) return more.has_value();
        if (!element()) return false;
      }
    }();
    r_.leave();
    return ok && r_.end_seq().has_value();
  }

  TextReader& r_;
  detail::ViewBuilder& build_;
};

// Reads each model of the list into the view, directly where it can.
struct ViewModels {
  detail::ViewBuilder& build;
  std::vector<SemanticModelView>& models;
  SemanticModel record;

  json::Status read(TextReader& r) {
    const std::size_t start = r.index();
    SemanticModelView& m = models.emplace_back();
    if (DirectModelReader(r, build).model(m)) return {};
    r.rewind(start);
    record = SemanticModel{};
    if (auto s = json::read_into(r, record); !s) {
      models.pop_back();
      return s;
    }
    m = build.model(record);
    return {};
  }
};

}  // namespace

json::Result<SemanticRegistryView> semantic_registry_view_from_json(std::string_view text, json::Utf8 utf8) {
  detail::ViewBuilder build;
  SemanticRegistryView view;
  ViewModels models{build, view.models, {}};
  KVT_TRY_ASSIGN(joins, detail::read_models(text, utf8, models));
  view.joins = std::move(joins);
  return view;
}

}  // namespace kvt::semantic_registry
