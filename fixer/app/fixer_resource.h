// Control identifiers of the fixer's window Form1.
#pragma once

#define IDC_FIX_OPEN 101
#define IDC_FIX_SAVE 102
#define IDC_FIX_PACK 103
#define IDC_FIX_FILE 104
#define IDC_FIX_PROGRESS 105
#define IDC_FIX_CAMO_LABEL 106
#define IDC_FIX_CAMO 107
#define IDC_FIX_MAP_LABEL 108
#define IDC_FIX_MAP 109
