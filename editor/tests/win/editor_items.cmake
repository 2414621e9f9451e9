# The map interaction and the item dialogs. The driver runs the dialogs in its
# own process from the editor's templates and procedures ("dialogs"), and
# drives the real editor ("editor").
kv_win_driver(editor_items_test editor_items_test.cpp editor_items_test.rc
              ${CMAKE_SOURCE_DIR}/editor/app/item_dialogs.cpp)
target_link_libraries(editor_items_test PRIVATE kvwin kvforms kvdemo)

kv_win_test(win.editor_items_dialogs 240 editor_items_test dialogs)
# "editor": the real editor on a demo mission, its results checked in the file it saves.
kv_win_test(win.editor_items 300 editor_items_test editor $<TARGET_FILE:kv1med>)
