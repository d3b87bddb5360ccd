#pragma once
// An insertion-ordered map with text keys: entries keep the position at which their key first
// appeared, and inserting a key that is present replaces its value in place. Lookups scan small
// maps and use a hash index, built on demand, once a map grows, so that filling a map stays linear.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kvt::yaml_schemas {

template <class V>
class OrderedMap {
 public:
  using Entry = std::pair<std::string, V>;

  OrderedMap() = default;
  OrderedMap(const OrderedMap& other) : entries_(other.entries_) {}
  OrderedMap(OrderedMap&&) noexcept = default;
  OrderedMap& operator=(const OrderedMap& other) {
    if (this != &other) {
      entries_ = other.entries_;
      index_.reset();
    }
    return *this;
  }
  OrderedMap& operator=(OrderedMap&&) noexcept = default;

  void reserve(std::size_t n) { entries_.reserve(n); }

  // Inserts or replaces; a replaced entry keeps its first position.
  void insert_or_assign(std::string key, V value) {
    if (Entry* e = find_entry(key)) {
      e->second = std::move(value);
      return;
    }
    entries_.emplace_back(std::move(key), std::move(value));
    if (index_) index_->emplace(entries_.back().first, entries_.size() - 1);
  }

  [[nodiscard]] const V* find(std::string_view key) const {
    const Entry* e = const_cast<OrderedMap*>(this)->find_entry(key);
    return e ? &e->second : nullptr;
  }

  [[nodiscard]] std::size_t size() const { return entries_.size(); }
  [[nodiscard]] bool empty() const { return entries_.empty(); }
  [[nodiscard]] auto begin() const { return entries_.begin(); }
  [[nodiscard]] auto end() const { return entries_.end(); }
  [[nodiscard]] const std::vector<Entry>& entries() const { return entries_; }

  friend bool operator==(const OrderedMap& a, const OrderedMap& b) { return a.entries_ == b.entries_; }

 private:
  static constexpr std::size_t kScanLimit = 16;

  Entry* find_entry(std::string_view key) {
    if (entries_.size() <= kScanLimit) {
      for (Entry& e : entries_)
        if (e.first == key) return &e;
      return nullptr;
    }
    if (!index_) {
      index_ = std::make_unique<Index>();
      index_->reserve(entries_.size() * 2);
      for (std::size_t i = 0; i < entries_.size(); ++i) index_->emplace(entries_[i].first, i);
    }
    auto it = index_->find(key);
    return it == index_->end() ? nullptr : &entries_[it->second];
  }

  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view k) const noexcept { return std::hash<std::string_view>{}(k); }
  };
  using Index = std::unordered_map<std::string, std::size_t, KeyHash, std::equal_to<>>;
  std::vector<Entry> entries_;
  std::unique_ptr<Index> index_;  // key -> position; made when the map outgrows a scan
};

}  // namespace kvt::yaml_schemas
