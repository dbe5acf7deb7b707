# game_module(name [DEPENDS folder...] [CALLED_BACK_BY folder...]): the static library game_<name>
# from the sources of the folder src/<name>, linking the engine and the game folders it depends on.
# A folder may depend only on folders declared before it, so the order of the calls is the order
# of the layers; CALLED_BACK_BY names the few folders declared after it that it calls and that
# call it back, the cycles the game's design fixes (docs/architecture.md says which and why).
# game_modules_check() at the end holds the declarations against the sources: a folder that
# includes another's header without declaring it, a CALLED_BACK_BY that is no cycle, and a folder
# of src/ that no call declares each stop the configure step, naming the folder and the file.

include(${CMAKE_CURRENT_LIST_DIR}/../engine/EngineModule.cmake)

function(game_module name)
  read_module_declaration("game module ${name}" ${CMAKE_CURRENT_SOURCE_DIR}/${name} "DEPENDS;CALLED_BACK_BY" ${ARGN})
  set(deps)
  foreach(d IN LISTS M_DEPENDS)
    if(NOT TARGET game_${d})
      if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${d})
        message(FATAL_ERROR "game module ${name}: depends on \"${d}\", which is declared after it (a cycle "
                            "between game folders; the design's own are CALLED_BACK_BY, docs/architecture.md)")
      endif()
      message(FATAL_ERROR "game module ${name}: depends on \"${d}\", which is not a game folder declared before it")
    endif()
    list(APPEND deps game_${d})
  endforeach()
  add_library(game_${name} STATIC ${srcs})
  target_include_directories(game_${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(game_${name} PUBLIC engine ${deps} PRIVATE project_warnings)
  set_property(GLOBAL APPEND PROPERTY GAME_MODULES ${name})
  set_property(GLOBAL PROPERTY GAME_MODULE_${name}_DEPENDS ${M_DEPENDS})
  set_property(GLOBAL PROPERTY GAME_MODULE_${name}_CALLED_BACK_BY ${M_CALLED_BACK_BY})
endfunction()

# Checks every declaration against the sources and links the cycles the design fixes; then
# `target` (an interface library) gathers the whole game.
function(game_modules_check target)
  get_property(modules GLOBAL PROPERTY GAME_MODULES)
  file(GLOB entries LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
  set(folders)
  foreach(e IN LISTS entries)
    if(IS_DIRECTORY ${e})
      get_filename_component(leaf ${e} NAME)
      list(APPEND folders ${leaf})
      if(NOT leaf IN_LIST modules)
        message(FATAL_ERROR "game folder ${leaf}: no game_module(${leaf} ...) declares it in "
                            "${CMAKE_CURRENT_SOURCE_DIR}/CMakeLists.txt")
      endif()
    endif()
  endforeach()
  foreach(m IN LISTS modules)
    get_property(depends GLOBAL PROPERTY GAME_MODULE_${m}_DEPENDS)
    get_property(calledBack GLOBAL PROPERTY GAME_MODULE_${m}_CALLED_BACK_BY)
    foreach(c IN LISTS calledBack)
      get_property(theirs GLOBAL PROPERTY GAME_MODULE_${c}_DEPENDS)
      if(NOT c IN_LIST modules OR NOT m IN_LIST theirs)
        message(FATAL_ERROR "game module ${m}: CALLED_BACK_BY \"${c}\", but ${c} is no game folder declared after "
                            "it that depends on ${m}")
      endif()
      target_link_libraries(game_${m} PUBLIC game_${c})
    endforeach()
    # What the folder's files include of the other game folders must be what it declares.
    file(GLOB files ${CMAKE_CURRENT_SOURCE_DIR}/${m}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${m}/*.h)
    # An edited file is checked again at the next build, not only at a fresh configure (it takes
    # a fraction of a second).
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${files})
    foreach(f IN LISTS files)
      file(STRINGS ${f} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^/\"]+/")
      foreach(line IN LISTS includes)
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^/\"]+)/([^\"]*)\".*$" "\\1;\\2" parts "${line}")
        list(GET parts 0 other)
        if(other STREQUAL m OR NOT other IN_LIST folders)
          continue()
        endif()
        if(NOT other IN_LIST depends AND NOT other IN_LIST calledBack)
          list(GET parts 1 header)
          file(RELATIVE_PATH shown ${PROJECT_SOURCE_DIR} ${f})
          message(FATAL_ERROR "game module ${m}: ${shown} includes \"${other}/${header}\", but ${m} does not "
                              "depend on ${other} (declare it in game_module(${m} DEPENDS ...), below ${other})")
        endif()
      endforeach()
    endforeach()
    target_link_libraries(${target} INTERFACE game_${m})
  endforeach()
endfunction()
