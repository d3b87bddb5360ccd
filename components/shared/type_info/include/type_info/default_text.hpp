#pragma once
// The default text of one argument that a stub shows with a default ("None", "[]"), produced on
// first use and kept for the life of the process.
//
// A producer that needs the interpreter runs with the interpreter lock held, and the cell takes
// that lock itself before it looks at its state: no thread ever waits for the cell while holding
// something the producer needs. A thread that finds the cell being produced gives the lock up
// while it waits, so a producer whose Python code lets the lock go midway still finishes.
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

namespace kvt::type_info {

struct DefaultTextProducer {
  std::string (*produce)();
  bool needs_interpreter;  // produce() then runs with the interpreter lock held
};

class DefaultTextCell {
 public:
  constexpr explicit DefaultTextCell(const DefaultTextProducer& producer) noexcept : producer_(&producer) {}
  DefaultTextCell(const DefaultTextCell&) = delete;
  DefaultTextCell& operator=(const DefaultTextCell&) = delete;

  // The text, produced at the first call. A producer that needs the interpreter gives "..." while
  // no interpreter is running; that answer is not kept, a later call with an interpreter produces.
  std::string_view text();
  bool produced() const noexcept { return state_.load(std::memory_order_acquire) == kProduced; }
  const DefaultTextProducer& producer() const noexcept { return *producer_; }

 private:
  static constexpr std::uint8_t kEmpty = 0;
  static constexpr std::uint8_t kProducing = 1;
  static constexpr std::uint8_t kProduced = 2;

  std::string_view produce_without_interpreter();
  std::string_view produce_with_interpreter();

  const DefaultTextProducer* producer_;
  std::atomic<std::uint8_t> state_{kEmpty};
  const std::string* text_ = nullptr;  // written once, before the state becomes kProduced
};

// "None", made without touching the interpreter; one producer for every such cell.
extern const DefaultTextProducer kNoneDefault;

// The repr of an empty Python list ("[]"), or "..." when the list or its repr cannot be made;
// needs the interpreter lock. Any exception pending before the call is kept.
std::string empty_python_list_text();

}  // namespace kvt::type_info
