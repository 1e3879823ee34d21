# Runs one benchmark program once on its smallest size, to see that it still builds and runs:
#   cmake -DBENCH=<program> -P run_once.cmake
# The smallest size of a benchmark is its first registered case (every benchmark registers its sizes
# from the smallest up); a benchmark without sizes has one case. Each case runs for the least time the
# library allows (cases with a fixed number of iterations keep theirs). The run fails when the program
# fails or a case reports an error. TARVEL_BENCH_ONCE tells the program so (bench/common/BenchOnce.h):
# a case whose smallest size is large by its nature takes a small one then.
cmake_minimum_required(VERSION 3.25)
if(NOT BENCH)
  message(FATAL_ERROR "usage: cmake -DBENCH=<benchmark program> -P run_once.cmake")
endif()
execute_process(COMMAND ${BENCH} --benchmark_list_tests=true
                OUTPUT_VARIABLE listed ERROR_VARIABLE listed_errors RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${BENCH} --benchmark_list_tests failed (${rc}):\n${listed}${listed_errors}")
endif()
string(REGEX REPLACE "\n$" "" listed "${listed}")
string(REPLACE "\n" ";" cases "${listed}")
set(seen "")
set(chosen "")
foreach(c ${cases})
  string(REGEX REPLACE "/.*" "" function "${c}")
  if(NOT function IN_LIST seen)
    list(APPEND seen ${function})
    list(APPEND chosen "${c}")
  endif()
endforeach()
list(JOIN chosen "|" filter)
set(ENV{TARVEL_BENCH_ONCE} 1)
execute_process(COMMAND ${BENCH} "--benchmark_filter=^(${filter})$" --benchmark_min_time=0.000001
                        --benchmark_repetitions=1
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${BENCH} ended with ${rc}")
endif()
