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
set(candidates "")
foreach(source IN LISTS sources)
  file(STRINGS ${TOP}/${source} conditionals REGEX "^[ \t]*#[ \t]*(if|elif)")
  if(conditionals)
    list(APPEND candidates ${source})
  endif()
endforeach()
include(${CMAKE_CURRENT_LIST_DIR}/match_lines.cmake)
match_lines("${branch}" errors count ${candidates})

if(count GREATER 0)
  message(FATAL_ERROR "${count} branch(es) compiled in some configurations only; ask at run time "
                      "(tests/common/Sanitizers.h) and skip with the reason:\n${errors}")
endif()
message(STATUS "no source holds a branch on a build configuration")
