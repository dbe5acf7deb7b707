# engine_module() on small made-up engines: each case lays out module folders, declares modules
# and is configured on its own; a case that does not fit must stop the configure step with a
# message naming the module and what is wrong.
#   cmake -DMODULE_FILE=engine/EngineModule.cmake -DWORK_DIR=<scratch> [-DGENERATOR=Ninja] -P EngineModuleTest.cmake

cmake_minimum_required(VERSION 3.25)

if(NOT MODULE_FILE OR NOT WORK_DIR)
  message(FATAL_ERROR "usage: cmake -DMODULE_FILE=... -DWORK_DIR=... -P EngineModuleTest.cmake")
endif()

# name | folders with a source | folders with only a header | declarations | expected messages
# (none: the configure step succeeds). Lists within a field are separated by commas.
set(cases
  "layered|math,core||engine_module(math)\nengine_module(core DEPENDS math)|"
  "missing folder|math||engine_module(math)\nengine_module(nav DEPENDS math)|engine module nav: no folder"
  "folder without sources|math|nav|engine_module(math)\nengine_module(nav DEPENDS math)|engine module nav: no sources"
  "unknown dependency|core||engine_module(core DEPENDS math)|engine module core: depends on \"math\""
  "dependency declared later|math,core||engine_module(core DEPENDS math)\nengine_module(math)|engine module core: depends on \"math\""
  "platform folders|app,app/desktop,app/web||engine_module(app DESKTOP desktop WEB web)|"
  "platform folder missing|app,app/desktop||engine_module(app DESKTOP desktop WEB web)|engine module app: no web folder"
  "misspelt keyword|math,core||engine_module(math)\nengine_module(core DEPEND math)|engine module core: unexpected arguments")

include(${CMAKE_CURRENT_LIST_DIR}/ConfigureCase.cmake)
set(failures 0)
foreach(c IN LISTS cases)
  string(REPLACE "|" ";" fields "${c}")
  list(GET fields 0 name)
  list(GET fields 1 sources)
  list(GET fields 2 headers)
  list(GET fields 3 declarations)
  list(GET fields 4 expected)
  string(REPLACE " " "_" dirName "${name}")
  set(dir ${WORK_DIR}/${dirName})
  file(REMOVE_RECURSE ${dir})
  string(REPLACE "," ";" sources "${sources}")
  string(REPLACE "," ";" headers "${headers}")
  foreach(m IN LISTS sources)
    file(WRITE ${dir}/${m}/${m}.cpp "int ${m}_symbol() { return 0; }\n")
  endforeach()
  foreach(m IN LISTS headers)
    file(WRITE ${dir}/${m}/${m}.h "#pragma once\n")
  endforeach()
  file(WRITE ${dir}/CMakeLists.txt
       "cmake_minimum_required(VERSION 3.25)\nproject(EngineModuleCase LANGUAGES CXX)\n"
       "add_library(project_warnings INTERFACE)\ninclude(${MODULE_FILE})\n${declarations}\n")
  configure_case("${name}" ${dir} "${expected}")
endforeach()
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} case(s) failed")
endif()
