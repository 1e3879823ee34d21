# Holds the windows to their typed actions: cmake -DTOP=<source folder> -P check_action_names.cmake
#
# A window holds its actions in members named like the actions, made from one table, so a misspelt
# action does not compile. An action is looked up by its name only where a person or a file gives the
# name: the scripted run (src/mainwindow/tScriptRunner.cpp) and the interface language files
# (src/service/tLanguageManager.cpp). Anywhere else in src/, a call of Action, Execute or Trigger whose
# argument starts with a string literal ("acX", QStringLiteral("acX"), QLatin1String("acX"),
# QString::fromLatin1("acX"), QString::fromUtf8("acX")) fails this check, with the file and line.

cmake_minimum_required(VERSION 3.25)

if(NOT TOP)
  message(FATAL_ERROR "usage: cmake -DTOP=<source folder> -P check_action_names.cmake")
endif()

set(allowed src/mainwindow/tScriptRunner.cpp src/service/tLanguageManager.cpp)
set(literal "(^|[^A-Za-z0-9_])(Action|Execute|Trigger)\\([ \t]*(QStringLiteral\\(|QLatin1String\\(|QString::fromLatin1\\(|QString::fromUtf8\\(|u?\")")

file(GLOB_RECURSE sources RELATIVE ${TOP} ${TOP}/src/*.h ${TOP}/src/*.cpp)
list(SORT sources)
set(errors "")
set(count 0)
list(REMOVE_ITEM sources ${allowed})
include(${CMAKE_CURRENT_LIST_DIR}/match_lines.cmake)
match_lines("${literal}" errors count ${sources})

if(count GREATER 0)
  message(FATAL_ERROR "${count} action(s) looked up by a name written in the code; use the window's "
                      "member named like the action:\n${errors}")
endif()
message(STATUS "no action looked up by a literal name outside the scripted run and the language files")
