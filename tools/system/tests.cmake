# The typed systems' tests, included from tests/CMakeLists.txt: the
# language, its runs against the programs' kept rows, and the runs tool's
# command for them.
add_unit_test(system_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/system_test.cpp LIBS slopes_system
  PREFIX typed.)
target_compile_definitions(system_test PRIVATE EXPECTED_OUTPUTS="${PROJECT_SOURCE_DIR}/tests/expected")
