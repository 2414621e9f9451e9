# Layer libraries: each sees only its own folder and the include roots of the
# layers it links. A layer's include root holds a link to its own folder and
# nothing else, so an include of a folder the layer may not see does not
# resolve and fails to build (tests/layers tries every forbidden pair).
#   kv_layer(TARGET FOLDER SOURCES...)   FOLDER as included: core/data, editor/session
function(kv_layer name folder)
  set(root ${CMAKE_BINARY_DIR}/layers/${name})
  get_filename_component(parent ${root}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  if(NOT EXISTS ${root}/${folder})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  endif()
  add_library(${name} STATIC ${ARGN})
  target_include_directories(${name} PUBLIC ${root})
  target_compile_options(${name} PRIVATE ${KV_WARNINGS})
endfunction()

# The include root of everything outside the editor: the source tree without
# editor/, so that no program, tool or test outside it can include the editor.
set(KV_SHARED_ROOT ${CMAKE_BINARY_DIR}/layers/shared)
file(MAKE_DIRECTORY ${KV_SHARED_ROOT})
foreach(folder core win viewer fixer installer launcher tools tests)
  if(NOT EXISTS ${KV_SHARED_ROOT}/${folder})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${KV_SHARED_ROOT}/${folder} SYMBOLIC)
  endif()
endforeach()
