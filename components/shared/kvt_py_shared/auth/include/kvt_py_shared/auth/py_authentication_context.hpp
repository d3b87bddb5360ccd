#pragma once
// The Python class AuthenticationContext: built only by its static methods try_default and
// try_client_credentials; platform functions take it as their `authentication_context` parameter,
// typed std::optional<AuthenticationContext>: None or absent gives none (build one from the
// environment then); an instance gives a copy sharing its HTTP client and token cache; anything
// else is a TypeError naming the argument.
#include <optional>

#include "kvt_py_shared/auth/auth_context.hpp"
#include "python_binding/class.hpp"

template <>
struct kvt::py::Binding<kvt::kvt_py_shared::AuthenticationContext> : kvt::py::Declared<kvt::kvt_py_shared::AuthenticationContext> {};
extern template struct kvt::py::Declared<kvt::kvt_py_shared::AuthenticationContext>;
