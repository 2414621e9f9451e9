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
#include "core/data/os_memory.h"
#include "core/data/ui_message.h"
#include "core/mission/mission.h"
#include "core/mission/mission_reader.h"
#include "core/data/tokenizer.h"
#include "core/map/map_render.h"
#include "core/map/terrain.h"
#include "tools/kvtool/batch.h"
#include "tools/kvtool/commands.h"
#include "tools/kvtool/image_out.h"
#include "tools/kvtool/png_write.h"

namespace {

// Bounds for --size; the upper limit of the height is kMaxSurfaceRows instead.
constexpr long long kMinSide = 16, kMaxWidth = 4096;
constexpr double kMinZoom = 0.0001, kMaxZoom = 1000.0;  // the editor's own limits
constexpr long long kMaxGrid = 1048576;

// Splits "A<sep>B" into two whole numbers in min..max; false when it is not that.
bool parsePair(const std::string& s, char sep, long long min, long long max, long long& a, long long& b) {
  // Splits at the first separator, so "10,20" gives 10 and 20, while in "1,2,3" the second part is
  // "2,3" and is left to args_ParseInt to refuse. The first number may already be stored when the
  // second fails, so use the results only on true.
  const size_t at = s.find(sep);
  return at != std::string::npos && args_ParseInt(s.substr(0, at), min, max, a) &&
         args_ParseInt(s.substr(at + 1), min, max, b);
}

int optionError(const char* text) {
  std::fprintf(stderr, "kvtool: %s\n", text);
  return kExitUsage;
}

// Digits only: a sign, a space or an empty string fails, which lets readSize tell a malformed size
// from one that is out of range.
bool isWholeNumber(const std::string& s) {
  return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
}

// Checks the shape first and the ranges second, each with its own message. "512" has no x and
// leaves both parts empty, and "10x20x30" leaves "20x30" as the height; both are refused as
// malformed.
int readSize(const std::string& size, long long& w, long long& h) {
  const size_t at = size.find('x');
  const std::string width = at == std::string::npos ? "" : size.substr(0, at);
  const std::string height = at == std::string::npos ? "" : size.substr(at + 1);
  if (!isWholeNumber(width) || !isWholeNumber(height))
    return optionError("--size wants WIDTHxHEIGHT in pixels, such as 1184x1024");
  // The user's digits are copied into the message, and snprintf cuts it to the buffer however many
  // there are.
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
int readView(const Call& call, ViewState& v) {
  // An option that is not given leaves its field in v at the default, apart from the view mode,
  // which is set to colour.
  const std::string centre = call.value("--center"), zoom = call.value("--zoom"), view = call.value("--view"),
                    show = call.value("--show"), grid = call.value("--grid");
  if (call.has("--center")) {
    long long x = 0, y = 0;
    if (!parsePair(centre, ',', INT32_MIN, INT32_MAX, x, y))
      return optionError("--center wants X,Y, two whole numbers of 32 bits (1/256 m)");
    v.centre_x = static_cast<int32_t>(x);
    v.centre_y = static_cast<int32_t>(y);
  }
  if (call.has("--zoom")) {
    char* end = nullptr;
    const double z = std::strtod(zoom.c_str(), &end);
    // The isfinite test is needed for "nan", which strtod accepts and which would pass both range
    // comparisons because each is false. The *end test refuses trailing text such as "2x".
    if (zoom.empty() || *end || !std::isfinite(z) || z < kMinZoom || z > kMaxZoom)
      return optionError("--zoom wants a number from 0.0001 to 1000 (pixels per 1/256 m)");
    v.zoom = static_cast<float>(z);
  }
  if (view == "color" || view == "colour" || view.empty()) v.view_mode = kViewColour;
  else if (view == "depth") v.view_mode = kViewDepth;
  else if (view == "outline") v.view_mode = kViewOutline;
  else if (view == "none") v.view_mode = kViewNone;
  else return optionError("--view wants color, depth, outline or none");
  if (call.has("--show")) {
    char* end = nullptr;
    const unsigned long long flags = std::strtoull(show.c_str(), &end, 16);
    // strtoull accepts a minus sign and wraps the value round, hence the explicit test. A number
    // too large for it comes back as its maximum and fails the 32-bit limit, as "100000000" does;
    // "1F" gives 31.
    if (show.empty() || *end || show[0] == '-' || flags > 0xFFFFFFFFull)
      return optionError("--show wants the shown flags as up to 8 hexadecimal digits");
    v.show_flags = static_cast<uint32_t>(flags);
  }
  if (call.has("--by-side")) v.view_by = 1;
  if (call.has("--grid")) {
    long long g = 0;
    // A power of two has a single bit set, so g & (g - 1) is 0: 256 & 255 is 0, but 300 & 299 is
    // 296. Zero passes as well and turns the grid off below.
    if (!args_ParseInt(grid, 0, kMaxGrid, g) || (g & (g - 1)) != 0)
      return optionError("--grid wants a power of two from 1 to 1048576 (1/256 m), or 0 for none");
    v.grid_size = static_cast<int32_t>(g);
    v.grid_visible = g > 0;
  }
  return kExitOk;
}

// Centred on the items' bounding box.
void centreOnItems(const Mission& m, ViewState& v) {
  // Without items there is no box, and the centre stays as the view had it.
  if (m.item_count <= 0) return;
  // Kept in 64 bits because the sum of two coordinates can exceed 32: 2000000000 + 2100000000
  // overflows, while its half, 2050000000, fits again. The middle lies between the two edges, so
  // the casts lose nothing.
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

// What writePicture needs, passed through an untyped pointer. The pixels are borrowed and must
// outlive the write.
struct RenderPicture {
  const uint32_t* pixels;
  int width, height;
  bool ppm;
};

// Deleter for the picture memory; it carries the size because os_LargeFree wants it along with the
// pointer.
struct LargeFree {
  size_t bytes;
  void operator()(uint32_t* p) const { os_LargeFree(p, bytes); }
};

// Has the signature args_WriteThrough calls back with; context must point to a RenderPicture.
bool writePicture(const std::string& path, const void* context) {
  const auto* p = static_cast<const RenderPicture*>(context);
  return p->ppm ? image_WritePpm(path, p->pixels, p->width, p->height) : png_Write(path, p->pixels, p->width, p->height);
}

// Options, output names and game data are settled first, then all inputs are test-read, and only
// then does the drawing loop start. A mistake found early therefore costs no drawing and leaves no
// pictures behind.
int cmdRender(const Call& call) {
  ViewState v;
  if (const int r = readView(call, v)) return r;
  // --labels: the marker labels over the picture, as the editor draws them
  v.marker_labels = call.has("--labels") ? 1 : 0;
  long long w = 0, h = 0;
  if (const int r = readSize(call.value("--size", "1184x1024"), w, h)) return r;
  const bool has_centre = call.has("--center");
  Args files = call.args;
  std::string single_out;
  if (!call.has("--out-dir")) {
    if (files.size() != 2) return args_UsageError(call, "give IN OUT, or several inputs with -o DIR");
    single_out = files.back();
    // Takes the output off the list, so that only the input is left for batch_Inputs.
    files.pop_back();
    // the picture's format follows the name
    const std::string ext = single_out == "-" ? "png" : args_Extension(single_out);
    if (ext != "png" && ext != "ppm")
      return args_UsageError(call, "the output '" + single_out + "' is no .png or .ppm (the formats known: png, ppm)");
  }
  std::vector<BatchInput> inputs;
  if (const int r = batch_Inputs(files, "mis", call.has("--recursive"), inputs)) return r;
  // Runs parallel to inputs: outputs[i] is the picture of inputs[i], which the drawing loop relies
  // on.
  std::vector<std::string> outputs;
  if (const int r = batch_Outputs(call, inputs, single_out, "png", outputs)) return r;
  std::vector<std::string> paths;
  for (const BatchInput& in : inputs) paths.push_back(in.path);
  if (const int r = args_CheckOutputs(outputs, paths)) return r;
  // the map is drawn with the game's terrain and models: the data is needed
  if (const int r = args_UseGameFolder(call, inputs[0].path, GameNeed::kRequired)) return r;
  // every input is read before the first picture is written; a single
  // input's mission is kept for its picture rather than read twice
  LoadedMission single;
  for (const BatchInput& in : inputs) {
    LoadedMission probe;
    batch_LoadMission(in, probe);
    if (probe.rc != kExitOk) {
      std::fprintf(stderr, "%s\n", probe.message.c_str());
      // The first unreadable input ends the command with its own code.
      return probe.rc;
    }
    // With several inputs each probe is dropped and the mission read again when drawn, so they are
    // not all held in memory at once.
    if (inputs.size() == 1) single = std::move(probe);
  }
  int rc = kExitOk;
  BatchProgress progress(inputs.size());
  // drawing goes through the file layer and the model cache: one picture at a time
  for (size_t i = 0; i < inputs.size(); ++i) {
    std::unique_ptr<Mission, void (*)(Mission*)> owner(nullptr, mission_Delete);
    // Set only when there was exactly one input, so the loop runs once and the moved-from pointer
    // is not needed again.
    if (single.m) {
      // what the reading of the one file says, as args_LoadMissionAs says it
      if (!single.message.empty()) std::fprintf(stderr, "%s\n", single.message.c_str());
      if (!single.warning.empty()) std::fprintf(stderr, "%s\n", single.warning.c_str());
      owner = std::move(single.m);
    } else {
      owner.reset(mission_New());
      if (const int r = args_LoadMissionAs(inputs[i].given, inputs[i].path, *owner)) return r;
    }
    Mission* m = owner.get();
    auto maps = terrain_NewMaps();
    models_LoadForMission(*m, nullptr);
    // A copy for each picture, because centreOnItems changes it and one mission's centre must not
    // carry over to the next.
    ViewState view = v;
    if (!has_centre) centreOnItems(*m, view);
    // only the images the view draws: none without a terrain view, never the strip viewer's
    if (view.view_mode != kViewNone) {
      // Collects the images as bits: a depth view without character tiles loads the elevation
      // alone, a colour view adds the colour image.
      uint32_t parts = kTerrainElevation;  // the water, and the depth view itself
      if (view.view_mode == kViewColour) parts |= kTerrainColour;
      if (map_DrawsCharacterTiles(view)) parts |= kTerrainCharacters;  // the largest images, only when drawn
      if (view.view_mode == kViewOutline) parts |= kTerrainOutline;
      ParseStatus status;
      terrain_Load(*maps, m->general.terrain, false, &status, parts);
      tok_ReportParseError(status);  // the map is drawn with what was read
    }
    // the picture in pages straight from the system, cleared (few faults)
    const size_t bytes = static_cast<size_t>(w) * static_cast<size_t>(h) * sizeof(uint32_t);
    const std::unique_ptr<uint32_t, LargeFree> pixels(static_cast<uint32_t*>(os_LargeAlloc(bytes)), LargeFree{bytes});
    if (!pixels) {
      std::fprintf(stderr, "kvtool: out of memory\n");
      return kExitFailed;
    }
    Surface s;
    // The surface draws straight into the pixels, which is why the same pointer is handed to the
    // picture below.
    surface_Init(s, pixels.get(), static_cast<int>(w), static_cast<int>(h));
    map_Redraw(s, view, *m, maps.get());
    const RenderPicture picture = {pixels.get(), static_cast<int>(w), static_cast<int>(h),
                                   args_Extension(outputs[i]) == "ppm"};
    // A failed write does not stop the loop: the remaining pictures are still drawn, and the
    // highest code is returned at the end.
    rc = std::max(rc, args_WriteThrough(outputs[i], writePicture, &picture));
    progress.step(i + 1);
  }
  return rc;
}

}  // namespace

// The count 1, -1 lets through both forms, IN OUT and many inputs with -o; cmdRender itself checks
// for exactly two names when no output folder is given.
const std::vector<Command>& render_Commands() {
  static const std::vector<Command> commands = {
      {"mission", "render", "IN OUT.png | IN|DIR... -o DIR [options]", "draw what the editor's map would show", cmdRender,
       1, -1,
       "Draws the mission over its terrain as the editor's map shows it, into a PNG picture (a name ending in .ppm "
       "gives a binary PPM; - writes PNG to standard output). Centre and grid are in 1/256 m, the zoom in pixels "
       "per 1/256 m. Needs the game data. Several inputs give DIR/NAME.png.",
       {kOptData,
        {"--size", "WxH", "The picture's width and height in pixels (default 1184x1024)."},
        {"--center", "X,Y", "The point in the middle of the picture (default: the middle of the items)."},
        {"--zoom", "Z", "Pixels per 1/256 m, from 0.0001 to 1000."},
        {"--view", "VIEW", "The terrain view: color, depth, outline or none."},
        {"--show", "HEX", "The shown-things flags as hexadecimal digits."},
        {"--by-side", nullptr, "Colour the items by side instead of by kind."},
        {"--grid", "N", "Draw a grid of N (a power of two, 1/256 m); 0 draws none."},
        {"--labels", nullptr, "Draw the waypoint and area-corner markers with their numbers, as the editor's Marker labels."},
        kOptOutDir,
        kOptRecursive},
       {"mission render ashfall.mis map.png", "mission render ashfall.mis map.png --view depth --size 512x512"}},
  };
  return commands;
}
