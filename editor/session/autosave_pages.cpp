/*
 * Chooses folder and base name for a page's copies, then finds, discards or asks about them. Both
 * autosave_UntitledCopy and autosave_Discard build their listing from autosave_PageFolder and
 * autosave_PageBase, so copies must be written under those same names to be found again.
 */
#include "editor/session/autosave_pages.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "core/data/text_format.h"
#include "core/data/text_table.h"

namespace fs = std::filesystem;

std::string autosave_PageFolder(const std::string& mission_path, const std::string& game_dir) {
  if (!mission_path.empty()) return autosave_Folder(mission_path, std::string());
  return (fs::u8path(game_dir.empty() ? std::string(".") : game_dir) / "autosave").u8string();
}

std::string autosave_PageBase(const std::string& mission_path, int page) {
  // The page index counts from zero but the names count from one: page 1 gives "untitled-2", page
  // 0 gives "untitled-1".
  if (mission_path.empty()) return "untitled-" + std::to_string(page == 1 ? 2 : 1);
  return autosave_BaseName(mission_path, page);
}

std::string autosave_UntitledCopy(const std::string& game_dir, int page) {
  const std::vector<AutosaveCopy> copies =
      autosave_Copies(autosave_PageFolder(std::string(), game_dir), autosave_PageBase(std::string(), page));
  return copies.empty() ? std::string() : copies.back().path;
}

int autosave_Discard(const std::string& mission_path, int page, const std::string& game_dir) {
  const std::vector<AutosaveCopy> copies =
      autosave_Copies(autosave_PageFolder(mission_path, game_dir), autosave_PageBase(mission_path, page));
  std::error_code ec;
  bool have_file = false;
  fs::file_time_type file_time;
  // have_file stays false for an untitled page and also when the file's time cannot be read; the
  // loop then removes copies without comparing times.
  if (!mission_path.empty()) {
    file_time = fs::last_write_time(fs::u8path(mission_path), ec);
    have_file = !ec;
  }
  int removed = 0;
  for (const AutosaveCopy& c : copies) {
    std::error_code e;
    if (have_file) {
      const fs::file_time_type t = fs::last_write_time(fs::u8path(c.path), e);
      // A copy no newer than the file is kept, as is one whose own time cannot be read.
      if (e || t <= file_time) continue;
    }
    // Only files that were really deleted are counted; a failed removal does not stop the loop.
    if (fs::remove(fs::u8path(c.path), e)) ++removed;
  }
  return removed;
}

std::string autosave_RecoverQuestion(const std::string& copy, const std::string& mission) {
  return text_Format(text_GetOr("Dialog Message", "AUTOSAVE_RECOVER?",
                                "The automatically saved copy\n%s\nis newer than the file\n%s\n\n"
                                "Open the automatically saved copy instead?"),
                     {copy, mission});
}

std::string autosave_UntitledQuestion(const std::string& copy, int page) {
  return text_Format(text_GetOr("Dialog Message", "AUTOSAVE_UNTITLED?",
                                "Page %i was not saved when the editor last closed. An automatically saved copy "
                                "is kept:\n%s\n\nOpen it?"),
                     {page == 1 ? 2 : 1, copy});
}
