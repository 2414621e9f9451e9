// The JPEG decoder's reasons: a sound baseline stream, damaged one way at a
// time, gives the reason that names the damage.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/formats/jpeg_decoder.h"
#include "tools/common/stb_write.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A 16 × 16 three-component baseline stream with a JFIF APP0.
Bytes soundJpeg() {
  std::vector<uint8_t> rgb(16 * 16 * 3);
  // The cast wraps the product modulo 256 (sample 36 is 252, sample 37 is 3), so the blocks carry
  // detail rather than one flat colour.
  for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<uint8_t>(i * 7);
  Bytes out;
  // The writer hands the file over in pieces, so the callback appends each one to the vector
  // passed as its context.
  stbi_write_jpg_to_func(
      [](void* c, void* d, int n) {
        auto* o = static_cast<Bytes*>(c);
        o->insert(o->end(), static_cast<uint8_t*>(d), static_cast<uint8_t*>(d) + n);
      },
      &out, 16, 16, 3, rgb.data(), 95);
  return out;
}

// Where each marker segment up to the scan starts (the offset of its 0xFF).
std::map<uint8_t, size_t> segmentsOf(const Bytes& b) {
  std::map<uint8_t, size_t> at;
  // Skips the two bytes of the start marker, which has no length field.
  size_t p = 2;
  // Four bytes must remain, since the marker and its length are both read below. A broken chain
  // ends the walk early and leaves later markers out of the map.
  while (p + 4 <= b.size() && b[p] == 0xFF) {
    // emplace keeps the first segment when a marker occurs more than once.
    at.emplace(b[p + 1], p);
    // Entropy-coded data follows the scan header, so lengths can no longer be followed from here.
    if (b[p + 1] == 0xDA) break;
    // The big-endian length counts its own two bytes but not the marker's. An APP0 of length 16 at
    // offset 2 therefore puts the next segment at 2 + 2 + 16 = 20.
    p += 2 + ((static_cast<size_t>(b[p + 2]) << 8) | b[p + 3]);
  }
  return at;
}

// One way to break the sound file. The edit works on a private copy of the bytes and finds its
// place through the segment offsets, so in the frame header s[0xC0] + 7 and + 8 are the width,
// high byte first: 0x20, 0x01 make 8193.
struct Damage {
  const char* what;
  // The map is passed as non-const because the edits look markers up with operator[].
  std::function<void(Bytes&, std::map<uint8_t, size_t>&)> apply;
  // Compared with the decoder's whole message, so any numbers in it must match too.
  const char* reason;
};

// Everything from the offset on moves back, so the map's later offsets are stale afterwards; the
// edits that use this insert as their last step.
void insertAt(Bytes& b, size_t at, const Bytes& more) { b.insert(b.begin() + static_cast<std::ptrdiff_t>(at), more.begin(), more.end()); }

TEST(JpegFailures, EachDamageGivesItsReason) {
  const Bytes sound = soundJpeg();
  {
    std::vector<uint32_t> px;
    JpegInfo info;
    std::string error;
    // The undamaged file has to decode first, or a failure below would prove nothing about the
    // damage.
    ASSERT_TRUE(jpeg_Decode(sound.data(), sound.size(), px, info, &error)) << error;
    ASSERT_EQ(info.width, 16);
  }
  const std::map<uint8_t, size_t> found = segmentsOf(sound);
  // operator[] on an absent marker would yield offset 0 and damage the wrong bytes, so every
  // marker the edits look up must be present.
  for (uint8_t m : {0xE0, 0xDB, 0xC0, 0xC4, 0xDA}) ASSERT_EQ(found.count(m), 1u) << int(m);
  ASSERT_LT(found.at(0xE0), found.at(0xDB));
  ASSERT_LT(found.at(0xC0), found.at(0xC4));  // APP0, DQT, SOF0, DHT, SOS in this order

  // s[marker] is its segment's 0xFF; the segment's fields start 4 bytes on
  const Damage damages[] = {
      {"the start marker", [](Bytes& b, auto&) { b[0] = 0; }, "not a JPEG file"},
      {"cut before the frame", [](Bytes& b, auto& s) { b.resize(s[0xC0]); }, "truncated (premature end of file)"},
      {"no 0xFF before a marker", [](Bytes& b, auto& s) { b[s[0xC0]] = 0x00; }, "marker expected"},
      {"a length of 1", [](Bytes& b, auto& s) { b[s[0xE0] + 2] = 0, b[s[0xE0] + 3] = 1; }, "bad segment length"},
      {"a length past the end", [](Bytes& b, auto& s) { b[s[0xDB] + 2] = 0xFF; b.resize(s[0xDB] + 100); },
       "bad segment length"},
      {"JFIF 2.1", [](Bytes& b, auto& s) { b[s[0xE0] + 9] = 2; }, "unsupported JFIF version"},
      {"APP0 not JFIF", [](Bytes& b, auto& s) { b[s[0xE0] + 4] = 'X'; }, "no JFIF APP0 before the frame"},
      {"16-bit DQT", [](Bytes& b, auto& s) { b[s[0xDB] + 4] = 0x10; }, "bad DQT table"},
      {"12-bit samples", [](Bytes& b, auto& s) { b[s[0xC0] + 4] = 12; }, "bad SOF0 precision"},
      {"width 0", [](Bytes& b, auto& s) { b[s[0xC0] + 7] = b[s[0xC0] + 8] = 0; }, "bad SOF0 size"},
      {"width 8193", [](Bytes& b, auto& s) { b[s[0xC0] + 5] = 0; b[s[0xC0] + 6] = 16; b[s[0xC0] + 7] = 0x20; b[s[0xC0] + 8] = 1; },
       "too large (8193\u00d716, at most 8192\u00d78192)"},
      {"one component", [](Bytes& b, auto& s) { b[s[0xC0] + 9] = 1; }, "only three-component images"},
      {"sampling 5", [](Bytes& b, auto& s) { b[s[0xC0] + 11] = 0x51; }, "bad SOF0 sampling"},
      {"component ids alike", [](Bytes& b, auto& s) { b[s[0xC0] + 13] = b[s[0xC0] + 10]; }, "duplicate component"},
      {"progressive", [](Bytes& b, auto& s) { b[s[0xC0] + 1] = 0xC2; }, "unsupported JPEG kind (progressive)"},
      {"lossless", [](Bytes& b, auto& s) { b[s[0xC0] + 1] = 0xC3; }, "unsupported JPEG kind (not baseline)"},
      {"a restart marker for the frame", [](Bytes& b, auto& s) { b[s[0xC0] + 1] = 0xD0; }, "stray restart marker"},
      {"a second frame", [](Bytes& b, auto& s) {
         const size_t sof = s[0xC0];
         // The frame segment takes 19 bytes: 2 of marker and a length of 17, which is 8 plus 3 for
         // each of three components. It is copied out first because a vector must not insert a
         // range of itself.
         const Bytes frame(b.begin() + static_cast<std::ptrdiff_t>(sof), b.begin() + static_cast<std::ptrdiff_t>(sof + 19));
         insertAt(b, sof, frame);
       }, "second frame"},
      {"a DHT class 2", [](Bytes& b, auto& s) { b[s[0xC4] + 4] = 0x20; }, "bad DHT table"},
      {"a DRI of 3 bytes", [](Bytes& b, auto& s) { insertAt(b, s[0xC0], {0xFF, 0xDD, 0, 5, 0, 1, 0}); },
       "bad DRI segment"},
      {"an unknown quantisation table", [](Bytes& b, auto& s) { b[s[0xC0] + 12] = 3; }, "missing quantisation table"},
      {"an unknown scan component", [](Bytes& b, auto& s) { b[s[0xDA] + 5] = 9; }, "bad SOS component"},
      {"a Huffman table 4", [](Bytes& b, auto& s) { b[s[0xDA] + 6] = 0x44; }, "missing Huffman table"},
      {"a scan ending at 62", [](Bytes& b, auto& s) { b[s[0xDA] + 12] = 62; }, "bad SOS segment"},
      {"no components in the scan", [](Bytes& b, auto& s) { b[s[0xDA] + 4] = 0; }, "bad SOS segment"},
      {"the end before any scan", [](Bytes& b, auto& s) {
         b.resize(s[0xDA]);
         // An end marker closes the shortened file, so the reason is the absent scan and not a
         // premature end.
         b.insert(b.end(), {0xFF, 0xD9});
       }, "no scan"},
      {"the scan's data cut", [](Bytes& b, auto& s) { b.resize(s[0xDA] + 14 + 3); }, "truncated (premature end of data)"},
      {"restarts the scan does not have", [](Bytes& b, auto& s) { insertAt(b, s[0xDA], {0xFF, 0xDD, 0, 4, 0, 1}); },
       "missing restart marker"},
  };
  for (const Damage& d : damages) {
    // Bytes and offsets are copied afresh for each case, so no damage carries over into the next.
    Bytes b = sound;
    std::map<uint8_t, size_t> s = found;
    d.apply(b, s);
    std::vector<uint32_t> px;
    JpegInfo info;
    std::string error;
    EXPECT_FALSE(jpeg_Decode(b.data(), b.size(), px, info, &error)) << d.what;
    EXPECT_EQ(error, d.reason) << d.what;
  }
}

}  // namespace
