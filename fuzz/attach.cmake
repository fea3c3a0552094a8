# Injected with -DCMAKE_PROJECT_INCLUDE=<this file> when the top-level build
# does not add fuzz/ itself: defines the fuzz targets once the top-level
# CMakeLists.txt has defined rondavex_core.
if(CMAKE_CURRENT_SOURCE_DIR STREQUAL CMAKE_SOURCE_DIR AND NOT RONDAVEX_FUZZ_TARGETS_FILE)
  set(RONDAVEX_FUZZ_TARGETS_FILE ${CMAKE_CURRENT_LIST_DIR}/fuzz_targets.cmake)
  cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL include ${RONDAVEX_FUZZ_TARGETS_FILE})
endif()
