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
