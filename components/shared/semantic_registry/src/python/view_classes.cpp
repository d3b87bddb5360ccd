// SemanticRegistry, SemanticModel, FieldDef and Role: read-only views of a nested registry.
#include "semantic_registry/python.hpp"

#include "python_binding/function.hpp"
#include "records/declared_binding.hpp"
#include "records/python_class.hpp"

namespace kvt::python_binding {

// The views' texts and lists as Python sees them: a str, and a new list of new values.
template <>
struct Convert<json::String> {
  // Elements of a text list go through this conversion too, each becoming a str of its own.
  static constexpr std::string_view catalogue_type = "str";
  static Result<Ref> to_python(const json::String& text) { return make_str(text.view()); }
};

// Works element by element through the element's own Convert, so a list of views or of texts needs
// only a Convert for its element type. Changing the Python list leaves the registry view as it
// was.
template <class T>
struct Convert<sr::ViewList<T>> {
  static Result<Ref> to_python(const sr::ViewList<T>& items) {
    // PyList_New makes the list at its full length with every slot NULL, so Python code must not
    // see it before all slots are filled. If an element fails part way, `out` drops the list,
    // which CPython allows with NULL slots.
    Ref out = Ref::steal(PyList_New(static_cast<Py_ssize_t>(items.size())));
    if (!out) return fail_fetched();
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (step_interrupted()) [[unlikely]] return fail(stopped());  // Ctrl-C ends a long list
      KVT_TRY_ASSIGN(item, Convert<T>::to_python(items[i]));
      // PyList_SetItem takes over the reference, hence release(): were `item` to keep it, the
      // value would be given up twice. The index stays below the length the list was made with.
      PyList_SetItem(out.get(), static_cast<Py_ssize_t>(i), item.release());
    }
    return out;
  }
};

// The text is built from the element's own, so nesting follows by itself: an element written `str`
// gives `list[str]`, and a list of those gives `list[list[str]]`.
template <class T>
struct TypeText<sr::ViewList<T>> {
  static std::string text() { return "list[" + TypeText<T>::text() + "]"; }
};

}  // namespace kvt::python_binding

namespace kvt::records {

namespace sr = semantic_registry;

namespace {

// A str from Python is valid UTF-8 (lone surrogates fail at the conversion), hence `trusted`.
py::Result<sr::SemanticRegistryView> from_json(std::string_view json) {
  // Only the error side is changed: a finished view passes through, while a JSON error becomes a
  // value error carrying the reader's message.
  return result::map_error(sr::semantic_registry_view_from_json(json, json::Utf8::trusted), sr::invalid_registry);
}

}  // namespace

// The root class, and the only one of the four here with a method: from_json makes the registry
// view, and the model, field and role views are reached from its `models`.
template <>
struct PyClassOf<sr::SemanticRegistryView> {
  static constexpr std::string_view name = "SemanticRegistry";
  static constexpr auto params = none;
  static constexpr std::string_view doc =
      "The canonical NESTED registry: models (each owning its fields) + top-level\n"
      "joins. The cross-API contract shape, as a read-only Python view.";
  static constexpr auto properties = std::tuple{
      property<&sr::SemanticRegistryView::models>("models").read_only().documented(""),
      property<&sr::SemanticRegistryView::joins>("joins").read_only().documented(""),
  };
  static std::vector<PyMethodDef> methods(py::ClassDef& d) {
    return {py::typed_static_method<sr::SemanticRegistryView, "from_json", &from_json>(
        d, "Parse a NESTED-shape JSON string into a read-only registry view.", py::arg("json"))};
  }
};

template <>
struct PyClassOf<sr::SemanticModelView> {
  static constexpr std::string_view name = "SemanticModel";
  static constexpr auto params = none;
  static constexpr std::string_view doc = "A model and its annotated fields.";
  static constexpr auto properties = std::tuple{
      computed<&sr::SemanticModelView::name>("name").documented(""),
      computed<&sr::SemanticModelView::primary_key>("primary_key").documented(""),
      computed<&sr::SemanticModelView::description>("description").documented(""),
      computed<&sr::SemanticModelView::data_product>("data_product").documented(""),
      computed<&sr::SemanticModelView::table>("table").documented(""),
      computed<&sr::SemanticModelView::fields>("fields").documented(""),
      computed<&sr::SemanticModelView::is_view>("is_view").documented(
          "True when this model is a CONSUME-TIME semantic view over a base model\n"
          "(the `__kvt_semantic_view__` tag), not a produced/promised table."),
      computed<&sr::SemanticModelView::over>("over").documented(
          "The base model name this view is defined `over:`. Empty when\n"
          "`is_view` is false."),
  };
};

// The attribute is `data_type`, though JSON texts give it under the key `type`.
template <>
struct PyClassOf<sr::FieldDefView> {
  static constexpr std::string_view name = "FieldDef";
  static constexpr auto params = none;
  static constexpr std::string_view doc = "A field (column) and the role(s) it plays — the nested authoring unit.";
  static constexpr auto properties = std::tuple{
      computed<&sr::FieldDefView::column>("column").documented(""),
      computed<&sr::FieldDefView::data_type>("data_type").documented(""),
      computed<&sr::FieldDefView::roles>("roles").documented(""),
  };
};

// One class stands for every kind of role, so `kind` has to be looked at before the rest:
// `description`, for one, belongs to dimensions and metrics alike. A metric's `of` and `column`
// have no attribute here.
template <>
struct PyClassOf<sr::RoleView> {
  static constexpr std::string_view name = "Role";
  static constexpr auto params = none;
  static constexpr std::string_view doc =
      "A single semantic role on a field, flattened to a `kind`-discriminated struct\n"
      "(the tagged `Role` union itself cannot be handed to Python as a nested getter). `kind` is\n"
      "one of `dimension` / `metric` / `join` / `primary_key`; the fields relevant to that\n"
      "kind are populated, the rest are `None` / defaults.";
  // The string is the Python name and need not match the C++ one: kind_text is read as `kind`,
  // aggregation as `agg` and join_cardinality as `cardinality`.
  static constexpr auto properties = std::tuple{
      computed<&sr::RoleView::kind_text>("kind").documented(""),
      computed<&sr::RoleView::name>("name").documented(""),
      computed<&sr::RoleView::description>("description").documented(""),
      computed<&sr::RoleView::pii>("pii").documented(""),
      computed<&sr::RoleView::label_column>("label_column").documented(""),
      computed<&sr::RoleView::data_type>("data_type").documented(""),
      computed<&sr::RoleView::aggregation>("agg").documented(""),
      computed<&sr::RoleView::is_boolean>("is_boolean").documented(""),
      computed<&sr::RoleView::extra_dimensions>("extra_dimensions").documented(""),
      computed<&sr::RoleView::to_model>("to_model").documented(""),
      computed<&sr::RoleView::to_column>("to_column").documented(""),
      computed<&sr::RoleView::join_cardinality>("cardinality").documented(""),
      computed<&sr::RoleView::to_data_product>("to_data_product").documented(
          "Owning data product of `to_model` for a CROSS-DP join role; `None` for an\n"
          "intra-DP join. Mirrors `Role::Join.to_data_product`."),
  };
};

}  // namespace kvt::records

namespace kvt::python_binding {

// These instantiations must stay below the PyClassOf specializations: a specialization declared
// after a use that would have instantiated the general template is ill-formed.
template struct Declared<sr::SemanticRegistryView>;
template struct Declared<sr::SemanticModelView>;
template struct Declared<sr::FieldDefView>;
template struct Declared<sr::RoleView>;

}  // namespace kvt::python_binding
