// The export's item order against the exchange sort it stands for, run as
// the sort itself: generated keys of many sizes and tie patterns, and the
// missions of the fuzz corpus.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "core/mission/export_order.h"
#include "core/mission/mission.h"
#include "core/mission/mission_reader.h"
#include "tests/unit/builders.h"

namespace {

// The reference: for every place, each later item whose key is smaller swaps into it.
std::vector<uint16_t> exchangeSorted(std::vector<int64_t> key) {
  std::vector<uint16_t> at(key.size());
  for (size_t i = 0; i < at.size(); ++i) at[i] = static_cast<uint16_t>(i);
  for (size_t i = 0; i + 1 < key.size(); ++i)
    for (size_t j = i + 1; j < key.size(); ++j)
      if (key[j] < key[i]) {
        std::swap(key[i], key[j]);
        std::swap(at[i], at[j]);
      }
  return at;
}

std::vector<uint16_t> ordered(const std::vector<int64_t>& key) {
  return order_ExchangeSorted(key.data(), static_cast<int>(key.size()));
}

// A fixed linear congruential sequence: the same keys on every machine.
struct Sequence {
  uint32_t state;
  uint32_t next(uint32_t n) {
    state = state * 1664525u + 1013904223u;
    return (state >> 8) % n;
  }
};

TEST(ExportOrder, EqualsTheExchangeSortOnGeneratedKeys) {
  enum Pattern { kFewKeys, kManyKeys, kDescending, kAscending, kRunsOfTies, kSawtooth, kSigned };
  int cases = 0;
  for (int pattern = kFewKeys; pattern <= kSigned; ++pattern)
    for (const int size : {0, 1, 2, 3, 4, 5, 7, 8, 13, 31, 64, 100, 257, 600, 1000}) {
      for (const int distinct : {1, 2, 3, 5, 17, 400}) {
        Sequence seq{static_cast<uint32_t>(size * 7919 + distinct * 31 + pattern)};
        std::vector<int64_t> key(static_cast<size_t>(size));
        for (size_t i = 0; i < key.size(); ++i) {
          const int64_t r = seq.next(static_cast<uint32_t>(distinct));
          const int64_t at = static_cast<int64_t>(i);
          switch (pattern) {
            case kFewKeys: key[i] = r; break;
            case kManyKeys: key[i] = static_cast<int64_t>(seq.next(100000)) * 4294967296 - r; break;
            case kDescending: key[i] = (size - at) / (1 + distinct / 4); break;
            case kAscending: key[i] = at / (1 + distinct / 4); break;
            case kRunsOfTies: key[i] = (at / 9) % distinct; break;
            case kSawtooth: key[i] = at % (distinct + 1) == 0 ? r : distinct - at % (distinct + 1); break;
            case kSigned: {  // keys on both sides of zero, the extremes among them
              const int64_t kEdges[] = {INT64_MIN, INT64_MIN + 1, -4294967296, -1, 0, 1, 4294967296, INT64_MAX};
              key[i] = r % 3 == 0 ? kEdges[r % 8] : (r - distinct / 2) * 4294967296 + r % 5 - 2;
              break;
            }
          }
        }
        ASSERT_EQ(ordered(key), exchangeSorted(key)) << "pattern " << pattern << ", " << size << " keys, "
                                                     << distinct << " distinct";
        ++cases;
      }
    }
  EXPECT_EQ(cases, 7 * 15 * 6);
}

TEST(ExportOrder, EqualsTheExchangeSortOnTheCorpusMissions) {
  int missions = 0;
  for (const auto& entry : std::filesystem::directory_iterator(KV_MISSION_CORPUS_DIR)) {
    ScopedMission m;
    if (mission_LoadTextEx(*m, entry.path().string().c_str()) != kParseOk) continue;
    std::vector<int64_t> key;
    for (int i = 0; i < m->item_count; ++i)
      key.push_back(static_cast<int64_t>(m->items[i].type_id) * 4294967296 + m->items[i].wpnumber);
    EXPECT_EQ(ordered(key), exchangeSorted(key)) << entry.path();
    ++missions;
  }
  EXPECT_GE(missions, 3);
}

}  // namespace
