# Tests of windows: GoogleTest programs over a QApplication on the offscreen
# platform, so they need no display.
function(varkel_add_widget_tests target folder)
  file(GLOB sources CONFIGURE_DEPENDS ${folder}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${target} ${sources})
  set_target_properties(${target} PROPERTIES AUTOMOC ON)
  target_link_libraries(${target} PRIVATE ${ARGN} Qt6::Test GTest::gtest GTest::gmock)
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;VARKEL_TEST_SCRATCH=${CMAKE_BINARY_DIR}/scratch")
endfunction()
