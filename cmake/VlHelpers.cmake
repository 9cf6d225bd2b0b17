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

# vl_add_gtest(NAME name SOURCES ... LIBS ... [LOCK resource]): one test program, its cases
# registered with CTest. Every test program keeps to a shared namespace of its own
# (tests/support/TestNamespace.cpp). Cases of programs that name the same LOCK never run at the
# same time (for what the host shares between processes, such as the list of running processes).
function(vl_add_gtest)
  cmake_parse_arguments(T "" "NAME;LOCK" "SOURCES;LIBS" ${ARGN})
  set(_vl_lock)
  if(T_LOCK)
    set(_vl_lock RESOURCE_LOCK ${T_LOCK})
  endif()
  add_executable(${T_NAME} ${T_SOURCES} ${CMAKE_SOURCE_DIR}/tests/support/TestNamespace.cpp)
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  target_include_directories(${T_NAME} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
  # Every case runs as a process of its own: a position-independent test program spends about a
  # fifth of an empty run's CPU (sanitizer build) applying its million relative relocations at
  # load. Linked at a fixed address it has almost none.
  target_link_options(${T_NAME} PRIVATE -no-pie)
  # LLVM's linker, where the machine has it, links a sanitizer build's test program in under half
  # the CPU time of the default one (test programs only: they are not shipped).
  if(VL_HAVE_LLD)
    target_link_options(${T_NAME} PRIVATE -fuse-ld=lld)
  endif()
  gtest_discover_tests(${T_NAME}
    DISCOVERY_TIMEOUT 120
    PROPERTIES TIMEOUT 300 ${_vl_lock}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
endfunction()
