# The same sources give the same binary wherever they are checked out: the
# folder names that the compiler writes into the debug information and into
# __FILE__ are replaced by fixed ones. The debug information feeds the build
# ID, which stays in the stripped binary, so without this two clones in two
# folders would give two different packages.
add_compile_options("-ffile-prefix-map=${PROJECT_SOURCE_DIR}=.")
cmake_path(IS_PREFIX PROJECT_SOURCE_DIR "${PROJECT_BINARY_DIR}" NORMALIZE binary_dir_inside)
if(NOT binary_dir_inside)
  add_compile_options("-ffile-prefix-map=${PROJECT_BINARY_DIR}=build")
endif()
