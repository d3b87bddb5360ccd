/*
 * Keeps the members of a JSON object in the order they were added and, from kIndexThreshold
 * members on, finds them through a hash index of their positions. Lookups, assignments and
 * removals go through position(), which uses the index if there is one and scans otherwise. As the
 * index holds positions, code that shifts or replaces members rebuilds or drops it in the same
 * call. Values copy and compare by kind, which recurses through arrays and objects.
 */
#include "json/value.hpp"

#include <cstring>
#include <functional>

namespace kvt::json {

// Open addressing over member positions; slots hold position + 1, 0 is empty. The index maps a key
// to its first member.
struct Object::Index {
  // At most half the slots are filled, so a probe for an absent key meets an empty slot and ends.
  std::vector<std::uint32_t> slots;
  // One less than the slot count, which is a power of two: with 64 slots, `hash & 63` picks one.
  std::size_t mask = 0;
};

namespace {

std::size_t hash_key(std::string_view key) { return std::hash<std::string_view>{}(key); }

}  // namespace

Object::Object() noexcept = default;

// Repeated keys are kept as given; lookups see the first of them until deduplicate() runs.
Object::Object(std::vector<Member> members)
    : members_(std::make_move_iterator(members.begin()), std::make_move_iterator(members.end())) {
  if (members_.size() >= kIndexThreshold) rebuild_index();
}

Object::Object(MemberBlock members) : members_(std::move(members)) {
  if (members_.size() >= kIndexThreshold) rebuild_index();
}

// The copy builds an index of its own, since each object deletes the one it holds.
Object::Object(const Object& other) : members_(other.members_) {
  if (other.index() != nullptr) rebuild_index();
}

Object::Object(Object&& other) noexcept = default;

Object& Object::operator=(const Object& other) {
  // The copy is complete before this object changes, so a failed allocation leaves it as it was.
  if (this != &other) *this = Object(other);
  return *this;
}

Object& Object::operator=(Object&& other) noexcept {
  if (this != &other) {
    // The pointer to the index is kept with members_: it must be freed before the assignment
    // replaces it, or the index would leak.
    drop_index();
    members_ = std::move(other.members_);
  }
  return *this;
}

Object::~Object() { drop_index(); }

void Object::drop_index() noexcept {
  if (Index* index = this->index()) {
    delete index;
    members_.set_slot(nullptr);
  }
}

const Member& Object::operator[](std::size_t i) const { return members_[i]; }
const Member* Object::begin() const { return members_.data(); }
const Member* Object::end() const { return members_.data() + members_.size(); }
// Only the value can be changed through this; a changed key would no longer match its slot in the
// index.
Value& Object::value_at(std::size_t i) { return members_[i].value; }

// Gives the position of the first member with this key, or -1.
std::ptrdiff_t Object::position(std::string_view key) const {
  if (const Index* index = this->index()) {
    std::size_t slot = hash_key(key) & index->mask;
    while (std::uint32_t entry = index->slots[slot]) {
      if (members_[entry - 1].key == key) return static_cast<std::ptrdiff_t>(entry - 1);
      // Wraps at the end: with a mask of 63, slot 63 is followed by slot 0.
      slot = (slot + 1) & index->mask;
    }
    return -1;
  }
  for (std::size_t i = 0; i < members_.size(); ++i) {
    if (members_[i].key == key) return static_cast<std::ptrdiff_t>(i);
  }
  return -1;
}

// The pointer leads into members_, so adding or removing a member can leave it dangling.
const Value* Object::find(std::string_view key) const {
  std::ptrdiff_t i = position(key);
  return i < 0 ? nullptr : &members_[static_cast<std::size_t>(i)].value;
}

Value* Object::find(std::string_view key) {
  std::ptrdiff_t i = position(key);
  return i < 0 ? nullptr : &members_[static_cast<std::size_t>(i)].value;
}

void Object::rebuild_index() {
  if (members_.size() < kIndexThreshold) {
    drop_index();
    return;
  }
  members_.make_slot();
  Index* index = this->index();
  if (index == nullptr) {
    index = new Index;
    members_.set_slot(index);
  }
  // 32 members fit 64 slots; 40 members need at least 80, so the capacity doubles to 128.
  std::size_t capacity = 64;
  while (capacity < members_.size() * 2) capacity *= 2;
  // Clears old entries too, which may hold positions from before a removal.
  index->slots.assign(capacity, 0);
  index->mask = capacity - 1;
  for (std::size_t i = 0; i < members_.size(); ++i) index_member(i);
}

// Needs an index to exist. Members must be added in ascending position, or a repeated key would
// not lead to its first member.
void Object::index_member(std::size_t i) {
  Index& index = *this->index();
  std::size_t slot = hash_key(members_[i].key) & index.mask;
  while (std::uint32_t entry = index.slots[slot]) {
    if (members_[entry - 1].key == members_[i].key) return;  // the first member keeps the key
    slot = (slot + 1) & index.mask;
  }
  index.slots[slot] = static_cast<std::uint32_t>(i + 1);
}

// Appends without looking for the key, so it can create a repeat; insert_or_assign() is the one
// that avoids it.
void Object::push_back(String key, Value value) {
  members_.emplace_back(std::move(key), std::move(value));
  if (const Index* index = this->index()) {
    // With 64 slots the 33rd member gives 66 > 64, and the rebuild moves to 128 slots, this member
    // included.
    if (members_.size() * 2 > index->slots.size()) {
      rebuild_index();
    } else {
      index_member(members_.size() - 1);
    }
  } else if (members_.size() == kIndexThreshold) {
    rebuild_index();
  }
}

Value& Object::insert_or_assign(String key, Value value) {
  std::ptrdiff_t i = position(key);
  if (i >= 0) {
    // The member keeps its place and its own key; only the value is replaced.
    Value& slot = members_[static_cast<std::size_t>(i)].value;
    slot = std::move(value);
    return slot;
  }
  push_back(std::move(key), std::move(value));
  return members_.back().value;
}

std::optional<Value> Object::remove(std::string_view key) {
  std::ptrdiff_t i = position(key);
  if (i < 0) return std::nullopt;
  Value out = std::move(members_[static_cast<std::size_t>(i)].value);
  // Later members move down by one, so their indexed positions are stale until the rebuild, which
  // drops the index if too few remain.
  members_.erase(members_.begin() + i);
  if (index() != nullptr) rebuild_index();
  return out;
}

void Object::reserve(std::size_t n) { members_.reserve(n); }

// A repeated key keeps its first place and takes its last value: a:1, b:2, a:3 becomes a:3, b:2.
void Object::deduplicate() {
  if (members_.size() < 2) return;
  if (members_.size() < kIndexThreshold) {
    // Small objects: compare pairwise, without allocating.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < members_.size(); ++i) {
      // Members before `kept` are already unique, so each new one is compared with those alone.
      std::size_t j = 0;
      while (j < kept && members_[j].key != members_[i].key) ++j;
      if (j < kept) {
        members_[j].value = std::move(members_[i].value);
      } else if (kept != i) {
        members_[kept++] = std::move(members_[i]);
      } else {
        ++kept;
      }
    }
    members_.resize(kept);
    return;
  }
  // Large objects: the index maps each key to its first member; a member it does not lead to
  // repeats a key. Most objects repeat none, and stay as they are.
  if (index() == nullptr) rebuild_index();
  bool repeated = false;
  for (std::size_t i = 0; i < members_.size() && !repeated; ++i) {
    repeated = position(members_[i].key) != static_cast<std::ptrdiff_t>(i);
  }
  if (!repeated) return;
  Object out;
  out.reserve(members_.size());
  // Assigning in order gives the same result as the small case: first place, last value.
  for (Member& m : members_) out.insert_or_assign(std::move(m.key), std::move(m.value));
  *this = std::move(out);
}

void Object::clear() {
  drop_index();
  members_.clear();
}

std::vector<Member> Object::release() && {
  drop_index();
  std::vector<Member> out(std::make_move_iterator(members_.begin()), std::make_move_iterator(members_.end()));
  members_.clear();
  return out;
}

// Member order does not matter, as values are looked up by key.
bool operator==(const Object& a, const Object& b) {
  if (a.size() != b.size()) return false;
  for (const Member& m : a) {
    const Value* other = b.find(m.key);
    if (other == nullptr || !(*other == m.value)) return false;
  }
  return true;
}

// Unsigned values above INT64_MAX give nothing, and so do floats, even whole ones.
std::optional<std::int64_t> Value::to_i64() const {
  if (const auto* i = as_i64()) return *i;
  if (const auto* u = as_u64(); u && *u <= static_cast<std::uint64_t>(INT64_MAX)) return static_cast<std::int64_t>(*u);
  return std::nullopt;
}

std::optional<std::uint64_t> Value::to_u64() const {
  if (const auto* u = as_u64()) return *u;
  if (const auto* i = as_i64(); i && *i >= 0) return static_cast<std::uint64_t>(*i);
  return std::nullopt;
}

// Integers beyond 2^53 may be rounded to the nearest double.
std::optional<double> Value::to_f64() const {
  if (const auto* f = as_f64()) return *f;
  if (const auto* u = as_u64()) return static_cast<double>(*u);
  if (const auto* i = as_i64()) return static_cast<double>(*i);
  return std::nullopt;
}

Value::Value(const Value& other) {
  switch (other.kind()) {
    case Kind::String: ::new (static_cast<void*>(&string_)) String(other.string_); break;
    case Kind::Array: ::new (static_cast<void*>(&array_)) Array(other.array_); break;
    case Kind::Object: ::new (static_cast<void*>(&object_)) Object(other.object_); break;
    // The remaining kinds own no memory, so their bytes, kind included, are the whole value.
    default: std::memcpy(static_cast<void*>(this), static_cast<const void*>(&other), sizeof(Value)); break;
  }
}

Value& Value::operator=(const Value& other) {
  if (this != &other) *this = Value(other);
  return *this;
}

bool operator==(const Value& a, const Value& b) {
  // The two integer kinds never hold the same number: one is negative, the other is not.
  if (a.kind() != b.kind()) return false;
  switch (a.kind()) {
    case Value::Kind::Null: return true;
    case Value::Kind::Bool: return a.scalar_.b == b.scalar_.b;
    case Value::Kind::U64: return a.scalar_.u == b.scalar_.u;
    case Value::Kind::I64: return a.scalar_.i == b.scalar_.i;
    // Compares as doubles do: NaN differs from itself, and 0.0 equals -0.0.
    case Value::Kind::F64: return a.scalar_.f == b.scalar_.f;
    case Value::Kind::String: return a.string_ == b.string_;
    case Value::Kind::Array: return a.array_ == b.array_;
    case Value::Kind::Object: return a.object_ == b.object_;
  }
  return false;
}

// Works at all depths on a copy, while Object::deduplicate() treats only the members of one
// object.
Value deduplicated(const Value& value) {
  if (const Object* object = value.as_object()) {
    Object out;
    out.reserve(object->size());
    for (const Member& m : *object) out.insert_or_assign(m.key, deduplicated(m.value));
    return out;
  }
  if (const Array* array = value.as_array()) {
    Array out;
    out.reserve(array->size());
    for (const Value& v : *array) out.push_back(deduplicated(v));
    return out;
  }
  return value;
}

}  // namespace kvt::json
