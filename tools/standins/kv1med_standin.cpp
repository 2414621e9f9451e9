// Stand-in for KV1MED.DLL, which is not ours: ordinals 1 and 2 do nothing but,
// when KV1MED_LOG names a file, append their ordinal to it (for the tests).
#include <windows.h>

namespace {
void record(const char* line) {
  char path[MAX_PATH];
  const DWORD n = GetEnvironmentVariableA("KV1MED_LOG", path, sizeof path);
  if (n == 0 || n >= sizeof path) return;
  HANDLE f = CreateFileA(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return;
  DWORD written;
  WriteFile(f, line, static_cast<DWORD>(lstrlenA(line)), &written, nullptr);
  CloseHandle(f);
}
}  // namespace

extern "C" {
__declspec(dllexport) void KvMedAfterEditor(void) { record("1\n"); }
__declspec(dllexport) void KvMedBeforeEditor(void) { record("2\n"); }
}
