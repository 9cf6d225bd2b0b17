# vl_include_fragments(): includes every *.cmake file beside the calling CMakeLists.txt.
# Each area of a library keeps its extra settings (link libraries, generated sources) in a
# fragment of its own, so areas never edit one shared list.
macro(vl_include_fragments)
  file(GLOB _vl_fragments CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cmake)
  foreach(_vl_fragment ${_vl_fragments})
    include(${_vl_fragment})
  endforeach()
endmacro()

include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld VL_HAVE_LLD)

# vl_add_gtest(NAME name SOURCES ... LIBS ... [LOCK resource] [ISOLATED case ...]): one test
# program, registered with CTest one test suite at a time: the cases of a suite run in one process
# (--gtest_filter=Suite.*), since starting and ending a sanitizer build's test program costs more
# CPU than most cases do. A case that needs a process of its own ("Suite.Case", or "Suite.*" for
# each case of a suite) is named in ISOLATED and runs alone. Every test program keeps to a shared
# namespace of its own (tests/support/TestNamespace.cpp). Tests of programs that name the same
# LOCK never run at the same time (for what the host shares between processes, such as the list
# of running processes).
set(VL_GTEST_SUITES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/VlGtestSuites.cmake)
function(vl_add_gtest)
  cmake_parse_arguments(T "" "NAME;LOCK" "SOURCES;LIBS;ISOLATED" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES} ${CMAKE_SOURCE_DIR}/tests/support/TestNamespace.cpp)
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  target_include_directories(${T_NAME} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
  # A position-independent test program spends about a fifth of an empty run's CPU (sanitizer
  # build) applying its million relative relocations at load. Linked at a fixed address it has
  # almost none.
  target_link_options(${T_NAME} PRIVATE -no-pie)
  # LLVM's linker, where the machine has it, links a sanitizer build's test program in under half
  # the CPU time of the default one (test programs only: they are not shipped).
  if(VL_HAVE_LLD)
    target_link_options(${T_NAME} PRIVATE -fuse-ld=lld)
  endif()
  # Once linked, the program lists its cases and the script writes its tests (again whenever the
  # program, the script or the program's ISOLATED and LOCK change); CTest reads them through the
  # include file, where a stand-in test says so while the program is not built yet.
  set(_vl_tests ${CMAKE_CURRENT_BINARY_DIR}/${T_NAME}_tests.cmake)
  set(_vl_include ${CMAKE_CURRENT_BINARY_DIR}/${T_NAME}_include.cmake)
  set(_vl_settings ${CMAKE_CURRENT_BINARY_DIR}/${T_NAME}_settings.cmake)
  string(JOIN "," _vl_isolated ${T_ISOLATED})
  file(CONFIGURE OUTPUT ${_vl_settings}
       CONTENT "set(ISOLATED [==[${_vl_isolated}]==])\nset(LOCK [==[${T_LOCK}]==])\n")
  add_custom_command(OUTPUT ${_vl_tests}
    COMMAND ${CMAKE_COMMAND} -D PROGRAM=$<TARGET_FILE:${T_NAME}> -D CTEST_FILE=${_vl_tests}
            -D WORKING_DIR=${CMAKE_BINARY_DIR} -D SETTINGS=${_vl_settings}
            -D DISCOVERY_TIMEOUT=120 -P ${VL_GTEST_SUITES_SCRIPT}
    DEPENDS ${T_NAME} ${VL_GTEST_SUITES_SCRIPT} ${_vl_settings}
    COMMENT "Listing the cases of ${T_NAME}"
    VERBATIM)
  add_custom_target(${T_NAME}_tests ALL DEPENDS ${_vl_tests})
  file(WRITE ${_vl_include}
    "if(EXISTS \"${_vl_tests}\")\n"
    "  include(\"${_vl_tests}\")\n"
    "else()\n"
    "  add_test(${T_NAME}_NOT_BUILT ${T_NAME}_NOT_BUILT)\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${_vl_include})
endfunction()
