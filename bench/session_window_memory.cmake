# The windowed session-memory benchmark drives the program as the online application tests do:
# their fixture (the update server on loopback, the scripted test dialer), the sample disc written
# by the disc builder, the program's resources and screen-class libraries, and the movie library,
# simulation runtime, bubble viewer and message centre beside the program. The scripted dialer is
# defined here too when the tests are off (the first to include its definition defines it).
find_package(GTest REQUIRED)
include(${CMAKE_SOURCE_DIR}/tests/portix/dialer/ScriptedDialer.cmake)
target_sources(bench_session_window_memory PRIVATE ${CMAKE_SOURCE_DIR}/tests/support/TestNamespace.cpp)
target_include_directories(bench_session_window_memory PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
target_link_libraries(bench_session_window_memory PRIVATE discbuilder portixcmn rasapi32_host updateserver GTest::gtest)
vl_add_resources(bench_session_window_memory ${CMAKE_SOURCE_DIR}/resources/vl00i1se/vl00i1se.rc)
add_dependencies(bench_session_window_memory vl_res0 vl_res1 vl_res2 qtml ARAISF IPX32_53 ptdtest)
if(TARGET bulletin)
  add_dependencies(bench_session_window_memory bulletin)
endif()
target_compile_definitions(bench_session_window_memory PRIVATE VL_LIBRARY_DIR="${CMAKE_LIBRARY_OUTPUT_DIRECTORY}"
                                                                VL_SAMPLE_DIR="${CMAKE_SOURCE_DIR}/sample")
