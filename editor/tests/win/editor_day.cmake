# A designer's day in the real editor: the new menu entries and keys, Save to
# the page's own file without a dialog, the map fitted and kept centred in a
# resized window, Find Item, a click on open ground, and the recovery question.
kv_win_driver(editor_day_test editor_day_test.cpp)
target_link_libraries(editor_day_test PRIVATE kvcore kvforms kvsession kvdemo gdi32 user32)
kv_win_test(win.editor_day 300 editor_day_test $<TARGET_FILE:kv1med> $<TARGET_FILE:window_probe>)
