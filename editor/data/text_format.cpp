/*
 * Expands a printf-style format at run time against a list of typed arguments. Each conversion is
 * parsed, checked against the kind of its argument, rebuilt in a fixed form and only then given to
 * snprintf. A conversion that cannot be matched is copied out as its own text, so a format taken
 * from a table cannot make snprintf read an argument that is not there.
 */
#include "editor/data/text_format.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr int kMaxWidth = 1024;  // wider fields from a table are cut to this

bool isFlag(char c) { return c == '-' || c == '+' || c == ' ' || c == '#' || c == '0'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Appends one formatted value using a rebuilt, known-safe conversion spec:
// the one place where a format is not a literal, by design.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
template <typename T>
void appendFormatted(std::string& out, const std::string& spec, T value) {
  // The first call only measures; the second writes into a buffer with one extra byte for the
  // terminator. Appending by length leaves that byte out but keeps a zero byte produced by %c.
  const int n = std::snprintf(nullptr, 0, spec.c_str(), value);
  if (n <= 0) return;
  std::string buf(static_cast<size_t>(n) + 1, '\0');
  std::snprintf(&buf[0], buf.size(), spec.c_str(), value);
  out.append(buf.data(), static_cast<size_t>(n));
}
#pragma GCC diagnostic pop

}  // namespace

std::string text_FormatArgs(const char* format, const FmtArg* args, size_t count) {
  std::string out;
  if (!format) return out;
  size_t next = 0;
  const char* p = format;
  while (*p) {
    if (*p != '%') {
      out += *p++;
      continue;
    }
    // Marks the percent sign, so that the conversion's full text can be copied out unchanged if it
    // is not formatted.
    const char* start = p++;
    if (*p == '%') {
      out += '%';
      ++p;
      continue;
    }
    std::string flags;
    while (isFlag(*p)) flags += *p++;
    int width = -1, precision = -1;
    bool star = false;
    if (*p == '*') {
      star = true;
      ++p;
    } else if (isDigit(*p)) {
      width = 0;
      while (isDigit(*p)) {
        // Digits past the limit are skipped, not added, which keeps the number from overflowing:
        // 99999 stops at 9999 and is later cut to 1024.
        if (width <= kMaxWidth) width = width * 10 + (*p - '0');
        ++p;
      }
    }
    if (*p == '.') {
      ++p;
      if (*p == '*') {
        star = true;
        ++p;
      } else {
        precision = 0;
        while (isDigit(*p)) {
          if (precision <= kMaxWidth) precision = precision * 10 + (*p - '0');
          ++p;
        }
      }
    }
    // Length modifiers are accepted and dropped: the argument's own type decides.
    while (*p == 'h' || *p == 'l' || *p == 'L' || *p == 'q' || *p == 'j' || *p == 'z' ||
           *p == 't')
      ++p;
    if (p[0] == 'I' && p[1] == '6' && p[2] == '4') p += 3;
    const char conv = *p;
    // A format that ends inside a conversion must not move past its terminator, or the outer loop
    // would run on beyond the string.
    if (conv) ++p;
    const std::string literal(start, static_cast<size_t>(p - start));

    FmtArg::Kind wanted;
    bool known = true;
    switch (conv) {
      case 'd': case 'i': case 'u': case 'x': case 'X': case 'o': case 'c':
        wanted = FmtArg::kInt;
        break;
      case 'e': case 'E': case 'f': case 'F': case 'g': case 'G': case 'a': case 'A':
        wanted = FmtArg::kDouble;
        break;
      case 's':
        wanted = FmtArg::kString;
        break;
      default:  // %n, %p, unknown or cut-off conversions
        known = false;
        wanted = FmtArg::kInt;
        break;
    }
    if (!known || star || next >= count) {
      out += literal;
      if (known && !star && next < count) ++next;
      continue;
    }
    // The argument is used up even when its kind is wrong, so later conversions stay in step: "%d
    // %s" with the strings "a" and "b" gives "%d b".
    const FmtArg& a = args[next++];
    if (a.kind != wanted) {
      out += literal;
      continue;
    }
    if (width > kMaxWidth) width = kMaxWidth;
    if (precision > kMaxWidth) precision = kMaxWidth;
    std::string spec = "%" + flags;
    if (width >= 0) spec += std::to_string(width);
    if (precision >= 0) spec += "." + std::to_string(precision);
    switch (conv) {
      case 'd': case 'i':
        // The ll is put back here to match the long long passed, whatever length the format named.
        appendFormatted(out, spec + "lld", static_cast<long long>(a.i));
        break;
      case 'u': case 'x': case 'X': case 'o':
        // 32-bit values, as the editor's numbers are
        appendFormatted(out, spec + conv, static_cast<unsigned>(static_cast<uint32_t>(a.i)));
        break;
      case 'c':
        appendFormatted(out, spec + "c", static_cast<int>(static_cast<unsigned char>(a.i)));
        break;
      case 's':
        appendFormatted(out, spec + "s", a.s);
        break;
      default:
        appendFormatted(out, spec + conv, a.d);
        break;
    }
  }
  return out;
}

std::string text_Format(const char* format, std::initializer_list<FmtArg> args) {
  return text_FormatArgs(format, args.begin(), args.size());
}
