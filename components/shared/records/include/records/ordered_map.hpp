#pragma once
// A map from text keys to values that keeps the order in which keys were first inserted; inserting
// a key that is present replaces its value and keeps its place. Lookups are hashed once the map
// grows past a few entries, so building a map of n entries costs O(n).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace kvt::records {

template <class V>
class OrderedMap {
 public:
  using value_type = std::pair<std::string, V>;
  using const_iterator = typename std::vector<value_type>::const_iterator;
  using iterator = typename std::vector<value_type>::iterator;

  OrderedMap() = default;
  OrderedMap(std::initializer_list<value_type> init) {
    for (const auto& [k, v] : init) insert_or_assign(k, v);
  }

  // Returns true when the key was new.
  bool insert_or_assign(std::string key, V value) { return put(std::move(key), std::move(value)); }
  // The same for a key read as a view and a value taken from a reader's result: the key's text is
  // copied once, straight into its entry and only when the key is new, and the value moves once,
  // into its place.
  bool assign(std::string_view key, V&& value) { return put(key, std::move(value)); }

  // A new entry for `key`, its value default-constructed, for a reader to fill in place; null when
  // the key is present (nothing changes then). The value stays in place until the next insertion.
  V* add(std::string_view key)
    requires std::is_default_constructible_v<V>
  {
    const bool hashed = !slots_.empty();
    const std::size_t h = hashed ? hash(key) : 0;
    if ((hashed ? find_hashed(key, h) : find_scanning(key)) != nullptr) return nullptr;
    entries_.emplace_back(std::piecewise_construct, std::forward_as_tuple(key), std::forward_as_tuple());
    indexed(h);
    return &entries_.back().second;
  }
  void clear() {
    entries_.clear();
    slots_.clear();
  }

  [[nodiscard]] V* find(std::string_view key) {
    return const_cast<V*>(std::as_const(*this).find(key));
  }
  [[nodiscard]] const V* find(std::string_view key) const {
    return slots_.empty() ? find_scanning(key) : find_hashed(key, hash(key));
  }

  // Removes `key` by moving the last entry into its place (the other entries keep their order);
  // the removed value, or nothing when the key is absent.
  std::optional<V> swap_remove(std::string_view key) {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      if (entries_[i].first != key) continue;
      V removed = std::move(entries_[i].second);
      if (i + 1 != entries_.size()) entries_[i] = std::move(entries_.back());
      entries_.pop_back();
      if (!slots_.empty()) rebuild_index(slots_.size());
      return removed;
    }
    return std::nullopt;
  }

  [[nodiscard]] std::size_t size() const { return entries_.size(); }
  [[nodiscard]] bool empty() const { return entries_.empty(); }
  void reserve(std::size_t n) { entries_.reserve(n); }
  [[nodiscard]] std::size_t capacity() const { return entries_.capacity(); }
  void shrink_to_fit() { entries_.shrink_to_fit(); }
  [[nodiscard]] const_iterator begin() const { return entries_.begin(); }
  [[nodiscard]] const_iterator end() const { return entries_.end(); }
  [[nodiscard]] iterator begin() { return entries_.begin(); }
  [[nodiscard]] iterator end() { return entries_.end(); }
  [[nodiscard]] const std::vector<value_type>& entries() const { return entries_; }

  friend bool operator==(const OrderedMap& a, const OrderedMap& b) { return a.entries_ == b.entries_; }

 private:
  static constexpr std::size_t kIndexFrom = 8;
  static std::size_t hash(std::string_view k) { return std::hash<std::string_view>{}(k); }
  // Once the map is hashed, the key is hashed once, for both the lookup and its new slot.
  template <class K>
  bool put(K&& key, V&& value) {
    const std::string_view text(key);
    const bool hashed = !slots_.empty();
    const std::size_t h = hashed ? hash(text) : 0;
    if (const V* existing = hashed ? find_hashed(text, h) : find_scanning(text)) {
      *const_cast<V*>(existing) = std::move(value);
      return false;
    }
    entries_.emplace_back(std::piecewise_construct, std::forward_as_tuple(std::forward<K>(key)),
                          std::forward_as_tuple(std::move(value)));
    indexed(h);
    return true;
  }
  // Indexes the entry just added, whose key hashes to `h` when the map is hashed already; builds
  // the index once the map is large enough, and grows it while it is more than half full.
  void indexed(std::size_t h) {
    const bool hashed = !slots_.empty();
    if (hashed && 2 * entries_.size() <= slots_.size()) {
      index(entries_.size() - 1, h);
    } else if (hashed || entries_.size() > kIndexFrom) {
      rebuild_index(hashed ? 2 * slots_.size() : 4 * kIndexFrom);
    }
  }
  [[nodiscard]] const V* find_hashed(std::string_view key, std::size_t h) const {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t s = h & mask;; s = (s + 1) & mask) {
      std::uint32_t slot = slots_[s];
      if (slot == 0) return nullptr;
      if (entries_[slot - 1].first == key) return &entries_[slot - 1].second;
    }
  }
  [[nodiscard]] const V* find_scanning(std::string_view key) const {
    for (const auto& e : entries_) {
      if (e.first == key) return &e.second;
    }
    return nullptr;
  }
  // Open addressing over entry positions: no node or key copy per entry, the keys stay in entries_.
  void index(std::size_t i) { index(i, hash(entries_[i].first)); }
  void index(std::size_t i, std::size_t h) {
    const std::size_t mask = slots_.size() - 1;
    std::size_t s = h & mask;
    while (slots_[s] != 0) s = (s + 1) & mask;
    slots_[s] = static_cast<std::uint32_t>(i + 1);
  }
  void rebuild_index(std::size_t size) {
    slots_.assign(size, 0);
    for (std::size_t i = 0; i < entries_.size(); ++i) index(i);
  }
  std::vector<value_type> entries_;
  std::vector<std::uint32_t> slots_;  // 0: empty; else the entry's position + 1; half full at most
};

}  // namespace kvt::records
