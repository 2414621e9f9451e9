// The demo game folder: text tables, item definitions, sunsets, two terrains,
// models, archives and sample missions, generated from readable sources.
#pragma once

#include <string>

// Builds the folder at dir (created when missing). On failure *error says why.
bool demo_Build(const std::string& dir, std::string* error);

// The readable sources kept in the repository (embedded at build time).
const char* demo_Source(const char* name);
