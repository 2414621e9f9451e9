// Must not build: the mission layer cannot see the shell's headers.
#include "editor/shell/view_state.h"
int layer_violation_probe() { return kShowInitial != 0; }
