# The session-memory benchmark drives the program as the application tests do: their fixture,
# the sample disc written by the disc builder, the program's resources and screen-class
# libraries, and the movie library, simulation runtime and bubble viewer beside the program.
find_package(GTest REQUIRED)
target_sources(bench_session_memory PRIVATE ${CMAKE_SOURCE_DIR}/tests/support/TestNamespace.cpp)
target_include_directories(bench_session_memory PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
target_link_libraries(bench_session_memory PRIVATE discbuilder GTest::gtest)
vl_add_resources(bench_session_memory ${CMAKE_SOURCE_DIR}/resources/vl00i1se/vl00i1se.rc)
add_dependencies(bench_session_memory vl_res0 vl_res1 vl_res2 qtml ARAISF IPX32_53)
target_compile_definitions(bench_session_memory PRIVATE VL_LIBRARY_DIR="${CMAKE_LIBRARY_OUTPUT_DIRECTORY}"
                                                         VL_SAMPLE_DIR="${CMAKE_SOURCE_DIR}/sample")
