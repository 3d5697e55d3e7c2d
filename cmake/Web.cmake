# The web build (Emscripten): scripts/web configures it with the library prefix of web/build-deps.sh and the
# host's artgen. The game links into build/web/bin/zelkor-jigsaw.html beside its .js, .wasm and .data, the
# pictures fetched after start (bin/pictures/), the web app manifest, the service worker and the icons.
set(ZK_HOST_ARTGEN "" CACHE FILEPATH "artgen built for the machine that builds (it paints the asset tree)")
if(NOT EXISTS "${ZK_HOST_ARTGEN}")
  message(FATAL_ERROR "the web build runs the host's artgen: configure with -DZK_HOST_ARTGEN=<path> (scripts/web does)")
endif()
find_program(ZK_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)

# The scene loader catches an exception; the toolchain's exceptions are off unless asked for.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

set(ARTGEN_STAMP "${CMAKE_BINARY_DIR}/assets.artgen.stamp")
add_custom_command(
  OUTPUT "${ARTGEN_STAMP}"
  COMMAND "${ZK_HOST_ARTGEN}" "${ZK_ASSET_DIR}"
  COMMAND ${CMAKE_COMMAND} -E touch "${ARTGEN_STAMP}"
  DEPENDS "${ZK_HOST_ARTGEN}" "${ZK_ASSET_STAMP}"
  COMMENT "Generating pictures, sprites and sounds (host artgen)"
  VERBATIM)
add_custom_target(zk_artgen DEPENDS "${ARTGEN_STAMP}")
add_dependencies(zk_assets zk_artgen)

# What the browser downloads: the asset tree without the puzzle pictures, opaque pictures as JPEG, packed
# into zelkor-jigsaw.data before the game starts; the puzzle pictures as JPEG files fetched after the first
# frame; the page's own files.
set(ZK_WEB_PACKED "${CMAKE_BINARY_DIR}/web-assets")
set(ZK_WEB_BIN "${CMAKE_BINARY_DIR}/bin")
file(GLOB ZK_WEB_FILES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/web/*")
set(ZK_WEB_STAMP "${CMAKE_BINARY_DIR}/web-assets.stamp")
add_custom_command(
  OUTPUT "${ZK_WEB_STAMP}"
  COMMAND "${ZK_PYTHON}" "${CMAKE_SOURCE_DIR}/web/pack_assets.py" "${ZK_ASSET_DIR}" "${ZK_WEB_PACKED}" "${ZK_WEB_BIN}"
  COMMAND ${CMAKE_COMMAND} -E touch "${ZK_WEB_STAMP}"
  DEPENDS "${ARTGEN_STAMP}" "${ZK_ASSET_STAMP}" ${ZK_WEB_FILES}
  COMMENT "Packing the assets for the web"
  VERBATIM)
add_custom_target(zk_web_assets DEPENDS "${ZK_WEB_STAMP}")
add_dependencies(zk_web_assets zk_assets)

function(zk_web_game)
  add_executable(zelkor-jigsaw src/main_web.cpp tools/autoplay/GameSections.cpp)
  set_target_properties(zelkor-jigsaw PROPERTIES SUFFIX ".html")
  target_include_directories(zelkor-jigsaw PRIVATE "${CMAKE_SOURCE_DIR}/tools/autoplay")
  target_link_libraries(zelkor-jigsaw PRIVATE zk_autoplay zk_game_all)
  add_dependencies(zelkor-jigsaw zk_web_assets)
  # The toolchain forgets two of its own runtime functions unless told to keep them.
  set(funcs "${CMAKE_BINARY_DIR}/web-library-funcs.json")
  file(WRITE "${funcs}" "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
  target_link_options(zelkor-jigsaw PRIVATE
    "SHELL:--preload-file ${ZK_WEB_PACKED}@/assets"
    "SHELL:--shell-file ${CMAKE_SOURCE_DIR}/web/shell.html"
    "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/pre.js"
    -lidbfs.js
    -sALLOW_MEMORY_GROWTH=1
    -sINITIAL_MEMORY=134217728
    -sMINIFY_HTML=0
    -sEXIT_RUNTIME=0
    -sFORCE_FILESYSTEM=1
    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${funcs}"
    "-sEXPORTED_FUNCTIONS=_main,_zk_dump,_zk_set_hidden,_zk_drop_file,_zk_add_file,_zk_last_step_ms"
    "-sEXPORTED_RUNTIME_METHODS=UTF8ToString,FS,ccall,addRunDependency,removeRunDependency")
  set_property(TARGET zelkor-jigsaw APPEND PROPERTY LINK_DEPENDS
    "${ZK_WEB_STAMP}" "${CMAKE_SOURCE_DIR}/web/shell.html" "${CMAKE_SOURCE_DIR}/web/pre.js")
endfunction()
