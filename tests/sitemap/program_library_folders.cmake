# Checks that the program file names no build folder to load its libraries from, and
# that the editor component stands beside the program as it does in an install.
# Arguments: PROGRAM (the program's file), BUILD_FOLDER (where the component is built).
get_filename_component(program_folder "${PROGRAM}" DIRECTORY)
if(NOT EXISTS "${program_folder}/libscilexer.so")
  message(FATAL_ERROR "The editor component is not beside the program in ${program_folder}")
endif()
execute_process(COMMAND grep -q -a -F -e "${BUILD_FOLDER}" "${PROGRAM}" RESULT_VARIABLE absent)
if(absent EQUAL 0)
  message(FATAL_ERROR "The program names the build folder ${BUILD_FOLDER}")
elseif(NOT absent EQUAL 1)
  message(FATAL_ERROR "The program file could not be searched: ${absent}")
endif()
