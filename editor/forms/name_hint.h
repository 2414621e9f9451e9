// The hint beside General Information's mission name: how many of its
// characters the game keeps (the binary mission holds 31), shown as one types.
#pragma once

#include <string>

constexpr int kGameNameKept = 31;

// "12 of 31 characters" while the name fits; "40 characters: the game keeps 31" past it.
std::string form_NameHint(const std::string& name);
