# The event editor. "inproc": the driver runs EDITEVENTS in its own process
# from the editor's templates and procedures; "editor": it drives the real
# kv1med through its commands and file dialogs. kvtool checks what they print
# and save.
kv_win_driver(editor_events_test
  ${CMAKE_CURRENT_SOURCE_DIR}/editor_events_test.cpp
  ${CMAKE_SOURCE_DIR}/editor/app/event_editor_dialog.cpp
  ${CMAKE_SOURCE_DIR}/editor/app/event_rows_dialog.cpp
  ${CMAKE_SOURCE_DIR}/editor/app/file_dialogs.cpp
  ${CMAKE_SOURCE_DIR}/editor/resources/kv1med.rc)
target_link_libraries(editor_events_test PRIVATE kvwin kvforms kvsession comdlg32 gdi32 user32)
kv_win_test(win.editor_events_inproc 300 editor_events_test inproc $<TARGET_FILE:kvtool>)
kv_win_test(win.editor_events 300 editor_events_test editor $<TARGET_FILE:kvtool> $<TARGET_FILE:kv1med>)
