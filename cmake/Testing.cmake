# qm_test(NAME SOURCES file... LIBRARIES target... [PROPERTIES name value...])
#
# A GoogleTest program of ours, with our warnings, whose cases CTest lists one by one, each run
# in its own process on the offscreen platform. Does nothing unless BUILD_TESTING is on, so that
# a build without tests needs neither GoogleTest nor Qt Test.
function(qm_test name)
  if(NOT BUILD_TESTING)
    return()
  endif()
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;LIBRARIES;PROPERTIES")
  add_executable(${name} ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE ${arg_LIBRARIES})
  qm_warnings(${name})
  # The cases are listed when the program is built; listing starts no window system.
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen ${arg_PROPERTIES})
endfunction()
