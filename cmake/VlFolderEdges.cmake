# The include check of a product folder's subfolders (scripts/check-folder-edges).
#
# vl_add_folder_edge_check(target root edges.txt comment)
#   Adds the target (built with ALL) that fails the build when a source below root includes a
#   folder that edges.txt does not allow it; it runs again whenever a source or the list changes.
#   Make each library of the folder depend on the target.
function(vl_add_folder_edge_check target root edges comment)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  file(GLOB_RECURSE _sources CONFIGURE_DEPENDS ${root}/*.h ${root}/*.cpp)
  set(_stamp ${CMAKE_CURRENT_BINARY_DIR}/${target}.ok)
  add_custom_command(
    OUTPUT ${_stamp}
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/scripts/check-folder-edges ${root} ${edges}
    COMMAND ${CMAKE_COMMAND} -E touch ${_stamp}
    DEPENDS ${_sources} ${edges} ${CMAKE_SOURCE_DIR}/scripts/check-folder-edges
    COMMENT "${comment}")
  add_custom_target(${target} ALL DEPENDS ${_stamp})
endfunction()
