# The designer's comforts in the real editor: wheel zoom, menus and their keys,
# Keys and Mouse, the titled file dialogs, the export warning, and the saved
# and exported bytes.
kv_win_driver(editor_comfort_test editor_comfort_test.cpp)
target_link_libraries(editor_comfort_test PRIVATE kvsession kvdemo gdi32 user32)
kv_win_test(win.editor_comfort 300 editor_comfort_test $<TARGET_FILE:kv1med> $<TARGET_FILE:window_probe>)
