# The program tests that scroll and click fixed screen points of the real di7 run with no other
# test beside them: on a machine loaded by the whole parallel run the web view shows its page
# too late for them.
set_tests_properties(
  Di7ProgramTest.RememberMyPlaceSurvivesARestart
  Di7ProgramTest.ACommentTypedOnAParagraphSurvivesARestart
  PROPERTIES RUN_SERIAL TRUE)
