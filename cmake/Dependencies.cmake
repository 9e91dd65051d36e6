# Every library comes from a Debian package installed by tools/setup.sh.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(glm REQUIRED)
find_package(SDL2 REQUIRED)
find_package(OpenGL REQUIRED)
find_package(Bullet REQUIRED)
pkg_check_modules(OPENAL REQUIRED IMPORTED_TARGET openal)
pkg_check_modules(SNDFILE REQUIRED IMPORTED_TARGET sndfile)
pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET libavformat libavcodec libswscale libavutil)
# Headers only: the video decoder loads the libraries when it opens its first video, so a run that
# plays none (headless, or a player who never sees a promo) does not map them.
set_target_properties(PkgConfig::FFMPEG PROPERTIES INTERFACE_LINK_LIBRARIES "${CMAKE_DL_LIBS}"
  INTERFACE_LINK_OPTIONS "")
# Headers only, as for the video libraries: the web client loads libcurl for its first request.
find_path(CURL_INCLUDE_DIR curl/curl.h REQUIRED)
add_library(CURL::libcurl INTERFACE IMPORTED)
set_target_properties(CURL::libcurl PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${CURL_INCLUDE_DIR}"
  INTERFACE_LINK_LIBRARIES "${CMAKE_DL_LIBS}")
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)  # local test servers
