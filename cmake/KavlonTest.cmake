# kavlon_add_test(<name> SOURCES <files...> [LIBS <libs...>] [DEFS <defs...>])
#
# A GoogleTest binary built on the shared sandboxing test main: every test
# process runs in private namespaces (see testsupport/sandbox.h), so it sees
# its own /tmp, /mnt, /sys, /dev, /etc, /var and /usr overlays, the rest of
# the host read-only, its own processes, loopback network and System V IPC.
function(kavlon_add_test name)
  if(NOT KAVLON_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;DEFS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE testsupport_main ${T_LIBS})
  if(T_DEFS)
    target_compile_definitions(${name} PRIVATE ${T_DEFS})
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 120)
endfunction()

# kavlon_add_subdirs(): adds every subfolder of the current folder that has a
# CMakeLists.txt, "common" first (the others may use it), then by name.
function(kavlon_add_subdirs)
  file(GLOB entries RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  list(SORT entries)
  set(ordered "")
  foreach(entry ${entries})
    get_filename_component(dir ${entry} DIRECTORY)
    if(dir STREQUAL "common")
      list(PREPEND ordered ${dir})
    else()
      list(APPEND ordered ${dir})
    endif()
  endforeach()
  foreach(dir ${ordered})
    add_subdirectory(${dir})
  endforeach()
endfunction()
