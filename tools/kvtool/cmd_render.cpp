// kvtool mission render: what the editor's map would show, as a PNG.
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "editor/data/model_cache.h"
#include "editor/mission/mission_models.h"
#include "editor/data/ui_message.h"
#include "editor/mission/mission.h"
#include "editor/mission/mission_reader.h"
#include "editor/data/tokenizer.h"
#include "editor/shell/map_render.h"
#include "editor/shell/terrain.h"
#include "tools/kvtool/commands.h"
#include "tools/kvtool/png_write.h"

namespace {

bool parsePair(const std::string& s, char sep, long long& a, long long& b) {
  const size_t at = s.find(sep);
  if (at == std::string::npos) return false;
  char* end = nullptr;
  a = std::strtoll(s.c_str(), &end, 10);
  if (end != s.c_str() + at) return false;
  b = std::strtoll(s.c_str() + at + 1, &end, 10);
  return *end == '\0';
}

int cmdRender(const Args& in) {
  Args args = in;
  std::string size = "1184x1024", centre, zoom, view, show, grid;
  args_TakeOption(args, "--size", size);
  const bool has_centre = args_TakeOption(args, "--center", centre);
  const bool has_zoom = args_TakeOption(args, "--zoom", zoom);
  args_TakeOption(args, "--view", view);
  const bool has_show = args_TakeOption(args, "--show", show);
  const bool by_side = args_TakeFlag(args, "--by-side");
  const bool has_grid = args_TakeOption(args, "--grid", grid);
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

  long long w = 0, h = 0;
  if (!parsePair(size, 'x', w, h) || w < 16 || h < 16 || w > 4096 || h > kMaxSurfaceRows) {
    std::fprintf(stderr, "kvtool: --size wants WxH with a height of at most %d\n", kMaxSurfaceRows);
    return kExitUsage;
  }
  std::unique_ptr<Mission, void (*)(Mission*)> owner(mission_New(), mission_Delete);
  Mission* m = owner.get();
  if (const int r = args_LoadMission(args[0], *m)) return r;
  auto maps = terrain_NewMaps();
  if (with_data) {
    ParseStatus status;
    terrain_Load(*maps, m->general.terrain, false, &status);
    tok_ReportParseError(status);  // the map is drawn with what was read
    models_LoadForMission(*m, nullptr);
  }

  ViewState v;
  if (m->item_count > 0) {  // centred on the items' bounding box
    int64_t x0 = m->items[0].x, x1 = x0, y0 = m->items[0].y, y1 = y0;
    for (int i = 1; i < m->item_count; ++i) {
      x0 = std::min<int64_t>(x0, m->items[i].x);
      x1 = std::max<int64_t>(x1, m->items[i].x);
      y0 = std::min<int64_t>(y0, m->items[i].y);
      y1 = std::max<int64_t>(y1, m->items[i].y);
    }
    v.centre_x = static_cast<int32_t>((x0 + x1) / 2);
    v.centre_y = static_cast<int32_t>((y0 + y1) / 2);
  }
  long long cx = 0, cy = 0;
  if (has_centre) {
    if (!parsePair(centre, ',', cx, cy)) return args_Usage("mission", "render");
    v.centre_x = static_cast<int32_t>(cx);
    v.centre_y = static_cast<int32_t>(cy);
  }
  if (has_zoom) v.zoom = std::strtof(zoom.c_str(), nullptr);
  if (!(v.zoom > 0)) return args_Usage("mission", "render");
  if (view == "color" || view == "colour" || view.empty()) v.view_mode = kViewColour;
  else if (view == "depth") v.view_mode = kViewDepth;
  else if (view == "outline") v.view_mode = kViewOutline;
  else if (view == "none") v.view_mode = kViewNone;
  else return args_Usage("mission", "render");
  if (has_show) v.show_flags = static_cast<uint32_t>(std::strtoul(show.c_str(), nullptr, 16));
  if (by_side) v.view_by = 1;
  if (has_grid) {
    v.grid_size = std::atoi(grid.c_str());
    v.grid_visible = v.grid_size > 0;
  }

  std::vector<uint32_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
  Surface s;
  surface_Init(s, pixels.data(), static_cast<int>(w), static_cast<int>(h));
  map_Redraw(s, v, *m, maps.get());
  if (!png_Write(args[1], pixels.data(), static_cast<int>(w), static_cast<int>(h))) {
    std::fprintf(stderr, "kvtool: cannot write '%s'\n", args[1].c_str());
    return kExitFailed;
  }
  return kExitOk;
}

}  // namespace

const std::vector<Command>& render_Commands() {
  static const std::vector<Command> commands = {
      {"mission", "render",
       "IN OUT.png [--data DIR] [--size WxH] [--center X,Y] [--zoom Z] [--view color|depth|outline|none] "
       "[--show HEX] [--by-side] [--grid N]",
       "draw what the editor's map would show (centre and grid in 1/256 m, zoom in pixels per 1/256 m)",
       cmdRender},
  };
  return commands;
}
