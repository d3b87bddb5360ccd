#pragma once
// One walk over Python values that builds a value of another kind (buffered content, a JSON value).
// The readers of Python values differ in which kinds they accept, in the order they try them, in
// the texts of their refusals and in how deep values may nest: each states those in a policy, and
// the walk itself (the nesting budget, the kinds tried in order, the containers) is this one.
//
// A policy P gives:
//   using Target;                 how values are built (below)
//   using Error;                  the failure
//   using Rules = py::walk::Rules<R...>;   the kinds, tried in order: the first that takes the value
//                                 builds it; a value none takes is refused with P::unsupported(obj)
//   struct Level { explicit Level(int depth); bool exceeded() const; };   held while one value is
//                                 walked; once exceeded, the value is refused with P::too_deep(obj)
//   static Error unsupported(PyObject*), too_deep(PyObject*)
//   optionally static bool container_too_deep(int depth): checked as a container is opened
//
// A Target gives:
//   using Value, Seq, Map, Key;     (a Seq and a Map convert to a Value)
//   static Value null(), boolean(bool), text(std::string_view);
//   static Seq seq(std::size_t reserve); static void push(Seq&, Value&&);
//   static Map map(std::size_t reserve); static void put(Map&, Key&&, Value&&);
//
// A rule is a type with `template <class W> static bool take(PyObject* obj, int depth,
// std::optional<typename W::Result>& taken)` that gives false when the value is not of its kind,
// and otherwise sets `taken` (took<W>, or W::failed for a failure) and gives true; it walks items
// with W::value(item, depth + 1). Container rules stay out of line, so that the frames of a deep
// walk hold only what their own level needs. The rules shared by several readers are below; the
// others live beside their reader.
//
// A rule whose probing of a value makes Python code fail (an `__index__`, `__iter__`, `__len__` or
// `__getitem__` that raises) answers its own way: the value is not of its kind, or it is refused
// with the policy's text. Only KeyboardInterrupt and MemoryError are not answers about the value:
// they reach the caller unchanged (`clear_replaceable_error`, held_exception.hpp), and the walk
// ends at the next value. The walk also ends at Ctrl-C, asked every few thousand values.
#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "python_binding/convert.hpp"
#include "python_binding/held_exception.hpp"
#include "python_binding/ref.hpp"

namespace kvt::python_binding::walk {

template <class... R>
struct Rules {};

// What a rule gives once it takes the value: `x` (a value or a failure) as the walk's result.
template <class W, class X>
bool took(std::optional<typename W::Result>& taken, X&& x) {
  taken.emplace(std::forward<X>(x));
  return true;
}

template <class P>
class Walk {
 public:
  using Target = typename P::Target;
  using Value = typename Target::Value;
  using Error = typename P::Error;
  using Result = std::expected<Value, Error>;

  // `obj` at nesting level `depth` (the policy's entry points say where they start).
  static Result value(PyObject* obj, int depth) {
    if (step_interrupted()) [[unlikely]] return refused(obj, &P::unsupported);
    typename P::Level level(depth);
    if (level.exceeded()) return refused(obj, &P::too_deep);
    return take(obj, depth, typename P::Rules{});
  }

  // A rule's failure, made out of line so that its temporaries take no room in the frames a deep
  // walk stacks up: `make()` gives the Error.
  template <class F>
  [[gnu::cold, gnu::noinline]] static bool failed(std::optional<Result>& taken, F&& make) {
    taken.emplace(std::unexpect, make());
    return true;
  }

  static std::unexpected<Error> fail(Error e) { return std::unexpected(std::move(e)); }
  static Error unsupported(PyObject* obj) { return P::unsupported(obj); }
  static Error too_deep(PyObject* obj) { return P::too_deep(obj); }
  // For readers that bound only their containers (P::container_too_deep(depth)): each container
  // rule asks this before it opens the value.
  static bool container_too_deep(int depth) {
    if constexpr (requires { P::container_too_deep(depth); }) {
      return P::container_too_deep(depth);
    } else {
      return false;
    }
  }

 private:
  // The rules fill one result in place: a walk spends one frame of this per level of nesting.
  template <class... R>
  static Result take(PyObject* obj, int depth, Rules<R...>) {
    std::optional<Result> taken;
    if ((R::template take<Walk>(obj, depth, taken) || ...)) return std::move(*taken);
    return refused(obj, &P::unsupported);
  }

  [[gnu::cold, gnu::noinline]] static Result refused(PyObject* obj, Error (*make)(PyObject*)) {
    return std::unexpected(make(obj));
  }
};

// A level that never runs out, for readers that count their levels themselves.
struct Unbounded {
  explicit Unbounded(int) {}
  [[nodiscard]] static bool exceeded() { return false; }
};

// A level counted from the walk's depth: more than Limit levels are too deep.
template <int Limit>
struct Bounded {
  explicit Bounded(int depth) : exceeded_(depth > Limit) {}
  [[nodiscard]] bool exceeded() const { return exceeded_; }

 private:
  bool exceeded_;
};

// Shared rules -----------------------------------------------------------------------------------

struct NoneRule {
  template <class W>
  static bool take(PyObject* obj, int, std::optional<typename W::Result>& taken) {
    if (obj != Py_None) return false;
    return took<W>(taken, W::Target::null());
  }
};

// bool only (not an int that happens to be 0 or 1).
struct BoolRule {
  template <class W>
  static bool take(PyObject* obj, int, std::optional<typename W::Result>& taken) {
    if (!PyBool_Check(obj)) return false;
    return took<W>(taken, W::Target::boolean(obj == Py_True));
  }
};

// A str whose text is UTF-8; one holding lone surrogates is left to the rules after.
struct Utf8TextRule {
  template <class W>
  static bool take(PyObject* obj, int, std::optional<typename W::Result>& taken) {
    if (!PyUnicode_Check(obj)) return false;
    Py_ssize_t n = 0;
    const char* text = PyUnicode_AsUTF8AndSize(obj, &n);
    if (text == nullptr) return !clear_replaceable_error() && W::failed(taken, [&] { return W::unsupported(obj); });
    return took<W>(taken, W::Target::text(std::string_view(text, static_cast<std::size_t>(n))));
  }
};

// How a collected sequence sizes its first block: not at all, or by the length it claims.
enum class SizeHint : bool { none, claimed };

// Any sequence but a str (bytes give their integers), its items all taken before any is walked,
// so that the walk never runs while the sequence's own code does. A sequence that cannot be
// iterated is refused whole.
template <SizeHint Hint>
struct CollectedItemsRule {
  template <class W>
  [[gnu::noinline]] static bool take(PyObject* obj, int depth, std::optional<typename W::Result>& taken) {
    if (PyUnicode_Check(obj) || !PySequence_Check(obj)) return false;
    if (W::container_too_deep(depth)) return W::failed(taken, [&] { return W::too_deep(obj); });
    std::vector<Ref> items;
    if constexpr (Hint == SizeHint::claimed) items.reserve(static_cast<std::size_t>(length_hint(obj)));
    Ref it = Ref::steal(PyObject_GetIter(obj));
    if (!it) return not_iterable<W>(obj, taken);
    while (Ref item = Ref::steal(PyIter_Next(it.get()))) items.push_back(std::move(item));
    if (PyErr_Occurred()) return not_iterable<W>(obj, taken);
    using T = typename W::Target;
    auto out = T::seq(items.size());
    for (const Ref& item : items) {
      auto v = W::value(item.get(), depth + 1);
      if (!v) return W::failed(taken, [&] { return std::move(v.error()); });
      T::push(out, std::move(*v));
    }
    return took<W>(taken, std::move(out));
  }

 private:
  template <class W>
  static bool not_iterable(PyObject* obj, std::optional<typename W::Result>& taken) {
    clear_replaceable_error();
    return W::failed(taken, [&] { return W::unsupported(obj); });
  }
};

// A dict (or subclass) whose keys are all str: every key is checked before any value is walked,
// and a key of another kind refuses the whole dict.
struct CollectedDictRule {
  template <class W>
  [[gnu::noinline]] static bool take(PyObject* obj, int depth, std::optional<typename W::Result>& taken) {
    if (!PyDict_Check(obj)) return false;
    if (W::container_too_deep(depth)) return W::failed(taken, [&] { return W::too_deep(obj); });
    std::vector<std::pair<std::string, Ref>> entries;
    Py_ssize_t pos = 0;
    PyObject* key = nullptr;
    PyObject* value = nullptr;
    while (PyDict_Next(obj, &pos, &key, &value)) {
      if (!PyUnicode_Check(key)) return W::failed(taken, [&] { return W::unsupported(obj); });
      Py_ssize_t n = 0;
      const char* text = PyUnicode_AsUTF8AndSize(key, &n);
      if (text == nullptr) {
        clear_replaceable_error();
        return W::failed(taken, [&] { return W::unsupported(obj); });
      }
      entries.emplace_back(std::string(text, static_cast<std::size_t>(n)), Ref::borrow(value));
    }
    using T = typename W::Target;
    auto out = T::map(entries.size());
    for (auto& [k, v] : entries) {
      auto walked = W::value(v.get(), depth + 1);
      if (!walked) return W::failed(taken, [&] { return std::move(walked.error()); });
      T::put(out, std::move(k), std::move(*walked));
    }
    return took<W>(taken, std::move(out));
  }
};

}  // namespace kvt::python_binding::walk
