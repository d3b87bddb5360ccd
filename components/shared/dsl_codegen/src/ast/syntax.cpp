/*
 * Builds the expression and statement nodes of a Python module and prints them as one-line source
 * text. The builders move their arguments into the nodes, which own their children through boxes
 * and vectors. Printing starts at `print_statement`, recurses through `print_expr` and
 * `print_args`, and appends everything to one output string. Strings and floats go through
 * `string_literal` and `float_literal`, whether they sit in a node or come from a literal source
 * walked token by token.
 */
#include "dsl_codegen/ast/syntax.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "dsl_codegen/ast/code_points.hpp"

namespace kvt::dsl_codegen::ast {

Expr name_expr(std::string id) { return Expr{Name{std::move(id)}}; }

Expr call_expr(Expr function, std::vector<Expr> args, Keywords keywords) {
  return Expr{Call{Box<Expr>(std::move(function)), std::move(args), std::move(keywords)}};
}

Expr attribute_expr(Expr receiver, std::string name) {
  return Expr{Attribute{Box<Expr>(std::move(receiver)), std::move(name)}};
}

// Calls on calls are kept flat: when the receiver is already a chain, the new link joins it
// instead of wrapping it. Building `x.a().b()` thus gives one chain with receiver `x` and links
// `a` and `b`, so the chain's receiver is never itself a chain built here.
Expr attribute_call_expr(Expr receiver, std::string method, std::vector<Expr> args, Keywords keywords) {
  ChainLink link{std::move(method), std::move(args), std::move(keywords)};
  if (auto* chain = std::get_if<MethodChain>(&receiver.node)) {
    chain->links.push_back(std::move(link));
    return receiver;
  }
  MethodChain chain{Box<Expr>(std::move(receiver)), {}};
  chain.links.push_back(std::move(link));
  return Expr{std::move(chain)};
}

Expr int_literal_expr(std::int64_t value) { return Expr{IntLiteral{std::to_string(value)}}; }
// The digits are stored as text, so values above the signed 64-bit range share the node type of
// signed ones.
Expr uint_literal_expr(std::uint64_t value) { return Expr{IntLiteral{std::to_string(value)}}; }
Expr float_literal_expr(double value) { return Expr{FloatLiteral{value}}; }
Expr bool_literal_expr(bool value) { return Expr{BoolLiteral{value}}; }
Expr none_expr() { return Expr{NoneLiteral{}}; }
Expr string_literal_expr(std::string text) { return Expr{StringLiteral{std::move(text)}}; }
Expr list_literal_expr(std::vector<Expr> items) { return Expr{ListLiteral{std::move(items)}}; }

// Items keep their order and repeated keys are not merged; each key becomes a string literal, so
// it is quoted and escaped like any other string when printed.
Expr dict_literal_expr(std::vector<std::pair<std::string, Expr>> items) {
  DictLiteral dict;
  dict.items.reserve(items.size());
  for (auto& [key, value] : items) dict.items.emplace_back(string_literal_expr(std::move(key)), std::move(value));
  return Expr{std::move(dict)};
}

Expr literal_expr(std::shared_ptr<const LiteralSource> source) { return Expr{Literal{std::move(source)}}; }

void push_expr(std::vector<Expr>& list, Expr expr) { list.push_back(std::move(expr)); }

Statement import_from_stmt(std::string module, std::vector<std::string> names) {
  return ImportFrom{std::move(module), std::move(names)};
}

Statement assign_stmt(std::string target, Expr value) { return Assign{std::move(target), std::move(value)}; }

namespace {

void append_escape(std::string& out, char32_t cp) {
  char buf[16];
  switch (cp) {
    case '\n':
      out += "\\n";
      return;
    case '\r':
      out += "\\r";
      return;
    case '\t':
      out += "\\t";
      return;
    default:
      break;
  }
  if (cp <= 0xFF) {
    std::snprintf(buf, sizeof buf, "\\x%02x", static_cast<unsigned>(cp));
  } else if (cp <= 0xFFFF) {
    std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(cp));
  } else {
    std::snprintf(buf, sizeof buf, "\\U%08x", static_cast<unsigned>(cp));
  }
  out += buf;
}

// Declared ahead because `print_args` and `print_expr` call each other.
void print_expr(const Expr& e, std::string& out);

// A literal's tokens printed as one line.
class LiteralPrinter final : public LiteralSink {
 public:
  explicit LiteralPrinter(std::string& out) : out_(out) {}
  bool open_list() override { return put("["); }
  bool close_list() override { return put("]"); }
  bool open_dict() override { return put("{"); }
  bool close_dict() override { return put("}"); }
  bool comma() override { return put(", "); }
  bool colon() override { return put(": "); }
  bool none() override { return put("None"); }
  bool boolean(bool value) override { return put(value ? "True" : "False"); }
  bool integer(std::string_view digits) override { return put(digits); }
  bool floating(double value) override { return put(float_literal(value)); }
  bool string(std::string_view text) override { return put(string_literal(text)); }

 private:
  bool put(std::string_view text) {
    out_ += text;
    return true;
  }
  std::string& out_;
};

// Positional arguments come before keywords, as Python requires. Both loops share `first`, so a
// comma also stands between the last positional argument and the first keyword, and an empty call
// prints `()`.
void print_args(const std::vector<Expr>& args, const Keywords& keywords, std::string& out) {
  out += '(';
  bool first = true;
  for (const Expr& a : args) {
    if (!first) out += ", ";
    print_expr(a, out);
    first = false;
  }
  for (const auto& [key, value] : keywords) {
    if (!first) out += ", ";
    out += key;
    out += '=';
    print_expr(value, out);
    first = false;
  }
  out += ')';
}

// Prints by node type without adding parentheses of its own, so the tree must not rely on them for
// grouping. No line breaks are added either: laying out long lines is left to the formatter.
void print_expr(const Expr& e, std::string& out) {
  std::visit(
      [&](const auto& n) {
        using N = std::decay_t<decltype(n)>;
        if constexpr (std::is_same_v<N, Name>) {
          out += n.id;
        } else if constexpr (std::is_same_v<N, StringLiteral>) {
          out += string_literal(n.text);
        } else if constexpr (std::is_same_v<N, IntLiteral>) {
          out += n.digits;
        } else if constexpr (std::is_same_v<N, FloatLiteral>) {
          out += float_literal(n.value);
        } else if constexpr (std::is_same_v<N, BoolLiteral>) {
          out += n.value ? "True" : "False";
        } else if constexpr (std::is_same_v<N, NoneLiteral>) {
          out += "None";
        } else if constexpr (std::is_same_v<N, ListLiteral>) {
          out += '[';
          for (std::size_t i = 0; i < n.items.size(); ++i) {
            if (i) out += ", ";
            print_expr(n.items[i], out);
          }
          out += ']';
        } else if constexpr (std::is_same_v<N, DictLiteral>) {
          out += '{';
          for (std::size_t i = 0; i < n.items.size(); ++i) {
            if (i) out += ", ";
            print_expr(n.items[i].first, out);
            out += ": ";
            print_expr(n.items[i].second, out);
          }
          out += '}';
        } else if constexpr (std::is_same_v<N, Attribute>) {
          print_expr(*n.receiver, out);
          out += '.';
          out += n.name;
        } else if constexpr (std::is_same_v<N, Call>) {
          print_expr(*n.function, out);
          print_args(n.args, n.keywords, out);
        } else if constexpr (std::is_same_v<N, Literal>) {
          // The source feeds its tokens straight into `out`, so a large literal needs no tree of
          // expression nodes to be printed.
          LiteralPrinter printer(out);
          n.source->walk(printer);
        } else if constexpr (std::is_same_v<N, MethodChain>) {
          print_expr(*n.receiver, out);
          for (const ChainLink& link : n.links) {
            out += '.';
            out += link.method;
            print_args(link.args, link.keywords, out);
          }
        }
      },
      e.node);
}

}  // namespace

// Single quotes are chosen only when the text has fewer of them than double quotes; a tie,
// including no quotes at all, gives double quotes. `say "hi"` has two doubles and no singles, so
// it is wrapped in single quotes and needs no escapes.
std::string string_literal(std::string_view text) {
  std::size_t doubles = 0, singles = 0;
  for (char c : text) {
    doubles += c == '"';
    singles += c == '\'';
  }
  char quote = singles < doubles ? '\'' : '"';
  std::string out(1, quote);
  out.reserve(text.size() + 2);
  for (std::size_t i = 0; i < text.size();) {
    char c = text[i];
    // Testing a single byte is enough here: backslash and both quotes are ASCII, and no byte of a
    // multi-byte UTF-8 sequence has an ASCII value.
    if (c == '\\' || c == quote) {
      out += '\\';
      out += c;
      ++i;
      continue;
    }
    std::size_t start = i;
    char32_t cp = decode_code_point(text, i);
    if (is_unprintable(cp)) {
      append_escape(out, cp);
    } else {
      // Printable characters are copied as their original bytes rather than encoded again.
      // `substr` stops at the end of the text if a cut-off sequence moved `i` beyond it.
      out.append(text.substr(start, i - start));
    }
  }
  out += quote;
  return out;
}

std::string float_literal(double value) {
  if (std::isnan(value)) return "float(\"nan\")";  // no literal spells it
  // Python has no literal for infinity, but 1e309 exceeds the largest double and reads back as
  // infinite.
  if (std::isinf(value)) return value < 0 ? "-1e309" : "1e309";
  // The shortest digits that read back to the value, laid out as the interpreter writes floats:
  // positional for exponents from -4 to 15, scientific otherwise, always with a point or exponent.
  std::array<char, 32> buf{};
  // Scientific form separates the digits from the exponent: 1234.5 comes out as `1.2345e+03`,
  // which the steps below turn into digits `12345` and exponent 3. The longest double fits well
  // within 32 characters.
  auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::scientific);
  std::string_view sci(buf.data(), static_cast<std::size_t>(end - buf.data()));
  bool negative = sci.front() == '-';
  if (negative) sci.remove_prefix(1);
  auto e = sci.find('e');
  std::string digits;
  for (char c : sci.substr(0, e))
    if (c != '.') digits += c;
  // The copy gives `atoi` the terminator that a view lacks; it accepts the leading plus sign.
  int exponent = std::atoi(std::string(sci.substr(e + 1)).c_str());
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  std::string out = negative ? "-" : "";
  // One digit goes before the point, and the point is left out when no digits follow: 1e16 prints
  // as `1e+16`, with at least two exponent digits.
  if (exponent < -4 || exponent >= 16) {
    out += digits[0];
    if (digits.size() > 1) {
      out += '.';
      out.append(digits, 1);
    }
    char exp[16];
    std::snprintf(exp, sizeof exp, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    out += exp;
  } else if (exponent < 0) {
    out += "0.";
    // An exponent of -1 needs no zeros after the point, so -4 needs three: digits `12` give
    // `0.00012`.
    out.append(static_cast<std::size_t>(-exponent - 1), '0');
    out += digits;
  } else {
    // `point` counts the digits before the decimal point. For 1234.5 it is 4, giving `1234` and
    // `5`; for 1e15 it is 16, so the single digit gets 15 zeros and `.0`, which keeps the value a
    // float in Python.
    auto point = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() <= point) {
      out += digits;
      out.append(point - digits.size(), '0');
      out += ".0";
    } else {
      out.append(digits, 0, point);
      out += '.';
      out.append(digits, point);
    }
  }
  return out;
}

// Returns the statement without a line break at the end. Anything that is not an assignment is
// printed as a `from` import, so a new statement type needs its own branch.
std::string print_statement(const Statement& statement) {
  std::string out;
  std::visit(
      [&](const auto& s) {
        using S = std::decay_t<decltype(s)>;
        if constexpr (std::is_same_v<S, Assign>) {
          out += s.target;
          out += " = ";
          print_expr(s.value, out);
        } else {
          out += "from ";
          out += s.module;
          out += " import ";
          for (std::size_t i = 0; i < s.names.size(); ++i) {
            if (i) out += ", ";
            out += s.names[i];
          }
        }
      },
      statement);
  return out;
}

}  // namespace kvt::dsl_codegen::ast
