# The article-view benchmark builds its disc with the disc builder.
target_link_libraries(bench_article_view PRIVATE discbuilder al21)
# The view draws with the 1024-wide screen class's resource library beside the program, as it runs.
target_compile_definitions(bench_article_view PRIVATE VL_SAMPLE_DIR="${CMAKE_SOURCE_DIR}/sample"
                                                      VL_LIBRARY_DIR="${CMAKE_LIBRARY_OUTPUT_DIRECTORY}")
add_dependencies(bench_article_view vl_res2)
vl_add_resources(bench_article_view ${CMAKE_SOURCE_DIR}/resources/vl00i1se/vl00i1se.rc)
