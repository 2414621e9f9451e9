#include "core/data/text_format.h"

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
  const int n = std::snprintf(nullptr, 0, spec.c_str(), value);
  if (n <= 0) return;
  std::string buf(static_cast<size_t>(n) + 1, '\0');
  std::snprintf(&buf[0], buf.size(), spec.c_str(), value);
  out.append(buf.data(), static_cast<size_t>(n));
}
#pragma GCC diagnostic pop

// One conversion as the format spells it.
struct Spec {
  std::string literal;  // the conversion as written, shown when it cannot be used
  std::string flags;
  int width = -1, precision = -1;
  bool star = false;  // a width or precision taken from the arguments: never used
  char conv = '\0';
};

int readNumber(const char*& p) {
  int v = 0;
  while (isDigit(*p)) {
    if (v <= kMaxWidth) v = v * 10 + (*p - '0');
    ++p;
  }
  return v;
}

// Reads the conversion that starts at p (at its '%'); p ends after it.
Spec readSpec(const char*& p) {
  Spec s;
  const char* start = p++;
  while (isFlag(*p)) s.flags += *p++;
  if (*p == '*') {
    s.star = true;
    ++p;
  } else if (isDigit(*p)) {
    s.width = readNumber(p);
  }
  if (*p == '.') {
    ++p;
    if (*p == '*') {
      s.star = true;
      ++p;
    } else {
      s.precision = readNumber(p);
    }
  }
  // Length modifiers are accepted and dropped: the argument's own type decides.
  while (*p == 'h' || *p == 'l' || *p == 'L' || *p == 'q' || *p == 'j' || *p == 'z' || *p == 't') ++p;
  if (p[0] == 'I' && p[1] == '6' && p[2] == '4') p += 3;
  s.conv = *p;
  if (s.conv) ++p;
  s.literal.assign(start, static_cast<size_t>(p - start));
  return s;
}

// The kind of argument a conversion takes; false for %n, %p and unknown or
// cut-off conversions.
bool wantedKind(char conv, FmtArg::Kind& kind) {
  switch (conv) {
    case 'd': case 'i': case 'u': case 'x': case 'X': case 'o': case 'c':
      kind = FmtArg::kInt;
      return true;
    case 'e': case 'E': case 'f': case 'F': case 'g': case 'G': case 'a': case 'A':
      kind = FmtArg::kDouble;
      return true;
    case 's':
      kind = FmtArg::kString;
      return true;
    default:
      return false;
  }
}

// Formats one argument whose kind matches the conversion.
void appendArgument(std::string& out, const Spec& s, const FmtArg& a) {
  std::string spec = "%" + s.flags;
  if (s.width >= 0) spec += std::to_string(s.width > kMaxWidth ? kMaxWidth : s.width);
  if (s.precision >= 0) spec += "." + std::to_string(s.precision > kMaxWidth ? kMaxWidth : s.precision);
  switch (s.conv) {
    case 'd': case 'i':
      appendFormatted(out, spec + "lld", static_cast<long long>(a.i));
      break;
    case 'u': case 'x': case 'X': case 'o':
      // 32-bit values, as the editor's numbers are
      appendFormatted(out, spec + s.conv, static_cast<unsigned>(static_cast<uint32_t>(a.i)));
      break;
    case 'c':
      appendFormatted(out, spec + "c", static_cast<int>(static_cast<unsigned char>(a.i)));
      break;
    case 's':
      appendFormatted(out, spec + "s", a.s);
      break;
    default:
      appendFormatted(out, spec + s.conv, a.d);
      break;
  }
}

}  // namespace

std::string text_FormatArgs(const char* format, const FmtArg* args, size_t count) {
  std::string out;
  if (!format) return out;
  size_t next = 0;
  const char* p = format;
  while (*p) {
    if (*p != '%') {
      out += *p++;
    } else if (p[1] == '%') {
      out += '%';
      p += 2;
    } else {
      const Spec s = readSpec(p);
      FmtArg::Kind wanted = FmtArg::kInt;
      const bool known = wantedKind(s.conv, wanted);
      if (!known || s.star || next >= count) {
        out += s.literal;
      } else if (args[next].kind != wanted) {
        out += s.literal;  // an argument of another type is used up, not shown
        ++next;
      } else {
        appendArgument(out, s, args[next++]);
      }
    }
  }
  return out;
}

std::string text_Format(const char* format, std::initializer_list<FmtArg> args) {
  return text_FormatArgs(format, args.begin(), args.size());
}
