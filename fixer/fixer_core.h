// The fixer's form as plain state: the chosen files, the one shown, what the
// form shows for it, and the files saved so far. The window only moves values
// between its controls and these functions; errors go to the message sink.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

constexpr char kFixerCaption[] = "ZazEda";
constexpr size_t kFixerChoiceCapacity = 20000;  // the open dialog's result buffer

// The files of one choice in the open dialog.
struct FixerChoice {
  std::string directory;  // ends with a backslash
  std::vector<std::string> names;
};

// Splits the open dialog's result: with several files, NUL-separated parts (the
// directory, then the names, ended by an empty part); with one file, its full
// path, whose name starts at file_offset.
FixerChoice fixer_SplitChoice(const char* result, size_t size, size_t file_offset);

struct FixerForm {
  std::string directory;
  std::vector<std::string> names;
  std::vector<std::string> saved;  // saved whole, in order: what the packer is given
  int current = 0;                 // 1-based index of the shown file; past the end when done
  // what the form shows
  std::string file_label, progress, map_name;
  int camo = 0;
  bool save_enabled = false;
};

// "File 2 of 3".
std::string fixer_ProgressText(int current, int count);

// Takes a new choice and shows its first file that opens; the files that do
// not open are reported and passed over.
void fixer_Open(FixerForm& form, const FixerChoice& choice);

// Saves the shown file with the given map name and camo (a failure is
// reported), then shows the next file that opens. True when the last file is
// done: the form is emptied and the caller packs.
bool fixer_Save(FixerForm& form, const std::string& map_name, int camo);

// The packer's parameters for the files saved; empty when none was saved, and
// then nothing is packed.
std::string fixer_PackParameters(const FixerForm& form);
