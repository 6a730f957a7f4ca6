# The program started with no display to show its windows on ends with an error and says
# why, rather than running unseen.
# Arguments: PROGRAM (the program's file), HOME_FOLDER (a folder for its settings).
file(MAKE_DIRECTORY "${HOME_FOLDER}")
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=CORVALE_DISPLAY --unset=WAYLAND_DISPLAY
          CORVALE_HOME=${HOME_FOLDER} "${PROGRAM}"
  RESULT_VARIABLE status ERROR_VARIABLE said OUTPUT_QUIET
  # Only a program that started regardless is still running by then.
  TIMEOUT 60)
if(status MATCHES "timeout")
  message(FATAL_ERROR "The program started without a display and kept running unseen")
elseif(status EQUAL 0)
  message(FATAL_ERROR "The program ended without a display but reported success; it said: ${said}")
elseif(NOT said MATCHES "DISPLAY is not set")
  message(FATAL_ERROR "The program ended (${status}) without saying why: ${said}")
endif()
