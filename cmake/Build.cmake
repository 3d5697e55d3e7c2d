# The build's asset tree: authored assets copied from assets/, the font, and (when tools/artgen exists)
# the generated pictures, sprites and sounds. Everything that reads assets depends on zk_assets.
file(GLOB_RECURSE ZK_AUTHORED_ASSETS CONFIGURE_DEPENDS "${ZK_SOURCE_ASSETS}/*")
set(ZK_FONT_SOURCE "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")
set(ZK_ASSET_STAMP "${CMAKE_BINARY_DIR}/assets.authored.stamp")
add_custom_command(
  OUTPUT "${ZK_ASSET_STAMP}"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${ZK_ASSET_DIR}/Fonts"
  COMMAND ${CMAKE_COMMAND} -E copy_directory "${ZK_SOURCE_ASSETS}" "${ZK_ASSET_DIR}"
  COMMAND ${CMAKE_COMMAND} -E copy_if_different "${ZK_FONT_SOURCE}" "${ZK_ASSET_DIR}/Fonts/DejaVuSans.ttf"
  COMMAND ${CMAKE_COMMAND} -E touch "${ZK_ASSET_STAMP}"
  DEPENDS ${ZK_AUTHORED_ASSETS} "${ZK_FONT_SOURCE}"
  COMMENT "Copying authored assets"
  VERBATIM)
add_custom_target(zk_assets ALL DEPENDS "${ZK_ASSET_STAMP}")
# tools/artgen adds its generated content as a dependency of zk_assets (see tools/artgen/CMakeLists.txt).

# zk_add_subsystem(NAME zk_x DEPS ...): a static library of every .cpp in the folder (an interface library
# while the folder has none yet), linking the subsystems it builds on. DEPS name only lower layers, never in
# a cycle: tools/check_layers.py (run by ctest) holds every folder's includes and DEPS to the layering.
function(zk_add_subsystem)
  cmake_parse_arguments(S "" "NAME" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  if(srcs)
    add_library(${S_NAME} STATIC ${srcs})
    target_include_directories(${S_NAME} PUBLIC "${CMAKE_SOURCE_DIR}/src")
    target_link_libraries(${S_NAME} PUBLIC ${S_DEPS})
    target_compile_definitions(${S_NAME} PUBLIC ZK_DEFAULT_ASSET_DIR="${ZK_ASSET_DIR}")
  else()
    add_library(${S_NAME} INTERFACE)
    target_include_directories(${S_NAME} INTERFACE "${CMAKE_SOURCE_DIR}/src")
    target_link_libraries(${S_NAME} INTERFACE ${S_DEPS})
  endif()
endfunction()
