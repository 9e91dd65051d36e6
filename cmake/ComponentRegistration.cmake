# Components register their types from static initialisers in their own source files, which a
# plain static link drops (nothing refers to them by name). An executable that loads scenes links
# every library of the system and the engine whole; one that forgets fails the test that every
# component type named in the shipped assets is registered, and the scene loader names the type it
# does not know.
function(game_link_system target)
  target_link_libraries(${target} PRIVATE system)
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/src)
endfunction()
