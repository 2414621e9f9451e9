// modelview: lists the game's items by type, finds the chosen item's 3di model
// in the archives or beside the program, and shows it with Direct3D 7,
// textured or as a wire frame. A thin shell over the viewer's portable part,
// built with the programs' Win32 toolkit; its state lives in one record owned
// by WinMain and reached through the main window.
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/data/file_layer.h"
#include "win/win_toolkit.h"
#include "viewer/archive_index.h"
#include "viewer/camera.h"
#include "viewer/item_list.h"
#include "core/formats/model3di_v5.h"
#include "viewer/app/modelview_resource.h"
#include "viewer/app/render.h"
#include "viewer/triangles.h"
#include "viewer/viewer_text.h"

namespace {

const char kFormClass[] = "Form1";
const char kFormCaption[] = "3di";
const char kLoadingClass[] = "Form2";
const char kLoadingText[] = "Loading....";
const char kPictureClass[] = "PictureBox";

struct ViewSize {
  int width, height;
};
constexpr ViewSize kViewSizes[3] = {{320, 240}, {450, 370}, {537, 433}};
// The start size has to be the largest entry of kViewSizes: the renderer makes its back surface
// from the picture's size at start-up and does not enlarge it afterwards.
constexpr int kStartViewSize = 3;

// Form1's layout, in pixels of its client area.
constexpr int kMargin = 8;
// The rows are placed one below the other under the largest view, 537 by 433: the hint at 8 + 433
// + 4 = 445, the options at 467, the list at 493, which makes a client area of 553 by 641.
constexpr int kHintTop = kMargin + 433 + 4;
constexpr int kHintHeight = 16;
constexpr int kOptionTop = kHintTop + kHintHeight + 6;
constexpr int kOptionWidth = 128, kOptionHeight = 20;
constexpr int kListTop = kOptionTop + kOptionHeight + 6;
constexpr int kListHeight = 140;
constexpr int kClientWidth = kMargin + 537 + kMargin;
constexpr int kClientHeight = kListTop + kListHeight + kMargin;
constexpr int kLoadingWidth = 320, kLoadingHeight = 90;
constexpr int kLoadingPoints = 24;

const char* const kOptionTexts[kItemTypes] = {"Decorations", "Buildings", "Vehicles", "Objects"};
const char* const kSchemeTexts[3] = {"Green", "White", "Brown"};
// the colour scheme by its number 1, 2, 3 (the combo's index + 1)
const ColourScheme kSchemes[3] = {ColourScheme::kGreen, ColourScheme::kWhite, ColourScheme::kBrown};

struct LoadedModel {
  TriangleList triangles;
  std::vector<int> material_slots;
  bool ready = false;  // drawing and camera keys wait for a complete triangle list
};

// WinMain owns the record and runs the message loop within its lifetime, so the window procedures
// can use plain pointers to it. The handles are filled in as the windows are made: form in
// WM_NCCREATE, the controls in onCreate, loading once the main window exists.
struct Viewer {
  HINSTANCE instance = nullptr;
  HWND form = nullptr, picture = nullptr, list = nullptr, combo = nullptr, hscroll = nullptr;
  HWND loading = nullptr;
  GdiObject loading_font;
  std::string program_dir;  // ends with a backslash
  ItemLists items;
  std::vector<ArchiveModel> index;
  Renderer renderer;
  LoadedModel model;
  Camera camera;
  int scheme = 1;
  bool mouse_held = false;
  bool dragging = false;  // the left button went down in the picture
  int drag_x = 0;         // where the drag was last seen
  int wheel_rest = 0;     // the part of a wheel notch not yet used
};

// The main window's record, set when the window is made.
Viewer* viewerOf(HWND form) { return reinterpret_cast<Viewer*>(GetWindowLongPtrA(form, GWLP_USERDATA)); }

void showMessage(const Viewer& v, const std::string& text) {
  MessageBoxA(v.form, text.c_str(), kViewerCaption, MB_OK);
}

// Ends the program after a message that leaves it no way on.
void endProgram(const Viewer& v, const char* text) {
  showMessage(v, text);
  DestroyWindow(v.form);
}

// Lets the loading window paint while a model loads.
void pumpMessages() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    // PeekMessage takes WM_QUIT off the queue, so it is posted again for the main loop; dropping
    // it here would leave the program running without a window.
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

void checkOnly(const Viewer& v, int first, int last, int chosen) {
  HMENU menu = GetMenu(v.form);
  for (int id = first; id <= last; ++id) CheckMenuItem(menu, static_cast<UINT>(id), id == chosen ? MF_CHECKED : MF_UNCHECKED);
}

// ---- the model

void redraw(Viewer& v) {
  if (v.model.ready)
    v.renderer.draw(v.model.triangles,
                    triangles_Plan(v.model.triangles, v.renderer.renderMode(), v.model.material_slots));
  v.renderer.blit(v.picture);
}

void releaseModel(Viewer& v) {
  v.model.ready = false;
  v.renderer.releaseTextures();
  v.model = LoadedModel();
}

void showLoading(const Viewer& v, bool show) {
  if (!show) {
    ShowWindow(v.loading, SW_HIDE);
    return;
  }
  RECT owner, self;
  GetWindowRect(v.form, &owner);
  GetWindowRect(v.loading, &self);
  const int w = self.right - self.left, h = self.bottom - self.top;
  // Centres over the main window: with edges at 100 and 660 and a width of 320, left is (760 -
  // 320) / 2 = 220, which leaves 120 on both sides.
  SetWindowPos(v.loading, HWND_TOP, (owner.left + owner.right - w) / 2, (owner.top + owner.bottom - h) / 2, 0, 0,
               SWP_NOSIZE | SWP_SHOWWINDOW);
  UpdateWindow(v.loading);
  pumpMessages();
}

// The checked option button's item type, or -1.
int checkedType(const Viewer& v) {
  for (int t = 0; t < kItemTypes; ++t)
    if (win_GetCheck(v.form, IDC_OPTION1 + t)) return t;
  return -1;
}

void onOption(Viewer& v, int type) {
  std::vector<ListEntry> names;
  // The list box sorts its entries, so a row number says nothing about an item's place in items;
  // onListClick finds the item again by type and name.
  for (const ItemEntry& e : v.items.of(static_cast<ItemType>(type))) names.push_back({e.name, 0});
  win_FillList(v.list, names);
}

// Reads the clicked item's model, makes its textures and shows it.
void onListClick(Viewer& v) {
  // The old model goes first, so the early returns below leave a consistent empty state: no model
  // ready and the plain title.
  releaseModel(v);
  SetWindowTextA(v.form, kFormCaption);
  // With the focus on the picture the arrow keys reach the camera instead of the list. The focus
  // also has to leave the list before the list is disabled.
  SetFocus(v.picture);
  const int type = checkedType(v);
  std::string name;
  if (type < 0 || !win_ListSelectedText(v.list, name)) return;
  const ItemEntry* entry = itemlist_Find(v.items, static_cast<ItemType>(type), name);
  if (!entry) return;
  const std::string file = itemlist_ModelFile(*entry);
  std::vector<uint8_t> bytes;
  if (viewer_ReadModel(v.index, file, v.program_dir, bytes) == ModelOrigin::kMissing) {
    showMessage(v, kMsgFileNotFound + file);
    return;
  }

  showLoading(v, true);
  // pumpMessages runs during the load and could deliver another click, which would enter this
  // function again; the list therefore stays disabled until the load ends.
  EnableWindow(v.list, FALSE);
  Model5 model;
  const Load3diResult read = model5_Read(bytes.data(), bytes.size(), kSchemes[v.scheme - 1], model);
  if (read != Load3diResult::kOk) {
    showLoading(v, false);
    if (read != Load3diResult::kNotModel) showMessage(v, viewer_ErrorText("Load3di", viewer_Load3diError(read)));
    EnableWindow(v.list, TRUE);
    return;
  }
  // Only a model with material slots needs a 16-bit format; one without them loads even where none
  // exists. loadTextures makes nothing until a format is found, so the search comes first.
  if (!model.material_slots.empty() && !v.renderer.find16BitFormat()) {
    showLoading(v, false);
    endProgram(v, kMsgNo16Bit);
    return;
  }
  v.renderer.loadTextures(model);
  pumpMessages();
  showLoading(v, false);
  v.model.triangles = triangles_Build(model);
  v.model.material_slots = model.material_slots;
  camera_Place(model.min, model.max, v.camera);
  v.renderer.moveCamera(v.camera);
  // Set only now that the triangles, slots and camera are in place; messages handled by
  // pumpMessages during the load must not draw a half-loaded model.
  v.model.ready = true;
  // the title names the model shown
  SetWindowTextA(v.form, (std::string(kFormCaption) + " - " + entry->name + " (" + file + ")").c_str());
  redraw(v);
  EnableWindow(v.list, TRUE);
}

// ---- view settings

void onViewSize(Viewer& v, int size) {
  if (size < 1 || size > 3) return;
  const ViewSize& s = kViewSizes[size - 1];
  SetWindowPos(v.picture, nullptr, 0, 0, s.width, s.height, SWP_NOMOVE | SWP_NOZORDER);
  RECT r;
  GetWindowRect(v.picture, &r);
  v.renderer.setViewportSize(r.right - r.left, r.bottom - r.top);
  redraw(v);
}

// The "Screen Size" entries move the hidden scroll bar, whose value is the size less one.
void setViewSize(Viewer& v, int size) {
  checkOnly(v, IDM_SIZE_1, IDM_SIZE_3, IDM_SIZE_1 + size - 1);
  // SetScrollPos sends no WM_HSCROLL, so the resize is called directly afterwards.
  SetScrollPos(v.hscroll, SB_CTL, size - 1, FALSE);
  onViewSize(v, size);
}

// Nothing is reloaded here: onListClick reads the scheme, so it shows in the next model chosen.
// CB_SETCURSEL sends no CBN_SELCHANGE, which is why v.scheme is set by hand.
void setScheme(Viewer& v, int scheme) {
  v.scheme = scheme;
  checkOnly(v, IDM_COLOR_GREEN, IDM_COLOR_BROWN, IDM_COLOR_GREEN + scheme - 1);
  SendMessageA(v.combo, CB_SETCURSEL, static_cast<WPARAM>(scheme - 1), 0);
}

void setCull(Viewer& v, int id) {
  static const D3DCULL kModes[3] = {D3DCULL_NONE, D3DCULL_CW, D3DCULL_CCW};
  // Depends on the three cull identifiers being consecutive and in the order of kModes:
  // IDM_CULL_CCW less IDM_CULL_NONE is 2, which gives D3DCULL_CCW.
  v.renderer.setCullMode(kModes[id - IDM_CULL_NONE]);
  checkOnly(v, IDM_CULL_NONE, IDM_CULL_CCW, id);
  redraw(v);
}

void setRender(Viewer& v, int id) {
  v.renderer.setRenderMode(id == IDM_RENDER_TEXTURES ? RenderMode::kTextures : RenderMode::kWireFrame);
  checkOnly(v, IDM_RENDER_TEXTURES, IDM_RENDER_WIREFRAME, id);
  redraw(v);
}

void onHScroll(Viewer& v, WPARAM wp) {
  int pos = GetScrollPos(v.hscroll, SB_CTL);
  switch (LOWORD(wp)) {
    case SB_LINELEFT: case SB_PAGELEFT: --pos; break;
    case SB_LINERIGHT: case SB_PAGERIGHT: ++pos; break;
    case SB_THUMBPOSITION: case SB_THUMBTRACK: pos = HIWORD(wp); break;
    case SB_LEFT: pos = 0; break;
    case SB_RIGHT: pos = 2; break;
    default: return;
  }
  if (pos < 0) pos = 0;
  if (pos > 2) pos = 2;
  // A step against the end changes nothing: page right at 2 gives 3, is cut back to 2 and returns.
  // A thumb release goes on even when tracking has already set the same position.
  if (pos == GetScrollPos(v.hscroll, SB_CTL) && LOWORD(wp) != SB_THUMBPOSITION) return;
  SetScrollPos(v.hscroll, SB_CTL, pos, TRUE);
  onViewSize(v, pos + 1);
}

// A row covers an inclusive range of identifiers, and run gets the identifier itself to work out
// the choice: 222 falls in the size row and becomes setViewSize(v, 2). The ranges rely on the
// numbering in modelview_resource.h and must not overlap, as the first match wins.
struct CommandRow {
  int first, last;
  void (*run)(Viewer& v, int id);
};
const CommandRow kCommands[] = {
    {IDM_CULL_NONE, IDM_CULL_CCW, setCull},
    {IDM_RENDER_TEXTURES, IDM_RENDER_WIREFRAME, setRender},
    {IDM_SIZE_1, IDM_SIZE_3, [](Viewer& v, int id) { setViewSize(v, id - IDM_SIZE_1 + 1); }},
    {IDM_COLOR_GREEN, IDM_COLOR_BROWN, [](Viewer& v, int id) { setScheme(v, id - IDM_COLOR_GREEN + 1); }},
    {IDM_REFRESH, IDM_REFRESH, [](Viewer& v, int) { redraw(v); }},
    {IDM_ABOUT, IDM_ABOUT, [](Viewer& v, int) { MessageBoxA(v.form, kMsgAbout, kMsgAboutCaption, MB_OK); }},
    {IDC_COMMAND13, IDC_COMMAND13, [](Viewer& v, int) { redraw(v); }},
};

// The option buttons, list and combo come first because they send several notification codes and
// just one of them matters for each; the rest goes through kCommands, where an unknown identifier
// does nothing.
void onCommand(Viewer& v, int id, int code) {
  if (id >= IDC_OPTION1 && id <= IDC_OPTION4) {
    if (code == BN_CLICKED) onOption(v, id - IDC_OPTION1);
    return;
  }
  if (id == IDC_LIST1) {
    if (code == LBN_SELCHANGE) onListClick(v);
    return;
  }
  if (id == IDC_COMBO1) {
    if (code == CBN_SELCHANGE) v.scheme = static_cast<int>(SendMessageA(v.combo, CB_GETCURSEL, 0, 0)) + 1;
    return;
  }
  for (const CommandRow& row : kCommands)
    if (id >= row.first && id <= row.last) return row.run(v, id);
}

// ---- windows

// A control that the menus drive and the user does not see.
HWND addHiddenControl(HWND form, int id, const char* cls, const char* text, DWORD style, int x, int y, int w, int h) {
  HWND c = win_AddControl(form, id, cls, text, style, x, y, w, h);
  if (c) ShowWindow(c, SW_HIDE);
  return c;
}

void onCreate(Viewer& v) {
  const ViewSize& start = kViewSizes[kStartViewSize - 1];
  v.picture = win_AddControl(v.form, IDC_PICTURE1, kPictureClass, "", WS_TABSTOP, kMargin, kMargin, start.width,
                             start.height);
  win_AddControl(v.form, IDC_VIEWER_HINT, "STATIC", kViewerHint, SS_LEFTNOWORDWRAP | SS_NOPREFIX, kMargin, kHintTop,
                 start.width, kHintHeight);
  // WS_GROUP on the first button and again on the list makes the four buttons one group, so
  // checking one clears the others. None is checked here, so the list stays empty until a type is
  // chosen.
  for (int t = 0; t < kItemTypes; ++t)
    win_AddControl(v.form, IDC_OPTION1 + t, "BUTTON", kOptionTexts[t],
                   WS_TABSTOP | BS_AUTORADIOBUTTON | (t == 0 ? WS_GROUP : 0), kMargin + t * (kOptionWidth + 8),
                   kOptionTop, kOptionWidth, kOptionHeight);
  v.list = win_AddControl(v.form, IDC_LIST1, "LISTBOX", "", WS_TABSTOP | WS_GROUP | WS_BORDER | WS_VSCROLL | LBS_SORT | LBS_NOTIFY,
                          kMargin, kListTop, start.width, kListHeight);
  v.combo = addHiddenControl(v.form, IDC_COMBO1, "COMBOBOX", "", CBS_DROPDOWNLIST | WS_VSCROLL, kMargin + 100,
                             kOptionTop, 100, 120);
  std::vector<ListEntry> schemes;
  for (int k = 0; k < 3; ++k) schemes.push_back({kSchemeTexts[k], k + 1});
  win_FillCombo(v.combo, schemes);
  SendMessageA(v.combo, CB_SETCURSEL, 0, 0);
  v.hscroll = addHiddenControl(v.form, IDC_HSCROLL1, "SCROLLBAR", "", SBS_HORZ, kMargin + 300, kOptionTop, 100, 17);
  SetScrollRange(v.hscroll, SB_CTL, 0, 2, FALSE);
  addHiddenControl(v.form, IDC_COMMAND13, "BUTTON", "Refresh Screen", BS_PUSHBUTTON, kMargin + 420, kOptionTop, 100, 24);
  addHiddenControl(v.form, IDC_LABEL5, "STATIC", "Item Color:", SS_LEFT, kMargin, kOptionTop, 90, 16);
  addHiddenControl(v.form, IDC_LABEL6, "STATIC", "Screen size:", SS_LEFT, kMargin + 210, kOptionTop, 90, 16);
}

// Makes the cursor visible without piling up show counts.
void showCursor() {
  // ShowCursor returns the new count, and 0 or more is visible. From 0 it goes to 1 and back to 0;
  // from -1 it goes to 0 and stays there.
  if (ShowCursor(TRUE) > 0) ShowCursor(FALSE);
}

void moveCamera(Viewer& v) {
  v.renderer.moveCamera(v.camera);
  redraw(v);
}

void onPictureKey(Viewer& v, WPARAM key) {
  CameraKey k;
  switch (key) {
    case VK_UP: k = CameraKey::kUp; break;
    case VK_DOWN: k = CameraKey::kDown; break;
    case VK_LEFT: k = CameraKey::kLeft; break;
    case VK_RIGHT: k = CameraKey::kRight; break;
    default: return;
  }
  if (camera_Key(v.camera, k, v.model.ready, v.mouse_held)) moveCamera(v);
}

void onWheel(Viewer& v, WPARAM wp) {
  const int notches = camera_WheelNotches(GET_WHEEL_DELTA_WPARAM(wp), v.wheel_rest);
  if (notches && camera_Wheel(v.camera, notches, v.model.ready)) moveCamera(v);
}

// A wheel turn that reached the main window counts when the cursor is over the picture.
bool overPicture(const Viewer& v, LPARAM screen_point) {
  RECT r;
  GetWindowRect(v.picture, &r);
  // Screen coordinates are signed: on a monitor left of the primary one x may be -10, which
  // arrives as 65526. GetWindowRect uses the same coordinates, so no conversion is needed.
  const POINT p = {static_cast<short>(LOWORD(screen_point)), static_cast<short>(HIWORD(screen_point))};
  return PtInRect(&r, p) != FALSE;
}

void onPicturePaint(Viewer& v, HWND hwnd) {
  PAINTSTRUCT ps;
  // The pair marks the window as painted; without it Windows would keep sending WM_PAINT. blit
  // then copies through a device context of its own. With no model ready the class's black
  // background stays.
  BeginPaint(hwnd, &ps);
  EndPaint(hwnd, &ps);
  if (v.model.ready) v.renderer.blit(hwnd);
}

// While the mouse is captured x may lie left of the picture: 65531 is -5.
int mouseX(LPARAM lp) { return static_cast<short>(LOWORD(lp)); }

LRESULT pictureMessage(Viewer& v, HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_GETDLGCODE:
      // Under dialog-style key handling the arrows would move the focus among the controls; this
      // answer keeps them coming as WM_KEYDOWN.
      return DLGC_WANTARROWS;
    case WM_KEYDOWN:
      onPictureKey(v, wp);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      SetFocus(hwnd);
      SetCapture(hwnd);
      showCursor();
      v.mouse_held = true;
      if (msg == WM_LBUTTONDOWN) {
        v.dragging = true;
        v.drag_x = mouseX(lp);
      }
      return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
      // wp lists the buttons still down, so letting go of the left one while the right is held
      // keeps the capture.
      if (!(wp & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON))) ReleaseCapture();
      showCursor();
      v.mouse_held = false;
      if (msg == WM_LBUTTONUP) v.dragging = false;
      return 0;
    case WM_MOUSEMOVE:
      if ((wp & MK_LBUTTON) && v.dragging) {
        // drag_x follows the cursor, so dx is the step since the last message: moving from 100 to
        // 112 and then to 115 gives 12 and 3.
        const int dx = mouseX(lp) - v.drag_x;
        v.drag_x = mouseX(lp);
        if (camera_Drag(v.camera, dx, v.model.ready)) moveCamera(v);
      } else if ((wp & MK_RBUTTON) && v.model.ready) {
        redraw(v);
      }
      return 0;
    case WM_MOUSEWHEEL:
      onWheel(v, wp);
      // Returning 0 matters: DefWindowProc would pass the wheel on to the main window, which would
      // count the same turn again.
      return 0;
    case WM_ERASEBKGND:
      if (v.model.ready) return 1;  // the copy to the screen paints it all
      break;
    case WM_PAINT:
      onPicturePaint(v, hwnd);
      return 0;
  }
  return DefWindowProcA(hwnd, msg, wp, lp);
}

LRESULT CALLBACK pictureProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  Viewer* v = viewerOf(GetParent(hwnd));
  return v ? pictureMessage(*v, hwnd, msg, wp, lp) : DefWindowProcA(hwnd, msg, wp, lp);
}

LRESULT formMessage(Viewer& v, HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CREATE:
      onCreate(v);
      return 0;
    case WM_COMMAND:
      onCommand(v, LOWORD(wp), HIWORD(wp));
      return 0;
    case WM_HSCROLL:
      if (reinterpret_cast<HWND>(lp) == v.hscroll) onHScroll(v, wp);
      return 0;
    case WM_MOUSEWHEEL:
      if (!overPicture(v, lp)) break;
      onWheel(v, wp);
      return 0;
    case WM_SIZE:
      if (v.renderer.hasViewport()) v.renderer.blit(v.picture);
      return 0;
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    case WM_DESTROY:
      // Both WM_CLOSE and endProgram lead here, so the Direct3D objects are released on either
      // path before the message loop is told to stop.
      releaseModel(v);
      v.renderer.release();
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcA(hwnd, msg, wp, lp);
}

LRESULT CALLBACK formProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  // CreateWindowExA hands over the record as lpCreateParams. WM_NCCREATE comes before WM_CREATE,
  // so onCreate already finds v.form although CreateWindowExA has not returned. Messages that
  // arrive earlier see a null pointer and get the default handling.
  if (msg == WM_NCCREATE) {
    auto* v = static_cast<Viewer*>(reinterpret_cast<CREATESTRUCTA*>(lp)->lpCreateParams);
    v->form = hwnd;
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(v));
  }
  Viewer* v = viewerOf(hwnd);
  return v ? formMessage(*v, hwnd, msg, wp, lp) : DefWindowProcA(hwnd, msg, wp, lp);
}

LRESULT CALLBACK loadingProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_CTLCOLORSTATIC) {
    HDC dc = reinterpret_cast<HDC>(wp);
    SetTextColor(dc, RGB(255, 255, 255));
    SetBkColor(dc, RGB(0, 0, 0));
    return reinterpret_cast<LRESULT>(GetStockObject(BLACK_BRUSH));
  }
  return DefWindowProcA(hwnd, msg, wp, lp);
}

void createLoadingWindow(Viewer& v) {
  v.loading = CreateWindowExA(WS_EX_TOOLWINDOW, kLoadingClass, "", WS_POPUP, 0, 0, kLoadingWidth, kLoadingHeight,
                              v.form, nullptr, v.instance, nullptr);
  // Converts points to pixels: 24 points at 96 dots per inch are 24 * 96 / 72 = 32. The minus sign
  // asks for character height rather than cell height.
  const int height = -MulDiv(kLoadingPoints, GetDeviceCaps(WindowDc(nullptr).get(), LOGPIXELSY), 72);
  v.loading_font.reset(CreateFontA(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0,
                                   VARIABLE_PITCH | FF_SWISS, "Arial"));
  HWND label = win_AddControl(v.loading, IDC_LOADING_LABEL, "STATIC", kLoadingText, SS_CENTER | SS_CENTERIMAGE, 0, 0,
                              kLoadingWidth, kLoadingHeight);
  SendMessageA(label, WM_SETFONT, reinterpret_cast<WPARAM>(v.loading_font.get()), FALSE);
}

bool registerClasses(HINSTANCE instance) {
  HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  return win_RegisterClass(instance, kFormClass, formProc, 0, IDC_ARROW, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1)) &&
         win_RegisterClass(instance, kPictureClass, pictureProc, 0, IDC_ARROW, black) &&
         win_RegisterClass(instance, kLoadingClass, loadingProc, 0, IDC_ARROW, black);
}

std::string programDir() {
  char path[MAX_PATH] = {};
  const DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
  // A path that does not fit returns the buffer size and a failure returns 0; both give an empty
  // directory. Otherwise the file name is cut off after the last slash, which is kept.
  std::string dir(path, n < sizeof path ? n : 0);
  const size_t slash = dir.find_last_of("\\/");
  return slash == std::string::npos ? std::string() : dir.substr(0, slash + 1);
}

// Neither failure stops the program: it shows a message and start-up carries on.
void loadItems(Viewer& v) {
  std::vector<uint8_t> bytes;
  if (!file_ReadWholeLoose(kItemListFile, bytes)) {
    showMessage(v, std::string(kMsgFileNotFound) + kItemListFile);
    return;
  }
  ViewerError error;
  if (!itemlist_Parse(std::string(bytes.begin(), bytes.end()), v.items, &error))
    showMessage(v, viewer_ErrorText("LoadItems", error));
}

// The start-up in its order; false when the program ends.
bool startUp(Viewer& v, int show) {
  loadItems(v);
  v.index = archive_SearchModels(archive_ViewerArchives());
  if (!v.renderer.createDirectDraw() || !v.renderer.initSurfaces(v.picture)) {
    endProgram(v, kMsgNoDevice);
    return false;
  }
  v.renderer.createZbuffer();  // without one the device still draws, unsorted
  const DWORD bits = v.renderer.displayBits();
  // 0 means the display mode could not be read and is let through; 1 to 8 bits is a palette mode
  // and ends the program.
  if (bits && bits <= 8) {
    endProgram(v, kMsgColourMode);
    return false;
  }
  if (!v.renderer.createDevice()) {
    endProgram(v, kMsgNoDevice);
    return false;
  }
  RenderError error;
  if (!v.renderer.initializeScene(error))
    showMessage(v, viewer_ErrorText("InitializeScene", {static_cast<int>(error.code), error.description}));
  v.camera.distance = kCameraStartDistance;
  ShowWindow(v.form, show);
  UpdateWindow(v.form);
  // These come after createDevice because the cull mode and viewport are device state; they also
  // set the first menu check marks.
  setCull(v, IDM_CULL_CW);
  setViewSize(v, kStartViewSize);
  return true;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
  Viewer viewer;
  viewer.instance = instance;
  viewer.program_dir = programDir();
  if (!registerClasses(instance)) return 1;
  const DWORD style = WS_CAPTION | WS_SYSMENU | WS_BORDER;  // fixed single border, no minimise or maximise
  RECT r = {0, 0, kClientWidth, kClientHeight};
  HMENU menu = LoadMenuA(instance, MAKEINTRESOURCEA(IDR_FORM1_MENU));
  // TRUE makes room for the menu bar, so the client area comes out at 553 by 641 inside the frame.
  AdjustWindowRect(&r, style, TRUE);
  const int w = r.right - r.left, h = r.bottom - r.top;
  if (!CreateWindowExA(0, kFormClass, kFormCaption, style, (GetSystemMetrics(SM_CXSCREEN) - w) / 2,
                       (GetSystemMetrics(SM_CYSCREEN) - h) / 2, w, h, nullptr, menu, instance, &viewer))
    return 1;
  // Has to follow the main window, which owns this popup: an owned window stays above its owner
  // and is destroyed with it.
  createLoadingWindow(viewer);
  // endProgram has already destroyed the main window by then, so there is no loop to run.
  if (!startUp(viewer, show)) return 0;
  return win_RunMessageLoop(viewer.form);
}
