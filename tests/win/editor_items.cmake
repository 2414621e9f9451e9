# The map interaction and the item dialogs. The driver runs the dialogs in its
# own process from the editor's templates and procedures ("dialogs"), and
# drives the real editor ("editor").
add_executable(editor_items_test editor_items_test.cpp editor_items_test.rc
               ${CMAKE_SOURCE_DIR}/editor/dialogs/item_dialogs_dlg.cpp)
target_compile_options(editor_items_test PRIVATE ${KV_WARNINGS})
target_include_directories(editor_items_test PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(editor_items_test PRIVATE kvwin kvdemo)

add_test(NAME win.editor_items_dialogs COMMAND editor_items_test dialogs)
set_tests_properties(win.editor_items_dialogs PROPERTIES TIMEOUT 240)

# "editor": the real editor on a demo mission, its results checked in the file it saves.
add_test(NAME win.editor_items COMMAND editor_items_test editor $<TARGET_FILE:kv1med>)
set_tests_properties(win.editor_items PROPERTIES TIMEOUT 300)
