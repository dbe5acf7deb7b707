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
       "add_library(rollbridge_warnings INTERFACE)\ninclude(${MODULE_FILE})\n${declarations}\n")
  set(generatorArgs)
  if(GENERATOR)
    set(generatorArgs -G ${GENERATOR})
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} ${generatorArgs} -S ${dir} -B ${dir}/build
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  # CMake indents and may wrap a long message: compare with the white space folded.
  string(REGEX REPLACE "[ \t\r\n]+" " " err "${err}")
  if(expected STREQUAL "")
    if(NOT rc EQUAL 0)
      message(SEND_ERROR "${name}: the configure step failed: ${err}")
      math(EXPR failures "${failures} + 1")
    endif()
  elseif(rc EQUAL 0)
    message(SEND_ERROR "${name}: the configure step succeeded; expected \"${expected}\"")
    math(EXPR failures "${failures} + 1")
  else()
    string(FIND "${err}" "${expected}" at)
    if(at LESS 0)
      message(SEND_ERROR "${name}: expected \"${expected}\" in: ${err}")
      math(EXPR failures "${failures} + 1")
    endif()
  endif()
endforeach()
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} case(s) failed")
endif()
