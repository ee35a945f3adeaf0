# Checks the #include directives of src/ against the layers, without a build:
#   cmake -DSOURCE_DIR=<tree> -P cmake/CheckLayerIncludes.cmake
cmake_minimum_required(VERSION 3.20)
include("${CMAKE_CURRENT_LIST_DIR}/Layers.cmake")
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "give the tree to check with -DSOURCE_DIR=<tree>")
endif()
corvanel_check_layer_includes("${SOURCE_DIR}")
