# The browser build's libraries (emscripten). tools/web_setup.sh builds SDL2 and Bullet from
# Debian's source packages into GAME_WEB_PREFIX and unpacks Dear ImGui's sources there; the
# header-only libraries are Debian's own. Emscripten's ports would download, so none is used.
# The desktop's FFmpeg, libcurl and libsndfile have browser back ends instead (Platform.cmake).
set(GAME_WEB_PREFIX "$ENV{HOME}/.cache/stickman-web/prefix" CACHE PATH
  "Where tools/web_setup.sh installed the libraries built for the web")
if(NOT EXISTS ${GAME_WEB_PREFIX}/lib/libSDL2.a OR NOT EXISTS ${GAME_WEB_PREFIX}/lib/libLinearMath.a)
  message(FATAL_ERROR "The web libraries are missing from ${GAME_WEB_PREFIX}: run tools/web_setup.sh")
endif()

# Exceptions are on, as on the desktop (the JSON loaders report errors through them).
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)
# The browser's compiler is clang: what it warns of beyond g++'s -Wall -Wextra is left to the
# desktop's clang builds (the fuzz preset), and the C++20 coroutines it has are called
# experimental there.
set(GAME_PLATFORM_WARNING_OPTIONS -Wno-deprecated-experimental-coroutine -Wno-overloaded-virtual
  -Wno-unused-lambda-capture -Wno-unused-private-field -Wno-deprecated-volatile)

# What the browser's C++ library lacks of C++20, filled in from what it has.
include_directories(SYSTEM BEFORE ${CMAKE_SOURCE_DIR}/engine/platform/web/compat)

# The whole-archive link that keeps the self-registering components (wasm-ld knows it; CMake's
# emscripten platform does not say so).
set(CMAKE_CXX_LINK_LIBRARY_USING_WHOLE_ARCHIVE
  "LINKER:--whole-archive" "<LINK_ITEM>" "LINKER:--no-whole-archive")
set(CMAKE_CXX_LINK_LIBRARY_USING_WHOLE_ARCHIVE_SUPPORTED TRUE)

# The header-only libraries from /usr/include, without the rest of the host's headers.
set(GAME_WEB_HOST_HEADERS ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${GAME_WEB_HOST_HEADERS})
foreach(dir nlohmann glm stb)
  if(NOT EXISTS /usr/include/${dir})
    message(FATAL_ERROR "/usr/include/${dir} is missing: run tools/web_setup.sh")
  endif()
  file(CREATE_LINK /usr/include/${dir} ${GAME_WEB_HOST_HEADERS}/${dir} SYMBOLIC)
endforeach()

function(game_web_interface name)
  cmake_parse_arguments(arg "" "" "INCLUDES;LIBS;OPTIONS" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  if(arg_INCLUDES)
    target_include_directories(${name} SYSTEM INTERFACE ${arg_INCLUDES})
  endif()
  if(arg_LIBS)
    target_link_libraries(${name} INTERFACE ${arg_LIBS})
  endif()
  if(arg_OPTIONS)
    target_link_options(${name} INTERFACE ${arg_OPTIONS})
  endif()
endfunction()

game_web_interface(nlohmann_json::nlohmann_json INCLUDES ${GAME_WEB_HOST_HEADERS})
game_web_interface(glm::glm INCLUDES ${GAME_WEB_HOST_HEADERS})
game_web_interface(PkgConfig::STB INCLUDES ${GAME_WEB_HOST_HEADERS}/stb)
game_web_interface(SDL2::SDL2 INCLUDES ${GAME_WEB_PREFIX}/include/SDL2
  LIBS ${GAME_WEB_PREFIX}/lib/libSDL2.a)
game_web_interface(OpenGL::GL OPTIONS -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)
game_web_interface(PkgConfig::OPENAL OPTIONS -lopenal)  # emscripten's OpenAL on Web Audio
# One thread: the asynchronous jobs run on the main loop (engine/platform/web/AsyncJob.cpp).
game_web_interface(Threads::Threads)
# No counterpart in the page; the sources that use them are swapped for browser ones.
game_web_interface(PkgConfig::SNDFILE)
game_web_interface(PkgConfig::FFMPEG)
game_web_interface(CURL::libcurl)

set(BULLET_INCLUDE_DIRS ${GAME_WEB_PREFIX}/include/bullet)
set(BULLET_LIBRARIES ${GAME_WEB_PREFIX}/lib/libBulletDynamics.a
  ${GAME_WEB_PREFIX}/lib/libBulletCollision.a ${GAME_WEB_PREFIX}/lib/libLinearMath.a)

# Dear ImGui for the developer overlay, compiled from Debian's source package with its SDL2 and
# OpenGL 3 back ends (the package's library is native code).
function(game_web_imgui_backends)
  set(src ${GAME_WEB_PREFIX}/imgui-src)
  add_library(imgui_backends STATIC ${src}/imgui.cpp ${src}/imgui_draw.cpp ${src}/imgui_tables.cpp
    ${src}/imgui_widgets.cpp ${src}/backends/imgui_impl_sdl.cpp
    ${src}/backends/imgui_impl_opengl3.cpp)
  target_include_directories(imgui_backends SYSTEM PUBLIC ${src} ${src}/backends)
  target_link_libraries(imgui_backends PUBLIC SDL2::SDL2)
endfunction()

# Function names kept in the wasm, for the browser's CPU profiler (bench/web/web_profile.py).
option(GAME_WEB_PROFILING "Keep function names in the web build for profiling" OFF)
if(GAME_WEB_PROFILING)
  add_link_options(--profiling-funcs)
endif()

# The page: game.html with game.js, game.wasm and the packed assets in game.data.
function(game_web_page target)
  set(web ${CMAKE_SOURCE_DIR}/app/web)
  # The page's side of the browser back ends (fetch, the video element): engine/platform/web/*.js.
  file(GLOB glue CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/engine/platform/web/*.js)
  list(TRANSFORM glue PREPEND "SHELL:--js-library " OUTPUT_VARIABLE glue_options)
  target_link_options(${target} PRIVATE ${glue_options})
  set_target_properties(${target} PROPERTIES SUFFIX ".html")
  target_link_options(${target} PRIVATE
    --shell-file ${web}/shell.html
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
    "SHELL:--exclude-file ${CMAKE_SOURCE_DIR}/assets/level-sources"
    -sALLOW_MEMORY_GROWTH=1
    -sINITIAL_MEMORY=33554432
    -sFORCE_FILESYSTEM=1
    -sENVIRONMENT=web
    # This emcc's HTML minifier call is broken (it passes its options as a nested list).
    -sMINIFY_HTML=0
    -sEXPORTED_RUNTIME_METHODS=['ccall']
    -sEXPORTED_FUNCTIONS=['_main','_game_store_flushed','_game_page_hide','_game_frame_stats','_game_run_frames','_game_heap_stats','_game_notification_tapped']
  )
  # The packed assets are written by the link: a changed asset must link the page again.
  file(GLOB_RECURSE packed CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
  list(FILTER packed EXCLUDE REGEX "/assets/level-sources/")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${web}/shell.html ${packed} ${glue})
  # The installable app beside the page: its manifest, icons, services script and the service
  # worker, stamped with this build's id.
  file(GLOB app_files CONFIGURE_DEPENDS ${web}/*.js ${web}/*.webmanifest ${web}/*.png)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${app_files} ${web}/WebAppFiles.cmake)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DSOURCE=${web} -DOUT=$<TARGET_FILE_DIR:${target}>
      -P ${web}/WebAppFiles.cmake
    VERBATIM)
endfunction()
