#pragma once
// A failure as the caller of the Python surface meets it: a kind, which fixes the exception class it
// is raised as, and the exception's text. Components with no error vocabulary of their own (their
// failures are free text, from a library or the system) return it directly:
//
//   std::expected<Url, Failure> parse(std::string_view text);   // fails with Failure::exception(...)
//
// Components with an error type of their own keep it, and give it a `to_failure` beside it (found by
// argument-dependent lookup), so that KVT_TRY carries it to the Python boundary unchanged:
//
//   Failure to_failure(const Error& error);
//
// Nothing here knows about the interpreter; the binding layer turns a Failure into the exception.
#include <concepts>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "result/try.hpp"

namespace kvt::result {

struct Failure;

// An error type with a `to_failure` beside it that gives a Failure.
template <class E>
concept FailureSource = !std::is_same_v<std::remove_cvref_t<E>, Failure> && requires(E&& error) {
  { to_failure(std::forward<E>(error)) } -> std::same_as<Failure>;
};

struct Failure {
  // Each kind is raised as the Python exception class of the same name.
  enum class Kind : std::uint8_t { exception, value_error, type_error, runtime_error, file_not_found_error };

  Kind kind = Kind::exception;
  std::string text;

  Failure(Kind kind, std::string text) : kind(kind), text(std::move(text)) {}
  // Another component's error, so that KVT_TRY carries it into a function that fails with a
  // Failure as well.
  template <FailureSource E>
  Failure(E&& error)  // NOLINT(google-explicit-constructor)
      : Failure(to_failure(std::forward<E>(error))) {}

  // The built-in Exception itself: what the platform functions and most readers raise.
  static Failure exception(std::string text) { return {Kind::exception, std::move(text)}; }
  static Failure value_error(std::string text) { return {Kind::value_error, std::move(text)}; }
  static Failure type_error(std::string text) { return {Kind::type_error, std::move(text)}; }
  static Failure runtime_error(std::string text) { return {Kind::runtime_error, std::move(text)}; }

  // The same failure with `lead` before its text (the kind is kept).
  [[nodiscard]] Failure prefixed(std::string_view lead) && {
    text.insert(0, lead);
    return std::move(*this);
  }

  friend bool operator==(const Failure&, const Failure&) = default;
};

template <class T>
using Outcome = std::expected<T, Failure>;

inline std::unexpected<Failure> fail(Failure failure) { return std::unexpected(std::move(failure)); }

// The result with its error as a Failure whose text `lead` begins, the kind kept: the one way a
// caller names what failed in front of a component's own text.
//
//   KVT_TRY_ASSIGN(text, result::with_lead("YAML serialization error: ", to_yaml(value)));
template <class T, class E>
  requires std::same_as<E, Failure> || FailureSource<E>
Outcome<T> with_lead(std::string_view lead, std::expected<T, E>&& r) {
  return map_error(std::move(r), [lead](E& error) { return Failure(std::move(error)).prefixed(lead); });
}

// The result with its error as a Failure of `kind`, the text kept: for a caller whose own contract
// raises a component's failure as another class.
//
//   KVT_TRY_ASSIGN(spec, result::with_kind(Failure::Kind::value_error, read_deployment_spec(dir)));
template <class T, class E>
  requires std::same_as<E, Failure> || FailureSource<E>
Outcome<T> with_kind(Failure::Kind kind, std::expected<T, E>&& r) {
  return map_error(std::move(r), [kind](E& error) {
    Failure failure(std::move(error));
    failure.kind = kind;
    return failure;
  });
}

}  // namespace kvt::result
