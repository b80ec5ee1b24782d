# One static library per engine folder, from every .cpp directly in it. Each
# links only the library of the folder below it (and so, through it, all lower
# ones): a call from a lower folder into a higher one fails to link. A folder
# with no sources yet is an interface target that passes the lower ones on.
function(varkel_add_modules)
  set(below "")
  foreach(folder IN LISTS ARGN)
    file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.cpp)
    set(target varkel_${folder})
    if(sources)
      add_library(${target} STATIC ${sources})
      set(scope PUBLIC)
    else()
      add_library(${target} INTERFACE)
      set(scope INTERFACE)
    endif()
    target_include_directories(${target} ${scope} ${PROJECT_SOURCE_DIR})
    if(below)
      target_link_libraries(${target} ${scope} ${below})
    else()
      target_link_libraries(${target} ${scope} Threads::Threads ICU::uc ICU::i18n alglib::alglib)
    endif()
    set(below ${target})
  endforeach()
  # The whole engine, for the programs and the benchmarks.
  add_library(varkel_engine INTERFACE)
  target_link_libraries(varkel_engine INTERFACE ${below})
endfunction()

# Fixtures shared by the tests of several folders.
function(varkel_add_testsupport)
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/testsupport/*.cpp)
  if(sources)
    # Its sources use nothing of the engine, so the tests of the lowest folders
    # link them without waiting for the whole engine.
    add_library(varkel_testsupport STATIC ${sources})
    target_include_directories(varkel_testsupport PUBLIC ${PROJECT_SOURCE_DIR})
  else()
    add_library(varkel_testsupport INTERFACE)
    target_include_directories(varkel_testsupport INTERFACE ${PROJECT_SOURCE_DIR})
  endif()
endfunction()

# One test executable per folder, from <folder>/tests/*.cpp, linked against that
# folder's library only (and the shared fixtures).
function(varkel_add_module_tests folder)
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/tests/*.cpp)
  if(NOT sources)
    return()
  endif()
  set(target ${folder}_tests)
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE varkel_${folder} varkel_testsupport GTest::gtest GTest::gmock
                        GTest::gtest_main)
  target_compile_definitions(${target} PRIVATE
    VARKEL_TESTDATA_DIR="${PROJECT_SOURCE_DIR}/testdata")
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "VARKEL_TEST_SCRATCH=${CMAKE_BINARY_DIR}/scratch")
endfunction()

# Fails when a file includes a header of a folder above its own.
function(varkel_add_layering_test)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  add_test(NAME Layering.IncludesPointDown
           COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/scripts/check-layers ${PROJECT_SOURCE_DIR})
endfunction()
