# For the configure checks' tests: configures the made-up project in `dir` (laid out by the
# caller) in `dir`-build, and holds the outcome against `expected`, a part of the message the
# configure step must stop with (empty: it must succeed). A case that does not hold is reported
# and counted in the caller's `failures`.

function(configure_case name dir expected)
  set(generatorArgs)
  if(GENERATOR)
    set(generatorArgs -G ${GENERATOR})
  endif()
  file(REMOVE_RECURSE ${dir}-build)
  execute_process(COMMAND ${CMAKE_COMMAND} ${generatorArgs} -S ${dir} -B ${dir}-build
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  # CMake indents and may wrap a long message: compare with the white space folded.
  string(REGEX REPLACE "[ \t\r\n]+" " " err "${err}")
  set(problem "")
  if(expected STREQUAL "")
    if(NOT rc EQUAL 0)
      set(problem "the configure step failed: ${err}")
    endif()
  elseif(rc EQUAL 0)
    set(problem "the configure step succeeded; expected \"${expected}\"")
  else()
    string(FIND "${err}" "${expected}" at)
    if(at LESS 0)
      set(problem "expected \"${expected}\" in: ${err}")
    endif()
  endif()
  if(problem)
    message(SEND_ERROR "${name}: ${problem}")
    math(EXPR counted "${failures} + 1")
    set(failures ${counted} PARENT_SCOPE)
  endif()
endfunction()
