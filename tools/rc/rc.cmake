# corvale_add_resources(<target> <script.rc>... [INCLUDE_DIRS <folder>...] [DEPENDS <file>...])
# Compiles resource scripts at build time into a source that registers the resources
# with the window system when the program starts, and gives it to <target>. A
# library hands the compiled object to whatever links it, so that the linker cannot
# drop the registration for want of a reference.
function(corvale_add_resources target)
  cmake_parse_arguments(ARG "" "" "INCLUDE_DIRS;DEPENDS" ${ARGN})
  set(scripts)
  set(depends ${ARG_DEPENDS})
  set(include_args)
  foreach(script IN LISTS ARG_UNPARSED_ARGUMENTS)
    get_filename_component(script_path ${script} ABSOLUTE)
    list(APPEND scripts ${script_path})
    # Everything beside a script may be read by it (ids headers, bitmaps, icons).
    get_filename_component(script_dir ${script_path} DIRECTORY)
    file(GLOB_RECURSE beside CONFIGURE_DEPENDS ${script_dir}/*)
    list(APPEND depends ${beside})
  endforeach()
  foreach(dir IN LISTS ARG_INCLUDE_DIRS)
    get_filename_component(dir_path ${dir} ABSOLUTE)
    list(APPEND include_args -I ${dir_path})
  endforeach()
  list(REMOVE_DUPLICATES depends)
  set(generated ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.cpp)
  add_custom_command(
    OUTPUT ${generated}
    COMMAND corvale_rc ${include_args} -o ${generated} ${scripts}
    DEPENDS corvale_rc ${scripts} ${depends}
    COMMENT "Compiling the resources of ${target}"
    VERBATIM)
  get_target_property(kind ${target} TYPE)
  if(kind STREQUAL "EXECUTABLE")
    target_sources(${target} PRIVATE ${generated})
  else()
    add_library(${target}_resources OBJECT ${generated})
    target_link_libraries(${target}_resources PRIVATE platform_user)
    target_link_libraries(${target} INTERFACE $<TARGET_OBJECTS:${target}_resources>)
    add_dependencies(${target} ${target}_resources)
  endif()
endfunction()
