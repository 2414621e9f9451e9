// printf-style formatting of texts that come from files modders edit (text
// tables). Every conversion is checked against the type of the argument given
// for it; a conversion that does not match, has no argument left, or is %n is
// shown literally, and no argument beyond those given is ever read.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

struct FmtArg {
  enum Kind { kInt, kDouble, kString } kind;
  int64_t i = 0;
  double d = 0.0;
  const char* s = nullptr;

  FmtArg(int v) : kind(kInt), i(v) {}
  FmtArg(long v) : kind(kInt), i(v) {}
  FmtArg(long long v) : kind(kInt), i(v) {}
  FmtArg(unsigned v) : kind(kInt), i(v) {}
  FmtArg(double v) : kind(kDouble), d(v) {}
  FmtArg(const char* v) : kind(kString), s(v ? v : "") {}
  FmtArg(const std::string& v) : kind(kString), s(v.c_str()) {}
};

std::string text_Format(const char* format, std::initializer_list<FmtArg> args);
std::string text_FormatArgs(const char* format, const FmtArg* args, size_t count);
