// The demo game folder: text tables, item definitions, sunsets, two terrains,
// models, archives and sample missions, generated from readable sources.
#pragma once

#include <string>

// Builds the folder at dir (created when missing). On failure *error says why.
bool demo_Build(const std::string& dir, std::string* error);

// The expansion pack's installer kit, a folder of the demo folder.
constexpr char kDemoKitFolder[] = "halvard";

// Copies the Windows programs found in bin_dir into the built demo folder at
// dir: the packer and the editor's companion library (both required), and
// those of the editor, launcher, viewer and fixer that exist beside the game
// data, the installer in the expansion kit. On failure *error says why.
bool demo_PlaceStandIns(const std::string& dir, const std::string& bin_dir, std::string* error);

// The readable sources kept in the repository (embedded at build time).
const char* demo_Source(const char* name);
