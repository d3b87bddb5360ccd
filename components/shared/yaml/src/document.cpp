#include "yaml/document.hpp"

#include <yaml.h>

#include <limits>
#include <unordered_map>

#include "nesting/limits.hpp"

namespace kvt::yaml {

std::string_view Document::local_tag(const Event& e) const {
  std::string_view t = tag(e);
  if (t.empty() || t.front() != '!') return {};
  if (t.size() == 1) return t;
  return t.substr(1);
}

struct Loader::Parser {
  yaml_parser_t parser;
};

Loader::Loader(std::string_view input) : input_(input) {
  parser_ = new Parser;
  if (yaml_parser_initialize(&parser_->parser) == 0) {
    delete parser_;
    parser_ = nullptr;
    return;
  }
  yaml_parser_set_input_string(&parser_->parser, reinterpret_cast<const unsigned char*>(input.data()), input.size());
}

Loader::~Loader() {
  if (parser_ != nullptr) {
    yaml_parser_delete(&parser_->parser);
    delete parser_;
  }
}

namespace {

// libyaml spends time in proportion to the flow nesting depth on every token, so a text nested
// thousands of levels deep would take quadratic time. Readers refuse more than 128 levels anyway;
// parsing stops well past that with the same failure.
constexpr std::size_t kParseNestingLimit = nesting::kYamlParse;

Mark mark_of(const yaml_mark_t& m) {
  constexpr std::size_t kMax = std::numeric_limits<std::uint32_t>::max();
  return Mark{static_cast<std::uint32_t>(m.line > kMax ? kMax : m.line),
              static_cast<std::uint32_t>(m.column > kMax ? kMax : m.column)};
}

// libyaml's problem and context as "problem at line L column C, context at line L column C".
std::string parser_error_text(const yaml_parser_t& p) {
  std::string out = p.problem != nullptr ? p.problem : "unknown error";
  if (p.problem_mark.line != 0 || p.problem_mark.column != 0) {
    out += " at line " + std::to_string(p.problem_mark.line + 1) + " column " + std::to_string(p.problem_mark.column + 1);
  } else if (p.problem_offset != 0) {
    out += " at position " + std::to_string(p.problem_offset);
  }
  if (p.context != nullptr) {
    out += ", ";
    out += p.context;
    if ((p.context_mark.line != 0 || p.context_mark.column != 0) &&
        (p.context_mark.line != p.problem_mark.line || p.context_mark.column != p.problem_mark.column)) {
      out += " at line " + std::to_string(p.context_mark.line + 1) + " column " +
             std::to_string(p.context_mark.column + 1);
    }
  }
  return out;
}

struct EventGuard {
  yaml_event_t event;
  ~EventGuard() { yaml_event_delete(&event); }
};

}  // namespace

std::optional<Document> Loader::next_document() {
  if (parser_ == nullptr) {
    if (count_ == 0) {
      // The parser could not even be set up: report it as the first document's failure.
      ++count_;
      Document doc;
      doc.error_ = Error::syntax("could not initialise the YAML parser");
      return doc;
    }
    return std::nullopt;
  }
  const bool first = count_ == 0;
  ++count_;
  Document doc;
  if (input_.size() >= std::numeric_limits<std::uint32_t>::max() / 2) {
    doc.error_ = Error::syntax("input too large");
    yaml_parser_delete(&parser_->parser);
    delete parser_;
    parser_ = nullptr;
    return doc;
  }
  std::unordered_map<std::string, std::uint32_t> anchors;
  std::vector<std::uint32_t> open;  // start events not yet closed

  auto stop = [&](Error error) {
    doc.error_ = std::move(error);
    yaml_parser_delete(&parser_->parser);
    delete parser_;
    parser_ = nullptr;
  };
  auto add_text = [&](std::string_view text) -> std::pair<std::uint32_t, std::uint32_t> {
    auto begin = static_cast<std::uint32_t>(doc.arena_.size());
    doc.arena_.append(text);
    return {begin, static_cast<std::uint32_t>(text.size())};
  };
  auto add_tag = [&](Event& e, const yaml_char_t* tag) {
    if (tag == nullptr) return;
    auto [b, n] = add_text(reinterpret_cast<const char*>(tag));
    e.tag_begin = b;
    e.tag_size = n;
  };
  auto add_anchor = [&](const yaml_char_t* anchor) {
    if (anchor != nullptr) anchors[reinterpret_cast<const char*>(anchor)] = static_cast<std::uint32_t>(doc.events_.size());
  };

  while (true) {
    EventGuard g;
    if (yaml_parser_parse(&parser_->parser, &g.event) == 0) {
      stop(Error::syntax(parser_error_text(parser_->parser)));
      return doc;
    }
    const yaml_event_t& ev = g.event;
    Event e;
    e.mark = mark_of(ev.start_mark);
    switch (ev.type) {
      case YAML_NO_EVENT:
      case YAML_STREAM_START_EVENT:
      case YAML_DOCUMENT_START_EVENT:
        continue;
      case YAML_STREAM_END_EVENT:
        yaml_parser_delete(&parser_->parser);
        delete parser_;
        parser_ = nullptr;
        if (!first) return std::nullopt;
        if (doc.events_.empty()) {
          e.kind = EventKind::Void;
          doc.events_.push_back(e);
        }
        return doc;
      case YAML_DOCUMENT_END_EVENT:
        return doc;
      case YAML_ALIAS_EVENT: {
        auto it = anchors.find(reinterpret_cast<const char*>(ev.data.alias.anchor));
        if (it == anchors.end()) {
          stop(Error::unknown_anchor(e.mark));
          return doc;
        }
        e.kind = EventKind::Alias;
        e.link = it->second;
        break;
      }
      case YAML_SCALAR_EVENT: {
        e.kind = EventKind::Scalar;
        switch (ev.data.scalar.style) {
          case YAML_SINGLE_QUOTED_SCALAR_STYLE: e.style = ScalarStyle::SingleQuoted; break;
          case YAML_DOUBLE_QUOTED_SCALAR_STYLE: e.style = ScalarStyle::DoubleQuoted; break;
          case YAML_LITERAL_SCALAR_STYLE: e.style = ScalarStyle::Literal; break;
          case YAML_FOLDED_SCALAR_STYLE: e.style = ScalarStyle::Folded; break;
          default: e.style = ScalarStyle::Plain; break;
        }
        auto [b, n] = add_text(std::string_view(reinterpret_cast<const char*>(ev.data.scalar.value), ev.data.scalar.length));
        e.text_begin = b;
        e.text_size = n;
        add_tag(e, ev.data.scalar.tag);
        add_anchor(ev.data.scalar.anchor);
        break;
      }
      case YAML_SEQUENCE_START_EVENT:
        if (open.size() >= kParseNestingLimit) {
          stop(Error::recursion_limit(e.mark));
          return doc;
        }
        e.kind = EventKind::SequenceStart;
        e.link = Event::kUnclosed;
        add_tag(e, ev.data.sequence_start.tag);
        add_anchor(ev.data.sequence_start.anchor);
        open.push_back(static_cast<std::uint32_t>(doc.events_.size()));
        break;
      case YAML_MAPPING_START_EVENT:
        if (open.size() >= kParseNestingLimit) {
          stop(Error::recursion_limit(e.mark));
          return doc;
        }
        e.kind = EventKind::MappingStart;
        e.link = Event::kUnclosed;
        add_tag(e, ev.data.mapping_start.tag);
        add_anchor(ev.data.mapping_start.anchor);
        open.push_back(static_cast<std::uint32_t>(doc.events_.size()));
        break;
      case YAML_SEQUENCE_END_EVENT:
      case YAML_MAPPING_END_EVENT:
        e.kind = ev.type == YAML_SEQUENCE_END_EVENT ? EventKind::SequenceEnd : EventKind::MappingEnd;
        if (!open.empty()) {
          doc.events_[open.back()].link = static_cast<std::uint32_t>(doc.events_.size());
          open.pop_back();
        }
        break;
    }
    doc.events_.push_back(e);
  }
}

}  // namespace kvt::yaml
