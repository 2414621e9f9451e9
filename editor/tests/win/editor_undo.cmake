# The page history in the real editor: steps undone and redone through the
# commands and checked in the files saved, failed opens that keep the page,
# and damaged missions opened over an edited one.
kv_win_driver(editor_undo_test editor_undo_test.cpp)
target_link_libraries(editor_undo_test PRIVATE kvwin kvsession kvdemo advapi32)
kv_win_test(win.editor_undo 400 editor_undo_test history $<TARGET_FILE:kv1med>)
kv_win_test(win.editor_undo_damaged 400 editor_undo_test damaged $<TARGET_FILE:kv1med>)
