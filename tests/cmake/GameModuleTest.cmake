# game_module() on small made-up games: each case lays out folders whose one source includes the
# headers of other folders, declares them and is configured on its own; a case that does not fit
# must stop the configure step with a message naming the folder and what is wrong. The include
# check is what keeps a new dependency, or a new cycle, between game folders out.
#   cmake -DMODULE_FILE=src/GameModule.cmake -DWORK_DIR=<scratch> [-DGENERATOR=Ninja] -P GameModuleTest.cmake

cmake_minimum_required(VERSION 3.25)

if(NOT MODULE_FILE OR NOT WORK_DIR)
  message(FATAL_ERROR "usage: cmake -DMODULE_FILE=... -DWORK_DIR=... -P GameModuleTest.cmake")
endif()

# name | folders, each folder:the folders whose headers its source includes (joined by +) |
# declarations | expected message (none: the configure step succeeds). Lists are separated by commas.
set(cases
  "layered|common,game:common,ui:game+common|game_module(common)\ngame_module(game DEPENDS common)\ngame_module(ui DEPENDS common game)|"
  "the design's cycle|game:ui,ui:game|game_module(game CALLED_BACK_BY ui)\ngame_module(ui DEPENDS game)|"
  "an include of an undeclared folder|common,ui,presentation:common+ui|game_module(common)\ngame_module(ui)\ngame_module(presentation DEPENDS common)|game module presentation: presentation/presentation.cpp includes \"ui/Header.h\", but presentation does not depend on ui"
  "a new cycle|game:ui,ui:game|game_module(ui DEPENDS game)\ngame_module(game DEPENDS ui)|game module ui: depends on \"game\", which is declared after it (a cycle between game folders"
  "a new cycle by include|game,ui:game|game_module(game)\ngame_module(ui DEPENDS game)\nfile(APPEND \${CMAKE_CURRENT_SOURCE_DIR}/game/game.cpp \"#include \\\"ui/Header.h\\\"\")|game module game: game/game.cpp includes \"ui/Header.h\", but game does not depend on ui"
  "a call-back that is no cycle|game,ui|game_module(game CALLED_BACK_BY ui)\ngame_module(ui)|game module game: CALLED_BACK_BY \"ui\", but ui is no game folder declared after it that depends on game"
  "a folder nobody declares|common,studio:common|game_module(common)|game folder studio: no game_module(studio ...) declares it"
  "missing folder|common|game_module(common)\ngame_module(roll DEPENDS common)|game module roll: no folder"
  "unknown dependency|common|game_module(common DEPENDS engine)|game module common: depends on \"engine\", which is not a game folder declared before it"
  "misspelt keyword|common|game_module(common DEPEND engine)|game module common: unexpected arguments")

include(${CMAKE_CURRENT_LIST_DIR}/ConfigureCase.cmake)
set(failures 0)
foreach(c IN LISTS cases)
  string(REPLACE "|" ";" fields "${c}")
  list(GET fields 0 name)
  list(GET fields 1 folders)
  list(GET fields 2 declarations)
  list(GET fields 3 expected)
  string(REPLACE " " "_" dirName "${name}")
  string(REPLACE "'" "" dirName "${dirName}")
  set(dir ${WORK_DIR}/${dirName})
  file(REMOVE_RECURSE ${dir})
  string(REPLACE "," ";" folders "${folders}")
  foreach(f IN LISTS folders)
    string(REPLACE ":" ";" parts "${f}")
    list(GET parts 0 m)
    set(text "")
    list(LENGTH parts n)
    if(n GREATER 1)
      list(GET parts 1 includes)
      string(REPLACE "+" ";" includes "${includes}")
      foreach(i IN LISTS includes)
        string(APPEND text "#include \"${i}/Header.h\"\n")
      endforeach()
    endif()
    file(WRITE ${dir}/${m}/${m}.cpp "${text}int ${m}_symbol() { return 0; }\n")
  endforeach()
  # The check runs at the end, as src/CMakeLists.txt calls it, after every declaration.
  file(WRITE ${dir}/CMakeLists.txt
       "cmake_minimum_required(VERSION 3.25)\nproject(GameModuleCase LANGUAGES CXX)\n"
       "add_library(project_warnings INTERFACE)\nadd_library(engine INTERFACE)\ninclude(${MODULE_FILE})\n"
       "${declarations}\nadd_library(whole INTERFACE)\ngame_modules_check(whole)\n")
  configure_case("${name}" ${dir} "${expected}")
endforeach()
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} case(s) failed")
endif()
