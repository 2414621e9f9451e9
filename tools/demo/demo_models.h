// Recognisable 3di models for the demo game, built from simple solids.
#pragma once

#include <string>
#include <vector>

#include "tools/common/model_writer.h"

// The graphic names the demo item definitions use.
const std::vector<std::string>& demo_ModelNames();
// A version 8 model with up to four levels of detail (finest first).
ModelSpec demo_ModelV8(const std::string& name);
// The same shape as a version 5 model with a texture, for the viewer.
ModelSpec demo_ModelV5(const std::string& name);
