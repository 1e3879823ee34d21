# tarvel_add_test(NAME <name> SOURCES <files...> LIBS <targets...> [GUI] [NOMAIN])
# One GoogleTest executable, run by CTest on Qt's offscreen platform. GUI tests get a QApplication,
# the others a QCoreApplication; NOMAIN tests bring their own main().
function(tarvel_add_test)
  cmake_parse_arguments(T "GUI;NOMAIN" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  if(T_NOMAIN)
    target_link_libraries(${T_NAME} PRIVATE tarvel_test_common Qt6::Widgets)
  elseif(T_GUI)
    target_link_libraries(${T_NAME} PRIVATE tarvel_test_main_gui)
  else()
    target_link_libraries(${T_NAME} PRIVATE tarvel_test_main_core)
  endif()
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock)
  target_compile_definitions(${T_NAME} PRIVATE TARVEL_TEST_DATA="${CMAKE_SOURCE_DIR}/tests/data")
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  # The machine's own FTDI converters stay out of the tests: sysfs is read from a folder that is not
  # there unless a test lays one out.
  set(environment QT_QPA_PLATFORM=offscreen TARVEL_PROGRAM_DIR=${TARVEL_PROGRAM_DIR}
      TARVEL_TEST_SYSFS=${CMAKE_BINARY_DIR}/tests/no-sysfs ${TARVEL_SANITIZER_ENVIRONMENT})
  set_tests_properties(${T_NAME} PROPERTIES ENVIRONMENT "${environment}" TIMEOUT 300)
endfunction()

# What the sanitizers of a sanitized build are told in every test and in the programs a test starts:
# every report fails the process, leaks are looked for, and the reports that come from inside Qt and
# the system libraries are suppressed by name (tests/lsan.supp, tests/tsan.supp).
set(TARVEL_SANITIZER_ENVIRONMENT "")
if(TARVEL_SANITIZE)
  set(TARVEL_SANITIZER_ENVIRONMENT
      "ASAN_OPTIONS=detect_leaks=1:halt_on_error=1"
      "UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1"
      "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0")
elseif(TARVEL_TSAN)
  set(TARVEL_SANITIZER_ENVIRONMENT
      "TSAN_OPTIONS=second_deadlock_stack=1:suppressions=${CMAKE_SOURCE_DIR}/tests/tsan.supp")
endif()

# tarvel_library(<target> [WIDGETS] SOURCES ... LIBS ...)
function(tarvel_library target)
  cmake_parse_arguments(L "WIDGETS" "" "SOURCES;LIBS" ${ARGN})
  add_library(${target} STATIC ${L_SOURCES})
  target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  if(L_WIDGETS)
    target_link_libraries(${target} PUBLIC Qt6::Widgets)
  endif()
  target_link_libraries(${target} PUBLIC Qt6::Core ${L_LIBS})
endfunction()
