/*
 * Checks a printf-style formatter that takes its arguments as a list of numbers and strings.
 * Conversions with a suitable argument are carried out; those without one keep their own text in
 * the result.
 */
#include <gtest/gtest.h>

#include "core/data/text_format.h"

namespace {

TEST(TextFormat, MatchingConversions) {
  EXPECT_EQ(text_Format("Line %i: %s", {12, "begin x"}), "Line 12: begin x");
  EXPECT_EQ(text_Format("%2i - %s", {5, "Alpha"}), " 5 - Alpha");
  EXPECT_EQ(text_Format("%0.3i|%03d|%-4d|%x", {7, 7, 7, 255}), "007|007|7   |ff");
  EXPECT_EQ(text_Format("%.2f m", {1.5}), "1.50 m");
  EXPECT_EQ(text_Format("100%% %c", {65}), "100% A");
  EXPECT_EQ(text_Format("%.3s", {"abcdef"}), "abc");
  EXPECT_EQ(text_Format("%ld %lli", {3, 4}), "3 4");
}

TEST(TextFormat, MismatchedMissingAndDangerousConversionsShowLiterally) {
  EXPECT_EQ(text_Format("%s and %i", {5, "x"}), "%s and %i");
  EXPECT_EQ(text_Format("%i %i %i", {1}), "1 %i %i");
  // The refused %n and %p use up no argument, so %i still gets the 1.
  EXPECT_EQ(text_Format("%n%p%i", {1, 2}), "%n%p1");
  EXPECT_EQ(text_Format("%*d", {3, 4}), "%*d");
  EXPECT_EQ(text_Format("%f", {3}), "%f");
  EXPECT_EQ(text_Format("end %", {}), "end %");
  EXPECT_EQ(text_Format("%s", {}), "%s");
  EXPECT_EQ(text_Format(nullptr, {1}), "");
}

TEST(TextFormat, HugeWidthIsCut) {
  EXPECT_EQ(text_Format("%99999999i", {1}).size(), 1024u);
}

}  // namespace
