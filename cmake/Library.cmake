# One static library per source area: every .cpp below the listed folders belongs to it, except
# those below the folders listed under EXCLUDE (a library of their own).
function(ormid_library name)
  cmake_parse_arguments(ARG "" "" "DIRS;EXCLUDE;LINK" ${ARGN})
  set(sources)
  foreach(dir IN LISTS ARG_DIRS)
    get_filename_component(folder "${CMAKE_CURRENT_SOURCE_DIR}/${dir}" ABSOLUTE)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS "${folder}/*.cpp")
    foreach(skip IN LISTS ARG_EXCLUDE)
      get_filename_component(skipped "${CMAKE_CURRENT_SOURCE_DIR}/${skip}" ABSOLUTE)
      list(FILTER found EXCLUDE REGEX "^${skipped}/")
    endforeach()
    list(APPEND sources ${found})
  endforeach()
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_LINK})
  else()
    # Nothing compiled yet: headers only.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_LINK})
  endif()
endfunction()

# One test executable per area: every .cpp below the given test folders except those below EXCLUDE,
# with the plain test entry point, or with the Qt one (a QApplication, offscreen) when QT is given.
# SCREENS names a file (below tests/) that lays out the offscreen screens of a Qt suite: their
# places, sizes and device pixel ratios, and whether shown windows get frame margins; without it
# there is one standard screen (its windows framed too, the platform's default).
# THREADS marks a suite whose tests start threads: its tests carry the label "threads", and the
# thread-sanitizer run (scripts/sanitize.sh) builds and runs those suites. Every suite is part of
# the target ormid_tests, the threaded ones of ormid_threaded_tests too.
# DESKTOPS lists virtual desktops, "<width>x<height>@<scale>-<window manager>": the suite's tests run
# on an X server with a window manager of their own (support/qt/DesktopTestMain.cpp), once on each
# desktop.
function(ormid_test_suite name)
  cmake_parse_arguments(ARG "QT;THREADS" "SCREENS" "DIRS;EXCLUDE;LINK;DESKTOPS" ${ARGN})
  set(sources)
  foreach(dir IN LISTS ARG_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp")
    foreach(skip IN LISTS ARG_EXCLUDE)
      list(FILTER found EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${skip}/")
    endforeach()
    list(APPEND sources ${found})
  endforeach()
  if(NOT sources)
    return()
  endif()
  if(ARG_DESKTOPS)
    list(APPEND sources "${CMAKE_CURRENT_SOURCE_DIR}/support/qt/DesktopTestMain.cpp")
    list(APPEND ARG_LINK Qt6::Widgets Qt6::Test PkgConfig::XCB_XTEST)
  elseif(ARG_QT)
    list(APPEND sources "${CMAKE_CURRENT_SOURCE_DIR}/support/qt/QtTestMain.cpp")
    list(APPEND ARG_LINK Qt6::Widgets Qt6::Test)
  else()
    list(APPEND sources "${CMAKE_CURRENT_SOURCE_DIR}/support/TestMain.cpp")
  endif()
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}")
  target_link_libraries(${name} PRIVATE ${ARG_LINK} GTest::gtest GTest::gmock)
  target_compile_definitions(${name} PRIVATE ORMID_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests"
                                              ORMID_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  if(ARG_SCREENS)
    target_compile_definitions(${name} PRIVATE ORMID_TEST_SCREENS="${CMAKE_CURRENT_SOURCE_DIR}/${ARG_SCREENS}")
  endif()
  set(properties TIMEOUT 120)
  add_dependencies(ormid_tests ${name})
  if(ARG_THREADS)
    list(APPEND properties LABELS threads)
    add_dependencies(ormid_threaded_tests ${name})
  endif()
  if(ARG_DESKTOPS)
    # Each test once on every desktop, named after it.
    foreach(desktop IN LISTS ARG_DESKTOPS)
      gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES NO_PRETTY_TYPES TEST_PREFIX "${desktop}."
        PROPERTIES ${properties} ENVIRONMENT "ORMID_TEST_DESKTOP=${desktop}")
    endforeach()
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES NO_PRETTY_TYPES PROPERTIES ${properties})
  endif()
endfunction()
