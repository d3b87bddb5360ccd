/*
 * Checks the text and the import set of type expressions, mostly through a table with one row per
 * shape. Each row builds its expression when the test runs, and its imports are flattened to
 * sorted names before they are compared. A separate test checks that an import reached by two
 * paths is kept once.
 */
#include "type_info/type_expression.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace kvt::type_info {
namespace {

// The imports as sorted names, the default module as "<default>".
std::vector<std::string> imports(const TypeExpression& e) {
  std::vector<std::string> out;
  // The default module gets a marker in place of a name, so that it can be compared in the same
  // list as the named ones.
  for (const ImportRef& r : e.imports) out.push_back(r.default_module ? "<default>" : r.module);
  std::sort(out.begin(), out.end());
  return out;
}

// The imports must be listed in sorted order, as they are compared element by element; "<default>"
// goes first because '<' sorts before letters.
struct Case {
  const char* what;
  // A plain function pointer, so the lambdas in the table cannot capture anything.
  TypeExpression (*make)();
  const char* text;
  std::vector<std::string> imports;
};

TypeExpression documentation() { return class_type("Documentation"); }
TypeExpression str() { return builtin_type("str"); }

// The rows cover single names, each wrapper and nesting. In "list of tuples" only builtins is
// expected: the strings and the list both need it, and the bare tuple needs nothing.
const Case kCases[] = {
    {"class", [] { return class_type("Field"); }, "Field", {"<default>"}},
    {"builtin", [] { return builtin_type("int"); }, "builtins.int", {"builtins"}},
    {"any", [] { return any_type(); }, "typing.Any", {"typing"}},
    {"dict object imports nothing", [] { return dict_object_type(); }, "dict", {}},
    {"sequence of a class", [] { return sequence_type(class_type("Field")); }, "typing.Sequence[Field]",
     {"<default>", "typing"}},
    {"optional list, argument form", [] { return optional_type(sequence_type(documentation())); },
     "typing.Optional[typing.Sequence[Documentation]]", {"<default>", "typing"}},
    {"optional list, result form", [] { return optional_type(list_type(documentation())); },
     "typing.Optional[builtins.list[Documentation]]", {"<default>", "builtins", "typing"}},
    {"mapping of texts", [] { return mapping_type(str(), str()); }, "typing.Mapping[builtins.str, builtins.str]",
     {"builtins", "typing"}},
    {"dict of a class", [] { return dict_type(str(), class_type("Attribute")); },
     "builtins.dict[builtins.str, Attribute]", {"<default>", "builtins"}},
    {"tuple adds no module", [] { return tuple_type({str(), any_type()}); }, "tuple[builtins.str, typing.Any]",
     {"builtins", "typing"}},
    {"list of tuples", [] { return list_type(tuple_type({str(), str()})); },
     "builtins.list[tuple[builtins.str, builtins.str]]", {"builtins"}},
    {"nested sequence of tuples", [] { return optional_type(sequence_type(tuple_type({str(), any_type()}))); },
     "typing.Optional[typing.Sequence[tuple[builtins.str, typing.Any]]]", {"builtins", "typing"}},
};

TEST(TypeExpression, TextsAndImportSets) {
  for (const Case& c : kCases) {
    // Adds the row's description to a failure message, which would otherwise not tell which row
    // failed.
    SCOPED_TRACE(c.what);
    TypeExpression e = c.make();
    EXPECT_EQ(e.text, c.text);
    EXPECT_EQ(imports(e), c.imports);
  }
}

TEST(TypeExpression, ImportsAreASetWithoutDuplicates) {
  // The key brings the default module, and the optional value brings it again with typing. The
  // mapping then adds typing once more, so four insertions leave two entries.
  TypeExpression e = mapping_type(class_type("A"), optional_type(class_type("B")));
  EXPECT_EQ(e.imports.size(), 2u);  // the default module once, typing once
}

}  // namespace
}  // namespace kvt::type_info
