# What every folder of product code (src/, common/, bulletin/, connect/, Notepad/, setup/) is
# built with: the host guard and the include check between its folders.
#
# VL_HOST_GUARD, VL_HOST_GUARD_HEADERS
#   The forced include (src/HostGuard.h) that turns host calls into compile errors, and the
#   folder of stand-in host headers that turn host headers into compile errors.
set(VL_HOST_GUARD ${CMAKE_SOURCE_DIR}/src/HostGuard.h)
set(VL_HOST_GUARD_HEADERS ${CMAKE_SOURCE_DIR}/cmake/host-guard)

# vl_product_code(target [edge-check])
#   Compiles the target's sources with the host guard; given the folder's edge check (below),
#   the check runs before the target builds.
function(vl_product_code target)
  target_compile_options(${target} PRIVATE -include ${VL_HOST_GUARD})
  target_include_directories(${target} BEFORE PRIVATE ${VL_HOST_GUARD_HEADERS})
  if(ARGC GREATER 1)
    add_dependencies(${target} ${ARGV1})
  endif()
endfunction()

# vl_add_folder_edge_check(target root edges.txt comment)
#   Adds the target (built with ALL) that fails the build when a source below root includes a
#   folder that edges.txt does not allow it (scripts/check-folder-edges); it runs again whenever a
#   source or the list changes. Give it to vl_product_code for each target of the folder.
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
