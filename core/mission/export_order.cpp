#include "core/mission/export_order.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

// How the exchange sort orders equal keys. Take one key v and look only at
// the items whose key is v (V) and those whose key is smaller (S); larger
// keys never change where a V goes. Every pass of the sort takes the front
// of that sequence away:
//   - when an S comes first, that S leaves;
//   - when a V comes first, it takes the place of the first S after it (that
//     S leaves), or leaves itself when no S is left.
// So the V at the front form a queue: each S met while the queue is not
// empty moves its front to its back, and the V after that S join the back.
// Between two V only the number of S counts: the queue turns by that number.
// The queue is a ring, so a turn costs nothing and a join moves the queue's
// items after the front; the S are counted with a Fenwick tree, key by key upward.

namespace {

class Fenwick {
 public:
  explicit Fenwick(size_t n) : t_(n + 1, 0) {}
  void add(size_t i) {
    for (++i; i < t_.size(); i += i & (0 - i)) ++t_[i];
  }
  // entries at 0..i-1
  int32_t below(size_t i) const {
    int32_t s = 0;
    for (; i > 0; i -= i & (0 - i)) s += t_[i];
    return s;
  }

 private:
  std::vector<int32_t> t_;
};

// The queue of one key's items as a ring: a turn moves the front only, and an
// item joins the back just before the front (a move of the items after it in
// the array; a key has at most as many items as the table).
class Ring {
 public:
  void reset() {
    items_.clear();
    front_ = 0;
  }
  int32_t size() const { return static_cast<int32_t>(items_.size()); }
  void turn(int32_t k) { front_ = (front_ + static_cast<size_t>(k)) % items_.size(); }
  void join(int32_t v) {
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(front_), v);
    ++front_;
    if (front_ == items_.size()) front_ = 0;
  }
  // the items from the front around to the back
  template <typename Out>
  void each(Out&& out) const {
    for (size_t i = front_; i < items_.size(); ++i) out(items_[i]);
    for (size_t i = 0; i < front_; ++i) out(items_[i]);
  }

 private:
  std::vector<int32_t> items_;
  size_t front_ = 0;
};

}  // namespace

std::vector<uint16_t> order_ExchangeSorted(const int64_t* keys, int n) {
  if (n <= 0) return {};
  const size_t count = static_cast<size_t>(n);
  // the items by key, and by index among equal keys
  struct Keyed {
    int64_t key;
    int32_t index;
  };
  // a stable radix sort, a byte at a time from the lowest (equal keys keep
  // the order of their indexes); a byte that all keys share is skipped
  const auto digit = [](int64_t key, int b) {
    const uint64_t u = static_cast<uint64_t>(key) ^ (uint64_t(1) << 63);  // signed order as unsigned
    return static_cast<size_t>((u >> (8 * b)) & 0xFF);
  };
  std::vector<Keyed> by_key(count), spare(count);
  uint32_t counts[8][256] = {};
  for (size_t i = 0; i < count; ++i) {
    by_key[i] = Keyed{keys[i], static_cast<int32_t>(i)};
    for (int b = 0; b < 8; ++b) ++counts[b][digit(keys[i], b)];
  }
  for (int b = 0; b < 8; ++b) {
    if (counts[b][digit(by_key[0].key, b)] == count) continue;
    uint32_t start[256];
    for (uint32_t v = 0, sum = 0; v < 256; ++v) {
      start[v] = sum;
      sum += counts[b][v];
    }
    for (const Keyed& k : by_key) spare[start[digit(k.key, b)]++] = k;
    by_key.swap(spare);
  }
  std::vector<uint16_t> order;
  order.reserve(count);
  Fenwick smaller(count);
  Ring queue;
  for (size_t g = 0; g < count;) {
    size_t end = g + 1;
    while (end < count && by_key[end].key == by_key[g].key) ++end;
    if (end - g == 1) {
      order.push_back(static_cast<uint16_t>(by_key[g].index));
    } else {
      // the queue of this key's items, by their index
      queue.reset();
      queue.join(by_key[g].index);
      for (size_t k = g + 1; k <= end; ++k) {
        const size_t at = static_cast<size_t>(by_key[k - 1].index);
        // the smaller keys between this item and the next one of the key (or the end)
        const int32_t met = (k < end ? smaller.below(static_cast<size_t>(by_key[k].index)) : smaller.below(count)) -
                            smaller.below(at + 1);
        const int32_t turn = met % queue.size();
        if (turn) queue.turn(turn);
        if (k < end) queue.join(by_key[k].index);
      }
      queue.each([&](int32_t index) { order.push_back(static_cast<uint16_t>(index)); });
    }
    for (size_t k = g; k < end; ++k) smaller.add(static_cast<size_t>(by_key[k].index));
    g = end;
  }
  return order;
}
