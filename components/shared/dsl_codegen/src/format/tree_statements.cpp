#include "format/tree_statements.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "format/literals.hpp"
#include "interrupt/check.hpp"
#include "nesting/limits.hpp"

namespace kvt::dsl_codegen::format {

namespace {

constexpr int kMaxBrackets = nesting::kFormattedBrackets;

bool is_name_start(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool is_name_char(char c) { return is_name_start(c) || (c >= '0' && c <= '9'); }

// One name token of the printed text, and not a keyword.
bool is_plain_name(std::string_view text) {
  if (text.empty() || !is_name_start(text.front())) return false;
  for (char c : text)
    if (!is_name_char(c)) return false;
  return !is_reserved_word(text);
}

// Whether a printed literal reads back as one string token: it ends at its closing quote and holds
// no line break (bytes that are not UTF-8 can swallow an escape's backslash or the quote).
bool is_one_string_token(std::string_view literal) {
  const char quote = literal.front();
  std::size_t i = 1;
  while (i < literal.size() && literal[i] != quote) {
    if (literal[i] == '\n') return false;
    i += literal[i] == '\\' ? 2 : 1;
  }
  return i == literal.size() - 1;
}

// Text printed as is between double quotes, which is also the literal's normal form.
bool is_plain_string(std::string_view text) {
  for (char c : text) {
    auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b >= 0x7F || c == '"' || c == '\'' || c == '\\') return false;
  }
  return true;
}

// At least as many leaves as the Builder makes of a literal's tokens.
struct LeafCounter final : ast::LiteralSink {
  bool open_list() override { return add(1); }
  bool close_list() override { return add(1); }
  bool open_dict() override { return add(1); }
  bool close_dict() override { return add(1); }
  bool comma() override { return add(1); }
  bool colon() override { return add(1); }
  bool none() override { return add(1); }
  bool boolean(bool) override { return add(1); }
  bool integer(std::string_view) override { return add(2); }
  bool floating(double) override { return add(4); }
  bool string(std::string_view) override { return add(1); }
  // The walk of a literal of millions of items ends at Ctrl-C (the Builder then gives up too).
  bool add(std::size_t leaves) {
    count += leaves;
    return ++tokens % kTokensPerInterruptCheck != 0 || !interrupt::stop_requested(interrupt);
  }
  static constexpr std::size_t kTokensPerInterruptCheck = std::size_t{1} << 16;
  interrupt::Check interrupt = interrupt::installed();
  std::size_t tokens = 0;
  std::size_t count = 0;
};

// At least as many leaves as the Builder makes of the expression (each number with a minus, each
// float as `float("nan")`), counted with the same recursion; the count stops where the Builder
// refuses the nesting. The leaves are then allocated once, never moved to a larger block.
std::size_t most_leaves(const ast::Expr& e, int nesting) {
  if (nesting > kMaxBrackets) return 0;
  return std::visit(
      [&](const auto& n) -> std::size_t {
        using T = std::decay_t<decltype(n)>;
        auto arguments = [&](const std::vector<ast::Expr>& args, const ast::Keywords& keywords) {
          std::size_t count = 2;
          for (const ast::Expr& arg : args) count += 1 + most_leaves(arg, nesting + 1);
          for (const auto& keyword : keywords) count += 3 + most_leaves(keyword.second, nesting + 1);
          return count;
        };
        if constexpr (std::is_same_v<T, ast::ListLiteral>) {
          std::size_t count = 2;
          for (const ast::Expr& item : n.items) count += 1 + most_leaves(item, nesting + 1);
          return count;
        } else if constexpr (std::is_same_v<T, ast::DictLiteral>) {
          std::size_t count = 2;
          for (const auto& [key, value] : n.items)
            count += 2 + most_leaves(key, nesting + 1) + most_leaves(value, nesting + 1);
          return count;
        } else if constexpr (std::is_same_v<T, ast::Attribute>) {
          return 2 + most_leaves(*n.receiver, nesting);
        } else if constexpr (std::is_same_v<T, ast::Call>) {
          return most_leaves(*n.function, nesting) + arguments(n.args, n.keywords);
        } else if constexpr (std::is_same_v<T, ast::MethodChain>) {
          std::size_t count = most_leaves(*n.receiver, nesting);
          for (const ast::ChainLink& link : n.links) count += 2 + arguments(link.args, link.keywords);
          return count;
        } else if constexpr (std::is_same_v<T, ast::Literal>) {
          LeafCounter counter;
          n.source->walk(counter);
          return counter.count;
        } else if constexpr (std::is_same_v<T, ast::FloatLiteral>) {
          return 4;
        } else if constexpr (std::is_same_v<T, ast::IntLiteral>) {
          return 2;
        } else {
          return 1;
        }
      },
      e.node);
}

class Builder {
 public:
  explicit Builder(Statement& st) : st_(st) {}

  bool import_from(const ast::ImportFrom& s) {
    st_.is_import = true;
    add(Kind::name, "from", Role::keyword_from);
    std::string_view module = s.module;
    for (;;) {
      auto dot = module.find('.');
      if (!name(module.substr(0, dot))) return false;
      if (dot == std::string_view::npos) break;
      add(Kind::dot, ".", Role::module_dot);
      module.remove_prefix(dot + 1);
    }
    add(Kind::name, "import", Role::keyword_import);
    add(Kind::lpar, "", Role::import_paren);
    if (s.names.empty()) return false;
    for (std::size_t i = 0; i < s.names.size(); ++i) {
      if (i) add(Kind::comma, ",");
      if (!name(s.names[i])) return false;
    }
    add(Kind::rpar, "", Role::import_paren);
    return true;
  }

  bool assign(const ast::Assign& s) {
    if (!name(s.target)) return false;
    add(Kind::equal, "=", Role::assign_equal);
    add(Kind::lpar, "", Role::optional_paren);
    if (!expression(s.value, 0)) return false;
    add(Kind::rpar, "", Role::optional_paren);
    return true;
  }

 private:
  // Every leaf but a string literal that is not plain ASCII (see node(StringLiteral)) is ASCII.
  void add(Kind kind, std::string_view value, Role role = Role::plain) {
    st_.arena.add_ascii(Leaf{.kind = kind, .role = role}, value);
  }
  // A name of the tree, kept by the statement: the leaves never view the tree.
  bool name(std::string_view text, Role role = Role::plain) {
    if (!is_plain_name(text)) return false;
    add(Kind::name, text, role);
    return true;
  }
  bool open(Kind kind, std::string_view value, Role role) {
    if (++depth_ > kMaxBrackets) return false;
    add(kind, value, role);
    return true;
  }
  void close(Kind kind, std::string_view value, Role role) {
    --depth_;
    add(kind, value, role);
  }

  // `nesting` counts the expressions around this one as the reader counts them: items of
  // brackets and operands of a unary minus.
  bool expression(const ast::Expr& e, int nesting) {
    if (!enter(nesting)) return false;
    return std::visit([&](const auto& n) { return node(n, nesting); }, e.node);
  }
  // Counts an expression about to be built at `nesting`; false where it is too deep, or at Ctrl-C.
  bool enter(int nesting) {
    if (nesting > kMaxBrackets) return false;
    // A literal of millions of items takes a while: Ctrl-C gives the statement up.
    return (++expressions_ & (kExpressionsPerInterruptCheck - 1)) != 0 || !interrupt::stop_requested(interrupt_);
  }

  bool node(const ast::Name& n, int) {
    for (std::string_view constant : {"True", "False", "None"}) {
      if (n.id == constant) {
        add(Kind::name, constant);
        return true;
      }
    }
    return name(n.id);
  }
  bool node(const ast::StringLiteral& n, int) { return string(n.text); }
  bool string(std::string_view text) {
    if (is_plain_string(text)) {
      st_.arena.add_ascii(Leaf{.kind = Kind::string}, {"\"", text, "\""});
      return true;
    }
    std::string literal = ast::string_literal(text);
    if (!is_one_string_token(literal)) return false;
    st_.arena.add(Leaf{.kind = Kind::string}, normalize_string_quotes(literal));
    return true;
  }
  bool node(const ast::IntLiteral& n, int nesting) { return number(n.digits, nesting); }
  bool node(const ast::FloatLiteral& n, int nesting) { return floating(n.value, nesting); }
  bool floating(double value, int nesting) {
    std::string text = ast::float_literal(value);
    if (text.starts_with("float(")) {
      // Not-a-number has no literal: it is the call float("nan").
      add(Kind::name, "float");
      if (!open(Kind::lpar, "(", Role::call_bracket) || nesting + 1 > kMaxBrackets) return false;
      add(Kind::string, "\"nan\"");
      close(Kind::rpar, ")", Role::call_bracket);
      return true;
    }
    return number(text, nesting);
  }
  bool node(const ast::Literal& n, int nesting) {
    LiteralLeaves leaves(*this, nesting);
    return n.source->walk(leaves) && leaves.finished();
  }
  bool node(const ast::BoolLiteral& n, int) {
    add(Kind::name, n.value ? "True" : "False");
    return true;
  }
  bool node(const ast::NoneLiteral&, int) {
    add(Kind::name, "None");
    return true;
  }
  bool node(const ast::ListLiteral& n, int nesting) {
    if (!open(Kind::lsqb, "[", Role::display_bracket)) return false;
    for (std::size_t i = 0; i < n.items.size(); ++i) {
      if (i) add(Kind::comma, ",");
      if (!expression(n.items[i], nesting + 1)) return false;
    }
    close(Kind::rsqb, "]", Role::display_bracket);
    return true;
  }
  bool node(const ast::DictLiteral& n, int nesting) {
    if (!open(Kind::lbrace, "{", Role::display_bracket)) return false;
    for (std::size_t i = 0; i < n.items.size(); ++i) {
      if (i) add(Kind::comma, ",");
      if (!expression(n.items[i].first, nesting + 1)) return false;
      add(Kind::colon, ":", Role::dict_colon);
      if (!expression(n.items[i].second, nesting + 1)) return false;
    }
    close(Kind::rbrace, "}", Role::display_bracket);
    return true;
  }
  bool node(const ast::Attribute& n, int nesting) {
    if (!expression(*n.receiver, nesting)) return false;
    add(Kind::dot, ".", Role::attribute_dot);
    return name(n.name);
  }
  bool node(const ast::Call& n, int nesting) {
    if (!expression(*n.function, nesting)) return false;
    return arguments(n.args, n.keywords, nesting);
  }
  // Links side by side, without recursion per link.
  bool node(const ast::MethodChain& n, int nesting) {
    if (!expression(*n.receiver, nesting)) return false;
    for (const ast::ChainLink& link : n.links) {
      add(Kind::dot, ".", Role::attribute_dot);
      if (!name(link.method) || !arguments(link.args, link.keywords, nesting)) return false;
    }
    return true;
  }

  bool arguments(const std::vector<ast::Expr>& args, const ast::Keywords& keywords, int nesting) {
    if (!open(Kind::lpar, "(", Role::call_bracket)) return false;
    bool first = true;
    for (const ast::Expr& arg : args) {
      if (!first) add(Kind::comma, ",");
      first = false;
      if (!expression(arg, nesting + 1)) return false;
    }
    for (const auto& [key, value] : keywords) {
      if (!first) add(Kind::comma, ",");
      first = false;
      if (!name(key)) return false;
      add(Kind::equal, "=", Role::keyword_equal);
      if (!expression(value, nesting + 1)) return false;
    }
    close(Kind::rpar, ")", Role::call_bracket);
    return true;
  }

  // The leaves of a literal's tokens, as the nodes of the same lists, dicts and scalars make them:
  // an item of a bracket is one expression deeper than the bracket.
  class LiteralLeaves final : public ast::LiteralSink {
   public:
    LiteralLeaves(Builder& b, int nesting) : b_(b), nesting_(nesting) {}
    bool open_list() override { return open(Kind::lsqb, "["); }
    bool close_list() override { return close(Kind::rsqb, "]"); }
    bool open_dict() override { return open(Kind::lbrace, "{"); }
    bool close_dict() override { return close(Kind::rbrace, "}"); }
    bool comma() override {
      b_.add(Kind::comma, ",");
      return true;
    }
    bool colon() override {
      b_.add(Kind::colon, ":", Role::dict_colon);
      return true;
    }
    bool none() override { return value() && b_.node(ast::NoneLiteral{}, nesting_); }
    bool boolean(bool v) override { return value() && b_.node(ast::BoolLiteral{v}, nesting_); }
    bool integer(std::string_view digits) override { return value() && b_.number(digits, nesting_); }
    bool floating(double v) override { return value() && b_.floating(v, nesting_); }
    bool string(std::string_view text) override { return value() && b_.string(text); }
    // Whether every bracket opened was closed (a walk that stopped early leaves some open).
    bool finished() const { return open_ == 0; }

   private:
    // Each value, and each bracket opened, is one expression at the present nesting.
    bool value() { return b_.enter(nesting_); }
    bool open(Kind kind, std::string_view text) {
      if (!value() || !b_.open(kind, text, Role::display_bracket)) return false;
      ++open_;
      ++nesting_;
      return true;
    }
    bool close(Kind kind, std::string_view text) {
      --open_;
      --nesting_;
      b_.close(kind, text, Role::display_bracket);
      return true;
    }

    Builder& b_;
    int nesting_;
    int open_ = 0;
  };

  // A number as printed: a negative one is a unary minus before its digits, which the statement
  // keeps.
  bool number(std::string_view text, int nesting) {
    if (text.starts_with('-')) {
      add(Kind::minus, "-", Role::unary_minus);
      text.remove_prefix(1);
      if (nesting + 1 > kMaxBrackets) return false;
    }
    if (!valid_number(text)) return false;
    std::string normal = normalize_number(text);
    add(Kind::number, normal);
    return true;
  }

  Statement& st_;
  int depth_ = 0;  // brackets open
  // Expressions built between two questions to the interrupt check (a power of two).
  static constexpr std::size_t kExpressionsPerInterruptCheck = 4096;
  interrupt::Check interrupt_ = interrupt::installed();
  std::size_t expressions_ = 0;
};

}  // namespace

std::optional<Statement> statement_from_tree(const ast::Statement& statement, int blank_lines_before) {
  Statement st;
  st.blank_lines_before = blank_lines_before;
  if (const auto* assign = std::get_if<ast::Assign>(&statement)) {
    // The target, `=`, the optional parentheses, and room for what the layout adds (commas, copies
    // of a line it lays out twice).
    std::size_t count = 4 + most_leaves(assign->value, 0);
    st.arena.reserve(count + count / 8);
  }
  Builder builder(st);
  bool built = std::visit(
      [&](const auto& s) {
        if constexpr (std::is_same_v<std::decay_t<decltype(s)>, ast::Assign>)
          return builder.assign(s);
        else
          return builder.import_from(s);
      },
      statement);
  // The texts of a statement's leaves hold at most 4 GiB: a statement holding more is refused.
  if (!built || st.arena.overflowed()) return std::nullopt;
  set_spacing(st);
  return st;
}

}  // namespace kvt::dsl_codegen::format
