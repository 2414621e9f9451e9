/*
 * Makes the installer's decisions on plain strings and values, without touching windows, files or
 * the registry itself. Settings and file checks come in as functions given by the caller.
 * installer_Plan is the centre: it reads the entries, passes each through the path checks and
 * collects either clean relative paths or refusals. The remaining functions turn a plan, a failure
 * or a phase into texts and button states.
 */
#include "installer/installer_core.h"

#include <cctype>
#include <cstring>

#include "core/data/text_format.h"

std::string installer_FolderFromCommandLine(const std::string& command_line, const std::string& current_dir) {
  const size_t slash = command_line.find_last_of('\\');
  std::string folder = slash == std::string::npos ? std::string() : command_line.substr(0, slash);
  // The closing quote lies behind the last backslash and is already cut off, so only the opening
  // one is left: "C:\Kit\HXGUI.exe" in quotes gives C:\Kit.
  if (!folder.empty() && folder[0] == '"') folder.erase(0, 1);
  return folder.empty() ? current_dir : folder;
}

std::string installer_ProgramName(const std::string& module_path) {
  const size_t slash = module_path.find_last_of("\\/");
  std::string name = slash == std::string::npos ? module_path : module_path.substr(slash + 1);
  const size_t dot = name.find_last_of('.');
  // A dot in first place is not taken as the start of an extension, so the name can't become empty
  // through it.
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  return name;
}

std::vector<std::string> installer_NumberedList(const std::string& prefix,
                                                const std::function<std::string(const std::string&)>& read) {
  std::vector<std::string> out;
  for (int n = 1; n <= kMaxListedFiles; ++n) {
    std::string v = read(prefix + std::to_string(n));
    // A gap ends the list: with entries 1 and 3 set and 2 empty, only entry 1 is returned. Numbers
    // above kMaxListedFiles are not read.
    if (v.empty()) break;
    out.push_back(std::move(v));
  }
  return out;
}

std::string installer_PackParameters(const std::string& destination, const std::string& source) {
  // names never hold a double quote: each quoted value is one argument
  return "\"" + destination + "\" \"" + source + "\" /m";
}

namespace {
std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// CON, PRN, AUX, NUL, COM0-9, LPT0-9 and the console's names, with any extension.
bool isDeviceName(const std::string& part) {
  // Cuts at the first dot, then drops trailing spaces, since an extension does not stop a name
  // from meaning the device: "nul.txt" and "nul .txt" both become NUL.
  std::string stem = upper(part.substr(0, part.find('.')));
  while (!stem.empty() && stem.back() == ' ') stem.pop_back();
  if (stem == "CON" || stem == "PRN" || stem == "AUX" || stem == "NUL" || stem == "CONIN$" || stem == "CONOUT$")
    return true;
  return stem.size() == 4 && (stem.compare(0, 3, "COM") == 0 || stem.compare(0, 3, "LPT") == 0) &&
         std::isdigit(static_cast<unsigned char>(stem[3]));
}
}  // namespace

// Splits the value at both kinds of slash and keeps a stack of names, so ".." removes the name
// before it. For example data\..\maps/./a.dat pushes data, pops it, skips the dot and gives
// maps\a.dat, while a\..\..\b is refused at the second "..", when the stack is empty.
InsidePath installer_InsidePath(const std::string& value) {
  InsidePath r;
  // path is filled only at the very end, so a refused result has ok false and an empty path.
  auto refuse = [&r](const char* why) {
    r.reason = why;
    return r;
  };
  if (value.empty()) return refuse("it is empty");
  if (value[0] == '\\' || value[0] == '/') return refuse("it is an absolute path");
  if (value.find(':') != std::string::npos) return refuse("it names a drive or a stream");
  std::vector<std::string> parts;
  size_t start = 0;
  // The loop runs once more when start equals the size, which gives the empty part after a
  // trailing slash; size plus 1 marks the end.
  while (start <= value.size()) {
    const size_t end = value.find_first_of("\\/", start);
    const std::string part = value.substr(start, end == std::string::npos ? std::string::npos : end - start);
    start = end == std::string::npos ? value.size() + 1 : end + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (parts.empty()) return refuse("it leaves its folder");
      parts.pop_back();
      continue;
    }
    for (unsigned char c : part)
      if (c < 32 || std::strchr("<>\"|?*", c)) return refuse("it holds a character a file name cannot hold");
    // Windows drops such endings when it opens a file, so the name checked and the name opened
    // would differ. "." and ".." have been dealt with above.
    if (part.back() == '.' || part.back() == ' ') return refuse("a name in it ends in a dot or a space");
    if (isDeviceName(part)) return refuse("it names a device");
    parts.push_back(part);
  }
  // Catches values such as "." or "a\..", which are well formed but come to nothing.
  if (parts.empty()) return refuse("it names no file");
  for (const std::string& p : parts) r.path += (r.path.empty() ? "" : "\\") + p;
  r.ok = true;
  return r;
}

InsidePath installer_PackerPath(const std::string& value) {
  InsidePath r = installer_InsidePath(value);
  if (!r.ok) return r;
  // a space or an option sign would let the name read as more arguments
  if (r.path.find_first_of(" \t") != std::string::npos || r.path[0] == '-' || r.path[0] == '/') {
    r.ok = false;
    r.path.clear();
    r.reason = "it would add arguments to the packer";
  }
  return r;
}

std::string installer_RefusedText(const std::string& key, const std::string& value, const std::string& reason) {
  return "The entry " + key + " = " + value + " is refused: " + reason + ".";
}

// Goes through all entries even after a refusal, so that the caller can show every reason at once.
// The plan may be carried out only when refusals is empty.
InstallPlan installer_Plan(const std::function<std::string(const std::string&)>& read) {
  InstallPlan plan;
  auto take = [&](const std::string& key, const std::string& value, bool packer, InstallEntry& into) {
    const InsidePath p = packer ? installer_PackerPath(value) : installer_InsidePath(value);
    if (!p.ok) plan.refusals.push_back(installer_RefusedText(key, value, p.reason));
    // A refused entry is stored too, with an empty path.
    into = {key, p.path};
  };
  auto setting = [&](const char* key, const char* fallback) {
    const std::string v = read(key);
    // An empty setting counts as a missing one and takes the fallback.
    return v.empty() ? std::string(fallback) : v;
  };
  take("source_pff", setting("source_pff", "hxgui.pff"), true, plan.source_pff);
  take("destination_pff", setting("destination_pff", "kvbase.pff"), true, plan.destination_pff);
  for (const char* prefix : {"copy_file_", "required_file_"}) {
    std::vector<InstallEntry>& list = prefix[0] == 'c' ? plan.copies : plan.required;
    int n = 0;
    for (const std::string& value : installer_NumberedList(prefix, read)) {
      InstallEntry e;
      // The list has no gaps, so counting the values gives back their numbers: the third one is
      // copy_file_3.
      take(prefix + std::to_string(++n), value, false, e);
      list.push_back(e);
    }
  }
  return plan;
}

// The reason comes without a final full stop, which is added here. copied lists the files already
// in place, since they are not taken back.
std::string installer_CopyFailedText(const InstallEntry& entry, const std::string& reason,
                                     const std::vector<std::string>& copied) {
  std::string s = "The file " + entry.path + " (" + entry.key + ") could not be copied: " + reason +
                  ".\nThe installation stopped; the archive was not merged.";
  if (!copied.empty()) {
    s += "\nCopied before it:";
    for (const std::string& c : copied) s += " " + c;
  }
  return s;
}

std::string installer_DoneText(const InstallPlan& plan) {
  std::string s = "Install done.\n\nMerged " + plan.source_pff.path + " into " + plan.destination_pff.path + ".";
  if (!plan.copies.empty()) {
    s += "\nCopied:";
    for (const InstallEntry& e : plan.copies) s += " " + e.path;
  }
  return s;
}

// Keeps the order of its inputs, and a missing required file adds two messages, so the result's
// size is not the number of missing files.
std::vector<std::string> installer_MissingMessages(const std::vector<std::string>& checked,
                                                   const std::vector<std::string>& required,
                                                   const std::function<bool(const std::string&)>& present) {
  std::vector<std::string> messages;
  for (const std::string& path : checked)
    if (!present(path)) messages.push_back("The file does not exist: " + path);
  // every required file is checked, also after one is missing
  for (const std::string& path : required) {
    if (present(path)) continue;
    messages.push_back("The file does not exist: " + path);
    messages.push_back("The file " + path + " doesn't exist.  Installer will abort");
  }
  return messages;
}

std::string installer_ErrorText(const std::string& api, unsigned long code, const std::string& message) {
  // the packer's or the system's texts are arguments, never the format
  std::string s = text_Format("ERROR: API    = %s.\n   error code = %d.\n   message    = %s.\n",
                              {api, static_cast<long long>(code), message});
  // Leaves room for a terminator in 512 bytes, so a longer text is cut to 511 characters.
  if (s.size() > kErrorTextCapacity - 1) s.resize(kErrorTextCapacity - 1);
  return s;
}

InstallerButtons installer_Buttons(InstallerPhase phase, bool folder_valid, bool differs_from_default) {
  if (phase == InstallerPhase::kPacking) return {false, false, false, false};
  // After a finished run Install still follows folder_valid; it is the phase test in OnInstall
  // that makes a further press do nothing.
  return {folder_valid, true, true, differs_from_default};
}

InstallerPhase installer_PhaseAfterRun(bool error_reported) {
  return error_reported ? InstallerPhase::kReady : InstallerPhase::kDone;
}
