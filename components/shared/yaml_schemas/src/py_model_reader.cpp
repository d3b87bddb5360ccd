/*
 * Turns Python mappings into Model and Field records with their nested parts, or gives a
 * PyReadError for the first thing refused. Readers of records with fixed keys walk a MappingView,
 * find the key's slot in a KeyTable, mark it, and then read the value by slot number. Required
 * keys are checked after the walk, so a bad entry is reported ahead of a missing one. A model's
 * attributes and a standalone Field share field_like_from_view, which can be entered again through
 * data_type_from_py; a per-thread counter bounds that nesting. Model, ModelMetadata and Attribute
 * refuse unknown keys, while Field, FieldConstraints and Sampling skip them.
 */
#include "yaml_schemas/py_model_reader.hpp"

#include <array>
#include <bitset>

#include "decode_errors/messages.hpp"
#include "yaml_schemas/common/limit.hpp"
#include "yaml_schemas/data_type_bridge.hpp"
#include "yaml_schemas/relationships/relationship_types_schema.hpp"
#include "yaml_schemas/relationships/semantic_tags_schema.hpp"

namespace kvt::yaml_schemas {

namespace {

using records::MappingView;
using records::PyReadError;

template <class T>
using R = records::PyRead<T>;

// The result carries no value type, so the same return statement works in functions with different
// R<T> results.
std::unexpected<PyReadError> failed(PyReadError e) { return std::unexpected(std::move(e)); }

// Keys of one record and which of them were given.
template <size_t N>
struct KeyTable {
  // The order matters twice: callers switch on the slot numbers, and the unknown-key message is
  // given the keys in this order.
  std::array<std::string_view, N> keys;
  std::bitset<N> seen;

  // The key's slot, or N for a key outside the table.
  size_t slot(std::string_view key) const {
    // A linear scan is enough for tables of at most seven keys.
    for (size_t i = 0; i < N; ++i)
      if (keys[i] == key) return i;
    // N is one past the last slot. Callers must deal with it before mark(), because neither the
    // array nor the bitset checks its index there.
    return N;
  }
  // Repeats can come from a non-dict mapping whose keys() gives the same text twice. A slot is
  // marked before its value is read, so a key given with None still counts as given.
  R<void> mark(size_t i) {
    if (seen[i]) return failed(PyReadError::message(decode::duplicate_field(keys[i])));
    seen[i] = true;
    return {};
  }
  R<void> unknown(std::string_view key) const {
    return failed(PyReadError::message(decode::unknown_field(key, std::span<const std::string_view>(keys))));
  }
};

// The truth value of any object.
R<bool> truth(PyObject* obj) {
  // PyObject_IsTrue runs the object's own __bool__ or __len__, which may raise; -1 means a Python
  // exception is pending, and fetched() is built from it.
  int t = PyObject_IsTrue(obj);
  if (t < 0) return failed(PyReadError::fetched());
  return t == 1;
}

// None gives an empty optional, which is distinct from an empty string. Text is copied because the
// view returned by py_text does not own its characters.
R<std::optional<std::string>> optional_text(PyObject* v) {
  if (v == Py_None) return std::optional<std::string>{};
  auto t = records::py_text(v);
  if (!t) return failed(std::move(t.error()));
  return std::optional<std::string>(std::string(*t));
}

// Keys are free text here, so there is no KeyTable. A repeated key is not refused:
// insert_or_assign lets the later value win.
R<FieldMetaData> field_metadata_from_py(PyObject* v) {
  auto view = MappingView::open(v);
  if (!view) return failed(std::move(view.error()));
  FieldMetaData m;
  m.entries.reserve(static_cast<size_t>(view->size()));
  PyObject *key, *value;
  while (view->next(key, value)) {
    auto k = records::py_text(key);
    if (!k) return failed(std::move(k.error()));
    auto t = records::py_text(value);
    if (!t) return failed(std::move(t.error()));
    m.entries.insert_or_assign(std::string(*k), std::string(*t));
  }
  return m;
}

// Unknown keys are skipped before mark(), so they may also repeat. Max and min are kept as text,
// with None meaning no bound.
R<FieldConstraints> field_constraints_from_py(PyObject* v) {
  auto view = MappingView::open(v);
  if (!view) return failed(std::move(view.error()));
  KeyTable<3> table{{"max", "min", "nullable"}};
  FieldConstraints c;
  PyObject *key, *value;
  while (view->next(key, value)) {
    auto k = records::py_key(key);
    if (!k) return failed(std::move(k.error()));
    size_t i = table.slot(*k);
    if (i == 3) continue;
    if (auto s = table.mark(i); !s) return failed(std::move(s.error()));
    if (i == 2) {
      // Truthiness decides, not the type: None and 0 give false, while any non-empty string, even
      // "false", gives true.
      auto t = truth(value);
      if (!t) return failed(std::move(t.error()));
      c.nullable = *t;
    } else {
      auto t = optional_text(value);
      if (!t) return failed(std::move(t.error()));
      (i == 0 ? c.max : c.min) = std::move(*t);
    }
  }
  return c;
}

// Reads the items in order through read_item. On a failure the partly filled vector is dropped and
// only the error leaves, so callers never store half a list.
template <class T, class F>
R<std::vector<T>> list_from_py(PyObject* v, F&& read_item) {
  std::vector<T> out;
  auto s = records::for_each_py_item(v, [&](PyObject* item) -> R<void> {
    // The item's result has another type than the loop callback's, so its error is moved over into
    // an R<void>.
    auto r = read_item(item);
    if (!r) return failed(std::move(r.error()));
    out.push_back(std::move(*r));
    return {};
  });
  if (!s) return failed(std::move(s.error()));
  return out;
}

// Depth of fields being read on this thread; fields nest through their data types.
thread_local int field_depth = 0;

// Ties the counter to scope, so each early return in field_like_from_view restores it. Copying is
// deleted because a copy would decrement a second time for one increment.
struct DepthGuard {
  DepthGuard() { ++field_depth; }
  ~DepthGuard() { --field_depth; }
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;
};

// Field and Attribute share their keys; Field adds `name` and ignores unknown keys where
// Attribute refuses them.
template <class Rec>
R<Rec> field_like_from_view(MappingView& view) {
  // Chosen at compile time: `name` is assigned only in the Field instantiation, so Rec needs no
  // such member for Attribute.
  constexpr bool is_field = std::is_same_v<Rec, Field>;
  // Tested before the guard counts this level, so exactly kMaxPyFieldDepth nested levels are
  // accepted. With a limit of 3, levels entered at depths 0, 1 and 2 pass and the one entered at 3
  // is refused, before the native stack can run out.
  if (field_depth >= kMaxPyFieldDepth) return failed(PyReadError::message("recursion limit exceeded"));
  DepthGuard depth;
  // Slot order: the order of the keys in the refusal message.
  KeyTable<7> table{{"constraints", "data-type", "description", "metadata", "relates-to", "semantic-tags", "name"}};
  // A second table without `name`, used only for the refusal message, so that an Attribute's error
  // does not offer a key it would refuse. Keep its keys in step with the first six above.
  KeyTable<6> attribute_keys{{"constraints", "data-type", "description", "metadata", "relates-to", "semantic-tags"}};
  Rec rec;
  PyObject *key, *value;
  while (view.next(key, value)) {
    auto k = records::py_key(key);
    if (!k) return failed(std::move(k.error()));
    size_t i = table.slot(*k);
    // Slot 7 is a key in neither record; slot 6 is `name`. An Attribute given `name` is therefore
    // refused as unknown, while a Field reads it and skips only slot 7.
    if (i == 7 || (!is_field && i == 6)) {
      if constexpr (is_field) continue;
      return failed(std::move(attribute_keys.unknown(*k).error()));
    }
    if (auto s = table.mark(i); !s) return failed(std::move(s.error()));
    switch (i) {
      case 0: {
        // None leaves the member as Rec built it, the same as leaving the key out.
        if (value == Py_None) break;
        auto c = field_constraints_from_py(value);
        if (!c) return failed(std::move(c.error()));
        rec.constraints = std::move(*c);
        break;
      }
      case 1: {
        // May come back into field_like_from_view for data types that hold fields, which is what
        // the depth counter is for. None gets no special treatment here, as a data type is
        // required.
        auto t = data_type_from_py(value);
        if (!t) return failed(std::move(t.error()));
        rec.data_type = std::move(*t);
        break;
      }
      case 2: {
        auto t = optional_text(value);
        if (!t) return failed(std::move(t.error()));
        rec.description = std::move(*t);
        break;
      }
      case 3: {
        if (value == Py_None) break;
        auto m = field_metadata_from_py(value);
        if (!m) return failed(std::move(m.error()));
        rec.metadata = std::move(*m);
        break;
      }
      case 4: {
        // Unlike semantic-tags below, None is not skipped but handed to the item loop like any
        // other value.
        auto l = list_from_py<AttributeRelationshipType>(value, records::Schema<AttributeRelationshipType>::from_py);
        if (!l) return failed(std::move(l.error()));
        rec.relates_to = std::move(*l);
        break;
      }
      case 5: {
        if (value == Py_None) break;
        auto l = list_from_py<SemanticTag>(value, records::Schema<SemanticTag>::from_py);
        if (!l) return failed(std::move(l.error()));
        rec.semantic_tags = std::move(*l);
        break;
      }
      default: {
        // Only slot 6 of a Field gets here; the other slots have their own cases and slot 7 never
        // reaches the switch.
        if constexpr (is_field) {
          auto t = optional_text(value);
          if (!t) return failed(std::move(t.error()));
          rec.name = std::move(*t);
        }
        break;
      }
    }
  }
  // Asks whether the key was seen rather than looking at rec.data_type, whose default value could
  // not tell a missing key from a given one.
  if (!table.seen[1]) return failed(PyReadError::message(decode::missing_field("data-type")));
  return rec;
}

// Reads a limit, which may be left out or None, and a required method. Keys other than these two
// are skipped.
R<Sampling> sampling_from_py(PyObject* v) {
  auto view = MappingView::open(v);
  if (!view) return failed(std::move(view.error()));
  KeyTable<2> table{{"limit", "method"}};
  Sampling s;
  PyObject *key, *value;
  while (view->next(key, value)) {
    auto k = records::py_key(key);
    if (!k) return failed(std::move(k.error()));
    size_t i = table.slot(*k);
    if (i == 2) continue;
    if (auto m = table.mark(i); !m) return failed(std::move(m.error()));
    if (i == 0) {
      // The slot is already marked, so None keeps the default limit but a second `limit` key would
      // still be refused.
      if (value == Py_None) continue;
      auto n = records::Schema<Limit>::from_py(value);
      if (!n) return failed(std::move(n.error()));
      s.limit = *n;
      continue;
    }
    // The method: a str, or a one-entry mapping whose key names it (its value is not looked at).
    auto variant = records::py_variant_name(value);
    if (!variant) return failed(std::move(variant.error()));
    auto method = sampling_method_from_token(variant->name);
    if (!method) {
      // Static, so the names outlive the call that builds the message. A token newly accepted by
      // sampling_method_from_token belongs here too, or the message will not list it.
      static constexpr std::array<std::string_view, 3> names{"disabled", "head", "random"};
      return failed(PyReadError::message(decode::unknown_variant(variant->name, names)));
    }
    s.method = *method;
  }
  if (!table.seen[1]) return failed(PyReadError::message(decode::missing_field("method")));
  return s;
}

// Keeps three states: None gives an empty optional, and other values give true or false by
// truthiness.
R<std::optional<bool>> optional_truth(PyObject* v) {
  if (v == Py_None) return std::optional<bool>{};
  auto t = truth(v);
  if (!t) return failed(std::move(t.error()));
  return std::optional<bool>(*t);
}

// Both flags are optional, so an empty mapping is accepted. Unlike the constraints and sampling
// readers, this one refuses unknown keys.
R<ModelMetadata> model_metadata_from_py(PyObject* v) {
  auto view = MappingView::open(v);
  if (!view) return failed(std::move(view.error()));
  KeyTable<2> table{{"document_collection", "deprecated"}};
  ModelMetadata m;
  PyObject *key, *value;
  while (view->next(key, value)) {
    auto k = records::py_key(key);
    if (!k) return failed(std::move(k.error()));
    size_t i = table.slot(*k);
    if (i == 2) return failed(std::move(table.unknown(*k).error()));
    if (auto s = table.mark(i); !s) return failed(std::move(s.error()));
    auto t = optional_truth(value);
    if (!t) return failed(std::move(t.error()));
    (i == 0 ? m.document_collection : m.deprecated) = *t;
  }
  return m;
}

// The mapping key is the attribute's name, which is why the inner mapping may not carry a `name`
// of its own. A repeated name replaces the earlier attribute instead of failing.
R<OrderedMap<Attribute>> attributes_from_py(PyObject* v) {
  auto view = MappingView::open(v);
  if (!view) return failed(std::move(view.error()));
  OrderedMap<Attribute> out;
  out.reserve(static_cast<size_t>(view->size()));
  PyObject *key, *value;
  while (view->next(key, value)) {
    auto name = records::py_text(key);
    if (!name) return failed(std::move(name.error()));
    // The inner view lives for one pass of the loop, and field_like_from_view borrows it by
    // reference, so the attribute must be fully read within this pass.
    auto inner = MappingView::open(value);
    if (!inner) return failed(std::move(inner.error()));
    auto a = field_like_from_view<Attribute>(*inner);
    if (!a) return failed(std::move(a.error()));
    out.insert_or_assign(std::string(*name), std::move(*a));
  }
  return out;
}

}  // namespace

// Expects a freshly opened view: reading advances it, so entries already taken by the caller would
// be missed.
records::PyRead<Field> field_from_py_dict(MappingView& view) { return field_like_from_view<Field>(view); }

// Opens the mapping itself and puts the Field on the heap, for callers that hold it by pointer. On
// success the pointer is never null.
records::PyRead<std::unique_ptr<Field>> field_value_from_py(PyObject* obj) {
  auto view = MappingView::open(obj);
  if (!view) return failed(std::move(view.error()));
  auto f = field_from_py_dict(*view);
  if (!f) return failed(std::move(f.error()));
  return std::make_unique<Field>(std::move(*f));
}

// Entry point for a whole model. `attributes` and `name` are required and unknown keys are
// refused. The model is returned only when the full walk succeeds, so a caller never sees a partly
// filled one.
records::PyRead<Model> model_from_py_dict(PyObject* obj) {
  auto view = MappingView::open(obj);
  if (!view) return failed(std::move(view.error()));
  KeyTable<6> table{{"attributes", "description", "name", "sampling", "metadata", "relates-to"}};
  Model m;
  PyObject *key, *value;
  while (view->next(key, value)) {
    auto k = records::py_key(key);
    if (!k) return failed(std::move(k.error()));
    size_t i = table.slot(*k);
    if (i == 6) return failed(std::move(table.unknown(*k).error()));
    if (auto s = table.mark(i); !s) return failed(std::move(s.error()));
    switch (i) {
      case 0: {
        auto a = attributes_from_py(value);
        if (!a) return failed(std::move(a.error()));
        m.attributes = std::move(*a);
        break;
      }
      case 1: {
        auto t = optional_text(value);
        if (!t) return failed(std::move(t.error()));
        m.description = std::move(*t);
        break;
      }
      case 2: {
        auto t = records::py_text(value);
        if (!t) return failed(std::move(t.error()));
        // The check takes its own copy of the text and gives back the name to store, so m.name
        // never holds a refused name. Its error is plain text and has to be wrapped as a message.
        auto name = check_model_name(std::string(*t));
        if (!name) return failed(PyReadError::message(std::move(name.error())));
        m.name = std::move(*name);
        break;
      }
      case 3: {
        if (value == Py_None) break;
        auto s = sampling_from_py(value);
        if (!s) return failed(std::move(s.error()));
        m.sampling = *s;
        break;
      }
      case 4: {
        if (value == Py_None) break;
        auto md = model_metadata_from_py(value);
        if (!md) return failed(std::move(md.error()));
        m.metadata = *md;
        break;
      }
      // Only slot 5, `relates-to`, gets here, since slot 6 was refused before the switch.
      default: {
        auto l = list_from_py<ModelRelationshipType>(value, records::Schema<ModelRelationshipType>::from_py);
        if (!l) return failed(std::move(l.error()));
        m.relates_to = std::move(*l);
        break;
      }
    }
  }
  // Attributes are checked first, so an empty mapping is reported as missing `attributes`, not
  // `name`.
  if (!table.seen[0]) return failed(PyReadError::message(decode::missing_field("attributes")));
  if (!table.seen[2]) return failed(PyReadError::message(decode::missing_field("name")));
  return m;
}

}  // namespace kvt::yaml_schemas
