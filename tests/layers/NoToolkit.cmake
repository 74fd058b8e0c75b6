# cmake -DPROGRAM=<executable> -P NoToolkit.cmake
#   Fails when the program loads Qt Gui or Widgets, or when it fails itself.
# cmake -P NoToolkit.cmake <executable>...
#   Fails when one of them loads Qt Gui or Widgets; they are not run (test
#   suites, which run as tests of their own).
function(check_no_toolkit program)
  execute_process(COMMAND ldd ${program} OUTPUT_VARIABLE libs RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "ldd failed on ${program}")
  endif()
  if(libs MATCHES "libQt6(Gui|Widgets)")
    message(FATAL_ERROR "${program} loads the toolkit:\n${libs}")
  endif()
endfunction()

# The arguments after the script's own name.
set(listed)
set(first -1)
math(EXPR last "${CMAKE_ARGC} - 1")
foreach(i RANGE ${last})
  if(first GREATER 0 AND i GREATER_EQUAL first)
    list(APPEND listed "${CMAKE_ARGV${i}}")
  elseif(first LESS 0 AND "${CMAKE_ARGV${i}}" STREQUAL "-P")
    math(EXPR first "${i} + 2")
  endif()
endforeach()

if(NOT PROGRAM AND NOT listed)
  message(FATAL_ERROR "no program to check")
endif()
foreach(program ${listed})
  check_no_toolkit(${program})
endforeach()
if(PROGRAM)
  check_no_toolkit(${PROGRAM})
  execute_process(COMMAND ${PROGRAM} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} failed: ${rc}")
  endif()
endif()
