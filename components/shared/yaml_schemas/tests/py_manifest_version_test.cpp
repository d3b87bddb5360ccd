/*
 * Wraps checked versions as Python objects and tests them from both sides: hashes through the C
 * API, then text, equality, ordering and the refused constructor in a script. An assertion that
 * fails in the script leaves a pending Python exception, which the test turns into its failure
 * message.
 */
#include <gtest/gtest.h>

#include "stable_hash/siphash.hpp"
#include "yaml_schemas/py_manifest_version.hpp"

using namespace kvt::python_binding;
using kvt::yaml_schemas::check_manifest_version;

namespace {

// Both results are dereferenced unchecked, so the text has to be a valid version.
Ref version(const char* text) { return *wrap(*check_manifest_version(text)); }

Ref run(const char* source, PyObject* globals) {
  Ref code = Ref::steal(Py_CompileString(source, "<test>", Py_file_input));
  // A null reference means a pending Python error, here from compiling; the caller fetches it just
  // as it does for a failed run.
  if (!code) return code;
  return Ref::steal(PyEval_EvalCode(code.get(), globals, globals));
}

TEST(ManifestVersionClass, TextHashAndOrder) {
  Ref a = version("1.10.0");
  Ref b = version("1.9.0");
  Ref c = version("1.0.0");
  Ref d = version("1.0.0-dev");
  Ref c2 = version("1.0.0");
  EXPECT_EQ(PyObject_Hash(c.get()), PyObject_Hash(c2.get()));
  // The hash comes from stable_hash over the text, and the cast brings it to the signed type that
  // Python returns.
  EXPECT_EQ(PyObject_Hash(c.get()), static_cast<Py_hash_t>(kvt::stable_hash::hash_str("1.0.0")));

  Ref globals = Ref::steal(PyDict_New());
  PyDict_SetItemString(globals.get(), "__builtins__", PyEval_GetBuiltins());
  for (auto [name, obj] : {std::pair{"a", &a}, {"b", &b}, {"c", &c}, {"d", &d}, {"c2", &c2}})
    PyDict_SetItemString(globals.get(), name, obj->get());
  // Order is by text, hence c, d, a, b. The set has two members because c and c2 are equal and
  // hash alike.
  const char* script =
      "assert str(c) == '1.0.0' and str(d) == '1.0.0-dev'\n"
      "assert c == c2 and c is not c2 and not (c != c2)\n"
      "assert a < b and c < d and c <= c2 and d > c and d >= c\n"
      "assert sorted([b, d, a, c]) == [c, d, a, b]\n"
      "assert (c == '1.0.0') is False and (c != '1.0.0') is True\n"
      "assert hash(c) != hash('1.0.0')\n"
      "assert len({c, c2, d}) == 2\n"
      "try:\n"
      "    c < '1.0.0'\n"
      "    raise AssertionError('ordering against str must fail')\n"
      "except TypeError:\n"
      "    pass\n"
      "assert repr(c).startswith('<builtins.ManifestVersion object at ')\n"
      "assert type(c).__module__ == 'builtins'\n"
      "try:\n"
      "    type(c)()\n"
      "except TypeError as e:\n"
      "    assert str(e) == 'No constructor defined for ManifestVersion'\n";
  Ref result = run(script, globals.get());
  if (!result) FAIL() << PythonError::fetch().text();
}

}  // namespace
