// Control and menu identifiers of the model viewer's windows Form1 and Form2.
#pragma once

// Form1
#define IDC_PICTURE1 101
#define IDC_OPTION1 102  // "Decorations"
#define IDC_OPTION2 103  // "Buildings"
#define IDC_OPTION3 104  // "Vehicles"
#define IDC_OPTION4 105  // "Objects"
#define IDC_LIST1 106
#define IDC_COMBO1 107
#define IDC_HSCROLL1 108
#define IDC_COMMAND13 109
#define IDC_LABEL5 110
#define IDC_LABEL6 111
#define IDC_VIEWER_HINT 6400  // the one-line hint under the picture

// Form2
#define IDC_LOADING_LABEL 120

// Form1's menu
#define IDR_FORM1_MENU 200
#define IDM_CULL_NONE 201
#define IDM_CULL_CW 202
#define IDM_CULL_CCW 203
#define IDM_RENDER_TEXTURES 211
#define IDM_RENDER_WIREFRAME 212
#define IDM_SIZE_1 221
#define IDM_SIZE_2 222
#define IDM_SIZE_3 223
#define IDM_COLOR_GREEN 231
#define IDM_COLOR_WHITE 232
#define IDM_COLOR_BROWN 233
#define IDM_REFRESH 241
#define IDM_ABOUT 251
