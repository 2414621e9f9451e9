// Must not build: the data layer cannot see the mission layer's headers.
#include "editor/mission/mission.h"
int layer_violation_probe() { return kMaxItems; }
