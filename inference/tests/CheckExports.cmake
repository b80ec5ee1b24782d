# cmake -DLIBRARY=<path> -P CheckExports.cmake
# Fails unless the library's dynamic symbol table defines exactly the seven C
# exports (unmangled) and the library depends on no Qt library.

set(expected DNNInference DNNInferenceNT DNNInit GetNumWgts GetiWgts GetoutWgts GetrcWgts)

execute_process(COMMAND nm -D --defined-only ${LIBRARY}
  OUTPUT_VARIABLE symbols RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "nm -D failed on ${LIBRARY}")
endif()
string(REPLACE "\n" ";" lines "${symbols}")
set(names)
foreach(line IN LISTS lines)
  if(line MATCHES "^[0-9a-fA-F]* +([A-Za-z]) +([^ ]+)$")
    list(APPEND names ${CMAKE_MATCH_2})
  endif()
endforeach()
list(SORT names)
if(NOT names STREQUAL expected)
  message(FATAL_ERROR "${LIBRARY} exports [${names}], expected [${expected}]")
endif()

execute_process(COMMAND ldd ${LIBRARY} OUTPUT_VARIABLE dependencies RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "ldd failed on ${LIBRARY}")
endif()
if(dependencies MATCHES "libQt")
  message(FATAL_ERROR "${LIBRARY} depends on Qt:\n${dependencies}")
endif()
message(STATUS "${LIBRARY}: exports ${names}; no Qt")
