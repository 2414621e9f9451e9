// The order in which the export writes the items: the result of an exchange
// sort over the items' keys (for every place, each later item whose key is
// smaller swaps into it), found in O(n log n) without running the sort.
#pragma once

#include <cstdint>
#include <vector>

// For each place of the sorted table, the index the item there had before:
// exactly what the exchange sort over keys[0..n-1] leaves.
std::vector<uint16_t> order_ExchangeSorted(const int64_t* keys, int n);
