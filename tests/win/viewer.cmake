# The model viewer under Wine: its lists, a model drawn textured and as a wire
# frame at the three view sizes, the camera keys, and its failure messages.
add_executable(viewer_test ${CMAKE_CURRENT_LIST_DIR}/viewer_test.cpp)
target_compile_options(viewer_test PRIVATE ${KV_WARNINGS})
target_link_libraries(viewer_test PRIVATE kvdemo kvtoolsupport kvviewer_core gdi32)
add_test(NAME win.viewer COMMAND viewer_test $<TARGET_FILE:modelview>)
set_tests_properties(win.viewer PROPERTIES TIMEOUT 300)
