# Code that no program calls. Each program is linked a second time, with every
# archive of the project taken whole and the linker told to drop and list the
# sections the program never reaches (scripts/link-listing-unused); the sources
# are compiled with one section per function, so one dropped section is one
# function. A function dropped from every program, and kept by none, is built
# only for the tests: the CTest check scripts/check-unused-code names each one
# that its allow-list does not explain.

# A copy of `program` (executable or shared library) linked that way into
# unused-code/, as <name>.relinked: under the program's own name, the copy's
# output would also answer to the program's build target.
function(varkel_add_listing_copy program)
  set(copy unused_code_${program})
  get_target_property(type ${program} TYPE)
  get_target_property(sources ${program} SOURCES)
  get_target_property(folder ${program} SOURCE_DIR)
  set(paths)
  foreach(source IN LISTS sources)
    if(source MATCHES "^\\$<" OR IS_ABSOLUTE "${source}")
      list(APPEND paths "${source}")
    else()
      list(APPEND paths "${folder}/${source}")
    endif()
  endforeach()
  if(type STREQUAL "EXECUTABLE")
    add_executable(${copy} ${paths})
  else()
    add_library(${copy} SHARED ${paths})
  endif()
  foreach(property LINK_LIBRARIES LINK_OPTIONS COMPILE_DEFINITIONS COMPILE_OPTIONS INCLUDE_DIRECTORIES AUTOMOC)
    get_target_property(value ${program} ${property})
    if(value)
      set_property(TARGET ${copy} PROPERTY ${property} "${value}")
    endif()
  endforeach()
  get_target_property(name ${program} OUTPUT_NAME)
  if(NOT name)
    set(name ${program})
  endif()
  set_target_properties(${copy} PROPERTIES
    OUTPUT_NAME ${name}.relinked
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/unused-code
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/unused-code
    CXX_LINKER_LAUNCHER "${Python3_EXECUTABLE};${PROJECT_SOURCE_DIR}/scripts/link-listing-unused;libvarkel_")
  set(VARKEL_LISTING_COPIES ${VARKEL_LISTING_COPIES} ${copy} PARENT_SCOPE)
endfunction()

# The copies of every program and the check over them. Without the windows the
# engine code that only they call would count as unused, and the sanitizer
# builds would only repeat the check: neither registers it.
function(varkel_add_unused_code_check)
  if(NOT VARKEL_GUI OR VARKEL_SANITIZE OR VARKEL_TSAN)
    return()
  endif()
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  # The programs' link lines name Qt's imported targets, which are seen only
  # where Qt was looked up: look it up here too, with every module they use.
  find_package(Qt6 REQUIRED COMPONENTS Widgets Charts PrintSupport Svg Network Test)
  set(VARKEL_LISTING_COPIES)
  foreach(program Varkel QuenlorEditor varkel-cli Ombrel)
    varkel_add_listing_copy(${program})
  endforeach()
  set(files)
  foreach(copy IN LISTS VARKEL_LISTING_COPIES)
    list(APPEND files $<TARGET_FILE:${copy}>)
  endforeach()
  add_test(NAME UnusedCode.ProgramsCallEveryFunction
           COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/scripts/check-unused-code
                   --allowed ${PROJECT_SOURCE_DIR}/scripts/unused-code-allowed.txt
                   --build-dir ${CMAKE_BINARY_DIR} ${files})
endfunction()
