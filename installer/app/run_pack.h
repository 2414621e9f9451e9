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

  HWND m_hWnd = nullptr;  // receives the messages; set before RunPack

 private:
  void PrepAndLaunchRedirectedChild(HANDLE hChildStdOut);
  static DWORD WINAPI GetAndSendInputThread(LPVOID lpvThreadParam);
  void DisplayError(const char* pszAPI);

  HANDLE m_hReadPipe = nullptr;
  volatile LONG m_bRunning = 0;
  UINT m_nProgressMessage = 0;
  UINT m_nErrorMessage = 0;
  std::string m_sCommandLine;
  std::string m_sCountString;
  int m_nTotalCount = 0;
  std::string m_sOutput;
};
