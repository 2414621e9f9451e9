// What the editor's dialogs share: the list entries of numbered records and
// the position fields shown as whole metres and a remainder in 1/256 m.
#pragma once

#include <cstdint>
#include <string>

// "%2i - %s" with the record's number and its name or description.
std::string form_RecordEntry(int number, const char* name);
