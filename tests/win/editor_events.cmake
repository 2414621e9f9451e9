# The event editor. "inproc": the driver runs EDITEVENTS in its own process
# from the editor's templates and procedures; "editor": it drives the real
# kv1med through its commands and file dialogs. kvtool checks what they print
# and save.
add_executable(editor_events_test
  ${CMAKE_CURRENT_SOURCE_DIR}/editor_events_test.cpp
  ${CMAKE_SOURCE_DIR}/editor/events/event_editor_dlg.cpp
  ${CMAKE_SOURCE_DIR}/editor/events/event_rows_dlg.cpp
  ${CMAKE_SOURCE_DIR}/editor/shell/file_dialogs_win.cpp
  ${CMAKE_SOURCE_DIR}/editor/resources/kv1med.rc)
target_compile_options(editor_events_test PRIVATE ${KV_WARNINGS})
target_include_directories(editor_events_test PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(editor_events_test PRIVATE kvwin kvcore comdlg32 gdi32 user32)
add_test(NAME win.editor_events_inproc COMMAND editor_events_test inproc $<TARGET_FILE:kvtool>)
add_test(NAME win.editor_events COMMAND editor_events_test editor $<TARGET_FILE:kvtool> $<TARGET_FILE:kv1med>)
set_tests_properties(win.editor_events_inproc win.editor_events PROPERTIES TIMEOUT 300)
