# engine_module(name [DEPENDS module...] [LIBS library...] [DESKTOP folder...] [WEB folder...]): the
# static library engine_<name> from the sources of the folder engine/<name>, linking the modules it
# depends on and the libraries it names. DESKTOP and WEB name subfolders of it whose sources only
# that platform builds (the browser build is the one made with Emscripten): the desktop's window
# and the browser's canvas live side by side, and each build takes its own. A module may depend
# only on modules declared before it, so the order of the calls is the order of the layers.
# Anything that does not fit stops the configure step: a module that is silently left out only
# shows up later as a missing symbol or a test that never ran.

include_guard(GLOBAL)

# Reads a module's declaration, for the engine's modules and the game's folders alike: the
# arguments after `keywords` (a list) into the caller's M_<keyword>, and the sources of the folder
# `dir` into its `srcs`. Stops the configure step, naming `what`, on an argument that is no keyword,
# a missing folder or a folder without sources.
function(read_module_declaration what dir keywords)
  cmake_parse_arguments(M "" "" "${keywords}" ${ARGN})
  if(M_UNPARSED_ARGUMENTS)
    set(expected ${keywords})
    list(POP_BACK expected last)
    list(JOIN expected ", " expected)
    message(FATAL_ERROR "${what}: unexpected arguments \"${M_UNPARSED_ARGUMENTS}\" (expected ${expected} and ${last})")
  endif()
  if(NOT IS_DIRECTORY ${dir})
    message(FATAL_ERROR "${what}: no folder ${dir}")
  endif()
  file(GLOB found CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT found)
    message(FATAL_ERROR "${what}: no sources (*.cpp) in ${dir}")
  endif()
  foreach(k IN LISTS keywords)
    set(M_${k} ${M_${k}} PARENT_SCOPE)
  endforeach()
  set(srcs ${found} PARENT_SCOPE)
endfunction()

function(engine_module name)
  set(dir ${CMAKE_CURRENT_SOURCE_DIR}/${name})
  read_module_declaration("engine module ${name}" ${dir} "DEPENDS;LIBS;DESKTOP;WEB" ${ARGN})
  # Both platforms' folders must be there, so that a misspelt one fails on every machine, not only
  # in the build that would have used it.
  foreach(platform DESKTOP WEB)
    foreach(sub IN LISTS M_${platform})
      if(NOT IS_DIRECTORY ${dir}/${sub})
        string(TOLOWER ${platform} which)
        message(FATAL_ERROR "engine module ${name}: no ${which} folder ${dir}/${sub}")
      endif()
    endforeach()
  endforeach()
  if(EMSCRIPTEN)
    set(platformDirs ${M_WEB})
  else()
    set(platformDirs ${M_DESKTOP})
  endif()
  foreach(sub IN LISTS platformDirs)
    file(GLOB platformSrcs CONFIGURE_DEPENDS ${dir}/${sub}/*.cpp)
    list(APPEND srcs ${platformSrcs})
  endforeach()
  set(deps)
  foreach(d IN LISTS M_DEPENDS)
    if(NOT TARGET engine_${d})
      message(FATAL_ERROR "engine module ${name}: depends on \"${d}\", which is not a module declared "
                          "before it")
    endif()
    list(APPEND deps engine_${d})
  endforeach()
  add_library(engine_${name} STATIC ${srcs})
  target_include_directories(engine_${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(engine_${name} PUBLIC ${deps} ${M_LIBS} PRIVATE project_warnings)
  set_property(GLOBAL APPEND PROPERTY ENGINE_MODULES engine_${name})
endfunction()
