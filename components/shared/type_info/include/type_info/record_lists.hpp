#pragma once
// The five global lists of interface-description records. Each record has a node in writable
// data; a load-time initialiser per record links the node at the head of its kind's list, so a
// walk from the head meets the records in the reverse of their registration order. Nodes are
// never unlinked; once loading is over the lists are fixed and need no lock.
#include <atomic>

#include "type_info/records.hpp"

namespace kvt::type_info {

template <class Record>
struct RecordNode {
  const Record* record;
  RecordNode* next = nullptr;
};

using ClassNode = RecordNode<ClassRecord>;
using MethodGroupNode = RecordNode<MethodGroupRecord>;
using EnumNode = RecordNode<EnumRecord>;
using ComplexEnumNode = RecordNode<ComplexEnumRecord>;
using FunctionNode = RecordNode<FunctionRecord>;

// Link a node at the head of its kind's list: lock-free, allocates nothing, cannot fail.
void submit_record(ClassNode& node) noexcept;
void submit_record(MethodGroupNode& node) noexcept;
void submit_record(EnumNode& node) noexcept;
void submit_record(ComplexEnumNode& node) noexcept;
void submit_record(FunctionNode& node) noexcept;

// The heads, for a reader walking the lists.
const ClassNode* class_records() noexcept;
const MethodGroupNode* method_group_records() noexcept;
const EnumNode* enum_records() noexcept;
const ComplexEnumNode* complex_enum_records() noexcept;
const FunctionNode* function_records() noexcept;

}  // namespace kvt::type_info
