# Which parts beyond the program are built. FENNAWAY_TESTS and FENNAWAY_BENCH take ON, OFF or
# AUTO. AUTO (the default) builds the tests when GoogleTest is installed, and the benchmarks
# when the tests are built, so a machine set up only to run the program configures without
# them. ON makes every tool the tests and benchmarks use a requirement: a missing one stops
# the configuration instead of leaving tests to skip.
set(FENNAWAY_TESTS AUTO CACHE STRING "Build the tests: ON, OFF or AUTO (when GoogleTest is found)")
set(FENNAWAY_BENCH AUTO CACHE STRING "Build the benchmarks: ON, OFF or AUTO (with the tests)")
set_property(CACHE FENNAWAY_TESTS PROPERTY STRINGS AUTO ON OFF)
set_property(CACHE FENNAWAY_BENCH PROPERTY STRINGS AUTO ON OFF)

if(FENNAWAY_TESTS STREQUAL "AUTO")
  find_package(GTest QUIET)
  set(FENNAWAY_BUILD_TESTS ${GTest_FOUND})
  if(NOT GTest_FOUND)
    message(STATUS "GoogleTest not found: the tests are left out (scripts/deps.sh test installs it)")
  endif()
elseif(FENNAWAY_TESTS)
  set(FENNAWAY_BUILD_TESTS ON)
  find_package(GTest REQUIRED)
  # The tools that tests and end-to-end scenarios call; with the tests switched on, each is a must.
  foreach(tool exiftool Xvfb xdotool xdpyinfo import xclip desktop-file-validate appstreamcli
               dpkg-deb dpkg-shlibdeps file dbus-run-session dbus-send
               dpkg-buildpackage dh lintian hardening-check localedef)
    string(MAKE_C_IDENTIFIER "FENNAWAY_TOOL_${tool}" var)
    find_program(${var} ${tool})
    if(NOT ${var})
      message(FATAL_ERROR "FENNAWAY_TESTS=ON needs the program ${tool}: run scripts/deps.sh test")
    endif()
  endforeach()
else()
  set(FENNAWAY_BUILD_TESTS OFF)
endif()

if(FENNAWAY_BENCH STREQUAL "AUTO")
  set(FENNAWAY_BUILD_BENCH ${FENNAWAY_BUILD_TESTS})
  set(FENNAWAY_BENCH_PEERS_REQUIRED OFF)
elseif(FENNAWAY_BENCH)
  set(FENNAWAY_BUILD_BENCH ON)
  set(FENNAWAY_BENCH_PEERS_REQUIRED ON) # Exiv2, the reader's peer
else()
  set(FENNAWAY_BUILD_BENCH OFF)
  set(FENNAWAY_BENCH_PEERS_REQUIRED OFF)
endif()
