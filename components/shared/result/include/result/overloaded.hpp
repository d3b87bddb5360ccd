#pragma once
// One visitor out of several lambdas, for std::visit over an error variant:
//   std::visit(result::Overloaded{[](const A&) { ... }, [](const B&) { ... }}, error);
namespace kvt::result {

template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};

}  // namespace kvt::result
