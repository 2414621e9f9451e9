// The default equipment a mission can give: each slot's weapons in the order
// the General Information lists show them, by their "Weapons" key and the
// identifier the mission stores.
#pragma once

#include <cstdint>
#include <vector>

enum class EquipmentSlot { kPrimary, kSecondary, kAuxiliary, kSidearm };

// A slot's weapons in list order: the "Weapons" key and the identifier stored.
struct EquipmentRow {
  const char* key;
  int32_t id;
};
const std::vector<EquipmentRow>& equip_Rows(EquipmentSlot slot);
