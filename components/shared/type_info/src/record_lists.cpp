/*
 * Keeps one lock-free linked list per record type, with new nodes pushed at the front and none
 * ever removed. The submit_record overloads link a node owned by the caller, and the reading
 * functions return the current head, from which next leads to older nodes. A node must therefore
 * outlive all reading and be submitted only once.
 */
#include "type_info/record_lists.hpp"

namespace kvt::type_info {

namespace {

// Constant initialisation makes the head null before any dynamic initialiser runs, so static
// initialisers elsewhere may already submit.
template <class Record>
constinit std::atomic<RecordNode<Record>*> head{nullptr};

template <class Record>
void push(RecordNode<Record>& node) noexcept {
  // Relaxed is enough because the old head is only stored, never dereferenced. A failed exchange
  // refreshes it, and the loop then rewrites the link.
  RecordNode<Record>* seen = head<Record>.load(std::memory_order_relaxed);
  do {
    // The link is written before the node is published, so a reader that sees the node sees it.
    node.next = seen;
  } while (!head<Record>.compare_exchange_weak(seen, &node, std::memory_order_release, std::memory_order_relaxed));
}

}  // namespace

void submit_record(ClassNode& node) noexcept { push(node); }
void submit_record(MethodGroupNode& node) noexcept { push(node); }
void submit_record(EnumNode& node) noexcept { push(node); }
void submit_record(ComplexEnumNode& node) noexcept { push(node); }
void submit_record(FunctionNode& node) noexcept { push(node); }

const ClassNode* class_records() noexcept { return head<ClassRecord>.load(std::memory_order_acquire); }
const MethodGroupNode* method_group_records() noexcept {
  return head<MethodGroupRecord>.load(std::memory_order_acquire);
}
const EnumNode* enum_records() noexcept { return head<EnumRecord>.load(std::memory_order_acquire); }
const ComplexEnumNode* complex_enum_records() noexcept {
  return head<ComplexEnumRecord>.load(std::memory_order_acquire);
}
const FunctionNode* function_records() noexcept { return head<FunctionRecord>.load(std::memory_order_acquire); }

}  // namespace kvt::type_info
