# Read by ctest after the discovered tests of app_ui_tests (app_ui_tests_TESTS lists them).
#
# Naming rule: a test that starts the real di7 executable belongs to a test suite whose name
# ends in "ProgramTest" (Di7ProgramTest, Di7ProgramDictionaryTest, SecondStartProgramTest, ...),
# and no other suite's name does. Every test of such a suite holds the lock "di7_program", so
# that no two of them run at the same time: each starts a web view and a splash process of its
# own, and a copy that starts without "direct" ends the other copies of its user at start-up.
foreach(test IN LISTS app_ui_tests_TESTS)
  if(test MATCHES "^[A-Za-z0-9_]*ProgramTest\\.")
    set_tests_properties("${test}" PROPERTIES RESOURCE_LOCK di7_program)
  endif()
endforeach()
