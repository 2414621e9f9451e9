# The mission, record and small dialogs. "dialogs": the driver runs them in its
# own process from the editor's templates and procedures, on the demo folder.
set(kv_mission_dialog_sources
    ${CMAKE_SOURCE_DIR}/editor/app/general_info_dialog.cpp
    ${CMAKE_SOURCE_DIR}/editor/app/mission_dialogs.cpp
    ${CMAKE_SOURCE_DIR}/editor/app/record_dialogs.cpp
    ${CMAKE_SOURCE_DIR}/editor/app/small_dialogs.cpp
    ${CMAKE_SOURCE_DIR}/editor/app/status_window.cpp
    ${CMAKE_SOURCE_DIR}/editor/app/wind_dialog.cpp)
kv_win_driver(editor_dialogs_test editor_dialogs_test.cpp editor_dialogs_test.rc ${kv_mission_dialog_sources})
target_link_libraries(editor_dialogs_test PRIVATE kvwin kvforms kvdemo)

kv_win_test(win.editor_mission_dialogs 240 editor_dialogs_test dialogs)
# "editor": the real editor, each dialog through its command identifier.
kv_win_test(win.editor_mission_dialogs_in_editor 300 editor_dialogs_test editor $<TARGET_FILE:kv1med>)
