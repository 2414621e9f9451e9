#include "core/mission/export_order.h"

#include <algorithm>
#include <utility>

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
// The queue is an implicit treap (split and merge by position), so a turn
// costs O(log n); the S are counted with a Fenwick tree, key by key upward.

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

class Treap {
 public:
  explicit Treap(size_t n) : left_(n, -1), right_(n, -1), size_(n, 1), prio_(n) {
    uint32_t x = 0x9e3779b9u;  // a fixed sequence: the shape never changes the order
    for (uint32_t& p : prio_) {
      x ^= x << 13;
      x ^= x >> 17;
      x ^= x << 5;
      p = x;
    }
  }
  int32_t sizeOf(int32_t t) const { return t < 0 ? 0 : size_[static_cast<size_t>(t)]; }
  int32_t merge(int32_t a, int32_t b) {
    if (a < 0) return b;
    if (b < 0) return a;
    if (prio_[static_cast<size_t>(a)] > prio_[static_cast<size_t>(b)]) {
      right_[static_cast<size_t>(a)] = merge(right_[static_cast<size_t>(a)], b);
      update(a);
      return a;
    }
    left_[static_cast<size_t>(b)] = merge(a, left_[static_cast<size_t>(b)]);
    update(b);
    return b;
  }
  // the first k nodes of t and the rest
  std::pair<int32_t, int32_t> split(int32_t t, int32_t k) {
    if (t < 0) return {-1, -1};
    const size_t u = static_cast<size_t>(t);
    if (sizeOf(left_[u]) >= k) {
      const auto [a, b] = split(left_[u], k);
      left_[u] = b;
      update(t);
      return {a, t};
    }
    const auto [a, b] = split(right_[u], k - sizeOf(left_[u]) - 1);
    right_[u] = a;
    update(t);
    return {t, b};
  }
  // the nodes of t in order (iteratively: a degenerate shape must not overflow the stack)
  void collect(int32_t t, std::vector<int32_t>& out) const {
    std::vector<int32_t> stack;
    while (t >= 0 || !stack.empty()) {
      while (t >= 0) {
        stack.push_back(t);
        t = left_[static_cast<size_t>(t)];
      }
      t = stack.back();
      stack.pop_back();
      out.push_back(t);
      t = right_[static_cast<size_t>(t)];
    }
  }

 private:
  void update(int32_t t) {
    const size_t u = static_cast<size_t>(t);
    size_[u] = 1 + sizeOf(left_[u]) + sizeOf(right_[u]);
  }
  std::vector<int32_t> left_, right_, size_;
  std::vector<uint32_t> prio_;
};

}  // namespace

std::vector<uint16_t> order_ExchangeSorted(const int64_t* keys, int n) {
  if (n <= 0) return {};
  const size_t count = static_cast<size_t>(n);
  // the items by key, and by index among equal keys
  std::vector<int32_t> by_key(count);
  for (size_t i = 0; i < count; ++i) by_key[i] = static_cast<int32_t>(i);
  std::sort(by_key.begin(), by_key.end(), [keys](int32_t a, int32_t b) {
    return keys[a] != keys[b] ? keys[a] < keys[b] : a < b;
  });
  std::vector<uint16_t> order;
  order.reserve(count);
  Fenwick smaller(count);
  Treap treap(count);
  std::vector<int32_t> queue_order;
  for (size_t g = 0; g < count;) {
    size_t end = g + 1;
    while (end < count && keys[by_key[end]] == keys[by_key[g]]) ++end;
    if (end - g == 1) {
      order.push_back(static_cast<uint16_t>(by_key[g]));
    } else {
      // the queue of this key's items; nodes are named by their place in by_key
      int32_t queue = static_cast<int32_t>(g);
      for (size_t k = g + 1; k <= end; ++k) {
        const size_t at = static_cast<size_t>(by_key[k - 1]);
        // the smaller keys between this item and the next one of the key (or the end)
        const int32_t met = (k < end ? smaller.below(static_cast<size_t>(by_key[k])) : smaller.below(count)) -
                            smaller.below(at + 1);
        const int32_t turn = met % treap.sizeOf(queue);
        if (turn) {
          const auto [front, back] = treap.split(queue, turn);
          queue = treap.merge(back, front);
        }
        if (k < end) queue = treap.merge(queue, static_cast<int32_t>(k));
      }
      queue_order.clear();
      treap.collect(queue, queue_order);
      for (int32_t node : queue_order) order.push_back(static_cast<uint16_t>(by_key[static_cast<size_t>(node)]));
    }
    for (size_t k = g; k < end; ++k) smaller.add(static_cast<size_t>(by_key[k]));
    g = end;
  }
  return order;
}
