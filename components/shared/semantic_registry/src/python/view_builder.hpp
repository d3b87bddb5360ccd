#pragma once
// The making of a registry view: its lists and long texts taken from one arena of the document,
// each list built in a scratch list first (kept across models, so that it allocates only while it
// grows) and then moved into the arena at its final size.
#include <optional>
#include <string_view>
#include <vector>

#include "interrupt/check.hpp"
#include "json/arena.hpp"
#include "semantic_registry/python.hpp"

namespace kvt::semantic_registry::detail {

class ViewBuilder {
 public:
  ViewBuilder() : arena_(json::detail::Arena::create()) {}
  ViewBuilder(const ViewBuilder&) = delete;
  ViewBuilder& operator=(const ViewBuilder&) = delete;
  // The lists and texts made hold the arena; the builder gives back its own hold once they count.
  ~ViewBuilder() {
    arena_->publish();
    arena_->release();
  }

  // The view of a model; nothing when the interrupt check stopped the building part way.
  std::optional<SemanticModelView> model(const SemanticModel& model);

 private:
  json::String text(std::string_view t) { return json::String::in_arena(*arena_, t); }

  // The list of what `scratch` holds, which is left empty.
  template <class T>
  ViewList<T> list(std::vector<T>& scratch) {
    ViewList<T> out = ViewList<T>::moved_into(*arena_, scratch.data(), scratch.size());
    scratch.clear();
    return out;
  }

  void role(RoleView& view, const Role& role);
  void optional_text(RoleView& view, std::size_t slot, std::uint8_t bit, const std::optional<std::string>& t);

  // Fields built between two questions to the interrupt check: a model of millions of fields takes
  // a while to build, and Ctrl-C ends it within a few milliseconds.
  static constexpr std::size_t kFieldsPerInterruptCheck = 8192;

  json::detail::Arena* arena_;
  interrupt::Check interrupt_ = interrupt::installed();
  std::vector<FieldDefView> fields_;
  std::vector<RoleView> roles_;
  std::vector<json::String> texts_;
};

}  // namespace kvt::semantic_registry::detail
