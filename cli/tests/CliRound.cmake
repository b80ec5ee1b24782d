# A short round of the headless program on the sample data: a new project, a
# build of one generation, the best strategy's code and reports; and a file it
# cannot read.
# Run with -DCLI=<varkel-cli> -DSAMPLES=<samples folder> -DWORK=<scratch folder>.

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

function(run expected)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL expected)
    message(FATAL_ERROR "${ARGN}\nexit ${rc}, expected ${expected}\n${out}\n${err}")
  endif()
  set(last_output "${out}" PARENT_SCOPE)
endfunction()

run(0 "${CLI}" new "${WORK}/round.gpstrat" --data "${SAMPLES}/daily.txt")
run(0 "${CLI}" build "${WORK}/round.gpstrat" --threads 2 --generations 1 --seed 7)
if(NOT last_output MATCHES "Generation 1 of 1: best fitness" OR NOT last_output MATCHES "Build Results: the 10 fittest of 100 strategies")
  message(FATAL_ERROR "build output lacks its progress:\n${last_output}")
endif()
# The strategies are listed fittest first: the first is the generation's best.
string(REGEX MATCH "Generation 1 of 1: best fitness ([0-9.]+)" line "${last_output}")
set(best "${CMAKE_MATCH_1}")
string(REGEX MATCH "the rest on all data\\)\n[^\n]*\n +[0-9]+ +([0-9.]+) " line "${last_output}")
if(best STREQUAL "" OR NOT CMAKE_MATCH_1 STREQUAL best)
  message(FATAL_ERROR "the first strategy listed is not the best (${best}):\n${last_output}")
endif()
# The project's own platform (TradeStation) can write any of its strategies.
run(0 "${CLI}" code "${WORK}/round.gpstrat" --platform tradestation --out "${WORK}/best.txt")
file(SIZE "${WORK}/best.txt" size)
if(size LESS 100)
  message(FATAL_ERROR "the code file is too short (${size} bytes)")
endif()

run(0 "${CLI}" report "${WORK}/round.gpstrat" --build)
if(NOT last_output MATCHES "BUILD SUMMARY\n" OR NOT last_output MATCHES "BUILD SETTINGS\n" OR last_output MATCHES "\r")
  message(FATAL_ERROR "the build report lacks its sections:\n${last_output}")
endif()
run(0 "${CLI}" report "${WORK}/round.gpstrat" --strategy 1)
if(NOT last_output MATCHES "ALL TRADES" OR NOT last_output MATCHES "Closed Trade Net Profit *\t")
  message(FATAL_ERROR "the performance report lacks its table:\n${last_output}")
endif()
run(0 "${CLI}" report "${WORK}/round.gpstrat" --out "${WORK}/report.htm")
file(READ "${WORK}/report.htm" html)
if(NOT html MATCHES "^<html>" OR NOT html MATCHES "charset=windows-1252" OR NOT html MATCHES "<table border=\"0\" width=\"100%\">")
  message(FATAL_ERROR "the HTML report is not an HTML page:\n${html}")
endif()
run(2 "${CLI}" report "${WORK}/round.gpstrat" --strategy 100000)
run(1 "${CLI}" report "${WORK}/round.gpstrat" --out "${WORK}/no-such-folder/report.txt")

file(WRITE "${WORK}/broken.txt" "Date,Open,High,Low,Close\nnot,a,price,file,here\n")
run(2 "${CLI}" new "${WORK}/broken.gpstrat" --data "${WORK}/broken.txt")
if(EXISTS "${WORK}/broken.gpstrat")
  message(FATAL_ERROR "a project was written for a file that cannot be read")
endif()
