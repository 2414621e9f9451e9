/*
 * Names, lists, writes and prunes the numbered copies kept for a page. autosave_Write lists what
 * is present through autosave_Copies, takes the number after the highest, writes the mission there
 * and then removes the lowest numbers beyond kAutosaveKept. autosave_NewerCopy uses the same
 * listing and compares file times. Nothing is remembered between calls: the folder's contents are
 * the only state.
 */
#include "editor/session/autosave.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "core/mission/mission_writer.h"

namespace fs = std::filesystem;

namespace {

// The file system is asked first because two different spellings can name one file. When it does
// not confirm a match, for instance because a file does not exist yet, the texts are compared
// without regard to letter case.
bool samePath(const std::string& a, const std::string& b) {
  std::error_code ec;
  if (fs::equivalent(fs::u8path(a), fs::u8path(b), ec)) return true;
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

}  // namespace

std::string autosave_Folder(const std::string& mission_path, const std::string& temp_dir) {
  const fs::path base = mission_path.empty() ? fs::u8path(temp_dir) : fs::u8path(mission_path).parent_path();
  return (base / "autosave").u8string();
}

std::string autosave_BaseName(const std::string& mission_path, int page) {
  if (mission_path.empty()) return page == 1 ? "page2" : "page1";
  return fs::u8path(mission_path).stem().u8string();
}

std::string autosave_CopyName(const std::string& base, int n) { return base + "." + std::to_string(n) + ".mis"; }

std::vector<AutosaveCopy> autosave_Copies(const std::string& folder, const std::string& base) {
  std::vector<AutosaveCopy> copies;
  std::error_code ec;
  fs::directory_iterator it(fs::u8path(folder), ec);
  if (ec) return copies;
  const std::string prefix = base + ".";
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    const std::string name = it->path().filename().u8string();
    // With base "m" the prefix is "m.", and "m.12.mis" yields the digits "12". The 4 is the length
    // of ".mis", and the strict comparison guarantees at least one character between prefix and
    // extension.
    if (name.size() <= prefix.size() + 4 || name.compare(0, prefix.size(), prefix) != 0) continue;
    if (name.compare(name.size() - 4, 4, ".mis") != 0) continue;
    const std::string digits = name.substr(prefix.size(), name.size() - prefix.size() - 4);
    // At most nine digits are accepted, so atoi below cannot overflow a 32-bit int.
    if (digits.empty() || digits.size() > 9 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
      continue;
    copies.push_back({std::atoi(digits.c_str()), it->path().u8string()});
  }
  // Directory order is unspecified, and as text "10" would sort before "9". Callers rely on back()
  // being the highest number and front() the lowest.
  std::sort(copies.begin(), copies.end(),
            [](const AutosaveCopy& a, const AutosaveCopy& b) { return a.number < b.number; });
  return copies;
}

bool autosave_Write(Mission& m, const std::string& folder, const std::string& base, const std::string& mission_path,
                    std::string* written) {
  std::error_code ec;
  fs::create_directories(fs::u8path(folder), ec);
  std::vector<AutosaveCopy> copies = autosave_Copies(folder, base);
  const int next = copies.empty() ? 1 : copies.back().number + 1;
  const std::string path = (fs::u8path(folder) / fs::u8path(autosave_CopyName(base, next))).u8string();
  if (written) *written = path;
  if (!mission_path.empty() && samePath(path, mission_path)) return false;
  if (!mission_WriteText(m, path.c_str())) return false;
  copies.push_back({next, path});
  // Pruning comes after a successful write, so a failed one costs no older copy. With copies 3 to
  // 7 present, 8 is written and 3 removed. An entry leaves the list even if its file cannot be
  // removed, which keeps the loop finite.
  while (copies.size() > static_cast<size_t>(kAutosaveKept)) {
    fs::remove(fs::u8path(copies.front().path), ec);
    copies.erase(copies.begin());
  }
  return true;
}

std::string autosave_NewerCopy(const std::string& mission_path) {
  if (mission_path.empty()) return std::string();
  const std::vector<AutosaveCopy> copies =
      autosave_Copies(autosave_Folder(mission_path, std::string()), autosave_BaseName(mission_path, 0));
  if (copies.empty()) return std::string();
  std::error_code e1, e2;
  const fs::file_time_type file_time = fs::last_write_time(fs::u8path(mission_path), e1);
  const fs::file_time_type copy_time = fs::last_write_time(fs::u8path(copies.back().path), e2);
  // Equal times do not count as newer, and an unreadable time on either side offers nothing.
  if (e1 || e2 || copy_time <= file_time) return std::string();
  return copies.back().path;
}
