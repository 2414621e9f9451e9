// The viewer's own texts, its message format and where it finds a model.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "viewer/archive_index.h"
#include "viewer/item_list.h"
#include "core/formats/model3di_v5.h"

constexpr char kViewerCaption[] = "modelview";  // every message box's caption
constexpr char kItemListFile[] = "modelview.def";
constexpr char kMsgFileNotFound[] = "File not found: ";
constexpr char kMsgColourMode[] = "Color mode must be higher than 8-bit.";
constexpr char kMsgNoDevice[] = "Unable to create a Direct3D device.";
constexpr char kMsgNo16Bit[] = "Unable to locate 16-bit support on your hardware.";
constexpr char kMsgAbout[] = "3di model viewer for the items of Korvane.";
constexpr char kMsgAboutCaption[] = "About";
// The hint under the picture: what the mouse and the keys do.
constexpr char kViewerHint[] =
    "Drag or Left/Right: turn      Wheel or Up/Down: closer, further      Item Color: next model";

// "Error in <routine>", an empty line, the error number and, on the next
// line, the error description.
std::string viewer_ErrorText(const char* routine, const ViewerError& error);

// The error a model read reports: a read past the model's end or a face
// corner naming a vertex that does not exist.
ViewerError viewer_Load3diError(Load3diResult result);

// Where a selected model comes from: the first packed entry of that file
// name in the index, else the loose file in the program's folder.
enum class ModelOrigin { kPacked, kLoose, kMissing };
// program_dir ends with a path separator. bytes holds the model when found.
ModelOrigin viewer_ReadModel(const std::vector<ArchiveModel>& index, const std::string& file,
                             const std::string& program_dir, std::vector<uint8_t>& bytes);
