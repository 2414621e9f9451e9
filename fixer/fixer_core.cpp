/*
 * Runs the fixer's work through a list of chosen files without touching any control. A choice is
 * split into directory and names, fixer_Open shows the first file that loads, and each fixer_Save
 * patches the shown one and moves on. The index in the form ties these steps together: it starts
 * at 0, and one past the last name means done. The names saved along the way are kept for the
 * packer.
 */
#include "fixer/fixer_core.h"

#include <cstring>

#include "core/data/ui_message.h"
#include "core/formats/bms_file.h"

namespace {

bool endsWithSeparator(const std::string& dir) { return !dir.empty() && (dir.back() == '\\' || dir.back() == '/'); }

// Needs current between 1 and the number of names; callers check this first.
std::string currentName(const FixerForm& form) { return form.names[static_cast<size_t>(form.current - 1)]; }

void report(const char* message, const std::string& name, BmsStatus status) {
  ui_ShowMessage(MessageKind::kError, kFixerCaption, bms_ErrorText(message, name, status).c_str());
}

// Shows the current file; false, reported, when it does not open.
bool loadCurrent(FixerForm& form) {
  const std::string name = currentName(form);
  form.file_label = name;
  form.progress = fixer_ProgressText(form.current, static_cast<int>(form.names.size()));
  BmsInfo info;
  const BmsStatus status = bms_LoadInfo(form.directory + name, info);
  if (status != BmsStatus::kOk) {
    report(kBmsOpenError, name, status);
    return false;
  }
  form.map_name = info.map_name;
  form.camo = info.camo;
  return true;
}

// Moves on to the next file that opens; after the last one, empties the form.
bool nextFile(FixerForm& form) {
  // Ends because current rises each round. True means past the end, false means a file is shown.
  for (;;) {
    ++form.current;
    if (form.current > static_cast<int>(form.names.size())) {
      form.file_label.clear();
      form.progress.clear();
      form.map_name.clear();
      // The saved names stay, since fixer_PackParameters reads them after this.
      form.save_enabled = false;
      return true;
    }
    if (loadCurrent(form)) return false;
  }
}

}  // namespace

FixerChoice fixer_SplitChoice(const char* result, size_t size, size_t file_offset) {
  FixerChoice choice;
  if (!result || size == 0 || !result[0]) return choice;
  const size_t first = strnlen(result, size);
  if (first + 1 < size && result[first + 1]) {  // several files: the directory, then the names
    choice.directory.assign(result, first);
    size_t at = first + 1;
    while (at < size && result[at]) {
      const size_t n = strnlen(result + at, size - at);
      choice.names.emplace_back(result + at, n);
      at += n + 1;
    }
  } else {
    const std::string path(result, first);
    const size_t split = file_offset <= path.size() ? file_offset : path.size();
    choice.directory = path.substr(0, split);
    choice.names.push_back(path.substr(split));
  }
  if (!endsWithSeparator(choice.directory)) choice.directory += '\\';
  return choice;
}

std::string fixer_ProgressText(int current, int count) {
  return "File " + std::to_string(current) + " of " + std::to_string(count);
}

void fixer_Open(FixerForm& form, const FixerChoice& choice) {
  if (choice.names.empty()) return;
  form.directory = choice.directory;
  form.names = choice.names;
  form.saved.clear();
  form.save_enabled = true;
  // nextFile adds one before loading, so it begins with file 1.
  form.current = 0;
  nextFile(form);
}

bool fixer_Save(FixerForm& form, const std::string& map_name, int camo) {
  // Also refuses a save after the last file, so the caller does not pack twice.
  if (form.current < 1 || form.current > static_cast<int>(form.names.size())) return false;
  const std::string name = currentName(form);
  // the file changes only when it can be patched whole
  const BmsStatus status = bms_FixFile(form.directory + name, map_name, static_cast<uint8_t>(camo));
  // A failed file is reported and left out of the packer's list, but the form still moves on.
  if (status == BmsStatus::kOk) form.saved.push_back(name);
  else report(kBmsSaveError, name, status);
  return nextFile(form);
}

std::string fixer_PackParameters(const FixerForm& form) {
  return form.saved.empty() ? std::string() : bms_PackParameters(form.saved);
}
