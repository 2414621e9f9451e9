// A libFuzzer target over the binary readers: the first byte picks the reader,
// the rest is the file. Build and run: scripts/fuzz.sh [SECONDS] readers
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/formats/model3di_v8.h"
#include "core/data/text_table.h"
#include "core/formats/image_readers.h"
#include "core/formats/jpeg_decoder.h"
#include "core/formats/bms_file.h"
#include "core/formats/model3di_v5.h"

// Feeds one input to one in-memory decoder per call and drops the result, so a run shows only
// crashes, hangs and sanitizer reports.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  // The divisor must match the number of cases; changing it sends saved inputs to other readers.
  const uint8_t which = data[0] % 9;
  ++data;
  --size;
  switch (which) {
    case 0: {
      std::vector<uint32_t> px;
      JpegInfo info;
      jpeg_Decode(data, size, px, info);
      break;
    }
    case 1: {
      Image32 img;
      tga_Decode(data, size, img);
      break;
    }
    case 2: {
      IndexedImage img;
      pcx_DecodeIndexed(data, size, img);
      break;
    }
    case 3: {
      Image32 img;
      // The remaining length's parity sets the flag, trying both values without spending a byte:
      // 10 input bytes leave 9, giving 1.
      r16_Decode(data, size, img, size & 1);
      break;
    }
    case 4: {
      auto t = text_FromBytes(std::vector<uint8_t>(data, data + size));
      if (t) text_Find(t.get(), "Dialog Message", "OK");
      break;
    }
    case 5: {
      ParsedModel m;
      model3di_Parse(data, size, m);
      break;
    }
    case 6: {
      Model5 m;
      model5_Read(data, size, ColourScheme::kGreen, m);
      break;
    }
    case 7: {
      // Patched as a copy, since libFuzzer's input must stay unchanged.
      std::vector<uint8_t> file(data, data + size);
      bms_Patch(file, "fuzz", 1);
      break;
    }
    // Only remainder 8 lands here, as with first byte 17.
    default: {
      JpegInfo info;
      jpeg_ReadHeader(data, size, info);
      break;
    }
  }
  return 0;
}
