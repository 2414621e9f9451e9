# The mission, record and small dialogs. "dialogs": the driver runs them in its
# own process from the editor's templates and procedures, on the demo folder.
set(kv_mission_dialog_sources
    ${CMAKE_SOURCE_DIR}/editor/dialogs/general_info_dlg.cpp
    ${CMAKE_SOURCE_DIR}/editor/dialogs/mission_dialogs_dlg.cpp
    ${CMAKE_SOURCE_DIR}/editor/dialogs/record_dialogs_dlg.cpp
    ${CMAKE_SOURCE_DIR}/editor/dialogs/small_dialogs_dlg.cpp
    ${CMAKE_SOURCE_DIR}/editor/dialogs/status_window_dlg.cpp
    ${CMAKE_SOURCE_DIR}/editor/dialogs/wind_dlg.cpp)
add_executable(editor_dialogs_test editor_dialogs_test.cpp editor_dialogs_test.rc ${kv_mission_dialog_sources})
target_compile_options(editor_dialogs_test PRIVATE ${KV_WARNINGS})
target_include_directories(editor_dialogs_test PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(editor_dialogs_test PRIVATE kvwin kvdemo)

add_test(NAME win.editor_mission_dialogs COMMAND editor_dialogs_test dialogs)
set_tests_properties(win.editor_mission_dialogs PROPERTIES TIMEOUT 240)
# "editor": the real editor, each dialog through its command identifier.
add_test(NAME win.editor_mission_dialogs_in_editor COMMAND editor_dialogs_test editor $<TARGET_FILE:kv1med>)
set_tests_properties(win.editor_mission_dialogs_in_editor PROPERTIES TIMEOUT 300)
