# Puts the installable app's files beside the page and writes its service worker with this
# build's id: a digest of every file the worker caches, so a build that changes any of them gets
# a cache of its own, and one that changes none keeps the cache the players have.
#   cmake -DSOURCE=app/web -DOUT=build/web/app -P app/web/WebAppFiles.cmake
set(copied game_services.js manifest.webmanifest icon-192.png icon-512.png)
foreach(file ${copied})
  configure_file(${SOURCE}/${file} ${OUT}/${file} COPYONLY)
endforeach()

set(cached game.html game.js game.wasm game.data ${copied})
set(digests "")
set(GAME_CACHED_FILES "")
foreach(file ${cached})
  if(NOT EXISTS ${OUT}/${file})
    message(FATAL_ERROR "The service worker would cache ${file}, which the build did not make")
  endif()
  file(SHA256 ${OUT}/${file} digest)
  string(APPEND digests "${file} ${digest}\n")
  string(APPEND GAME_CACHED_FILES "'${file}', ")
endforeach()
string(SHA256 GAME_BUILD_ID "${digests}")
string(SUBSTRING ${GAME_BUILD_ID} 0 16 GAME_BUILD_ID)
configure_file(${SOURCE}/sw.js ${OUT}/sw.js @ONLY)
