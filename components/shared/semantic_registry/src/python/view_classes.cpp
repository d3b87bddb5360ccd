// SemanticRegistry, SemanticModel, FieldDef and Role: read-only views of a nested registry.
#include <type_traits>

#include "json/exception.hpp"
#include "semantic_registry/python.hpp"

namespace kvt::py {

namespace {

Result<Ref> from_json(const Args& args) {
  auto text = extract_str_view(args[0]);
  if (!text) return fail(argument_error(args.name(0), std::move(text.error())));
  auto view = sr::semantic_registry_view_from_json(*text, json::Utf8::trusted);
  if (!view) return fail(json::value_error_from_json_error(view.error()));
  return wrap<sr::SemanticRegistryView>(std::move(*view));
}

Result<Ref> text(std::string_view t) { return make_str(t); }

Result<Ref> optional_text(std::optional<std::string_view> t) {
  if (!t) return Ref::borrow(Py_None);
  return make_str(*t);
}

template <class T>
Result<Ref> list(const sr::ViewList<T>& items) {
  Ref out = Ref::steal(PyList_New(static_cast<Py_ssize_t>(items.size())));
  if (!out) return fail_fetched();
  for (std::size_t i = 0; i < items.size(); ++i) {
    Result<Ref> item = [&] {
      if constexpr (std::is_same_v<T, json::String>) {
        return make_str(items[i].view());
      } else {
        return wrap<T>(items[i]);
      }
    }();
    if (!item) return fail(std::move(item.error()));
    PyList_SetItem(out.get(), static_cast<Py_ssize_t>(i), item->release());
  }
  return out;
}

// A read-only property computed from the value by `Get(const T&)`, converted as its result type is.
template <class T, auto Get>
Result<Ref> computed(const T& value) {
  const auto& got = Get(value);
  using G = std::remove_cvref_t<decltype(got)>;
  if constexpr (std::is_same_v<G, json::String> || std::is_same_v<G, std::string_view>) {
    return text(got);
  } else if constexpr (std::is_same_v<G, std::optional<std::string_view>>) {
    return optional_text(got);
  } else if constexpr (requires { list(got); }) {
    return list(got);
  } else {
    return Convert<G>::to_python(got);
  }
}

template <class T, auto Get>
PyGetSetDef view_property(const char* name, const char* doc = "") {
  return PyGetSetDef{name, &getter<T, &computed<T, Get>>, nullptr, doc, const_cast<char*>(name)};
}

template <auto Member>
PyGetSetDef member_view_property(const char* name, const char* doc = "") {
  using C = typename MemberTraits<decltype(Member)>::Class;
  return view_property<C, [](const C& c) -> const auto& { return c.*Member; }>(name, doc);
}

}  // namespace

ClassDef& Binding<sr::SemanticRegistryView>::def() {
  static ClassDef& def = *new ClassDef([] {
    ClassDef d = class_def<sr::SemanticRegistryView>("SemanticRegistry");
    d.doc =
        "The canonical NESTED registry: models (each owning its fields) + top-level\n"
        "joins. The cross-API contract shape, as a read-only Python view.";
    d.properties = {
        readonly_member_property<&sr::SemanticRegistryView::models>("models", ""),
        readonly_member_property<&sr::SemanticRegistryView::joins>("joins", ""),
    };
    d.methods = {static_method<sr::SemanticRegistryView, "from_json", "(json)", &from_json>(
        d, "Parse a NESTED-shape JSON string into a read-only registry view.")};
    return d;
  }());
  return def;
}

ClassDef& Binding<sr::SemanticModelView>::def() {
  static ClassDef& def = *new ClassDef([] {
    ClassDef d = class_def<sr::SemanticModelView>("SemanticModel");
    d.doc = "A model and its annotated fields.";
    d.properties = {
        member_view_property<&sr::SemanticModelView::name>("name", ""),
        member_view_property<&sr::SemanticModelView::primary_key>("primary_key", ""),
        member_view_property<&sr::SemanticModelView::description>("description", ""),
        member_view_property<&sr::SemanticModelView::data_product>("data_product", ""),
        member_view_property<&sr::SemanticModelView::table>("table", ""),
        member_view_property<&sr::SemanticModelView::fields>("fields", ""),
        member_view_property<&sr::SemanticModelView::is_view>(
            "is_view",
            "True when this model is a CONSUME-TIME semantic view over a base model\n"
            "(the `__kvt_semantic_view__` tag), not a produced/promised table."),
        member_view_property<&sr::SemanticModelView::over>(
            "over",
            "The base model name this view is defined `over:`. Empty when\n"
            "`is_view` is false."),
    };
    return d;
  }());
  return def;
}

ClassDef& Binding<sr::FieldDefView>::def() {
  static ClassDef& def = *new ClassDef([] {
    ClassDef d = class_def<sr::FieldDefView>("FieldDef");
    d.doc = "A field (column) and the role(s) it plays — the nested authoring unit.";
    d.properties = {
        member_view_property<&sr::FieldDefView::column>("column"),
        view_property<sr::FieldDefView, [](const sr::FieldDefView& f) { return f.data_type(); }>("data_type"),
        member_view_property<&sr::FieldDefView::roles>("roles"),
    };
    return d;
  }());
  return def;
}

ClassDef& Binding<sr::RoleView>::def() {
  static ClassDef& def = *new ClassDef([] {
    ClassDef d = class_def<sr::RoleView>("Role");
    d.doc =
        "A single semantic role on a field, flattened to a `kind`-discriminated struct\n"
        "(the tagged `Role` union itself cannot be handed to Python as a nested getter). `kind` is\n"
        "one of `dimension` / `metric` / `join` / `primary_key`; the fields relevant to that\n"
        "kind are populated, the rest are `None` / defaults.";
    d.properties = {
        view_property<sr::RoleView, [](const sr::RoleView& r) { return r.kind_text(); }>("kind", ""),
        view_property<sr::RoleView, [](const sr::RoleView& r) { return r.name(); }>("name", ""),
        view_property<sr::RoleView, [](const sr::RoleView& r) { return r.description(); }>("description", ""),
        view_property<sr::RoleView, [](const sr::RoleView& r) { return r.pii; }>("pii", ""),
        view_property<sr::RoleView, [](const sr::RoleView& r) { return r.label_column(); }>("label_column", ""),
        view_property<sr::RoleView, [](const sr::RoleView& r) { return r.data_type(); }>("data_type", ""),
        view_property<sr::RoleView, [](const sr::RoleView& r) { return r.aggregation(); }>("agg", ""),
        view_property<sr::RoleView, [](const sr::RoleView& r) { return r.is_boolean; }>("is_boolean", ""),
        member_view_property<&sr::RoleView::extra_dimensions>("extra_dimensions", ""),
        view_property<sr::RoleView, [](const sr::RoleView& r) { return r.to_model(); }>("to_model", ""),
        view_property<sr::RoleView, [](const sr::RoleView& r) { return r.to_column(); }>("to_column", ""),
        view_property<sr::RoleView, [](const sr::RoleView& r) { return r.join_cardinality(); }>("cardinality", ""),
        view_property<sr::RoleView, [](const sr::RoleView& r) { return r.to_data_product(); }>(
            "to_data_product",
            "Owning data product of `to_model` for a CROSS-DP join role; `None` for an\n"
            "intra-DP join. Mirrors `Role::Join.to_data_product`."),
    };
    return d;
  }());
  return def;
}

}  // namespace kvt::py
