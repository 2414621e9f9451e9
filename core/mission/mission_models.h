// Loading the models of a mission's item types into the model cache.
#pragma once

#include "core/mission/model_cache.h"
#include "core/mission/mission.h"

// Loads the model of every item type the mission uses that has none yet
// (people have none); the status window opens before the first load.
void models_LoadForMission(const Mission& m, ModelLoadStatus* status);
