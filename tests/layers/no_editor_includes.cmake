# Fails when a file outside editor/ includes a header of the editor: the
# programs, tools and tests outside it stand on core/ and win/ only.
file(GLOB_RECURSE files ${ROOT}/core/* ${ROOT}/win/* ${ROOT}/viewer/* ${ROOT}/fixer/* ${ROOT}/installer/*
     ${ROOT}/launcher/* ${ROOT}/tools/* ${ROOT}/tests/*)
set(found "")
foreach(f ${files})
  if(NOT f MATCHES "\\.(h|cpp|c|rc)$")
    continue()
  endif()
  file(STRINGS ${f} hits REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]editor/")
  if(hits)
    list(APPEND found "${f}: ${hits}")
  endif()
endforeach()
if(found)
  list(JOIN found "\n" text)
  message(FATAL_ERROR "Includes of the editor outside editor/:\n${text}")
endif()
