/*
 * Keeps one fixed list per slot and hands it out by reference, so callers share the list instead
 * of getting a copy.
 */
#include "core/game/equipment.h"

namespace {

const std::vector<EquipmentRow> kPrimary = {
    {"MASTER_KEY", 10}, {"M203", 9}, {"M249", 11}, {"BL50", 12},
    {"H&K_MP5_SD", 15}, {"M40A1", 23}, {"UAR", 29},
};
const std::vector<EquipmentRow> kSecondary = {
    {"DOUBLE_AMMO", 1}, {"SMAW", 20}, {"SATCHEL", 21}, {"CLAYMORE", 24}, {"VIDEO_CAMERA", 36},
};
// A weapon that is also in the secondary list has the same identifier in both, such as 20 for
// SMAW.
const std::vector<EquipmentRow> kAuxiliary = {
    {"DOUBLE_AMMO", 1},  {"SMAW", 20},         {"SATCHEL", 21}, {"CLAYMORE", 24},
    {"KEVLAR_VEST", 31}, {"GHILLIE_SUIT", 32}, {"LARV", 33},    {"VIDEO_CAMERA", 36},
};
const std::vector<EquipmentRow> kSidearm = {
    {"SOCOM", 6}, {"SOCOMS", 5}, {"H&K_P11", 28},
};

}  // namespace

const std::vector<EquipmentRow>& equip_Rows(EquipmentSlot slot) {
  switch (slot) {
    case EquipmentSlot::kPrimary: return kPrimary;
    case EquipmentSlot::kSecondary: return kSecondary;
    case EquipmentSlot::kAuxiliary: return kAuxiliary;
    // Leaves for the return below the switch, which also answers for a value outside the four
    // named slots.
    case EquipmentSlot::kSidearm: break;
  }
  return kSidearm;
}
