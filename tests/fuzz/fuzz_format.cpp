// A libFuzzer target over the text formatter with a hostile format string, as
// a modder's text table may hold: the first byte gives up to seven argument
// kinds (two bits each, in the next bytes), the rest up to a NUL is the format,
// and what follows is the text of the string arguments.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/data/text_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const size_t count = data[0] % 8;
  const uint16_t kinds = static_cast<uint16_t>(data[1] | (size > 2 ? data[2] << 8 : 0));
  const size_t head = size > 2 ? 3 : 2;
  const std::string rest(reinterpret_cast<const char*>(data) + head, size - head);
  const size_t nul = rest.find('\0');
  const std::string format = rest.substr(0, nul);
  const std::string text = nul == std::string::npos ? std::string() : rest.substr(nul + 1);
  static const int64_t kNumbers[] = {0, -1, 2147483647, -2147483647 - 1, 4294967295LL, 9007199254740993LL};
  static const double kReals[] = {0.0, -1.5, 1e308, -1e-308, 3.0e38};
  std::vector<FmtArg> args;
  for (size_t i = 0; i < count; ++i) {
    switch ((kinds >> (2 * i)) & 3) {
      case 0: args.emplace_back(static_cast<long long>(kNumbers[i % 6])); break;
      case 1: args.emplace_back(kReals[i % 5]); break;
      default: args.emplace_back(text); break;
    }
  }
  const std::string out = text_FormatArgs(format.c_str(), args.data(), args.size());
  (void)out;
  return 0;
}
