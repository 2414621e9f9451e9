/*
 * Splits the command line into words and blanks, drops the two options, and trims and unquotes
 * what remains. Blanks are carried over, so an unquoted path containing spaces comes through
 * whole.
 */
#include "editor/session/command_line.h"

#include "core/data/strings.h"

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

bool equalsNoCase(const std::string& word, const char* option) {
  return str_EqualNoCase(word.c_str(), option);
}

}  // namespace

std::string shell_CommandLineMission(const char* command_line) {
  const std::string line(command_line ? command_line : "");
  // the words of the line (a quoted run is one word), with the options left out
  std::string rest;
  size_t i = 0;
  while (i < line.size()) {
    if (isBlank(line[i])) {
      rest += line[i++];
      continue;
    }
    const size_t start = i;
    bool quoted = false;
    // A quote toggles the state, so blanks inside quotes do not end the word; an unclosed quote
    // runs to the end of the line.
    while (i < line.size() && (quoted || !isBlank(line[i]))) {
      if (line[i] == '"') quoted = !quoted;
      ++i;
    }
    const std::string word = line.substr(start, i - start);
    if (!equalsNoCase(word, "/SHOWALL") && !equalsNoCase(word, "/16")) rest += word;
  }
  size_t b = 0, e = rest.size();
  while (b < e && isBlank(rest[b])) ++b;
  while (e > b && isBlank(rest[e - 1])) --e;
  // For /16 "C:\My Maps\a.mis" the trimmed rest is the quoted path, and removing the outer quotes
  // leaves C:\My Maps\a.mis.
  std::string path = rest.substr(b, e - b);
  if (path.size() >= 2 && path.front() == '"' && path.back() == '"') path = path.substr(1, path.size() - 2);
  return path;
}
