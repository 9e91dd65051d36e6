# One back end per platform, chosen at build time. A desktop source listed here has a browser
# twin of the same name under engine/platform/web/; each build compiles exactly one of the two.
set(GAME_PLATFORM_SOURCES
  core/AsyncJob.cpp           # worker thread | cooperative jobs on the main loop
  net/WebClient.cpp           # libcurl | the page's fetch
  video/VideoDecoder.cpp      # FFmpeg | the page's video element
  video/VideoPlayer.cpp       # a decoding worker | frames taken from the video element
  audio/AudioDecode.cpp       # libsndfile | stb_vorbis and a PCM WAV reader
  platform/MainLoop.cpp       # a paced while loop | the page's animation frames
)

function(game_select_platform_sources list_var)
  set(sources ${${list_var}})
  if(EMSCRIPTEN)
    foreach(source ${GAME_PLATFORM_SOURCES})
      list(REMOVE_ITEM sources ${CMAKE_SOURCE_DIR}/engine/${source})
    endforeach()
  else()
    list(FILTER sources EXCLUDE REGEX "/platform/web/")
  endif()
  set(${list_var} ${sources} PARENT_SCOPE)
endfunction()
