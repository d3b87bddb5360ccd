#include "format/statements.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>

#include "format/literals.hpp"
#include "nesting/limits.hpp"

namespace kvt::dsl_codegen::format {

namespace {

// Generated data types nest at most 256 levels of three brackets each; deeper text is refused
// rather than laid out with unbounded recursion.
constexpr int kMaxBrackets = nesting::kFormattedBrackets;

bool is_name_start(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool is_name_char(char c) { return is_name_start(c) || (c >= '0' && c <= '9'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

enum class Tok : std::uint8_t { name, number, string, op, newline, end };

struct Token {
  Tok tok;
  std::string_view text;
  int blank_lines_before = 0;  // for the first token of a statement
};

// Splits the text into tokens one statement at a time; newlines end a statement only outside
// brackets.
class Tokenizer {
 public:
  explicit Tokenizer(std::string_view s) : s_(s) {}

  // The tokens of the next statement with its newline and an end token after them; an empty list
  // at the end of the text; nothing where the text holds what the generator never writes.
  std::optional<std::vector<Token>> next_statement() {
    std::vector<Token> out;
    const std::string_view s = s_;
    while (i_ < s.size()) {
      char c = s[i_];
      if (at_line_start_ && depth_ == 0) {
        // A statement starts at the first column; lines holding only spaces are blank.
        std::size_t j = i_;
        while (j < s.size() && (s[j] == ' ' || s[j] == '\t' || s[j] == '\r')) ++j;
        if (j == s.size()) {
          i_ = j;
          break;
        }
        if (s[j] == '\n') {
          ++blank_lines_;
          i_ = j + 1;
          continue;
        }
        if (j != i_) return std::nullopt;  // unexpected indent
        at_line_start_ = false;
      }
      if (c == ' ' || c == '\t' || c == '\r') {
        ++i_;
        continue;
      }
      if (c == '\n') {
        ++i_;
        if (depth_ == 0) {
          out.push_back({Tok::newline, {}});
          out.push_back({Tok::end, {}});
          at_line_start_ = true;
          return out;
        }
        continue;
      }
      Token t{Tok::op, {}, 0};
      std::size_t start = i_;
      if (is_name_start(c)) {
        while (i_ < s.size() && is_name_char(s[i_])) ++i_;
        t.tok = Tok::name;
      } else if (is_digit(c) || (c == '.' && i_ + 1 < s.size() && is_digit(s[i_ + 1]))) {
        while (i_ < s.size() && (is_name_char(s[i_]) || s[i_] == '.' ||
                                 ((s[i_] == '+' || s[i_] == '-') && (s[i_ - 1] == 'e' || s[i_ - 1] == 'E'))))
          ++i_;
        t.tok = Tok::number;
        if (!valid_number(s.substr(start, i_ - start))) return std::nullopt;
      } else if (c == '"' || c == '\'') {
        ++i_;
        while (i_ < s.size() && s[i_] != c) {
          if (s[i_] == '\n') return std::nullopt;
          i_ += s[i_] == '\\' ? 2 : 1;
        }
        if (i_ >= s.size()) return std::nullopt;
        ++i_;
        t.tok = Tok::string;
      } else if (std::string_view(".,:=-()[]{}").find(c) != std::string_view::npos) {
        ++i_;
        if (c == '(' || c == '[' || c == '{') {
          if (++depth_ > kMaxBrackets) return std::nullopt;
        } else if (c == ')' || c == ']' || c == '}') {
          if (--depth_ < 0) return std::nullopt;
        }
      } else {
        return std::nullopt;  // comments, other operators, non-ASCII names: not generated text
      }
      t.text = s.substr(start, i_ - start);
      if (out.empty()) t.blank_lines_before = blank_lines_;
      blank_lines_ = 0;
      out.push_back(t);
    }
    if (depth_ != 0) return std::nullopt;
    if (out.empty()) return out;
    out.push_back({Tok::newline, {}});
    out.push_back({Tok::end, {}});
    return out;
  }

 private:
  std::string_view s_;
  std::size_t i_ = 0;
  int depth_ = 0;
  bool at_line_start_ = true;
  int blank_lines_ = 0;
};

class Parser {
 public:
  explicit Parser(const std::vector<Token>& tokens) : toks_(tokens) {}

  // The one statement the tokens hold (their newline and end token after it).
  std::optional<Statement> statement() {
    Statement st;
    st.blank_lines_before = peek().blank_lines_before;
    stmt_ = &st;
    bool ok = peek_name("from") ? import_statement() : assignment();
    if (!ok || next().tok != Tok::newline || st.arena.overflowed()) return std::nullopt;
    set_spacing(st);
    return st;
  }

 private:
  const Token& peek(std::size_t ahead = 0) const { return toks_[std::min(pos_ + ahead, toks_.size() - 1)]; }
  const Token& next() { return toks_[std::min(pos_++, toks_.size() - 1)]; }
  bool peek_op(char c) const { return peek().tok == Tok::op && peek().text[0] == c; }
  bool peek_name(std::string_view n) const { return peek().tok == Tok::name && peek().text == n; }

  // The arena keeps a copy of `value`.
  LeafId add(Kind kind, std::string_view value, Role role = Role::plain) {
    return stmt_->arena.add(Leaf{.kind = kind, .role = role}, value);
  }
  // A literal in its normal form.
  void add_normalized(Kind kind, std::string_view text, std::string (*normalize)(std::string_view)) {
    add(kind, normalize(text));
  }
  bool take_op(char c, Kind kind, Role role = Role::plain) {
    if (!peek_op(c)) return false;
    add(kind, next().text, role);
    return true;
  }
  bool plain_name(Role role = Role::plain) {
    if (peek().tok != Tok::name || is_reserved_word(peek().text)) return false;
    add(Kind::name, next().text, role);
    return true;
  }

  // from a.b import x, y   |   from a.b import (x, y,)
  bool import_statement() {
    stmt_->is_import = true;
    ++pos_;
    add(Kind::name, "from", Role::keyword_from);
    if (!plain_name()) return false;
    while (peek_op('.')) {
      ++pos_;
      add(Kind::dot, ".", Role::module_dot);
      if (!plain_name()) return false;
    }
    if (!peek_name("import")) return false;
    ++pos_;
    add(Kind::name, "import", Role::keyword_import);
    // Parentheses written around the names become the optional pair the layout may show.
    bool written = peek_op('(');
    if (written) ++pos_;
    add(Kind::lpar, "", Role::import_paren);
    if (!plain_name()) return false;
    while (peek_op(',')) {
      ++pos_;
      add(Kind::comma, ",");
      if (written && peek_op(')')) break;
      if (!plain_name()) return false;
    }
    if (written && !peek_op(')')) return false;
    if (written) ++pos_;
    add(Kind::rpar, "", Role::import_paren);
    return true;
  }

  // name = value, the value held in optional parentheses (written ones are taken as such).
  bool assignment() {
    if (!plain_name()) return false;
    if (!peek_op('=')) return false;
    ++pos_;
    add(Kind::equal, "=", Role::assign_equal);
    std::size_t redundant = 0;
    while (peek_op('(') && encloses_whole_value(pos_)) {
      ++pos_;
      ++redundant;
    }
    add(Kind::lpar, "", Role::optional_paren);
    if (!expression(0)) return false;
    for (std::size_t k = 0; k < redundant; ++k) {
      if (!peek_op(')')) return false;
      ++pos_;
    }
    add(Kind::rpar, "", Role::optional_paren);
    return true;
  }

  // Whether the bracket at `at` closes right before the end of the statement and holds no comma.
  bool encloses_whole_value(std::size_t at) const {
    int depth = 0;
    for (std::size_t k = at; k < toks_.size(); ++k) {
      const Token& t = toks_[k];
      if (t.tok == Tok::newline || t.tok == Tok::end) return false;
      if (t.tok != Tok::op) continue;
      char c = t.text[0];
      if (c == '(' || c == '[' || c == '{') ++depth;
      if (c == ')' || c == ']' || c == '}') {
        if (--depth == 0) return toks_[k + 1].tok == Tok::newline;
      }
      if (c == ',' && depth == 1) return false;
    }
    return false;
  }

  bool expression(int nesting) {
    if (nesting > kMaxBrackets) return false;
    if (take_op('-', Kind::minus, Role::unary_minus)) return expression(nesting + 1);
    if (!atom(nesting)) return false;
    for (;;) {
      if (take_op('.', Kind::dot, Role::attribute_dot)) {
        if (!plain_name()) return false;
      } else if (peek_op('(')) {
        if (!call_arguments(nesting)) return false;
      } else {
        return true;
      }
    }
  }

  bool atom(int nesting) {
    const Token& t = peek();
    switch (t.tok) {
      case Tok::name:
        if (t.text == "True" || t.text == "False" || t.text == "None") {
          add(Kind::name, next().text);
          return true;
        }
        return plain_name();
      case Tok::number:
        add_normalized(Kind::number, next().text, normalize_number);
        return true;
      case Tok::string: {
        add_normalized(Kind::string, next().text, normalize_string_quotes);
        // Adjacent literals (implicit concatenation) are not generated.
        return peek().tok != Tok::string;
      }
      case Tok::op:
        if (t.text[0] == '[') return sequence(nesting, ']', Kind::lsqb, Kind::rsqb, false);
        if (t.text[0] == '{') return sequence(nesting, '}', Kind::lbrace, Kind::rbrace, true);
        if (t.text[0] == '(') {
          // A parenthesised expression inside a value keeps its parentheses.
          ++pos_;
          add(Kind::lpar, "(", Role::display_bracket);
          if (!expression(nesting + 1)) return false;
          return take_op(')', Kind::rpar, Role::display_bracket);
        }
        return false;
      default:
        return false;
    }
  }

  // [a, b] or {k: v, ...}, a trailing comma allowed.
  bool sequence(int nesting, char close, Kind open_kind, Kind close_kind, bool dict) {
    add(open_kind, next().text, Role::display_bracket);
    while (!peek_op(close)) {
      if (!expression(nesting + 1)) return false;
      if (dict) {
        if (!take_op(':', Kind::colon, Role::dict_colon)) return false;
        if (!expression(nesting + 1)) return false;
      }
      if (!take_op(',', Kind::comma)) break;
    }
    return take_op(close, close_kind, Role::display_bracket);
  }

  // (a, b, k=v), positional arguments before keyword arguments, a trailing comma allowed.
  bool call_arguments(int nesting) {
    ++pos_;
    add(Kind::lpar, "(", Role::call_bracket);
    bool keywords = false;
    while (!peek_op(')')) {
      if (peek().tok == Tok::name && peek(1).tok == Tok::op && peek(1).text[0] == '=') {
        if (!plain_name()) return false;
        ++pos_;
        add(Kind::equal, "=", Role::keyword_equal);
        keywords = true;
      } else if (keywords) {
        return false;  // a positional argument after a keyword argument
      }
      if (!expression(nesting + 1)) return false;
      if (!take_op(',', Kind::comma)) break;
    }
    return take_op(')', Kind::rpar, Role::call_bracket);
  }

  const std::vector<Token>& toks_;
  std::size_t pos_ = 0;
  Statement* stmt_ = nullptr;
};

}  // namespace

bool is_reserved_word(std::string_view name) {
  static constexpr std::array<std::string_view, 32> kKeywords = {
      "and",   "as",     "assert", "async",  "await",   "break",    "class", "continue",
      "def",   "del",    "elif",   "else",   "except",  "finally",  "for",   "from",
      "global", "if",    "import", "in",     "is",      "lambda",   "nonlocal", "not",
      "or",    "pass",   "raise",  "return", "try",     "while",    "with",  "yield"};
  return std::find(kKeywords.begin(), kKeywords.end(), name) != kKeywords.end();
}

namespace {

bool space_between(const Leaf& prev, const Leaf& leaf) {
  if (is_closing(leaf.kind) || leaf.kind == Kind::comma || leaf.kind == Kind::colon) return false;
  if (leaf.role == Role::call_bracket || leaf.role == Role::attribute_dot || leaf.role == Role::module_dot ||
      leaf.role == Role::keyword_equal)
    return false;
  if (is_opening(prev.kind)) return false;
  switch (prev.role) {
    case Role::attribute_dot:
    case Role::module_dot:
    case Role::keyword_equal:
    case Role::unary_minus:
      return false;
    default:
      return true;
  }
}

}  // namespace

void set_spacing(Statement& st) {
  const Leaf* prev = nullptr;
  for (LeafId id = 0; id < st.arena.size(); ++id) {
    Leaf& leaf = st.arena[id];
    leaf.spaced = prev != nullptr && space_between(*prev, leaf);
    leaf.space_before = leaf.spaced;
    prev = &leaf;
  }
}

bool read_statements(std::string_view source, const std::function<void(Statement&)>& take) {
  Tokenizer tokenizer(source);
  while (true) {
    auto tokens = tokenizer.next_statement();
    if (!tokens) return false;
    if (tokens->empty()) return true;
    auto statement = Parser(*tokens).statement();
    if (!statement) return false;
    take(*statement);
  }
}

}  // namespace kvt::dsl_codegen::format
