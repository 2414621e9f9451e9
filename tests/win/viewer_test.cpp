// The model viewer modelview under Wine, in the demo game folder: the option
// buttons fill the list, a clicked item's model shows over the blue clear
// colour, textured and as a wire frame, at the three view sizes; the arrow
// keys, a left drag and the wheel move the camera, as the hint under the
// picture says; Item Color draws the next model in that scheme's colours;
// nothing is written into the folder. In folders of
// their own: a missing item list, a duplicate name, a model in no archive but
// beside the program, a missing model and a damaged one give their messages.
//
// viewer_test modelview.exe [--shots DIR] writes each captured picture as a
// bitmap into DIR, to be looked at.
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/win/win_driver.h"
#include "tools/common/model_writer.h"
#include "tools/demo/demo_data.h"
#include "tools/demo/demo_models.h"
#include "viewer/app/modelview_resource.h"
#include "viewer/viewer_text.h"

using namespace windriver;
namespace fs = std::filesystem;

namespace {

std::string g_viewer, g_shots;
const char kMessageCaption[] = "modelview";

void writeText(const std::string& path, const std::string& text) {
  writeBytes(path, std::vector<unsigned char>(text.begin(), text.end()));
}

// ---- the picture box as the screen shows it

struct Picture {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;  // 0xRRGGBB, top row first
  size_t blue = 0, white = 0, other = 0;  // clear colour, wire-frame lines, textures
  std::set<uint32_t> colours;             // of the other pixels
};

Picture capture(HWND picture, const std::string& name) {
  RECT r;
  GetWindowRect(picture, &r);
  const Capture shot = captureScreen(r);
  if (!g_shots.empty()) writeBmp(g_shots + "\\" + name + ".bmp", shot);
  Picture p;
  p.width = shot.width;
  p.height = shot.height;
  p.pixels.assign(shot.pixels.begin(), shot.pixels.end());
  for (uint32_t c : p.pixels) {
    if (c == 0x0000FF) ++p.blue;
    else if (c == 0xFFFFFF) ++p.white;
    else {
      ++p.other;
      p.colours.insert(c);
    }
  }
  return p;
}

size_t share(size_t part, const Picture& p) { return part * 100 / (p.pixels.empty() ? 1 : p.pixels.size()); }

// A model drawn with its textures over the blue clear colour.
bool texturedModel(const Picture& p) {
  return share(p.blue, p) >= 20 && share(p.other, p) >= 5 && p.colours.size() >= 2 && p.white * 20 < p.other;
}
// A model drawn as white lines over blue, with no texture.
bool wireModel(const Picture& p) {
  return share(p.blue, p) >= 60 && p.white >= 500 && p.other * 20 < p.white;
}

// ---- the program

struct Viewer {
  PROCESS_INFORMATION pi{};
  HWND form = nullptr;
  HWND item(int id) const { return GetDlgItem(form, id); }
};

// Waits for a message box, checks its text and answers OK.
void expectMessage(const Viewer& v, const std::string& text, const std::string& what) {
  HWND box = nullptr;
  waitFor([&] { return (box = processDialog(v.pi.dwProcessId, kMessageCaption)) != nullptr; }, 30000);
  check(box != nullptr, what + ": a message box shows");
  if (!box) return;
  Sleep(200);
  const std::string got = messageText(box);
  check(got == text, what + ": '" + got + "'");
  answer(box, IDOK);
}

Viewer startViewer(const std::string& exe, const std::string& cwd) {
  Viewer v;
  v.pi = start(exe, "\"" + exe + "\"", cwd);
  return v;
}

bool waitShown(Viewer& v) {
  // several programs name their window class Form1: the viewer's own
  waitFor([&] {
    v.form = processWindow(v.pi.dwProcessId, "Form1", "3di");
    return v.form && IsWindowVisible(v.form);
  }, 60000);
  Sleep(300);
  return v.form && IsWindowVisible(v.form);
}

void close(Viewer& v, const std::string& what) {
  if (v.form) PostMessageA(v.form, WM_CLOSE, 0, 0);
  check(finish(v.pi, 20000) == 0, what + ": the viewer ends when closed");
}

std::string joined(const std::vector<std::string>& v) {
  std::string s;
  for (const std::string& x : v) s += (s.empty() ? "" : ", ") + x;
  return s;
}

void clickOption(const Viewer& v, int type) { sendClick(v.form, IDC_OPTION1 + type); }

// Clicks a name in the list with the mouse, as a user does.
bool clickItem(const Viewer& v, const std::string& name) {
  HWND list = v.item(IDC_LIST1);
  const std::vector<std::string> items = listTexts(v.form, IDC_LIST1);
  LRESULT at = 0;
  while (at < static_cast<LRESULT>(items.size()) && items[static_cast<size_t>(at)] != name) ++at;
  if (at == static_cast<LRESULT>(items.size())) return false;
  RECT r;
  SendMessageA(list, LB_GETITEMRECT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&r));
  const LPARAM point = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  PostMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, point);
  PostMessageA(list, WM_LBUTTONUP, 0, point);
  return true;
}

// Waits until the loading window is gone and the list is usable again.
void waitLoaded(const Viewer& v) {
  Sleep(300);
  waitFor([&] {
    HWND loading = FindWindowA("Form2", nullptr);
    return IsWindowEnabled(v.item(IDC_LIST1)) && !(loading && IsWindowVisible(loading));
  });
  Sleep(400);
}

void command(const Viewer& v, int id) {
  SendMessageA(v.form, WM_COMMAND, MAKEWPARAM(id, 0), 0);
  Sleep(300);
}

void key(const Viewer& v, WPARAM vk) {
  HWND picture = v.item(IDC_PICTURE1);
  PostMessageA(picture, WM_KEYDOWN, vk, 1);
  PostMessageA(picture, WM_KEYUP, vk, 0xC0000001);
  Sleep(500);
}

// A left drag in the picture from one point to another.
void drag(const Viewer& v, int x0, int y0, int x1, int y1) {
  HWND picture = v.item(IDC_PICTURE1);
  PostMessageA(picture, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x0, y0));
  PostMessageA(picture, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM((x0 + x1) / 2, (y0 + y1) / 2));
  PostMessageA(picture, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x1, y1));
  PostMessageA(picture, WM_LBUTTONUP, 0, MAKELPARAM(x1, y1));
  Sleep(500);
}

// A wheel turn with the cursor over the picture's centre, sent to the window given.
void wheel(const Viewer& v, HWND to, int delta) {
  RECT r;
  GetWindowRect(v.item(IDC_PICTURE1), &r);
  PostMessageA(to, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(static_cast<short>(delta))),
               MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2));
  Sleep(500);
}

std::set<std::string> folderFiles(const std::string& dir) {
  std::set<std::string> names;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec)) names.insert(e.path().filename().string());
  return names;
}

// ---- the demo folder

void demoFolder() {
  const std::string dir = tempDir("kv viewer demo");
  std::string error;
  check(demo_Build(dir, &error), "demo folder built " + error);
  const std::string exe = dir + "\\modelview.exe";
  CopyFileA(g_viewer.c_str(), exe.c_str(), FALSE);
  // the user's own file of a texture's name stays as it is
  writeText(dir + "\\house.bmp", "the user's own picture");
  const std::set<std::string> before = folderFiles(dir);

  Viewer v = startViewer(exe, dir);
  check(waitShown(v), "Form1 '3di' shows");
  if (!v.form) return;
  check(comboCount(v.form, IDC_COMBO1) == 3 && !IsWindowVisible(v.item(IDC_COMBO1)),
        "the hidden colour list holds three schemes");
  RECT pr;
  GetWindowRect(v.item(IDC_PICTURE1), &pr);
  check(pr.right - pr.left == 537 && pr.bottom - pr.top == 433, "the picture box starts at 537 x 433");

  const std::map<int, std::vector<std::string>> expected = {
      // every model the editor's Insert Item offers for the four kinds
      {0, {"Billboard", "Bush", "Fence", "Oak Tree", "Pine Tree", "Rock", "Street Sign"}},
      {1, {"Barn", "Bunker", "House", "Radio Tower", "Watchtower"}},
      {2, {"Boat", "Jeep", "Tank", "Truck"}},
      {3, {"Ammo Box", "Barbed Wire", "Barrel", "Crate", "Door", "Fuel Drum", "Gate", "Generator", "Medkit",
           "MG Nest", "Mortar", "Radio", "Sandbags", "Searchlight", "Tank Trap"}}};
  for (const auto& [type, names] : expected) {
    clickOption(v, type);
    const std::vector<std::string> got = listTexts(v.form, IDC_LIST1);
    check(got == names, "option " + std::to_string(type + 1) + " lists " + joined(got) + " (" + std::to_string(got.size()) + ")");
  }

  clickOption(v, 1);
  check(clickItem(v, "House"), "House clicked");
  waitLoaded(v);
  HWND picture = v.item(IDC_PICTURE1);
  const Picture textured = capture(picture, "house_textured");
  check(texturedModel(textured), "House drawn textured over blue (blue " + std::to_string(share(textured.blue, textured)) +
                                     "%, textured " + std::to_string(share(textured.other, textured)) + "%, " +
                                     std::to_string(textured.colours.size()) + " colours)");

  command(v, IDM_RENDER_WIREFRAME);
  const Picture wire = capture(picture, "house_wireframe");
  check(wireModel(wire), "House drawn as a wire frame (blue " + std::to_string(share(wire.blue, wire)) + "%, lines " +
                             std::to_string(wire.white) + ", other " + std::to_string(wire.other) + ")");
  command(v, IDM_RENDER_TEXTURES);
  check(texturedModel(capture(picture, "house_textured_again")), "Textures draws textured again");

  struct Size {
    int w, h;
  };
  const Size sizes[3] = {{320, 240}, {450, 370}, {537, 433}};
  for (int s = 0; s < 3; ++s) {
    command(v, IDM_SIZE_1 + s);
    RECT r;
    GetWindowRect(picture, &r);
    const std::string tag = std::to_string(sizes[s].w) + " x " + std::to_string(sizes[s].h);
    check(r.right - r.left == sizes[s].w && r.bottom - r.top == sizes[s].h, "Screen Size " + std::to_string(s + 1) + ": " + tag);
    const Picture p = capture(picture, "size" + std::to_string(s + 1));
    check(texturedModel(p), "a textured model at " + tag);
    command(v, IDM_RENDER_WIREFRAME);
    check(wireModel(capture(picture, "size" + std::to_string(s + 1) + "_wire")), "a wire frame at " + tag);
    command(v, IDM_RENDER_TEXTURES);
  }

  // the camera keys, with the picture box focused by the click
  const Picture start = capture(picture, "keys_start");
  key(v, VK_LEFT);
  const Picture turned = capture(picture, "keys_left");
  check(turned.pixels != start.pixels && texturedModel(turned), "Left turns the camera");
  key(v, VK_RIGHT);
  check(capture(picture, "keys_right").pixels == start.pixels, "Right turns it back");
  key(v, VK_UP);
  const Picture closer = capture(picture, "keys_up");
  check(closer.other > start.other, "Up comes closer: the model fills more of the picture");
  key(v, VK_DOWN);
  key(v, VK_DOWN);
  const Picture farther = capture(picture, "keys_down");
  check(farther.other < start.other && texturedModel(farther), "Down goes back");
  // a held mouse button stops the keys
  PostMessageA(picture, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  Sleep(200);
  key(v, VK_LEFT);
  check(capture(picture, "keys_held").pixels == farther.pixels, "keys do nothing while a mouse button is held");
  PostMessageA(picture, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  Sleep(200);

  // the mouse: a left drag turns the model, the wheel moves the eye closer and back
  const Picture before_mouse = capture(picture, "mouse_start");
  drag(v, 200, 200, 260, 204);
  const Picture dragged = capture(picture, "mouse_drag");
  check(dragged.pixels != before_mouse.pixels && texturedModel(dragged), "a left drag turns the model");
  drag(v, 260, 204, 200, 200);
  check(capture(picture, "mouse_drag_back").pixels == before_mouse.pixels, "dragging back turns it back");
  wheel(v, picture, 120);
  const Picture wheeled = capture(picture, "mouse_wheel_in");
  check(wheeled.other > before_mouse.other, "the wheel turned forward brings the eye closer");
  wheel(v, v.form, -120);  // as Wine delivers it when the list has the focus: to the main window
  check(capture(picture, "mouse_wheel_out").pixels == before_mouse.pixels,
        "the wheel turned back over the picture returns to the same view");
  HWND hint = v.item(IDC_VIEWER_HINT);
  RECT hr;
  GetWindowRect(hint, &hr);
  GetWindowRect(picture, &pr);
  check(hint && IsWindowVisible(hint) && windowText(hint) == kViewerHint && hr.top >= pr.bottom,
        "the hint under the picture names the mouse and the keys");

  // no culling draws the faces turned away too; the other two each hide one side
  command(v, IDM_CULL_NONE);
  const Picture none = capture(picture, "cull_none");
  command(v, IDM_CULL_CCW);
  const Picture ccw = capture(picture, "cull_ccw");
  command(v, IDM_CULL_CW);
  const Picture cw = capture(picture, "cull_cw");
  check(texturedModel(none) && texturedModel(cw) && texturedModel(ccw) && none.other + none.white >= cw.other &&
            ccw.pixels != cw.pixels,
        "the cull modes redraw the model: none hides nothing, counter-clockwise shows the other side");

  // another type, another model
  clickOption(v, 2);
  check(clickItem(v, "Tank"), "Tank clicked");
  waitLoaded(v);
  const Picture tank = capture(picture, "tank");
  check(texturedModel(tank) && tank.pixels != start.pixels, "Tank drawn textured");

  // Item Color: the next model chosen is drawn in that scheme's colours
  const char* const schemes[2] = {"white", "brown"};
  std::set<uint32_t> seen = tank.colours;
  for (int k = 0; k < 2; ++k) {
    command(v, k == 0 ? IDM_COLOR_WHITE : IDM_COLOR_BROWN);
    check(clickItem(v, "Jeep"), "Jeep clicked");
    waitLoaded(v);
    check(clickItem(v, "Tank"), "Tank clicked again");
    waitLoaded(v);
    const Picture coloured = capture(picture, std::string("tank_") + schemes[k]);
    size_t shared = 0;
    for (uint32_t c : coloured.colours) shared += seen.count(c);
    check(texturedModel(coloured) && shared * 2 < coloured.colours.size(),
          std::string("Item Color ") + schemes[k] + " draws the tank in other colours (" + std::to_string(shared) +
              " of " + std::to_string(coloured.colours.size()) + " seen before)");
    seen.insert(coloured.colours.begin(), coloured.colours.end());
  }
  command(v, IDM_COLOR_GREEN);

  close(v, "demo folder");
  check(folderFiles(dir) == before, "nothing written into the game folder");
  std::string own;
  check(readText(dir + "\\house.bmp", own) && own == "the user's own picture", "the user's house.bmp untouched");
  std::error_code ec;
  fs::remove_all(dir, ec);
}

// ---- failures

void missingItemList() {
  const std::string dir = tempDir("kv viewer empty");
  const std::string exe = dir + "\\modelview.exe";
  CopyFileA(g_viewer.c_str(), exe.c_str(), FALSE);
  Viewer v = startViewer(exe, dir);
  expectMessage(v, "File not found: modelview.def", "no item list");
  check(waitShown(v), "the window shows after the message");
  for (int t = 0; t < 4; ++t) {
    clickOption(v, t);
    check(listCount(v.form, IDC_LIST1) == 0, "an empty list for option " + std::to_string(t + 1));
  }
  close(v, "no item list");
  std::error_code ec;
  fs::remove_all(dir, ec);
}

void modelsOutsideTheArchives() {
  // the program in a folder of its own: loose models are looked for there
  const std::string dir = tempDir("kv viewer loose");
  const std::string prog = dir + "\\prog";
  CreateDirectoryA(prog.c_str(), nullptr);
  const std::string exe = prog + "\\modelview.exe";
  CopyFileA(g_viewer.c_str(), exe.c_str(), FALSE);
  writeText(dir + "\\modelview.def",
            "\"Boulder\r\ndecoration\r\nBoulder\r\n\"Ghost\r\ndecoration\r\nghost\r\n\"Broken\r\ndecoration\r\nbroken\r\n"
            "\"Pine\r\nDecoration\r\npine\r\n\"ghost\r\ndecoration\r\nother\r\n\"Never read\r\ndecoration\r\nx\r\n");
  const std::vector<unsigned char> rock = model_WriteV5(demo_ModelV5("rock"));
  writeBytes(prog + "\\boulder.3di", rock);
  writeBytes(dir + "\\ghost.3di", rock);  // the current folder is not searched for loose models
  writeBytes(prog + "\\broken.3di", std::vector<unsigned char>(rock.begin(), rock.begin() + 2000));

  Viewer v = startViewer(exe, dir);
  expectMessage(v,
                "Error in LoadItems\r\n\r\n457\r\nThis key is already associated with an element of this collection",
                "a name twice");
  check(waitShown(v), "the window shows after the message");
  clickOption(v, 0);
  check(listTexts(v.form, IDC_LIST1) == std::vector<std::string>({"Boulder", "Broken", "Ghost"}),
        "the entries before the duplicate stay: " + joined(listTexts(v.form, IDC_LIST1)));
  HWND picture = v.item(IDC_PICTURE1);

  clickItem(v, "Boulder");
  waitLoaded(v);
  const Picture loose = capture(picture, "loose_boulder");
  check(texturedModel(loose), "a model beside the program shows");

  clickItem(v, "Ghost");
  expectMessage(v, "File not found: ghost.3di", "a model found nowhere");
  check(IsWindowEnabled(v.item(IDC_LIST1)), "the list stays usable");

  clickItem(v, "Broken");
  expectMessage(v, "Error in Load3di\r\n\r\n62\r\nInput past end of file", "a damaged model");
  waitLoaded(v);
  check(IsWindowEnabled(v.item(IDC_LIST1)), "the list is enabled again after the error");

  close(v, "models outside the archives");
  std::error_code ec;
  fs::remove_all(dir, ec);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::printf("usage: viewer_test modelview.exe [--shots DIR]\n");
    return 2;
  }
  g_viewer = fullPath(argv[1]);
  if (argc >= 4 && std::string(argv[2]) == "--shots") {
    g_shots = fullPath(argv[3]);
    CreateDirectoryA(g_shots.c_str(), nullptr);
  }
  demoFolder();
  missingItemList();
  modelsOutsideTheArchives();
  std::printf("%s\n", g_failures ? "FAILED" : "all passed");
  return g_failures ? 1 : 0;
}
