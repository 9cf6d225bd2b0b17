# The screen-class resource libraries the sample disc carries in info_dat/Resource, copied from
# where this build writes them.
target_compile_definitions(discbuilder PRIVATE VL_RESOURCE_LIBRARY_DIR="${CMAKE_LIBRARY_OUTPUT_DIRECTORY}")
add_dependencies(discbuilder vl_res0 vl_res1 vl_res2)
