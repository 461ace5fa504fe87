# The typed systems' tests, included from tests/CMakeLists.txt: the
# language, its runs against the programs' kept rows, and the runs tool's
# command for them.
add_unit_test(system_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/system_test.cpp LIBS slopes_system
  PREFIX typed.)
target_compile_definitions(system_test PRIVATE EXPECTED_OUTPUTS="${PROJECT_SOURCE_DIR}/tests/expected")
add_unit_test(slopes_runs_system_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/slopes_runs_system_test.cpp
  PREFIX typed.)
target_compile_definitions(slopes_runs_system_test PRIVATE SLOPES_RUNS="$<TARGET_FILE:slopes-runs>"
  EXPECTED_OUTPUTS="${PROJECT_SOURCE_DIR}/tests/expected")
add_dependencies(slopes_runs_system_test slopes-runs)
add_unit_test(slopes_check_typed_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/slopes_check_typed_test.cpp
  PREFIX typed.)
target_compile_definitions(slopes_check_typed_test PRIVATE SLOPES_RUNS="$<TARGET_FILE:slopes-runs>"
  SLOPES_CHECK="$<TARGET_FILE:slopes-check>" EXPECTED_OUTPUTS="${PROJECT_SOURCE_DIR}/tests/expected")
add_dependencies(slopes_check_typed_test slopes-runs slopes-check)
