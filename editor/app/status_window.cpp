// The status window: a small modeless dialog, owned by the main window, that
// shows one line while the editor is busy (loading models, loading a terrain).
#include <windows.h>

#include "core/data/text_table.h"
#include "editor/app/dialogs.h"
#include "editor/app/dialog_helpers.h"
#include "editor/resources/resource.h"

namespace {

INT_PTR CALLBACK statusProc(HWND dlg, UINT msg, WPARAM wp, LPARAM) {
  switch (msg) {
    case WM_INITDIALOG:
      dlgh_SetTitle(dlg, "Dialog Message", "STATUS");
      win_SetText(dlg, IDC_STATUS_TEXT, "");
      return TRUE;
    case WM_COMMAND:
      // it ends like a dialog; its caller destroys it
      if (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL) {
        EndDialog(dlg, LOWORD(wp));
        return TRUE;
      }
      return FALSE;
    default: return FALSE;
  }
}

class StatusWindow : public ModelLoadStatus {
 public:
  explicit StatusWindow(HWND owner) : owner_(owner) {}
  ~StatusWindow() override { close(); }
  StatusWindow(const StatusWindow&) = delete;
  StatusWindow& operator=(const StatusWindow&) = delete;

  void open(const char* dialog_name, const char* text) override {
    close();
    HINSTANCE inst = GetModuleHandleA(nullptr);
    if (!dialog_name || !FindResourceA(inst, dialog_name, MAKEINTRESOURCEA(5) /* RT_DIALOG */)) return;
    window_ = CreateDialogParamA(inst, dialog_name, owner_, statusProc, 0);
    if (!window_) return;
    ShowWindow(window_, SW_SHOWNORMAL);
    show(text);
  }

  void show(const char* text) override {
    if (!window_) return;
    win_SetText(window_, IDC_STATUS_TEXT, text);
    // the editor is busy and pumps no messages meanwhile: paint now
    RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  }

  void close() override {
    if (window_ && IsWindow(window_)) DestroyWindow(window_);
    window_ = nullptr;
  }

 private:
  HWND owner_;
  HWND window_ = nullptr;
};

}  // namespace

std::unique_ptr<ModelLoadStatus> dlg_NewStatusWindow(EditorApp& a) {
  return std::make_unique<StatusWindow>(a.main);
}
