# The lab's tests, included by tests/CMakeLists.txt (whose add_unit_test and
# COMPARE_PYTHON they use).
add_unit_test(lab_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/lab_test.cpp LIBS slopes_lab_core)
target_compile_definitions(lab_test PRIVATE EXPECTED_OUTPUTS="${PROJECT_SOURCE_DIR}/tests/expected"
  LAB_EXPECTED="${CMAKE_CURRENT_LIST_DIR}/expected")
target_include_directories(lab_test PRIVATE ${CMAKE_CURRENT_LIST_DIR})

# The shipped reference, made with mpmath as scripts/build-lab makes it,
# against mpmath's own values and the comparison study's convergence rows,
# where a python3 with mpmath is there.
if(COMPARE_PYTHON_STATUS EQUAL 0)
  add_test(NAME lab_reference COMMAND ${COMPARE_PYTHON} ${CMAKE_CURRENT_LIST_DIR}/lab_reference_test.py)
  set_tests_properties(lab_reference PROPERTIES TIMEOUT ${script_test_timeout} ENVIRONMENT
    "SLOPES_LAB=$<TARGET_FILE:slopes-lab>;SLOPES_RUNS=$<TARGET_FILE:slopes-runs>")
else()
  message(STATUS "${COMPARE_PYTHON_MISSING}: the lab's reference is not tested")
endif()

# A typed system in the lab: its downloads the bytes of slopes-runs system,
# their SHA-256 the kept ones the browser test holds the page to as well.
add_test(NAME lab_system_pendulum COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/system_pendulum_test.sh
  $<TARGET_FILE:slopes-lab> $<TARGET_FILE:slopes-runs> ${CMAKE_CURRENT_LIST_DIR}/expected/pendulum-system.sha256)

# The lab's own reference of a typed system: the rotation typed as text
# against its exact solution, the pendulum's study, the budget's texts.
add_unit_test(system_truth_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/system_truth_test.cpp LIBS slopes_lab_core)
target_include_directories(system_truth_test PRIVATE ${CMAKE_CURRENT_LIST_DIR})
