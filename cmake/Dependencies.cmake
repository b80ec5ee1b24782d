# Third-party libraries, all from Debian packages (scripts/test installs them).
find_package(Threads REQUIRED)
find_package(GTest REQUIRED)
find_package(ICU REQUIRED COMPONENTS uc i18n)

find_path(ALGLIB_INCLUDE_DIR ap.h PATH_SUFFIXES libalglib REQUIRED)
find_library(ALGLIB_LIBRARY NAMES alglib REQUIRED)
add_library(alglib::alglib UNKNOWN IMPORTED)
set_target_properties(alglib::alglib PROPERTIES
  IMPORTED_LOCATION ${ALGLIB_LIBRARY}
  INTERFACE_INCLUDE_DIRECTORIES ${ALGLIB_INCLUDE_DIR})

if(VARKEL_BENCHMARKS)
  find_package(benchmark REQUIRED)
endif()
