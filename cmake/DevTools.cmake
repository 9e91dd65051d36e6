# The developer overlay (console window, tunables, value overlay, FPS meter) on Dear ImGui.
# A store build turns it off: then nothing of the overlay is compiled or linked, while the
# command registry and the shortcuts, which are engine and framework core, stay.
option(GAME_DEVTOOLS "Build the developer overlay (off for a store build)" ON)

if(GAME_DEVTOOLS AND EMSCRIPTEN)
  game_web_imgui_backends()  # Web.cmake: Dear ImGui compiled from its source package
elseif(GAME_DEVTOOLS)
  pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET imgui)
  # The package ships its SDL2 and OpenGL 3 back ends as example sources: they are compiled from
  # where the package puts them, never copied into the tree.
  set(IMGUI_BACKEND_DIR /usr/share/doc/libimgui-dev/examples/backends)
  foreach(backend imgui_impl_sdl.cpp imgui_impl_opengl3.cpp)
    if(NOT EXISTS ${IMGUI_BACKEND_DIR}/${backend})
      message(FATAL_ERROR "${IMGUI_BACKEND_DIR}/${backend} is missing: install libimgui-dev")
    endif()
  endforeach()
  add_library(imgui_backends STATIC ${IMGUI_BACKEND_DIR}/imgui_impl_sdl.cpp
    ${IMGUI_BACKEND_DIR}/imgui_impl_opengl3.cpp)
  # Not our code: built without our warnings-as-errors, and without the sanitizers (the
  # package's GL loader indexes past a union member by design, which the undefined-behaviour
  # check would stop the game for).
  target_include_directories(imgui_backends PUBLIC /usr/include/imgui/backends)
  target_link_libraries(imgui_backends PUBLIC PkgConfig::IMGUI SDL2::SDL2 ${CMAKE_DL_LIBS})
endif()

# Drops the overlay's sources (folders named "overlay") from a source list when it is off.
function(game_filter_devtools list_var)
  if(NOT GAME_DEVTOOLS)
    set(sources ${${list_var}})
    list(FILTER sources EXCLUDE REGEX "/overlay/")
    set(${list_var} ${sources} PARENT_SCOPE)
  endif()
endfunction()
