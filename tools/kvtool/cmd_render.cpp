// kvtool mission render: what the editor's map would show, as a PNG.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/formats/model3di_v8.h"
#include "core/mission/mission_models.h"
#include "core/data/ui_message.h"
#include "core/mission/mission.h"
#include "core/mission/mission_reader.h"
#include "core/data/tokenizer.h"
#include "core/map/map_render.h"
#include "core/map/terrain.h"
#include "tools/kvtool/commands.h"
#include "tools/kvtool/image_out.h"
#include "tools/kvtool/png_write.h"

namespace {

constexpr long long kMinSide = 16, kMaxWidth = 4096;
constexpr double kMinZoom = 0.0001, kMaxZoom = 1000.0;  // the editor's own limits
constexpr long long kMaxGrid = 1048576;

// Splits "A<sep>B" into two whole numbers in min..max; false when it is not that.
bool parsePair(const std::string& s, char sep, long long min, long long max, long long& a, long long& b) {
  const size_t at = s.find(sep);
  return at != std::string::npos && args_ParseInt(s.substr(0, at), min, max, a) &&
         args_ParseInt(s.substr(at + 1), min, max, b);
}

int optionError(const char* text) {
  std::fprintf(stderr, "kvtool: %s\n", text);
  return kExitUsage;
}

bool isWholeNumber(const std::string& s) {
  return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
}

int readSize(const std::string& size, long long& w, long long& h) {
  const size_t at = size.find('x');
  const std::string width = at == std::string::npos ? "" : size.substr(0, at);
  const std::string height = at == std::string::npos ? "" : size.substr(at + 1);
  if (!isWholeNumber(width) || !isWholeNumber(height))
    return optionError("--size wants WIDTHxHEIGHT in pixels, such as 1184x1024");
  char text[160];
  if (!args_ParseInt(width, kMinSide, kMaxWidth, w)) {
    std::snprintf(text, sizeof text, "--size: the width %s is not from %lld to %lld", width.c_str(), kMinSide,
                  kMaxWidth);
    return optionError(text);
  }
  if (!args_ParseInt(height, kMinSide, kMaxSurfaceRows, h)) {
    std::snprintf(text, sizeof text, "--size: the height %s is not from %lld to %d", height.c_str(), kMinSide,
                  kMaxSurfaceRows);
    return optionError(text);
  }
  return kExitOk;
}

// The view options: kExitOk, or kExitUsage after saying which option is wrong.
int readView(Args& args, ViewState& v) {
  std::string centre, zoom, view, show, grid;
  if (args_TakeOption(args, "--center", centre)) {
    long long x = 0, y = 0;
    if (!parsePair(centre, ',', INT32_MIN, INT32_MAX, x, y))
      return optionError("--center wants X,Y, two whole numbers of 32 bits (1/256 m)");
    v.centre_x = static_cast<int32_t>(x);
    v.centre_y = static_cast<int32_t>(y);
  }
  if (args_TakeOption(args, "--zoom", zoom)) {
    char* end = nullptr;
    const double z = std::strtod(zoom.c_str(), &end);
    if (zoom.empty() || *end || !std::isfinite(z) || z < kMinZoom || z > kMaxZoom)
      return optionError("--zoom wants a number from 0.0001 to 1000 (pixels per 1/256 m)");
    v.zoom = static_cast<float>(z);
  }
  args_TakeOption(args, "--view", view);
  if (view == "color" || view == "colour" || view.empty()) v.view_mode = kViewColour;
  else if (view == "depth") v.view_mode = kViewDepth;
  else if (view == "outline") v.view_mode = kViewOutline;
  else if (view == "none") v.view_mode = kViewNone;
  else return optionError("--view wants color, depth, outline or none");
  if (args_TakeOption(args, "--show", show)) {
    char* end = nullptr;
    const unsigned long long flags = std::strtoull(show.c_str(), &end, 16);
    if (show.empty() || *end || show[0] == '-' || flags > 0xFFFFFFFFull)
      return optionError("--show wants the shown flags as up to 8 hexadecimal digits");
    v.show_flags = static_cast<uint32_t>(flags);
  }
  if (args_TakeFlag(args, "--by-side")) v.view_by = 1;
  if (args_TakeOption(args, "--grid", grid)) {
    long long g = 0;
    if (!args_ParseInt(grid, 0, kMaxGrid, g) || (g & (g - 1)) != 0)
      return optionError("--grid wants a power of two from 1 to 1048576 (1/256 m), or 0 for none");
    v.grid_size = static_cast<int32_t>(g);
    v.grid_visible = g > 0;
  }
  return kExitOk;
}

// Centred on the items' bounding box.
void centreOnItems(const Mission& m, ViewState& v) {
  if (m.item_count <= 0) return;
  int64_t x0 = m.items[0].x, x1 = x0, y0 = m.items[0].y, y1 = y0;
  for (int i = 1; i < m.item_count; ++i) {
    x0 = std::min<int64_t>(x0, m.items[i].x);
    x1 = std::max<int64_t>(x1, m.items[i].x);
    y0 = std::min<int64_t>(y0, m.items[i].y);
    y1 = std::max<int64_t>(y1, m.items[i].y);
  }
  v.centre_x = static_cast<int32_t>((x0 + x1) / 2);
  v.centre_y = static_cast<int32_t>((y0 + y1) / 2);
}

int cmdRender(const Args& in) {
  Args args = in;
  std::string size = "1184x1024";
  args_TakeOption(args, "--size", size);
  const bool has_centre = std::find(args.begin(), args.end(), "--center") != args.end();
  // --labels: the marker labels over the picture, as the editor draws them
  const auto labels = std::find(args.begin(), args.end(), "--labels");
  const bool with_labels = labels != args.end();
  if (with_labels) args.erase(labels);
  ViewState v;
  v.marker_labels = with_labels ? 1 : 0;
  if (const int r = readView(args, v)) return r;
  long long w = 0, h = 0;
  if (const int r = readSize(size, w, h)) return r;
  std::string data_dir;
  {
    Args probe = args;
    args_TakeOption(probe, "--data", data_dir);
    if (probe.size() != 2) return args_Usage("mission", "render");
  }
  // the two paths, made absolute before entering the game folder
  for (std::string& a : args)
    if (a.rfind("--", 0) != 0 && a != data_dir) a = args_Absolute(a);
  bool with_data = false;
  if (const int r = args_UseGameFolder(args, &with_data)) return r;
  if (args.size() != 2) return args_Usage("mission", "render");
  if (const int r = args_CheckOutputs({args[1]}, {args[0]})) return r;

  std::unique_ptr<Mission, void (*)(Mission*)> owner(mission_New(), mission_Delete);
  Mission* m = owner.get();
  if (const int r = args_LoadMission(args[0], *m)) return r;
  auto maps = terrain_NewMaps();
  if (with_data) models_LoadForMission(*m, nullptr);
  if (!has_centre) centreOnItems(*m, v);

  // only the images the view draws: none without a terrain view, never the strip viewer's
  if (with_data && v.view_mode != kViewNone) {
    uint32_t parts = kTerrainElevation;  // the water, and the depth view itself
    if (v.view_mode == kViewColour) parts |= kTerrainColour | kTerrainCharacters;
    if (v.view_mode == kViewOutline) parts |= kTerrainOutline;
    ParseStatus status;
    terrain_Load(*maps, m->general.terrain, false, &status, parts);
    tok_ReportParseError(status);  // the map is drawn with what was read
  }

  std::vector<uint32_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
  Surface s;
  surface_Init(s, pixels.data(), static_cast<int>(w), static_cast<int>(h));
  map_Redraw(s, v, *m, maps.get());
  const std::string& out = args[1];
  const bool ppm = out.size() > 4 && out.compare(out.size() - 4, 4, ".ppm") == 0;
  if (!(ppm ? image_WritePpm(out, pixels.data(), static_cast<int>(w), static_cast<int>(h))
            : png_Write(out, pixels.data(), static_cast<int>(w), static_cast<int>(h))))
    return args_CannotWrite(out);
  return kExitOk;
}

}  // namespace

const std::vector<Command>& render_Commands() {
  static const std::vector<Command> commands = {
      {"mission", "render",
       "IN OUT.png|OUT.ppm [--data DIR] [--size WxH] [--center X,Y] [--zoom Z] [--view color|depth|outline|none] "
       "[--show HEX] [--by-side] [--grid N] [--labels]",
       "draw what the editor's map would show (centre and grid in 1/256 m, zoom in pixels per 1/256 m)",
       cmdRender},
  };
  return commands;
}
