// CRunPack: runs the packer hidden, drains its standard output on a thread of
// its own, and reports errors and the end of the output by window messages.
#pragma once

#include <windows.h>

#include <string>

class CRunPack {
 public:
  CRunPack() = default;
  CRunPack(const CRunPack&) = delete;
  CRunPack& operator=(const CRunPack&) = delete;
  ~CRunPack();

  // True when the reading thread runs, so that the completion message follows;
  // false after an error reported before it could start.
  bool RunPack(const char* exe, const char* params, UINT percent_done_message_id, UINT error_message_id,
               const char* count_string, int total_count);
  void Stop();

  HWND target_window = nullptr;  // receives the messages; set before RunPack

 private:
  void PrepAndLaunchRedirectedChild(HANDLE child_stdout);
  static DWORD WINAPI GetAndSendInputThread(LPVOID thread_param);
  void DisplayError(const char* api);

  HANDLE read_pipe_ = nullptr;
  volatile LONG running_ = 0;
  UINT progress_message_ = 0;
  UINT error_message_ = 0;
  std::string command_line_;
  std::string count_string_;
  int total_count_ = 0;
  std::string output_;
};
