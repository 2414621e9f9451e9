# The model viewer under Wine: its lists, a model drawn textured and as a wire
# frame at the three view sizes, the camera keys, and its failure messages.
kv_win_driver(viewer_test ${CMAKE_CURRENT_LIST_DIR}/viewer_test.cpp)
target_link_libraries(viewer_test PRIVATE kvdemo kvtoolsupport kvviewer_core gdi32)
kv_win_test(win.viewer 300 viewer_test $<TARGET_FILE:modelview>)
