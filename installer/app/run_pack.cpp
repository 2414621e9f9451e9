#include "installer/app/run_pack.h"

#include "editor/win/win_toolkit.h"
#include "installer/installer_core.h"

CRunPack::~CRunPack() { Stop(); }

bool CRunPack::RunPack(const char* exe, const char* params, UINT percent_done_message_id, UINT error_message_id,
                       const char* count_string, int total_count) {
  Stop();  // a read handle left by an earlier run is closed, not lost
  m_nErrorMessage = error_message_id;
  m_bRunning = 1;
  m_nProgressMessage = percent_done_message_id;
  m_sCommandLine = std::string(exe) + " " + params;
  m_sCountString = count_string ? count_string : "";
  m_nTotalCount = total_count;

  SECURITY_ATTRIBUTES sa = {};
  sa.nLength = sizeof sa;
  sa.bInheritHandle = TRUE;
  HANDLE write_pipe = nullptr;
  if (!CreatePipe(&m_hReadPipe, &write_pipe, &sa, 0)) {
    DisplayError("CreatePipe");
    return false;
  }
  // a duplicate that the child does not inherit; the original read end is what the thread reads
  HANDLE duplicate = nullptr;
  if (!DuplicateHandle(GetCurrentProcess(), m_hReadPipe, GetCurrentProcess(), &duplicate, 0, FALSE,
                       DUPLICATE_SAME_ACCESS)) {
    DisplayError("DupliateHandle");
    CloseHandle(write_pipe);
    return false;
  }
  CloseHandle(duplicate);
  PrepAndLaunchRedirectedChild(write_pipe);
  if (!CloseHandle(write_pipe)) {
    DisplayError("CloseHandle");
    return false;
  }
  DWORD id;
  HANDLE thread = CreateThread(nullptr, 0, GetAndSendInputThread, this, 0, &id);
  if (!thread) {
    DisplayError("CreateThread");
    return false;
  }
  CloseHandle(thread);
  return true;
}

void CRunPack::PrepAndLaunchRedirectedChild(HANDLE hChildStdOut) {
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW;
  si.hStdOutput = hChildStdOut;
  si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  si.wShowWindow = SW_HIDE;
  ChildProcess child;
  if (!win_StartProcess(nullptr, m_sCommandLine, CREATE_NEW_CONSOLE, si, child)) {
    DisplayError("CreateProcess");
    return;
  }
  // the child is never waited for: the end of its output stands for its end
  if (!CloseHandle(child.thread.release())) DisplayError("CloseHandle");
}

DWORD WINAPI CRunPack::GetAndSendInputThread(LPVOID lpvThreadParam) {
  CRunPack* self = static_cast<CRunPack*>(lpvThreadParam);
  self->m_sOutput.clear();
  char buffer[33];
  while (self->m_bRunning) {
    DWORD got = 0;
    if (!ReadFile(self->m_hReadPipe, buffer, 32, &got, nullptr) || got == 0) {
      if (GetLastError() != ERROR_BROKEN_PIPE) self->DisplayError("ReadFile");
      break;
    }
    buffer[got] = '\0';  // the packer's output is not kept
  }
  PostMessageA(self->m_hWnd, self->m_nErrorMessage + 1, 0, 0);
  return 1;
}

void CRunPack::DisplayError(const char* pszAPI) {
  m_bRunning = 0;
  const DWORD code = GetLastError();
  char* system_text = nullptr;
  FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                 code, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<LPSTR>(&system_text), 0, nullptr);
  std::string message = system_text ? system_text : "";
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) message.pop_back();
  // bounded, and nothing that the system or the packer says becomes a format
  const std::string text = installer_ErrorText(pszAPI, code, message);
  SendMessageA(m_hWnd, m_nErrorMessage, 0, reinterpret_cast<LPARAM>(text.c_str()));
  if (system_text) LocalFree(system_text);
}

void CRunPack::Stop() {
  m_bRunning = 0;
  if (m_hReadPipe) CloseHandle(m_hReadPipe);
  m_hReadPipe = nullptr;
}
