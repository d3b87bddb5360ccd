#pragma once
// The Python syntax the DSL generator builds: a small expression tree (names, literals, list and
// dict displays, attribute access, calls) and the two statement kinds of a generated module
// (assignment to a name, import of names from a module). Statements are printed one by one on a
// single line each; the formatter lays the joined module out afterwards.
//
// A method chain (`a(...).b(...).c(...)`) is one node holding its links side by side rather than a
// call nested in an attribute per link: a manifest's lists can make chains of millions of links,
// and printing, copying or destroying the tree must not recurse once per link.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "box/box.hpp"

namespace kvt::dsl_codegen::ast {

struct Expr;

struct Name {
  std::string id;  // printed unchanged
};
struct StringLiteral {
  std::string text;  // UTF-8
};
struct IntLiteral {
  std::string digits;  // decimal, with "-" in front of a negative value
};
struct FloatLiteral {
  double value;
};
struct BoolLiteral {
  bool value;
};
struct NoneLiteral {};
struct ListLiteral {
  std::vector<Expr> items;
};
struct DictLiteral {
  std::vector<std::pair<Expr, Expr>> items;
};
struct Attribute {
  Box<Expr> receiver;
  std::string name;
};
struct Call {
  Box<Expr> function;
  std::vector<Expr> args;
  std::vector<std::pair<std::string, Expr>> keywords;
};
struct ChainLink {
  std::string method;
  std::vector<Expr> args;
  std::vector<std::pair<std::string, Expr>> keywords;
};
struct MethodChain {
  Box<Expr> receiver;  // never a chain itself: links are appended to the chain instead
  std::vector<ChainLink> links;
};

// The tokens of a literal made of nested lists, dicts and scalars, in order, handed out by its
// LiteralSource. Each call returns false when the receiver wants no more (the walk then stops).
class LiteralSink {
 public:
  virtual bool open_list() = 0;
  virtual bool close_list() = 0;
  virtual bool open_dict() = 0;
  virtual bool close_dict() = 0;
  virtual bool comma() = 0;  // between two items of a list or dict
  virtual bool colon() = 0;  // between a key and its value
  virtual bool none() = 0;
  virtual bool boolean(bool value) = 0;
  virtual bool integer(std::string_view digits) = 0;  // decimal, "-" in front of a negative value
  virtual bool floating(double value) = 0;
  virtual bool string(std::string_view text) = 0;  // UTF-8, unquoted

 protected:
  ~LiteralSink() = default;
};

// A literal whose tokens are produced on demand from data held elsewhere (a free-form value of a
// manifest) rather than held as one node per value: such a value may have millions of items, and
// the layout walks it only to build its leaves. The data must outlive the expression.
class LiteralSource {
 public:
  virtual ~LiteralSource() = default;
  // Hands every token to `sink` in order; false when the sink stopped the walk.
  virtual bool walk(LiteralSink& sink) const = 0;
};

struct Literal {
  std::shared_ptr<const LiteralSource> source;
};

struct Expr {
  std::variant<Name, StringLiteral, IntLiteral, FloatLiteral, BoolLiteral, NoneLiteral, ListLiteral, DictLiteral,
               Attribute, Call, MethodChain, Literal>
      node;
};

struct Assign {
  std::string target;
  Expr value;
};
struct ImportFrom {
  std::string module;
  std::vector<std::string> names;
};
using Statement = std::variant<Assign, ImportFrom>;

using Keywords = std::vector<std::pair<std::string, Expr>>;

Expr name_expr(std::string id);
Expr call_expr(Expr function, std::vector<Expr> args = {}, Keywords keywords = {});
// receiver.method(args, keywords): one link of a method chain, appended to the receiver's chain
// when the receiver is one.
Expr attribute_call_expr(Expr receiver, std::string method, std::vector<Expr> args = {}, Keywords keywords = {});
Expr attribute_expr(Expr receiver, std::string name);
Expr int_literal_expr(std::int64_t value);
Expr uint_literal_expr(std::uint64_t value);
Expr float_literal_expr(double value);
Expr bool_literal_expr(bool value);
Expr none_expr();
Expr string_literal_expr(std::string text);
Expr list_literal_expr(std::vector<Expr> items);
Expr dict_literal_expr(std::vector<std::pair<std::string, Expr>> items);
Expr literal_expr(std::shared_ptr<const LiteralSource> source);
void push_expr(std::vector<Expr>& list, Expr expr);
// The expressions moved into a list. A braced list would copy each of them, deeply, since an
// initializer list holds its elements as constants. Unlike a braced list, the order in which the
// arguments are evaluated is unspecified: give it no two arguments that change shared state.
template <class... E>
std::vector<Expr> exprs(E&&... items) {
  std::vector<Expr> list;
  list.reserve(sizeof...(items));
  (list.push_back(std::forward<E>(items)), ...);
  return list;
}
Statement import_from_stmt(std::string module, std::vector<std::string> names);
Statement assign_stmt(std::string target, Expr value);

// One statement as Python source on one line, without a line break.
std::string print_statement(const Statement& statement);
// A Python string literal of `text`: double-quoted unless single quotes need fewer escapes.
std::string string_literal(std::string_view text);
// A Python float literal of `value` (the interpreter's shortest form; infinities as 1e309).
std::string float_literal(double value);

}  // namespace kvt::dsl_codegen::ast
