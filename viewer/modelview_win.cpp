// modelview: lists the game's items by type, finds the chosen item's 3di model
// in the archives or beside the program, and shows it with Direct3D 7,
// textured or as a wire frame. A thin shell over the viewer's portable part.
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "editor/data/file_layer.h"
#include "viewer/archive_index.h"
#include "viewer/camera.h"
#include "viewer/item_list.h"
#include "viewer/model3di.h"
#include "viewer/modelview_resource.h"
#include "viewer/render_win.h"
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
// Indexed by the size number less one, so size 3 is 537 x 433. The layout constants below repeat
// 537 and 433 as the room the picture needs, so a larger entry means changing them too.
constexpr ViewSize kViewSizes[3] = {{320, 240}, {450, 370}, {537, 433}};
constexpr int kStartViewSize = 3;

// Form1's layout, in pixels of its client area.
constexpr int kMargin = 8;
// The rows stack downwards from the picture: the options start at 8 + 433 + 8 = 449, the list at
// 449 + 20 + 6 = 475, and the client area ends at 475 + 140 + 8 = 623.
constexpr int kOptionTop = kMargin + 433 + kMargin;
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

// What drawing needs once a file has been read: the vertex records and, by material number, the
// texture slots. The Model5 itself is gone when onListClick returns.
struct LoadedModel {
  TriangleList triangles;
  std::vector<int> material_slots;
  bool ready = false;  // drawing and camera keys wait for a complete triangle list
};

// The state shared by the window procedures and command handlers, which are plain functions with
// no object of their own.
struct Viewer {
  HINSTANCE instance = nullptr;
  HWND form = nullptr, picture = nullptr, list = nullptr, combo = nullptr, hscroll = nullptr;
  HWND loading = nullptr;
  HFONT loading_font = nullptr;
  std::string program_dir;  // ends with a backslash
  ItemLists items;
  std::vector<ArchiveModel> index;
  Renderer renderer;
  LoadedModel model;
  Camera camera;
  // 1 to 3. onListClick reads kSchemes[scheme - 1], so a change shows only with the next model
  // loaded.
  int scheme = 1;
  bool mouse_held = false;
};
Viewer g;

HWND item(int id) { return GetDlgItem(g.form, id); }

void message(const std::string& text) { MessageBoxA(g.form, text.c_str(), kViewerCaption, MB_OK); }

// Ends the program after a message that leaves it no way on.
void endProgram(const char* text) {
  message(text);
  // WM_DESTROY runs inside this call, so the renderer is already released when it returns. Callers
  // must return at once without touching the device.
  DestroyWindow(g.form);
}

// Lets the loading window paint while a model loads.
void pumpMessages() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      // PeekMessage has taken WM_QUIT off the queue, so it is posted again for WinMain's loop to
      // end on.
      PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

// Checks one menu entry and unchecks the rest from first to last, so the ids of a group must be
// consecutive.
void checkOnly(int first, int last, int chosen) {
  HMENU menu = GetMenu(g.form);
  for (int id = first; id <= last; ++id) CheckMenuItem(menu, static_cast<UINT>(id), id == chosen ? MF_CHECKED : MF_UNCHECKED);
}

// ---- the model

void drawModel() {
  if (!g.model.ready) return;
  g.renderer.draw(g.model.triangles,
                  triangles_Plan(g.model.triangles, g.renderer.renderMode(), g.model.material_slots));
}

// Draws the model if one is ready, then copies the picture to its window. Without a model only the
// copy happens.
void redraw() {
  drawModel();
  g.renderer.Blt2(g.picture);
}

void releaseModel() {
  // Cleared first, so nothing draws with textures that are being released.
  g.model.ready = false;
  g.renderer.releaseTextures();
  g.model = LoadedModel();
}

void showLoading(bool show) {
  if (show) {
    RECT owner, self;
    GetWindowRect(g.form, &owner);
    GetWindowRect(g.loading, &self);
    const int w = self.right - self.left, h = self.bottom - self.top;
    // Centres the window on the form: a form from 100 to 700 puts a window 320 wide at (800 - 320)
    // / 2 = 240.
    SetWindowPos(g.loading, HWND_TOP, (owner.left + owner.right - w) / 2, (owner.top + owner.bottom - h) / 2, 0, 0,
                 SWP_NOSIZE | SWP_SHOWWINDOW);
    // The load runs on this same thread, so the window must be painted now; left to the main loop,
    // the text would appear only after the load.
    UpdateWindow(g.loading);
    pumpMessages();
  } else {
    ShowWindow(g.loading, SW_HIDE);
  }
}

// The checked option button's item type, or -1.
int checkedType() {
  // Relies on the option ids being consecutive in item type order, as onCreate assigns them.
  for (int t = 0; t < kItemTypes; ++t)
    if (SendMessageA(item(IDC_OPTION1 + t), BM_GETCHECK, 0, 0) == BST_CHECKED) return t;
  return -1;
}

// Refills the list with one type's names. The list box sorts them, so a row number is not a
// position in g.items, and onListClick looks the item up by name.
void onOption(int type) {
  SendMessageA(g.list, LB_RESETCONTENT, 0, 0);
  for (const ItemEntry& e : g.items.of(static_cast<ItemType>(type)))
    SendMessageA(g.list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(e.name.c_str()));
}

// Reads the clicked item's model, makes its textures and shows it.
void onListClick() {
  // The old model goes first, so the early returns below leave no model ready rather than the
  // previous one.
  releaseModel();
  SetFocus(g.picture);
  const int type = checkedType();
  const LRESULT at = SendMessageA(g.list, LB_GETCURSEL, 0, 0);
  if (type < 0 || at == LB_ERR) return;
  const LRESULT length = SendMessageA(g.list, LB_GETTEXTLEN, static_cast<WPARAM>(at), 0);
  // One more than the length for the terminating zero; an error, which is negative, counts as
  // length 0.
  std::vector<char> name(static_cast<size_t>(length > 0 ? length : 0) + 1, '\0');
  SendMessageA(g.list, LB_GETTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(name.data()));
  const ItemEntry* entry = itemlist_Find(g.items, static_cast<ItemType>(type), name.data());
  if (!entry) return;
  const std::string file = itemlist_ModelFile(*entry);
  std::vector<uint8_t> bytes;
  if (viewer_ReadModel(g.index, file, g.program_dir, bytes) == ModelOrigin::kMissing) {
    message(kMsgFileNotFound + file);
    return;
  }

  showLoading(true);
  // Keeps clicks dispatched by the later pumpMessages from starting another load on top of this
  // one. A path after which the program goes on must enable the list again.
  EnableWindow(g.list, FALSE);
  Model5 model;
  const Load3diResult read = model5_Read(bytes.data(), bytes.size(), kSchemes[g.scheme - 1], model);
  if (read != Load3diResult::kOk) {
    showLoading(false);
    // kNotModel ends the load without a message. The loading window is hidden before the box
    // opens, so it does not cover it.
    if (read != Load3diResult::kNotModel) message(viewer_ErrorText("Load3di", viewer_Load3diError(read)));
    EnableWindow(g.list, TRUE);
    return;
  }
  // A model with no material slots has no texture to load, so it can be shown even without a
  // 16-bit format.
  if (!model.material_slots.empty() && !g.renderer.find16BitFormat()) {
    showLoading(false);
    endProgram(kMsgNo16Bit);
    return;
  }
  g.renderer.LoadTextures(model);
  pumpMessages();
  showLoading(false);
  g.model.triangles = triangles_Build(model);
  g.model.material_slots = model.material_slots;
  camera_Place(model.min, model.max, g.camera);
  g.renderer.MoveCamera(g.camera);
  // Set last, when triangles, slots and camera are in place, because the paint and key handlers
  // take it as leave to draw.
  g.model.ready = true;
  redraw();
  EnableWindow(g.list, TRUE);
}

// ---- view settings

void onViewSize(int size) {
  if (size < 1 || size > 3) return;
  const ViewSize& v = kViewSizes[size - 1];
  SetWindowPos(g.picture, nullptr, 0, 0, v.width, v.height, SWP_NOMOVE | SWP_NOZORDER);
  RECT r;
  // Read back instead of taken from the table, so the viewport follows the size the window really
  // got.
  GetWindowRect(g.picture, &r);
  g.renderer.setViewportSize(r.right - r.left, r.bottom - r.top);
  redraw();
}

// The "Screen Size" entries move the hidden scroll bar, whose value is the size less one.
void setViewSize(int size) {
  checkOnly(IDM_SIZE_1, IDM_SIZE_3, IDM_SIZE_1 + size - 1);
  // SetScrollPos sends no WM_HSCROLL, so onViewSize is called directly afterwards.
  SetScrollPos(g.hscroll, SB_CTL, size - 1, FALSE);
  onViewSize(size);
}

// Keeps the menu check and the hidden combo in step with the number. CB_SETCURSEL sends no
// CBN_SELCHANGE, so g.scheme is set here as well.
void setScheme(int scheme) {
  g.scheme = scheme;
  checkOnly(IDM_COLOR_GREEN, IDM_COLOR_BROWN, IDM_COLOR_GREEN + scheme - 1);
  SendMessageA(g.combo, CB_SETCURSEL, static_cast<WPARAM>(scheme - 1), 0);
}

void setCull(int id) {
  static const D3DCULL kModes[3] = {D3DCULL_NONE, D3DCULL_CW, D3DCULL_CCW};
  // The index needs the three cull ids to be consecutive and in the order of kModes.
  g.renderer.setCullMode(kModes[id - IDM_CULL_NONE]);
  checkOnly(IDM_CULL_NONE, IDM_CULL_CCW, id);
  redraw();
}

void setRender(int id) {
  g.renderer.setRenderMode(id == IDM_RENDER_TEXTURES ? RenderMode::kTextures : RenderMode::kWireFrame);
  checkOnly(IDM_RENDER_TEXTURES, IDM_RENDER_WIREFRAME, id);
  redraw();
}

// A scroll bar control does not move its own thumb, so the handler works out the new position and
// sets it.
void onHScroll(WPARAM wp) {
  int pos = GetScrollPos(g.hscroll, SB_CTL);
  switch (LOWORD(wp)) {
    case SB_LINELEFT: case SB_PAGELEFT: --pos; break;
    case SB_LINERIGHT: case SB_PAGERIGHT: ++pos; break;
    case SB_THUMBPOSITION: case SB_THUMBTRACK: pos = HIWORD(wp); break;
    case SB_LEFT: pos = 0; break;
    case SB_RIGHT: pos = 2; break;
    default: return;
  }
  // A step right from 2 gives 3, comes back to 2, and then leaves below without a redraw.
  if (pos < 0) pos = 0;
  if (pos > 2) pos = 2;
  // The end of a drag is applied even when tracking has already set the same position.
  if (pos == GetScrollPos(g.hscroll, SB_CTL) && LOWORD(wp) != SB_THUMBPOSITION) return;
  SetScrollPos(g.hscroll, SB_CTL, pos, TRUE);
  onViewSize(pos + 1);
}

// A range of command ids, both ends included. The handler gets the id itself, so one handler can
// serve a whole menu group.
struct CommandRow {
  int first, last;
  void (*run)(int id);
};
const CommandRow kCommands[] = {
    {IDM_CULL_NONE, IDM_CULL_CCW, setCull},
    {IDM_RENDER_TEXTURES, IDM_RENDER_WIREFRAME, setRender},
    {IDM_SIZE_1, IDM_SIZE_3, [](int id) { setViewSize(id - IDM_SIZE_1 + 1); }},
    {IDM_COLOR_GREEN, IDM_COLOR_BROWN, [](int id) { setScheme(id - IDM_COLOR_GREEN + 1); }},
    {IDM_REFRESH, IDM_REFRESH, [](int) { redraw(); }},
    {IDM_ABOUT, IDM_ABOUT, [](int) { MessageBoxA(g.form, kMsgAbout, kMsgAboutCaption, MB_OK); }},
    {IDC_COMMAND13, IDC_COMMAND13, [](int) { redraw(); }},
};

void onCommand(int id, int code) {
  if (id >= IDC_OPTION1 && id <= IDC_OPTION4) {
    if (code == BN_CLICKED) onOption(id - IDC_OPTION1);
    return;
  }
  if (id == IDC_LIST1) {
    if (code == LBN_SELCHANGE) onListClick();
    return;
  }
  if (id == IDC_COMBO1) {
    if (code == CBN_SELCHANGE) g.scheme = static_cast<int>(SendMessageA(g.combo, CB_GETCURSEL, 0, 0)) + 1;
    return;
  }
  // The first row that holds the id runs; an id in no row is ignored.
  for (const CommandRow& row : kCommands)
    if (id >= row.first && id <= row.last) return row.run(id);
}

// ---- windows

HWND control(const char* cls, const char* text, DWORD style, int x, int y, int w, int h, int id) {
  // Needs g.form and g.instance to be set. For a child window the menu argument carries the
  // control's id, which GetDlgItem and WM_COMMAND go by.
  HWND c = CreateWindowExA(0, cls, text, WS_CHILD | style, x, y, w, h, g.form,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), g.instance, nullptr);
  SendMessageA(c, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
  return c;
}

void onCreate() {
  const ViewSize& start = kViewSizes[kStartViewSize - 1];
  g.picture = control(kPictureClass, "", WS_VISIBLE | WS_TABSTOP, kMargin, kMargin, start.width, start.height, IDC_PICTURE1);
  // WS_GROUP here and again on the list box makes the options one group, in which
  // BS_AUTORADIOBUTTON unchecks the others by itself. They stand 136 pixels apart: 8, 144, 280,
  // 416.
  for (int t = 0; t < kItemTypes; ++t)
    control("BUTTON", kOptionTexts[t], WS_VISIBLE | WS_TABSTOP | BS_AUTORADIOBUTTON | (t == 0 ? WS_GROUP : 0),
            kMargin + t * (kOptionWidth + 8), kOptionTop, kOptionWidth, kOptionHeight, IDC_OPTION1 + t);
  // Without LBS_NOTIFY the list box would send no LBN_SELCHANGE, and a click would not reach
  // onListClick.
  g.list = control("LISTBOX", "", WS_VISIBLE | WS_TABSTOP | WS_GROUP | WS_BORDER | WS_VSCROLL | LBS_SORT | LBS_NOTIFY,
                   kMargin, kListTop, start.width, kListHeight, IDC_LIST1);
  // hidden controls: the menus drive them
  g.combo = control("COMBOBOX", "", CBS_DROPDOWNLIST | WS_VSCROLL, kMargin + 100, kOptionTop, 100, 120, IDC_COMBO1);
  // Added in scheme order to an unsorted combo, so index + 1 is the scheme number.
  for (const char* s : kSchemeTexts) SendMessageA(g.combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  SendMessageA(g.combo, CB_SETCURSEL, 0, 0);
  g.hscroll = control("SCROLLBAR", "", SBS_HORZ, kMargin + 300, kOptionTop, 100, 17, IDC_HSCROLL1);
  SetScrollRange(g.hscroll, SB_CTL, 0, 2, FALSE);
  control("BUTTON", "Refresh Screen", BS_PUSHBUTTON, kMargin + 420, kOptionTop, 100, 24, IDC_COMMAND13);
  control("STATIC", "Item Color:", SS_LEFT, kMargin, kOptionTop, 90, 16, IDC_LABEL5);
  control("STATIC", "Screen size:", SS_LEFT, kMargin + 210, kOptionTop, 90, 16, IDC_LABEL6);
}

// Makes the cursor visible without piling up show counts.
void showCursor() {
  // ShowCursor returns the new count, and the cursor shows from 0 up. A count of 0 goes to 1 and
  // back to 0; a hidden cursor at -1 goes to 0 and stays there.
  if (ShowCursor(TRUE) > 0) ShowCursor(FALSE);
}

void onPictureKey(WPARAM key) {
  CameraKey k;
  switch (key) {
    case VK_UP: k = CameraKey::kUp; break;
    case VK_DOWN: k = CameraKey::kDown; break;
    case VK_LEFT: k = CameraKey::kLeft; break;
    case VK_RIGHT: k = CameraKey::kRight; break;
    default: return;
  }
  // On false the camera is not sent to the renderer and nothing is redrawn.
  if (!camera_Key(g.camera, k, g.model.ready, g.mouse_held)) return;
  g.renderer.MoveCamera(g.camera);
  redraw();
}

void onPicturePaint(HWND hwnd) {
  PAINTSTRUCT ps;
  // The pair validates the window, or Windows would keep sending WM_PAINT. The picture is then
  // copied as last drawn, without drawing the model again.
  BeginPaint(hwnd, &ps);
  EndPaint(hwnd, &ps);
  if (g.model.ready) g.renderer.Blt2(hwnd);
}

LRESULT CALLBACK pictureProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_GETDLGCODE:
      // IsDialogMessage in WinMain would otherwise use the arrow keys to move between controls,
      // and onPictureKey would not see them.
      return DLGC_WANTARROWS;
    case WM_KEYDOWN:
      onPictureKey(wp);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      SetFocus(hwnd);
      // With the capture, the button-up message arrives even when the pointer has left the
      // picture.
      SetCapture(hwnd);
      showCursor();
      g.mouse_held = true;
      return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
      // wp tells which buttons are still down, so the capture ends with the last of them.
      if (!(wp & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON))) ReleaseCapture();
      showCursor();
      g.mouse_held = false;
      return 0;
    case WM_MOUSEMOVE:
      if ((wp & MK_RBUTTON) && g.model.ready) redraw();
      return 0;
    case WM_ERASEBKGND:
      if (g.model.ready) return 1;  // the copy to the screen paints it all
      break;
    case WM_PAINT:
      onPicturePaint(hwnd);
      return 0;
  }
  return DefWindowProcA(hwnd, msg, wp, lp);
}

LRESULT CALLBACK formProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CREATE:
      // CreateWindowEx has not returned yet, and control() needs the form's handle now.
      g.form = hwnd;
      onCreate();
      return 0;
    case WM_COMMAND:
      onCommand(LOWORD(wp), HIWORD(wp));
      return 0;
    case WM_HSCROLL:
      if (reinterpret_cast<HWND>(lp) == g.hscroll) onHScroll(wp);
      return 0;
    case WM_SIZE:
      // WM_SIZE can arrive before startUp has set up the renderer, hence the test.
      if (g.renderer.hasViewport()) g.renderer.Blt2(g.picture);
      return 0;
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    case WM_DESTROY:
      // Textures go before the renderer that made them. The picture window still exists here, as
      // child windows are destroyed after the parent gets WM_DESTROY.
      releaseModel();
      g.renderer.release();
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcA(hwnd, msg, wp, lp);
}

LRESULT CALLBACK loadingProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  // The label asks its parent for its colours with this message. The returned brush fills its
  // background; a stock brush needs no deleting.
  if (msg == WM_CTLCOLORSTATIC) {
    HDC dc = reinterpret_cast<HDC>(wp);
    SetTextColor(dc, RGB(255, 255, 255));
    SetBkColor(dc, RGB(0, 0, 0));
    return reinterpret_cast<LRESULT>(GetStockObject(BLACK_BRUSH));
  }
  return DefWindowProcA(hwnd, msg, wp, lp);
}

void createLoadingWindow() {
  // Owned by the form, so it stays above the form and is destroyed with it.
  g.loading = CreateWindowExA(WS_EX_TOOLWINDOW, kLoadingClass, "", WS_POPUP, 0, 0, kLoadingWidth, kLoadingHeight, g.form,
                              nullptr, g.instance, nullptr);
  HDC screen = GetDC(nullptr);
  // A negative height sets the character height, not the cell height: 24 points at 96 dots per
  // inch give -(24 * 96 / 72) = -32.
  const int height = -MulDiv(kLoadingPoints, GetDeviceCaps(screen, LOGPIXELSY), 72);
  ReleaseDC(nullptr, screen);
  g.loading_font = CreateFontA(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, VARIABLE_PITCH | FF_SWISS,
                               "Arial");
  HWND label = CreateWindowExA(0, "STATIC", kLoadingText, WS_CHILD | WS_VISIBLE | SS_CENTER | SS_CENTERIMAGE, 0, 0,
                               kLoadingWidth, kLoadingHeight, g.loading,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_LOADING_LABEL)), g.instance, nullptr);
  SendMessageA(label, WM_SETFONT, reinterpret_cast<WPARAM>(g.loading_font), FALSE);
}

bool registerClasses() {
  WNDCLASSA wc = {};
  wc.hInstance = g.instance;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.lpfnWndProc = formProc;
  // A system colour stands in for a class brush as its number plus one.
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = kFormClass;
  if (!RegisterClassA(&wc)) return false;
  wc.lpfnWndProc = pictureProc;
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  wc.lpszClassName = kPictureClass;
  if (!RegisterClassA(&wc)) return false;
  // The background is not set again, so the loading window keeps the black brush of the picture
  // class.
  wc.lpfnWndProc = loadingProc;
  wc.lpszClassName = kLoadingClass;
  return RegisterClassA(&wc) != 0;
}

std::string programDir() {
  char path[MAX_PATH] = {};
  const DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
  // A return value equal to the buffer size means the path was cut short; it is dropped and the
  // result is an empty string.
  std::string dir(path, n < sizeof path ? n : 0);
  const size_t slash = dir.find_last_of("\\/");
  return slash == std::string::npos ? std::string() : dir.substr(0, slash + 1);
}

void LoadItems() {
  std::vector<uint8_t> bytes;
  // A missing list does not end the program, which goes on with empty lists.
  if (!file_ReadWholeLoose(kItemListFile, bytes)) {
    message(std::string(kMsgFileNotFound) + kItemListFile);
    return;
  }
  ViewerError error;
  if (!itemlist_Parse(std::string(bytes.begin(), bytes.end()), g.items, &error))
    message(viewer_ErrorText("LoadItems", error));
}

// The start-up in its order; false when the program ends.
bool startUp(int show) {
  // The form and its controls must exist by now, as InitSurfaces takes the picture window. Device
  // failures end the program, while item list and scene errors only give a message.
  LoadItems();
  g.index = SearchPff(archive_ViewerArchives());
  if (!g.renderer.createDirectDraw() || !g.renderer.InitSurfaces(g.picture)) {
    endProgram(kMsgNoDevice);
    return false;
  }
  g.renderer.CreateZbuffer();  // without one the device still draws, unsorted
  const DWORD bits = g.renderer.displayBits();
  // A depth of 0 passes; only 1 to 8 bits are refused.
  if (bits && bits <= 8) {
    endProgram(kMsgColourMode);
    return false;
  }
  if (!g.renderer.createDevice()) {
    endProgram(kMsgNoDevice);
    return false;
  }
  RenderError error;
  if (!g.renderer.InitializeScene(error))
    message(viewer_ErrorText("InitializeScene", {static_cast<int>(error.code), error.description}));
  g.camera.distance = kCameraStartDistance;
  ShowWindow(g.form, show);
  UpdateWindow(g.form);
  // Both calls go through the renderer and redraw, so they come after the device is made.
  setCull(IDM_CULL_CW);
  setViewSize(kStartViewSize);
  return true;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
  g.instance = instance;
  g.program_dir = programDir();
  if (!registerClasses()) return 1;
  const DWORD style = WS_CAPTION | WS_SYSMENU | WS_BORDER;  // fixed single border, no minimise or maximise
  RECT r = {0, 0, kClientWidth, kClientHeight};
  HMENU menu = LoadMenuA(instance, MAKEINTRESOURCEA(IDR_FORM1_MENU));
  // Grows the client size by the frame, caption and menu. The top left corner becomes negative, so
  // the size is taken as differences.
  AdjustWindowRect(&r, style, TRUE);
  const int w = r.right - r.left, h = r.bottom - r.top;
  HWND form = CreateWindowExA(0, kFormClass, kFormCaption, style, (GetSystemMetrics(SM_CXSCREEN) - w) / 2,
                              (GetSystemMetrics(SM_CYSCREEN) - h) / 2, w, h, nullptr, menu, instance, nullptr);
  if (!form) return 1;
  createLoadingWindow();
  if (startUp(show)) {
    MSG msg;
    // GetMessage gives 0 for WM_QUIT and -1 for an error, and both end the loop.
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
      if (!IsDialogMessageA(g.form, &msg)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
      }
    }
  }
  // The label used the font until its window was destroyed, so it is deleted only here.
  if (g.loading_font) DeleteObject(g.loading_font);
  return 0;
}
