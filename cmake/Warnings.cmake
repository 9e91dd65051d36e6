# Warnings are errors for every target of ours when GAME_WARNINGS_AS_ERRORS is on (the presets
# switch it on); a plain configure builds with the warnings shown but not fatal, so that a newer
# compiler's new warning does not stop someone building the game.
option(GAME_WARNINGS_AS_ERRORS "Treat compiler warnings as errors" OFF)

function(game_target_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic
    -Wno-missing-field-initializers ${GAME_PLATFORM_WARNING_OPTIONS})
  if(GAME_WARNINGS_AS_ERRORS)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  if(GAME_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer
      -fno-sanitize-recover=undefined)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
  if(GAME_BUILD_FUZZ)
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link)
  endif()
endfunction()

# Collects the sources of a folder tree; new files are picked up on the next build.
function(game_glob_sources out_var)
  file(GLOB_RECURSE found CONFIGURE_DEPENDS ${ARGN})
  set(${out_var} ${found} PARENT_SCOPE)
endfunction()
