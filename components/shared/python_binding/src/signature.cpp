/*
 * Parses a Python text signature into a parameter list and binds a call's arguments to it, one
 * slot per parameter in declaration order. The constructor splits the text and counts the
 * positional parameters. Both bind methods then check the positional count, fill the slots from
 * the positional arguments or with null, place the keywords through bind_keyword and finish with
 * check_missing. After a successful bind, a null slot means a parameter left to its default. The
 * slots borrow the call's own objects without taking references, so they are valid only while
 * those arguments live.
 */
#include "python_binding/signature.hpp"

#include <cstdlib>

namespace kvt::python_binding {

namespace {

// Strips spaces and newlines, not tabs. The result is a view into the caller's text.
std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\n')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\n')) s.remove_suffix(1);
  return s;
}

// A key that cannot be encoded as UTF-8, such as a str with a lone surrogate, counts as no match.
// Its error is cleared so that nothing is pending while the search goes on.
bool key_equals(PyObject* key, const std::string& name) {
  Py_ssize_t n = 0;
  const char* p = PyUnicode_AsUTF8AndSize(key, &n);
  if (p == nullptr) {
    PyErr_Clear();
    return false;
  }
  return std::string_view(p, static_cast<size_t>(n)) == name;
}

}  // namespace

std::string join_quoted_names(const std::vector<std::string_view>& names) {
  std::string out;
  for (size_t i = 0; i < names.size(); ++i) {
    // The total decides the separator: two names are joined by a bare " and ", while three or more
    // use commas with ", and " before the last.
    if (i > 0) out += names.size() == 2 ? " and " : (i + 1 == names.size() ? ", and " : ", ");
    out += '\'';
    out.append(names[i]);
    out += '\'';
  }
  return out;
}

Signature::Signature(std::string_view owner, std::string_view function, std::string_view text) {
  full_name_ = owner.empty() ? std::string(function) : std::string(owner) + "." + std::string(function);
  full_name_ += "()";
  text = trim(text);
  if (text.size() >= 2 && text.front() == '(' && text.back() == ')') text = text.substr(1, text.size() - 2);
  bool keyword_only = false;
  while (!text.empty()) {
    size_t comma = text.find(',');
    std::string_view item = trim(text.substr(0, comma));
    text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
    // Skips what takes no argument from the caller: the gap after a trailing comma, and "$"
    // markers such as "$self".
    if (item.empty() || item.starts_with('$')) continue;
    if (item == "*") {
      keyword_only = true;
      continue;
    }
    Parameter p;
    size_t eq = item.find('=');
    p.name = std::string(trim(item.substr(0, eq)));
    // Just the presence of a default is kept; the binder leaves the slot null and does not
    // evaluate the value.
    p.has_default = eq != std::string_view::npos;
    p.keyword_only = keyword_only;
    params_.push_back(std::move(p));
  }
  // A signature beyond the fixed binding buffer is a programming error caught at first use.
  if (params_.size() > kMaxParameters) std::abort();
  // Positional parameters form a prefix of params_. For "(a, b, c=None, *, d)" positional_ becomes
  // 3 and required_positional_ 2.
  for (const Parameter& p : params_) {
    if (p.keyword_only) break;
    ++positional_;
  }
  for (size_t i = 0; i < positional_ && !params_[i].has_default; ++i) ++required_positional_;
}

long Signature::find(PyObject* key) const {
  // Filled on first use. Keyword names in compiled calls are usually interned too, so comparing
  // pointers settles most lookups before any text is compared.
  if (interned_.empty()) {
    interned_.reserve(params_.size());
    for (const Parameter& p : params_) interned_.push_back(PyUnicode_InternFromString(p.name.c_str()));
  }
  for (size_t i = 0; i < interned_.size(); ++i)
    if (interned_[i] == key) return static_cast<long>(i);
  if (!PyUnicode_Check(key)) return -1;
  for (size_t i = 0; i < params_.size(); ++i)
    if (key_equals(key, params_[i].name)) return static_cast<long>(i);
  return -1;
}

PythonError Signature::too_many_positional(size_t given) const {
  const char* was = given == 1 ? "was" : "were";
  std::string msg = full_name_ + " takes ";
  // With defaults the count is a range, as in "from 2 to 3"; otherwise it is one number.
  if (required_positional_ != positional_) {
    msg += "from " + std::to_string(required_positional_) + " to " + std::to_string(positional_);
  } else {
    msg += std::to_string(positional_);
  }
  msg += " positional arguments but " + std::to_string(given) + " " + was + " given";
  return type_error(std::move(msg));
}

Status Signature::bind_keyword(PyObject* key, PyObject* value, size_t nargs, PyObject** out) const {
  long i = find(key);
  if (i < 0) {
    Ref s = Ref::steal(PyObject_Str(key));
    std::string name;
    if (s) {
      Py_ssize_t n = 0;
      if (const char* p = PyUnicode_AsUTF8AndSize(s.get(), &n)) name.assign(p, static_cast<size_t>(n));
    }
    // Clears a failure of str() or of the encoding, so that the TypeError returned here is the one
    // error reported.
    PyErr_Clear();
    return fail(type_error(full_name_ + " got an unexpected keyword argument '" + name + "'"));
  }
  size_t index = static_cast<size_t>(i);
  // The slot was filled by position when index < nargs, or else by an earlier keyword.
  if (index < nargs || out[index] != nullptr)
    return fail(type_error(full_name_ + " got multiple values for argument '" + params_[index].name + "'"));
  out[index] = value;
  return {};
}

Status Signature::check_missing(size_t nargs, PyObject** out) const {
  // With at least required_positional_ positional arguments those slots are all filled, so the
  // scan is skipped.
  if (nargs < required_positional_) {
    std::vector<std::string_view> missing;
    for (size_t i = 0; i < required_positional_; ++i)
      if (out[i] == nullptr) missing.push_back(params_[i].name);
    if (!missing.empty()) {
      std::string msg = full_name_ + " missing " + std::to_string(missing.size()) + " required positional argument" +
                        (missing.size() == 1 ? "" : "s") + ": " + join_quoted_names(missing);
      return fail(type_error(std::move(msg)));
    }
  }
  std::vector<std::string_view> missing;
  // Slots from positional_ on are the keyword-only ones, which no positional argument can fill.
  for (size_t i = positional_; i < params_.size(); ++i)
    if (!params_[i].has_default && out[i] == nullptr) missing.push_back(params_[i].name);
  if (!missing.empty()) {
    std::string msg = full_name_ + " missing " + std::to_string(missing.size()) + " required keyword argument" +
                      (missing.size() == 1 ? "" : "s") + ": " + join_quoted_names(missing);
    return fail(type_error(std::move(msg)));
  }
  return {};
}

Status Signature::bind_fastcall(PyObject* const* args, Py_ssize_t nargs_, PyObject* kwnames, PyObject** out) const {
  size_t nargs = static_cast<size_t>(nargs_);  // METH_FASTCALL receives the plain count
  if (nargs > positional_) return fail(too_many_positional(nargs));
  for (size_t i = 0; i < params_.size(); ++i) out[i] = i < nargs ? args[i] : nullptr;
  if (kwnames != nullptr) {
    Py_ssize_t nkw = PyTuple_Size(kwnames);
    for (Py_ssize_t k = 0; k < nkw; ++k) {
      // Keyword values follow the positional ones in args, so the k-th name in kwnames belongs to
      // args[nargs + k].
      if (auto s = bind_keyword(PyTuple_GetItem(kwnames, k), args[nargs + static_cast<size_t>(k)], nargs, out); !s)
        return s;
    }
  }
  return check_missing(nargs, out);
}

Status Signature::bind_tuple(PyObject* args, PyObject* kwargs, PyObject** out) const {
  size_t nargs = args != nullptr ? static_cast<size_t>(PyTuple_Size(args)) : 0;
  if (nargs > positional_) return fail(too_many_positional(nargs));
  for (size_t i = 0; i < params_.size(); ++i)
    out[i] = i < nargs ? PyTuple_GetItem(args, static_cast<Py_ssize_t>(i)) : nullptr;
  if (kwargs != nullptr) {
    Py_ssize_t pos = 0;
    PyObject *key = nullptr, *value = nullptr;
    while (PyDict_Next(kwargs, &pos, &key, &value)) {
      if (auto s = bind_keyword(key, value, nargs, out); !s) return s;
    }
  }
  return check_missing(nargs, out);
}

}  // namespace kvt::python_binding
