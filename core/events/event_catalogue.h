// The vocabulary of events: trigger types, conditions, action types and AI
// sub-actions, what each variable slot holds and offers, and the one-line
// descriptions of trigger and action rows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/mission/mission.h"

struct TextTable;

// Trigger row fields (0-based indices into EventTrigger::f / EventAction::f).
constexpr int kRowFlags = 0;
constexpr int kRowType = 1;
constexpr int kRowCondition = 2;  // trigger condition / action sub-action
constexpr int kRowVar1 = 3;

constexpr int32_t kTriggerFalse = 0x1;
constexpr int32_t kTriggerOr = 0x2;
constexpr int32_t kTriggerXor = 0x4;

enum TriggerType : int32_t {
  kTriggerNull = 0,
  kTriggerGroup = 1,
  kTriggerEvent = 2,
  kTriggerCampaignVariable = 3,
  kTriggerSecondTime = 4,
  kTriggerSquadmates = 5,
};
constexpr int kGroupConditionCount = 14;  // 0..13
constexpr int kActionTypeCount = 19;      // 0..18
constexpr int kSubActionCount = 20;       // 0..19

// The trigger dialog lists the types in this order.
extern const int32_t kTriggerTypeOrder[6];

enum class ValueList {
  kNone,
  kGroups,
  kPaths,
  kAreaTriggers,
  kEvents,
  kCampaignVariables,
  kWinSubGoals,
  kLoseSubGoals,
  kTeams,
  kWeapons,
  kNumbers,
};

struct VariableSlot {
  const char* label_key = nullptr;  // "Triggers" key; null for an empty, disabled slot
  ValueList list = ValueList::kNone;
  int32_t low = 0, high = 0;        // the range of a number list
};

struct VariableSetup {
  VariableSlot slots[4];
  bool picker_enabled = false;  // condition picker (triggers) or sub-action picker (actions)
};

// One entry of a picker: the value it stores and the text it shows.
struct ValueEntry {
  int32_t value;
  std::string text;
};

// What the value lists need: the page's records and the condition texts (da2wpn.bin).
struct EventContext {
  const Mission* mission = nullptr;
  const TextTable* conditions = nullptr;
};

const char* event_TriggerTypeText(int32_t type);
const char* event_ConditionText(int32_t type, int32_t condition);
const char* event_ActionTypeText(int32_t type);
const char* event_SubActionText(int32_t action_type, int32_t sub_action);
bool event_HasSubAction(int32_t action_type);

VariableSetup event_TriggerSetup(int32_t type, int32_t condition);
VariableSetup event_ActionSetup(int32_t action_type, int32_t sub_action);
std::vector<ValueEntry> event_ValueList(const VariableSlot& slot, const EventContext& ctx);

std::string event_DescribeTrigger(const EventTrigger& t, bool is_last);
std::string event_DescribeAction(const EventAction& a);
std::string event_AiText(int32_t sub_action, int32_t variable2);
