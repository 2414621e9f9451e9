/*
 * Starts a hidden child process with its standard output on a pipe and reads that pipe on a
 * separate thread until it ends. Errors are sent to target_window synchronously, while the end is
 * posted as the error message's number plus one. running_ is shared by both sides: DisplayError
 * and Stop clear it, and the reading loop tests it before each read. The owner sets target_window
 * before calling RunPack.
 */
#include "installer/app/run_pack.h"

#include "win/win_toolkit.h"
#include "installer/installer_core.h"

CRunPack::~CRunPack() { Stop(); }

// Each return of false follows a DisplayError, so the caller has already had the message. A child
// that cannot be started does not give false: the thread still starts, finds running_ at 0 and
// posts the completion.
bool CRunPack::RunPack(const char* exe, const char* params, UINT percent_done_message_id, UINT error_message_id,
                       const char* count_string, int total_count) {
  Stop();  // a read handle left by an earlier run is closed, not lost
  error_message_ = error_message_id;
  running_ = 1;
  progress_message_ = percent_done_message_id;
  command_line_ = std::string(exe) + " " + params;
  count_string_ = count_string ? count_string : "";
  total_count_ = total_count;

  SECURITY_ATTRIBUTES sa = {};
  sa.nLength = sizeof sa;
  // The child can use the write end as its output only if the handle is inheritable.
  sa.bInheritHandle = TRUE;
  HANDLE write_pipe = nullptr;
  if (!CreatePipe(&read_pipe_, &write_pipe, &sa, 0)) {
    DisplayError("CreatePipe");
    return false;
  }
  // a duplicate that the child does not inherit; the original read end is what the thread reads
  HANDLE duplicate = nullptr;
  if (!DuplicateHandle(GetCurrentProcess(), read_pipe_, GetCurrentProcess(), &duplicate, 0, FALSE,
                       DUPLICATE_SAME_ACCESS)) {
    DisplayError("DupliateHandle");
    CloseHandle(write_pipe);
    return false;
  }
  CloseHandle(duplicate);
  PrepAndLaunchRedirectedChild(write_pipe);
  // This process must give up its own write end before the reading starts; while it stayed open,
  // the pipe would not end when the child does.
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

void CRunPack::PrepAndLaunchRedirectedChild(HANDLE child_stdout) {
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  // Without these two flags the system would ignore the three handles and SW_HIDE.
  si.dwFlags = STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW;
  si.hStdOutput = child_stdout;
  si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  si.wShowWindow = SW_HIDE;
  ChildProcess child;
  if (!win_StartProcess(nullptr, command_line_, CREATE_NEW_CONSOLE, si, child)) {
    DisplayError("CreateProcess");
    return;
  }
  // the child is never waited for: the end of its output stands for its end
  if (!CloseHandle(child.thread.release())) DisplayError("CloseHandle");
}

DWORD WINAPI CRunPack::GetAndSendInputThread(LPVOID thread_param) {
  CRunPack* self = static_cast<CRunPack*>(thread_param);
  self->output_.clear();
  // Holds 32 bytes read and one for the terminator.
  char buffer[33];
  while (self->running_) {
    DWORD got = 0;
    if (!ReadFile(self->read_pipe_, buffer, 32, &got, nullptr) || got == 0) {
      // A broken pipe is the normal end, when the last write end has been closed, and so is not
      // reported.
      if (GetLastError() != ERROR_BROKEN_PIPE) self->DisplayError("ReadFile");
      break;
    }
    buffer[got] = '\0';  // the packer's output is not kept
  }
  // Reached from each way out of the loop. An error was sent before this is posted, so the window
  // knows of it when the completion arrives; with 1725 as the error message this is 1726.
  PostMessageA(self->target_window, self->error_message_ + 1, 0, 0);
  return 1;
}

void CRunPack::DisplayError(const char* api) {
  running_ = 0;
  // Read before FormatMessageA, which could replace the code.
  const DWORD code = GetLastError();
  char* system_text = nullptr;
  FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                 code, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<LPSTR>(&system_text), 0, nullptr);
  std::string message = system_text ? system_text : "";
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) message.pop_back();
  // bounded, and nothing that the system or the packer says becomes a format
  const std::string text = installer_ErrorText(api, code, message);
  // SendMessageA returns only after the window has handled the message, so the local text lives
  // long enough, also when the call comes from the reading thread.
  SendMessageA(target_window, error_message_, 0, reinterpret_cast<LPARAM>(text.c_str()));
  if (system_text) LocalFree(system_text);
}

void CRunPack::Stop() {
  running_ = 0;
  if (read_pipe_) CloseHandle(read_pipe_);
  // Clearing the handle makes a second call harmless, as when the destructor follows an earlier
  // Stop.
  read_pipe_ = nullptr;
}
