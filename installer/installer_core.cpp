#include "installer/installer_core.h"

#include "editor/data/text_format.h"

std::string installer_FolderFromCommandLine(const std::string& command_line, const std::string& current_dir) {
  const size_t slash = command_line.find_last_of('\\');
  std::string folder = slash == std::string::npos ? std::string() : command_line.substr(0, slash);
  if (!folder.empty() && folder[0] == '"') folder.erase(0, 1);
  return folder.empty() ? current_dir : folder;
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

std::string installer_ErrorText(const std::string& api, unsigned long code, const std::string& message) {
  // the packer's or the system's texts are arguments, never the format
  std::string s = text_Format("ERROR: API    = %s.\n   error code = %d.\n   message    = %s.\n",
                              {api, static_cast<long long>(code), message});
  if (s.size() > kErrorTextCapacity - 1) s.resize(kErrorTextCapacity - 1);
  return s;
}
