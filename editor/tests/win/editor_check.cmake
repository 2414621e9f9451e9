# The Check Mission window of the real editor: a planted mission, command
# 40012, the rows of list 4700 beside kvtool's lint, double clicks, Refresh.
kv_win_driver(editor_check_test ${CMAKE_CURRENT_SOURCE_DIR}/editor_check_test.cpp)
target_link_libraries(editor_check_test PRIVATE gdi32 user32)
kv_win_test(win.editor_check 300 editor_check_test $<TARGET_FILE:kv1med> $<TARGET_FILE:kvtool>)
