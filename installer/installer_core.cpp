#include "installer/installer_core.h"

#include "core/data/text_format.h"

std::string installer_FolderFromCommandLine(const std::string& command_line, const std::string& current_dir) {
  const size_t slash = command_line.find_last_of('\\');
  std::string folder = slash == std::string::npos ? std::string() : command_line.substr(0, slash);
  if (!folder.empty() && folder[0] == '"') folder.erase(0, 1);
  return folder.empty() ? current_dir : folder;
}

std::string installer_ProgramName(const std::string& module_path) {
  const size_t slash = module_path.find_last_of("\\/");
  std::string name = slash == std::string::npos ? module_path : module_path.substr(slash + 1);
  const size_t dot = name.find_last_of('.');
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  return name;
}

std::vector<std::string> installer_NumberedList(const std::string& prefix,
                                                const std::function<std::string(const std::string&)>& read) {
  std::vector<std::string> out;
  for (int n = 1; n <= kMaxListedFiles; ++n) {
    std::string v = read(prefix + std::to_string(n));
    if (v.empty()) break;
    out.push_back(std::move(v));
  }
  return out;
}

std::string installer_PackParameters(const std::string& destination, const std::string& source) {
  return destination + " " + source + " /m";
}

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
  if (s.size() > kErrorTextCapacity - 1) s.resize(kErrorTextCapacity - 1);
  return s;
}

InstallerButtons installer_Buttons(InstallerPhase phase, bool folder_valid, bool differs_from_default) {
  if (phase == InstallerPhase::kPacking) return {false, false, false, false};
  return {folder_valid, true, true, differs_from_default};
}

InstallerPhase installer_PhaseAfterRun(bool error_reported) {
  return error_reported ? InstallerPhase::kReady : InstallerPhase::kDone;
}
