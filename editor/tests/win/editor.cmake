# The mission editor under Wine: one driver in three parts (start-up, view,
# files) over a demo game folder made once by kvtool, and the probe the driver
# hooks into the editor to read its menus from inside.
add_library(window_probe SHARED window_probe.cpp)
set_target_properties(window_probe PROPERTIES PREFIX "")
target_compile_options(window_probe PRIVATE ${KV_WARNINGS})
kv_win_driver(editor_test editor_test.cpp)
target_link_libraries(editor_test PRIVATE gdi32 user32)

add_test(NAME win.editor.demo_folder COMMAND kvtool demo-data ${CMAKE_BINARY_DIR}/editor_demo)
set_tests_properties(win.editor.demo_folder PROPERTIES FIXTURES_SETUP editor_demo TIMEOUT 300)
foreach(part startup view files)
  add_test(NAME win.editor.${part}
           COMMAND editor_test ${part} $<TARGET_FILE:kv1med> $<TARGET_FILE:kvtool> ${CMAKE_BINARY_DIR}/editor_demo
                   $<TARGET_FILE:window_probe>)
  set_tests_properties(win.editor.${part} PROPERTIES FIXTURES_REQUIRED editor_demo TIMEOUT 400)
endforeach()
