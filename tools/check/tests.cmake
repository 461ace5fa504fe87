# The table checker's tests, included from tests/CMakeLists.txt: the
# library's parts, then the command as a user runs it.
foreach(test fused_multiply_add method_forms table table_check)
  add_unit_test(check_${test}_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/${test}_test.cpp LIBS slopes_check_tables)
  target_compile_definitions(check_${test}_test PRIVATE EXPECTED_OUTPUTS="${PROJECT_SOURCE_DIR}/tests/expected")
endforeach()
add_unit_test(slopes_check_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/slopes_check_test.cpp LIBS slopes_tools)
target_compile_definitions(slopes_check_test PRIVATE SLOPES_CHECK="$<TARGET_FILE:slopes-check>"
  SLOPES_RUNS="$<TARGET_FILE:slopes-runs>" EXPECTED_OUTPUTS="${PROJECT_SOURCE_DIR}/tests/expected")
add_dependencies(slopes_check_test slopes-check slopes-runs)
