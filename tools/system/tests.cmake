# The elementary functions' tests, included by tests/CMakeLists.txt (whose
# add_unit_test and COMPARE_PYTHON they use).
add_unit_test(elementary_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/elementary_test.cpp LIBS slopes_elementary)

# Every function within 1 ulp of mpmath's value on hard cases and 10000
# random arguments each, where a python3 with mpmath is there.
if(COMPARE_PYTHON_STATUS EQUAL 0)
  add_test(NAME elementary_oracle
    COMMAND ${COMPARE_PYTHON} ${CMAKE_CURRENT_LIST_DIR}/elementary_oracle_test.py
    $<TARGET_FILE:elementary-values> 10000)
  set_tests_properties(elementary_oracle PROPERTIES TIMEOUT ${script_test_timeout})
  # The double-double functions of the lab's reference within 2^-100 of
  # their scale, on hard cases and 500 random arguments each.
  add_test(NAME double_double_functions
    COMMAND ${COMPARE_PYTHON} ${CMAKE_CURRENT_LIST_DIR}/double_double_functions_test.py
    $<TARGET_FILE:double-double-values> 500)
  set_tests_properties(double_double_functions PROPERTIES TIMEOUT ${script_test_timeout})
else()
  message(STATUS "${COMPARE_PYTHON_MISSING}: the elementary functions are not tested against mpmath")
endif()

# The bits of this build are the kept ones, which check-exact, check-windows
# and check-wasm require of every other build.
add_test(NAME elementary_values_kept
  COMMAND sh -c "\"$1\" 300 | cmp - \"$2\"" sh $<TARGET_FILE:elementary-values>
  ${PROJECT_SOURCE_DIR}/tests/expected/elementary-values.txt)

# The typed systems' tests: the language, its runs against the programs' kept rows, and the runs tool's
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

# A typed system in double-double: its decimals and parameters to about 32
# digits.
add_unit_test(system_double_double_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/system_double_double_test.cpp LIBS slopes_system)
