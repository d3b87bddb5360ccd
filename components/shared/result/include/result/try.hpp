#pragma once
// Propagation of failures through std::expected, so that a call that can fail reads as one line:
//
//   KVT_TRY(c.skip());                          // a failed Status returns its error
//   KVT_TRY_ASSIGN(key, m.key("a string"));     // `key` names the value; a failure returns
//   use(key);
//
// The error is returned as std::unexpected(error) into the enclosing function's own expected
// type, so both must carry the same error type (or one the function's error type converts from
// implicitly). KVT_TRY_ASSIGN binds the name to the value inside the result (no copy, no move).
#include <expected>
#include <type_traits>
#include <utility>

#define KVT_TRY(...)                                                                         \
  do {                                                                                       \
    if (auto kvt_try_result_ = (__VA_ARGS__); !kvt_try_result_)                              \
      return std::unexpected(std::move(kvt_try_result_.error()));                            \
  } while (false)

#define KVT_TRY_ASSIGN(name, ...)                                                            \
  auto name##_kvt_result_ = (__VA_ARGS__);                                                   \
  if (!name##_kvt_result_) return std::unexpected(std::move(name##_kvt_result_.error()));    \
  [[maybe_unused]] auto&& name = ::kvt::result::value_of(std::move(name##_kvt_result_))

namespace kvt::result {

// The value inside a result that holds one (a reference into it), or an empty placeholder for
// results without a value, so that a guard held only for its lifetime reads alike.
template <class T, class E>
T&& value_of(std::expected<T, E>&& r) {
  return *std::move(r);
}
struct Nothing {};
template <class E>
Nothing value_of(std::expected<void, E>&&) {
  return {};
}

// The result with its error passed through `map` (std::expected::transform_error, which the GCC 12
// library lacks): for a caller that gives a component's error another meaning.
template <class T, class E, class Map>
auto map_error(std::expected<T, E>&& r, Map&& map) -> std::expected<T, std::invoke_result_t<Map, E&>> {
  if (!r) return std::unexpected(map(r.error()));
  if constexpr (std::is_void_v<T>) {
    return {};
  } else {
    return std::move(*r);
  }
}

}  // namespace kvt::result
