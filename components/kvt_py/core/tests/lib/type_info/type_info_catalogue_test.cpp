// The interface-description records linked into this binary, read from the five lists as a stub
// generator reads them.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "python_binding/python.hpp"
#include "type_info/record_lists.hpp"

namespace kvt::type_info {
namespace {

// The order is oldest to newest, and expect_newest_first uses a position here as a version's age.
// The eight entries match the eight copies of a class or function that later tests expect, so a
// new version changes those counts as well.
const std::vector<std::string> kVersions = {"v20260324", "v20260521", "v20260525", "v20260528",
                                            "v20260605", "v20260606", "v20260611", "v20260702"};

// "v20260702" for a schema module path, "" for DriverScheme and the semantic registry.
std::string version_of(std::optional<std::string_view> module) {
  // A record without a module reads as an empty path, which lacks the prefix and so gives "" like
  // any path outside the versions.
  std::string_view m = module.value_or("");
  constexpr std::string_view prefix = "yaml_schemas::versions::";
  if (!m.starts_with(prefix)) return "";
  m.remove_prefix(prefix.size());
  // For "yaml_schemas::versions::v20260702::x" the text left is "v20260702::x" and the cut at "::"
  // gives "v20260702". With no further "::", find returns npos and substr keeps the whole rest.
  return std::string(m.substr(0, m.find("::")));
}

// Flattens a linked list into a vector in list order, which the order tests depend on. The element
// type is taken from the node's record pointer, so one template serves all five lists. The vector
// holds the records' addresses, not copies.
template <class Node>
std::vector<const std::remove_cvref_t<decltype(*Node{}.record)>*> walk(const Node* head) {
  std::vector<const std::remove_cvref_t<decltype(*Node{}.record)>*> out;
  for (const Node* n = head; n != nullptr; n = n->next) out.push_back(n->record);
  return out;
}

// Name and version are both needed because the same class name occurs in several versions. An
// empty version selects the records outside them. The first match in list order wins, and null
// means no match, which some tests expect.
template <class R>
const R* find(const std::vector<const R*>& records, std::string_view name, const std::string& version) {
  for (const R* r : records) {
    if (r->name == name && version_of(r->module) == version) return r;
  }
  return nullptr;
}

// Finds the method block of a type, or null when it has none. Classes and complex enumerations can
// both be looked up, since only the identity function is needed.
const MethodGroupRecord* group_of(IdentityFunction identity) {
  TypeIdentity id = identity();
  for (const MethodGroupRecord* g : walk(method_group_records())) {
    // The values returned by the two functions are compared, not the function addresses.
    if (g->owner() == id) return g;
  }
  return nullptr;
}

const MethodRecord* method(const MethodGroupRecord* g, std::string_view name) {
  // Passing null through lets callers nest group_of inside this call: one ASSERT_NE on the result
  // then covers both a missing block and a missing method.
  if (g == nullptr) return nullptr;
  for (const MethodRecord& m : g->methods) {
    if (m.name == name) return &m;
  }
  return nullptr;
}

// Keeps the order of the table, so comparing the result with a literal vector checks the order of
// members as well as their presence.
std::vector<std::string> names(std::span<const MemberRecord> members) {
  std::vector<std::string> out;
  for (const MemberRecord& m : members) out.emplace_back(m.name);
  return out;
}

std::vector<std::string> names(std::span<const ArgumentRecord> arguments) {
  std::vector<std::string> out;
  for (const ArgumentRecord& a : arguments) out.emplace_back(a.name);
  return out;
}

// Looks among the getters only. A missing member is reported as a failure here, because the empty
// text returned for it would otherwise pass where a test expects a member to have no
// documentation.
std::string_view member_doc(const ClassRecord* c, std::string_view member) {
  for (const MemberRecord& m : c->getters) {
    if (m.name == member) return m.doc;
  }
  ADD_FAILURE() << c->name << " has no member " << member;
  return {};
}

std::string member_type(std::span<const MemberRecord> members, std::string_view name) {
  for (const MemberRecord& m : members) {
    if (m.name == name) return m.type().text;
  }
  // Unlike member_doc, absence is an ordinary answer here, so a row of the MemberTypes table can
  // expect it.
  return "<absent>";
}

// From the head: the newest version first, older ones after, DriverScheme, the semantic registry last.
template <class R>
void expect_newest_first(const std::vector<const R*>& records, std::string_view last_module_prefix) {
  // One past the last index, so the first record may be of any version. From there the index may
  // stay equal, since a version has many records, or fall, as in 7, 7, 6, but never rise.
  int previous = static_cast<int>(kVersions.size());
  bool in_tail = false;
  for (const R* r : records) {
    std::string v = version_of(r->module);
    if (v.empty()) {
      // Once a record outside the versions has been met, a versioned one may not follow.
      in_tail = true;
      continue;
    }
    // A failed ASSERT in a helper returns from the helper only; the calling test goes on with its
    // next statement.
    ASSERT_FALSE(in_tail) << r->name << " of " << v << " after the records outside the versions";
    int index = static_cast<int>(std::find(kVersions.begin(), kVersions.end(), v) - kVersions.begin());
    ASSERT_LE(index, previous) << r->name << " of " << v << " out of version order";
    previous = index;
  }
  // back() on an empty vector is undefined, so this has to stop the helper first.
  ASSERT_FALSE(records.empty());
  EXPECT_TRUE(records.back()->module.value_or("").starts_with(last_module_prefix));
}

TEST(Catalogue, WalkMeetsNewestVersionFirstAndSemanticRegistryLast) {
  auto classes = walk(class_records());
  expect_newest_first(classes, "semantic_registry::");
  EXPECT_EQ(version_of(classes.front()->module), "v20260702");
  // The nine semantic registry classes close the list, DriverScheme stands right before them.
  for (size_t i = classes.size() - 9; i < classes.size(); ++i) {
    EXPECT_TRUE(classes[i]->module->starts_with("semantic_registry::")) << classes[i]->name;
  }
  EXPECT_EQ(classes[classes.size() - 10]->name, "DriverScheme");
  expect_newest_first(walk(enum_records()), "semantic_registry::");
  // Function records carry no module, so no version can be read from them and expect_newest_first
  // does not apply. Only the names at the end of the list are checked.
  auto functions = walk(function_records());
  EXPECT_EQ(functions.back()->name, "nested_to_flat");
  EXPECT_EQ(functions[functions.size() - 2]->name, "nested_to_flat_json");
}

TEST(Catalogue, IdentitiesAreUniqueAndEveryBlockHasOneOwner) {
  // One set serves classes, enumerations and complex enumerations together, so an identity shared
  // between two kinds fails just as one shared within a kind does.
  std::set<std::pair<uint64_t, uint64_t>> identities;
  auto add = [&](IdentityFunction f) {
    TypeIdentity id = f();
    // insert reports false in second when the pair was already there, which is how a duplicate
    // shows.
    return identities.insert({id.high, id.low}).second;
  };
  for (auto* r : walk(class_records())) EXPECT_TRUE(add(r->identity)) << r->name;
  for (auto* r : walk(enum_records())) EXPECT_TRUE(add(r->identity)) << r->name;
  for (auto* r : walk(complex_enum_records())) EXPECT_TRUE(add(r->identity)) << r->name;

  std::set<std::pair<uint64_t, uint64_t>> owners;
  for (auto* g : walk(method_group_records())) {
    TypeIdentity id = g->owner();
    // A block whose owner is in none of the three lists would belong to no described type.
    EXPECT_TRUE(identities.contains({id.high, id.low}));
    // group_of stops at the first block of an owner, so a second block would go unseen by every
    // lookup in these tests.
    EXPECT_TRUE(owners.insert({id.high, id.low}).second) << "an owner with two method blocks";
  }
  // Only Limit and ManifestVersion of every version have no block.
  std::multiset<std::string> without;
  // A multiset keeps repeats, so a class that lacks a block in only seven of the eight versions is
  // noticed.
  for (auto* r : walk(class_records())) {
    if (group_of(r->identity) == nullptr) without.insert(std::string(r->name));
  }
  // Holds 24 names in the end: two for each of eight versions, plus eight from the semantic
  // registry.
  std::multiset<std::string> expected_without;
  for (int i = 0; i < 8; ++i) expected_without.insert({"Limit", "ManifestVersion"});
  // Classes of the semantic registry have no block except SemanticRegistry.
  for (const char* n : {"FlatDimension", "FlatRegistry", "FlatModel", "FlatMetric", "Join", "Role", "SemanticModel",
                        "FieldDef"})
    expected_without.insert(n);
  EXPECT_EQ(without, expected_without);
}

TEST(Catalogue, SettersAreEmptyOrTheGettersThemselves) {
  for (auto* r : walk(class_records())) {
    // Handled apart because the data pointer of an empty span says nothing useful; here only the
    // setters' emptiness counts.
    if (r->getters.empty()) {
      EXPECT_TRUE(r->setters.empty()) << r->name;
    } else if (!r->setters.empty()) {
      // Comparing addresses demands that both spans view the same table. A separate table with
      // equal contents would fail.
      EXPECT_EQ(r->setters.data(), r->getters.data()) << r->name;
      EXPECT_EQ(r->setters.size(), r->getters.size()) << r->name;
    }
    EXPECT_TRUE(r->bases.empty());
    EXPECT_EQ(r->options, 0u);
  }
}

TEST(Catalogue, ManifestMembersAndConstructorByVersion) {
  auto classes = walk(class_records());
  // The names stand in the order of the getter table, since the comparison below is between whole
  // vectors.
  const std::vector<std::string> v14 = {"access_instructions", "description", "domain",   "executor", "inputs",
                                        "metadata", "documentation", "models", "name", "output",
                                        "policies", "rpc_output", "relates_to", "version"};
  // Takes the list by value, so each step builds on the previous one without changing it. The
  // added names go directly before the named member, or at the end if that member is not found.
  auto with = [](std::vector<std::string> base, const std::string& before, std::vector<std::string> added) {
    base.insert(std::find(base.begin(), base.end(), before), added.begin(), added.end());
    return base;
  };
  auto v15 = with(v14, "version", {"user_functions"});
  auto v18 = with(v15, "version", {"defer_provisioning", "always_reprovision_on_boot", "provision_timeout_secs"});
  // The two names land between "executor" and "inputs", which brings the list from 18 names to 20.
  auto v20 = with(v18, "inputs", {"executors", "orchestration"});
  const std::map<std::string, std::vector<std::string>> members = {
      {"v20260324", v14}, {"v20260521", v14}, {"v20260525", v15}, {"v20260528", v18},
      {"v20260605", v18}, {"v20260606", v18}, {"v20260611", v20}, {"v20260702", v20},
  };
  for (const auto& [version, want] : members) {
    SCOPED_TRACE(version);
    const ClassRecord* manifest = find(classes, "Manifest", version);
    ASSERT_NE(manifest, nullptr);
    EXPECT_EQ(names(manifest->getters), want);
    EXPECT_EQ(manifest->setters.data(), manifest->getters.data());
    // The constructor is not part of the class record; it is reached through the method block with
    // the same identity.
    const MethodRecord* ctor = method(group_of(manifest->identity), "__new__");
    ASSERT_NE(ctor, nullptr);
    EXPECT_EQ(ctor->kind, MethodKind::Constructor);
    // Only the number is compared, because the constructor has its own order: it begins with
    // "name", the getters with "access_instructions".
    EXPECT_EQ(ctor->arguments.size(), want.size());
    // All version texts have the same length and differ only in digits, so comparing them as
    // strings follows their order in time. This is true for v20260611 and v20260702.
    bool declared = version >= "v20260611";
    for (const ArgumentRecord& a : ctor->arguments) {
      SCOPED_TRACE(a.name);
      // Has to be an ASSERT: the lines below dereference the signature whenever one is expected.
      ASSERT_EQ(a.signature.has_value(), declared);
      if (!declared) continue;
      // These are the two members that v20 adds to v18. Every other argument must be plain, that
      // is, without a default.
      bool defaulted = a.name == "executors" || a.name == "orchestration";
      EXPECT_EQ(a.signature->kind, defaulted ? SignatureKind::WithDefault : SignatureKind::Plain);
      if (defaulted) {
        EXPECT_EQ(a.signature->default_text->text(), "None");
      }
    }
  }
  // The loop has asserted that this class and its constructor exist, and a failed ASSERT there
  // ends the test, so neither is checked again.
  const MethodRecord* ctor = method(group_of(find(classes, "Manifest", "v20260702")->identity), "__new__");
  EXPECT_EQ(names(ctor->arguments).front(), "name");
  EXPECT_EQ(ctor->arguments[2].type().text, "builtins.str") << "version is a text where the property is not";
  EXPECT_EQ(ctor->return_type().text, "Manifest");
}

TEST(Catalogue, DefaultTextsAreNoneOrAnEmptyList) {
  std::set<std::string> texts;
  // Maps an argument name to all type texts it has where its default is "[]". The same argument in
  // several versions collapses into one entry, and a version with a different type would add a
  // second.
  std::map<std::string, std::set<std::string>> list_defaults;
  for (auto* g : walk(method_group_records())) {
    for (const MethodRecord& m : g->methods) {
      for (const ArgumentRecord& a : m.arguments) {
        // The signature is tested for presence first. A default text is read only for the kind
        // that has one.
        if (!a.signature || a.signature->kind != SignatureKind::WithDefault) continue;
        std::string text(a.signature->default_text->text());
        texts.insert(text);
        if (text == "[]") list_defaults[std::string(a.name)].insert(a.type().text);
      }
    }
  }
  EXPECT_EQ(texts, (std::set<std::string>{"None", "[]"}));
  // Because the whole map is compared, a further argument with an empty-list default fails the
  // test too.
  EXPECT_EQ(list_defaults, (std::map<std::string, std::set<std::string>>{
                               {"secrets", {"typing.Sequence[ServiceReference]"}},
                               {"services", {"typing.Sequence[ServiceReference]"}},
                               {"lifecycle", {"typing.Sequence[builtins.str]"}}}));
}

TEST(Catalogue, ArgumentsOfOneCallableAllDeclareASignatureOrNone) {
  for (auto* g : walk(method_group_records())) {
    for (const MethodRecord& m : g->methods) {
      // Counts the arguments that have a signature, each adding 0 or 1. A Manifest constructor
      // gives 0 of 14 in v20260324 and 20 of 20 in v20260702; 1 of 20 would fail. A method without
      // arguments passes, with both numbers 0.
      size_t with = 0;
      for (const ArgumentRecord& a : m.arguments) with += a.signature.has_value();
      EXPECT_TRUE(with == 0 || with == m.arguments.size()) << m.name;
      for (const ArgumentRecord& a : m.arguments) {
        // Arguments and results use different spellings: no argument type may contain a concrete
        // list or dict, and no return type may contain typing.Sequence.
        std::string t = a.type().text;
        EXPECT_EQ(t.find("builtins.list"), std::string::npos) << m.name << "(" << a.name << ")";
        EXPECT_EQ(t.find("builtins.dict"), std::string::npos) << m.name << "(" << a.name << ")";
      }
      std::string r = m.return_type().text;
      EXPECT_EQ(r.find("typing.Sequence"), std::string::npos) << m.name;
    }
  }
}

TEST(Catalogue, ExecutorsFifthArgumentIsRenamedOnlyInTheOldestVersion) {
  auto classes = walk(class_records());
  for (const std::string& version : kVersions) {
    SCOPED_TRACE(version);
    const MethodRecord* ctor = method(group_of(find(classes, "Executor", version)->identity), "__new__");
    ASSERT_NE(ctor, nullptr);
    // Guards the index 4 used below.
    ASSERT_EQ(ctor->arguments.size(), 5u);
    EXPECT_EQ(ctor->arguments[4].name, version == "v20260324" ? "services" : "secrets");
    // The signature is read in every version, the oldest included: Executor's constructor declares
    // one even where Manifest's does not.
    EXPECT_EQ(ctor->arguments[4].signature->default_text->text(), "[]");
  }
}

// The texts the class declarations do not carry, and differences between versions.
TEST(Catalogue, DocTextsByVersion) {
  auto classes = walk(class_records());
  auto enums = walk(enum_records());
  const ClassRecord* spec_new = find(classes, "DeploymentSpec", "v20260702");
  const ClassRecord* spec_old = find(classes, "DeploymentSpec", "v20260611");
  EXPECT_TRUE(member_doc(spec_new, "environment").starts_with("Environment (mesh) the data product deploys into."));
  // The member exists in the older version but has no text. If it were missing, member_doc would
  // add a failure of its own.
  EXPECT_EQ(member_doc(spec_old, "environment"), "");
  EXPECT_TRUE(member_doc(spec_new, "versioned").starts_with("Opt into coexisting versioned deployment. When `Some(true)`,\n"));
  EXPECT_TRUE(member_doc(spec_old, "versioned")
                  .starts_with("Opt into coexisting versioned deployment (QAZ-506). When `Some(true)`,\n"));
  // Drops everything before the shared phrase, so the two texts may differ in their first sentence
  // only. The phrase must be present: substr throws when find returns npos.
  auto after_when = [](std::string_view doc) { return doc.substr(doc.find("When `Some(true)`,")); };
  EXPECT_EQ(after_when(member_doc(spec_new, "versioned")), after_when(member_doc(spec_old, "versioned")));
  for (const char* cls : {"DataProductService", "InfraService"}) {
    EXPECT_TRUE(member_doc(find(classes, cls, "v20260702"), "environment").starts_with("Environment (mesh) of the"));
    EXPECT_EQ(member_doc(find(classes, cls, "v20260324"), "environment"), "");
  }
  // Everything else of v20260611 equals v20260702.
  for (const ClassRecord* r : classes) {
    if (version_of(r->module) != "v20260611") continue;
    // The check runs one way: each class of v20260611 must exist in v20260702, while a class found
    // only in the newer version is not looked at.
    const ClassRecord* newer = find(classes, r->name, "v20260702");
    ASSERT_NE(newer, nullptr) << r->name;
    EXPECT_EQ(r->doc, newer->doc) << r->name;
    ASSERT_EQ(r->getters.size(), newer->getters.size()) << r->name;
    for (size_t i = 0; i < r->getters.size(); ++i) {
      // Getters are paired by position, which the size check above makes possible.
      bool differs = r->getters[i].doc != newer->getters[i].doc;
      // Four members are expected to differ: environment and versioned of DeploymentSpec, and
      // environment of the two services. Comparing the two flags fails on an unexpected difference
      // and also when an expected one is gone.
      bool expected = (r->name == "DeploymentSpec" && (r->getters[i].name == "environment" ||
                                                       r->getters[i].name == "versioned")) ||
                      ((r->name == "DataProductService" || r->name == "InfraService") &&
                       r->getters[i].name == "environment");
      EXPECT_EQ(differs, expected) << r->name << "." << r->getters[i].name;
    }
  }
  const EnumRecord* failure = find(enums, "FailureMode", "v20260702");
  ASSERT_NE(failure, nullptr);
  EXPECT_EQ(failure->doc, "How model failures propagate across the multi-compute scheduler's DAG.");
  ASSERT_EQ(failure->variants.size(), 2u);
  EXPECT_EQ(failure->variants[0].doc,
            "Skip the failed model's dependents, keep running independent models\n(the default when omitted).");
  EXPECT_EQ(failure->variants[1].doc, "Stop issuing work on the first failure.");
  // Here null is the wanted result. The pairs of lookups further down likewise fix, for
  // neighbouring versions, that a class is absent in one and present in the next.
  EXPECT_EQ(find(enums, "FailureMode", "v20260606"), nullptr);
  const MethodRecord* orchestration =
      method(group_of(find(classes, "OrchestrationConfig", "v20260611")->identity), "__new__");
  EXPECT_EQ(orchestration->doc,
            "`failure_mode` stays a string on the Python side (`\"continue\"` /\n"
            "`\"fail-fast\"`) so spec authors don't need to import the enum; parsing\n"
            "rejects anything else up front.");
  EXPECT_TRUE(find(classes, "AggregateInput", "v20260324") != nullptr);
  EXPECT_EQ(find(classes, "UserFunction", "v20260521"), nullptr);
  EXPECT_NE(find(classes, "UserFunction", "v20260525"), nullptr);
  EXPECT_EQ(find(classes, "DeploymentSpecContainerResources", "v20260605"), nullptr);
  EXPECT_NE(find(classes, "DeploymentSpecContainerResources", "v20260606"), nullptr);
}

// One row of the MemberTypes table. An empty version means a record outside the versions, and the
// text "<absent>" means the class must not have that member.
struct TypeCase {
  const char* cls;
  const char* member;
  const char* version;
  const char* text;
};

TEST(Catalogue, MemberTypes) {
  const TypeCase cases[] = {
      {"Field", "name", "v20260702", "typing.Optional[builtins.str]"},
      {"Attribute", "name", "v20260702", "<absent>"},
      {"Sampling", "limit", "v20260324", "typing.Optional[Limit]"},
      {"DeploymentSpec", "params", "v20260702", "builtins.str"},
      {"DeploymentSpec", "environment", "v20260702", "builtins.str"},
      {"Manifest", "documentation", "v20260521", "typing.Optional[builtins.list[Documentation]]"},
      {"Model", "attributes", "v20260702", "builtins.dict[builtins.str, Attribute]"},
      {"FlatRegistry", "models", "", "builtins.list[FlatModel]"},
      {"Join", "on", "", "builtins.list[tuple[builtins.str, builtins.str]]"},
      {"Role", "agg", "", "typing.Optional[Aggregation]"},
      {"FlatMetric", "agg", "", "Aggregation"},
  };
  auto classes = walk(class_records());
  for (const TypeCase& c : cases) {
    // All rows run through the same two checks, so the trace is what tells which row failed.
    SCOPED_TRACE(std::string(c.cls) + "." + c.member + " " + c.version);
    const ClassRecord* r = find(classes, c.cls, c.version);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(member_type(r->getters, c.member), c.text);
  }
}

TEST(Catalogue, MethodBlockGettersAndEntries) {
  auto classes = walk(class_records());
  const MethodGroupRecord* source = group_of(find(classes, "SourceAlignedInput", "v20260605")->identity);
  ASSERT_NE(source, nullptr);
  // These getters belong to the method block and are separate from the getter table in the class
  // record.
  EXPECT_EQ(names(source->getters), (std::vector<std::string>{"schema", "target_tables", "passthrough_attributes"}));
  TypeExpression passthrough = source->getters[2].type();
  // This type is the bare word "dict", without the builtins prefix used elsewhere, and it needs no
  // import.
  EXPECT_EQ(passthrough.text, "dict");
  EXPECT_TRUE(passthrough.imports.empty());

  const MethodGroupRecord* driver = group_of(find(classes, "DriverScheme", "")->identity);
  ASSERT_NE(driver, nullptr);
  EXPECT_EQ(names(driver->getters), (std::vector<std::string>{"name", "version", "namespace"}));
  // An ASSERT, since the lines below index the first method.
  ASSERT_EQ(driver->methods.size(), 1u);
  EXPECT_EQ(driver->methods[0].name, "from_string");
  EXPECT_EQ(driver->methods[0].kind, MethodKind::Static);
  EXPECT_FALSE(driver->methods[0].arguments[0].signature.has_value());

  auto unions = walk(complex_enum_records());
  const ComplexEnumRecord* data_type = find(unions, "DataType", "v20260702");
  // The lookup by identity works for a complex enumeration just as for a class.
  const MethodGroupRecord* dt = group_of(data_type->identity);
  ASSERT_NE(dt, nullptr);
  std::vector<std::string> entries;
  for (const MethodRecord& m : dt->methods) entries.emplace_back(m.name);
  EXPECT_EQ(entries, (std::vector<std::string>{"python_import_code", "to_python_type", "from_str", "to_dict",
                                               "__hash__"}));
  EXPECT_EQ(method(dt, "from_str")->kind, MethodKind::Static);
  EXPECT_EQ(method(dt, "__hash__")->return_type().text, "builtins.int");
}

TEST(Catalogue, ComplexEnumerationVariants) {
  auto unions = walk(complex_enum_records());
  for (const ComplexEnumRecord* u : unions) {
    EXPECT_EQ(u->doc, "");
    for (const VariantRecord& v : u->variants) {
      SCOPED_TRACE(std::string(u->name) + "." + std::string(v.name));
      // Equal name lists also mean equal lengths, and the loop below uses one index for both.
      EXPECT_EQ(names(v.fields), names(v.constructor_arguments));
      if (*v.form == VariantForm::TupleVariant) {
        // Tuple variants carry exactly one value, and its field is named by position.
        ASSERT_EQ(v.fields.size(), 1u);
        EXPECT_EQ(v.fields[0].name, "_0");
      }
      for (size_t i = 0; i < v.fields.size(); ++i) {
        EXPECT_FALSE(v.constructor_arguments[i].signature.has_value());
        bool is_struct_fields = u->name == "ComplexType" && v.name == "Struct";
        // Field and constructor argument have the same type text except in ComplexType.Struct,
        // where the field is "builtins.list[Field]" and the argument "typing.Sequence[Field]". The
        // comparison also fails if that one exception disappears.
        EXPECT_EQ(v.fields[i].type().text == v.constructor_arguments[i].type().text, !is_struct_fields);
      }
    }
  }
  const ComplexEnumRecord* complex = find(unions, "ComplexType", "v20260702");
  // The count is asserted before variant 9 is picked by position, so a shorter list ends the test
  // instead of being read past its end.
  ASSERT_EQ(complex->variants.size(), 14u);
  const VariantRecord& st = complex->variants[9];
  EXPECT_EQ(st.name, "Struct");
  EXPECT_EQ(st.fields[0].type().text, "builtins.list[Field]");
  EXPECT_EQ(st.constructor_arguments[0].type().text, "typing.Sequence[Field]");
  const ComplexEnumRecord* compute = find(unions, "CustomContractCompute", "v20260324");
  ASSERT_EQ(compute->variants.size(), 3u);
  EXPECT_EQ(*compute->variants[0].form, VariantForm::TupleVariant);
  EXPECT_EQ(compute->variants[0].fields[0].type().text, "ServiceReference");
  EXPECT_EQ(*compute->variants[2].form, VariantForm::StructVariant);
  EXPECT_EQ(names(compute->variants[2].fields), (std::vector<std::string>{"config", "service"}));

  auto enums = walk(enum_records());
  const EnumRecord* primitive = find(enums, "PrimitiveType", "v20260521");
  // Also ensures that front() and back() have something to return.
  ASSERT_EQ(primitive->variants.size(), 28u);
  EXPECT_EQ(primitive->variants.front().name, "String");
  EXPECT_EQ(primitive->variants.back().name, "StringView");
}

TEST(Catalogue, FunctionsAreAlikeInEveryVersion) {
  // With no module to tell the versions apart, counting by name is the check: a function present
  // in each version is seen eight times, one outside them once.
  std::map<std::string, int> seen;
  for (const FunctionRecord* f : walk(function_records())) {
    ++seen[std::string(f->name)];
    EXPECT_FALSE(f->module.has_value());
    for (const ArgumentRecord& a : f->arguments) EXPECT_FALSE(a.signature.has_value());
    if (f->name == "box_field") {
      EXPECT_EQ(names(f->arguments), std::vector<std::string>{"field"});
      EXPECT_EQ(f->return_type().text, "Field");
      EXPECT_EQ(f->doc, "");
    }
  }
  // Comparing the whole map rejects an unlisted function as well as a wrong count.
  EXPECT_EQ(seen, (std::map<std::string, int>{
                      {"box_field", 8}, {"box_data_type", 8}, {"nested_to_flat", 1}, {"nested_to_flat_json", 1}}));
}

}  // namespace
}  // namespace kvt::type_info
