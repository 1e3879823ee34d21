# Holds every source to every build: cmake -DTOP=<source folder> -P check_configuration_branches.cmake
#
# CI builds one configuration (scripts/test: AddressSanitizer and UBSan); scripts/build, scripts/run
# and the Release build of the benchmarks build others. A preprocessor branch on what a configuration
# switch sets (a sanitizer, the optimisation level, NDEBUG, the project's own TARVEL_ switches) holds
# code that only some of them compile, so a fault in it stays unseen until someone builds another.
# A case that cannot run in one configuration asks at run time (tests/common/Sanitizers.h) and skips
# with its reason. Any #if, #ifdef, #ifndef or #elif in src/, sim/, support/, tests/, bench/ or fuzz/ that
# names such a macro fails this check, with the file and line.

cmake_minimum_required(VERSION 3.25)

if(NOT TOP)
  message(FATAL_ERROR "usage: cmake -DTOP=<source folder> -P check_configuration_branches.cmake")
endif()

set(branch "^[ \t]*#[ \t]*(if|ifdef|ifndef|elif|elifdef|elifndef)[^A-Za-z0-9_].*(__SANITIZE_[A-Z_]+|__has_feature|__OPTIMIZE__|NDEBUG|QT_NO_DEBUG|TARVEL_SANITIZE|TARVEL_TSAN|TARVEL_FUZZ|TARVEL_DEBUG_INFO|TARVEL_BUILD_[A-Z_]+|TARVEL_UNITY|TARVEL_SHARED_LIBRARIES)")

set(globs "")
foreach(dir src sim support tests bench fuzz)
  list(APPEND globs ${TOP}/${dir}/*.h ${TOP}/${dir}/*.cpp ${TOP}/${dir}/*.h.in)
endforeach()
file(GLOB_RECURSE sources RELATIVE ${TOP} ${globs})
list(SORT sources)
set(errors "")
set(count 0)
foreach(source IN LISTS sources)
  file(READ ${TOP}/${source} text)
  if(NOT text MATCHES "(^|\n)[ \t]*#[ \t]*(if|elif)")
    continue()
  endif()
  # One list entry a line: the list's own separators and brackets (an unmatched "[" joins entries)
  # stand in for one another first.
  string(REPLACE ";" "," text "${text}")
  string(REPLACE "[" "(" text "${text}")
  string(REPLACE "]" ")" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    if(line MATCHES "${branch}")
      string(STRIP "${line}" shown)
      string(APPEND errors "  ${source}:${number}: ${shown}\n")
      math(EXPR count "${count} + 1")
    endif()
  endforeach()
endforeach()

if(count GREATER 0)
  message(FATAL_ERROR "${count} branch(es) compiled in some configurations only; ask at run time "
                      "(tests/common/Sanitizers.h) and skip with the reason:\n${errors}")
endif()
message(STATUS "no source holds a branch on a build configuration")
