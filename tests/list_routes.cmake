# Writes every built program's route tables ("<program> --routes") into one file, each line
# led by the program's name and a tab, for the tests that make a case of every route.
# -DBIN_DIR=<folder of the programs> -DPROGRAMS=<a,b,c> -DOUT=<file>
string(REPLACE "," ";" PROGRAMS "${PROGRAMS}")
set(text "")
foreach(prog IN LISTS PROGRAMS)
  execute_process(COMMAND ${BIN_DIR}/${prog} --routes
                  OUTPUT_VARIABLE listed RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${prog} --routes ended with ${rc}")
  endif()
  string(REGEX REPLACE "\n$" "" listed "${listed}")
  if(NOT listed STREQUAL "")
    string(REPLACE "\n" "\n${prog}\t" listed "${listed}")
    string(APPEND text "${prog}\t${listed}\n")
  endif()
endforeach()
file(WRITE ${OUT}.part "${text}")
file(RENAME ${OUT}.part ${OUT})
