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
  tarvel_test_flags(${T_NAME})
  # A test of several sources compiles them as one file: a test source's own code compiles in a few
  # seconds, reading the precompiled header and the program's headers takes most of its time. The
  # sources' names of file scope must differ, as in the program's batched libraries.
  set(compiled ${T_SOURCES})
  list(FILTER compiled INCLUDE REGEX "\\.cpp$")
  list(LENGTH compiled source_count)
  if(TARVEL_UNITY AND source_count GREATER 1)
    set_target_properties(${T_NAME} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 0)
    # GCC takes every source of the batch but the first for a header, and says that a test of a
    # fixture in an anonymous namespace uses a type of that namespace: true of every such file, and
    # harmless, as the batch is one file.
    target_compile_options(${T_NAME} PRIVATE -Wno-subobject-linkage)
  endif()
  if(TARVEL_TEST_PCH)
    if(T_GUI OR T_NOMAIN)
      target_precompile_headers(${T_NAME} REUSE_FROM tarvel_test_pch_widgets)
    else()
      target_precompile_headers(${T_NAME} REUSE_FROM tarvel_test_pch_core)
    endif()
    # The test's collection of moc output, most often empty, compiles without the precompiled header:
    # loading that header takes seconds (more under the sanitizers), the file itself next to nothing.
    set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${T_NAME}_autogen/mocs_compilation.cpp
                                PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
  endif()
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  # The machine's own FTDI converters and kernel modules stay out of the tests: sysfs and the kernel's
  # module folder are read from folders that are not there unless a test lays them out.
  set(environment QT_QPA_PLATFORM=offscreen TARVEL_PROGRAM_DIR=${TARVEL_PROGRAM_DIR}
      TARVEL_TEST_SYSFS=${CMAKE_BINARY_DIR}/tests/no-sysfs TARVEL_TEST_MODULES=${CMAKE_BINARY_DIR}/tests/no-modules
      ${TARVEL_SANITIZER_ENVIRONMENT})
  set_tests_properties(${T_NAME} PROPERTIES ENVIRONMENT "${environment}" TIMEOUT 300)
  tarvel_test_cost(${T_NAME})
  if(T_NAME MATCHES "_program$")
    # A program test runs the program and its simulated devices beside it, but mostly waits for them
    # at the devices' own pace (the classroom's test used 31 s of processor time in 118 s), so it
    # counts as one processor like the other tests and two of them share a two-core machine.
    # Its steps wait for what the program shows, not for the clock, so a slow machine takes longer
    # rather than failing; the bound only ends a test that hangs.
    set_tests_properties(${T_NAME} PROPERTIES TIMEOUT 1200)
  endif()
endfunction()

# tarvel_add_english_test(NAME <name> SOURCES <files...> LIBS <targets...>)
# A GUI test of windows in English mode: it reads the program's English language file from the sources
# (tests/common/EnglishMode.h lays it out as the build does) and finds the sensor-window test benches.
function(tarvel_add_english_test)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS" ${ARGN})
  tarvel_add_test(NAME ${T_NAME} GUI SOURCES ${T_SOURCES} ${CMAKE_SOURCE_DIR}/tests/common/EnglishMode.h
                  LIBS ${T_LIBS} tarvel_service)
  target_include_directories(${T_NAME} PRIVATE ${CMAKE_SOURCE_DIR}/tests/framework)
  target_compile_definitions(${T_NAME} PRIVATE TARVEL_ENGLISH_LNG="${CMAKE_SOURCE_DIR}/resources/English.lng")
endfunction()

# What a test's own sources are compiled with, beyond the build's flags.
function(tarvel_test_flags target)
  target_compile_definitions(${target} PRIVATE TARVEL_TEST_DATA="${CMAKE_SOURCE_DIR}/tests/data")
  if(TARVEL_SANITIZE)
    # The test's own code is checked as closely without optimisation and compiles much faster; the
    # program's code it calls keeps the build's level. The test's own code carries AddressSanitizer
    # (the buffers a test hands the program have their red zones) but not UBSan, whose checks of every
    # operation of a test body took about a third of its compile time; the program's code keeps both.
    target_compile_options(${target} PRIVATE -O0 -fno-sanitize=undefined)
  endif()
endfunction()

# The tests share two precompiled headers (tests/common/pch): GoogleTest with Qt's core classes, and
# the same with the widgets, for the tests that run with a QApplication. Each is compiled once, by a
# target of its own that has the tests' flags and macros, and read by every test of its kind; reading
# the headers anew took about a third of a test source's compile time. A test whose macros differ
# from its header's (GCC then says so under -Winvalid-pch) reads the headers as text, which is slower
# but the same.
function(tarvel_test_pch_owner target header)
  add_executable(${target} ${CMAKE_SOURCE_DIR}/tests/common/pch/pch_owner.cpp)
  target_link_libraries(${target} PRIVATE ${ARGN} GTest::gtest GTest::gmock)
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/tests/common/pch)
  tarvel_test_flags(${target})
  target_precompile_headers(${target} PRIVATE ${CMAKE_SOURCE_DIR}/tests/common/pch/${header})
  set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/mocs_compilation.cpp
                              PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()

# The longest tests start first when CTest runs them in parallel, so the last one does not start alone
# near the end. A build folder's own timings (Testing/Temporary/CTestCostData.txt) take over after its
# first run; a fresh one takes the seconds of tests/test_costs.txt, and a test missing there that starts
# the real program (its name ends in _program) counts as a long one.
file(STRINGS ${CMAKE_SOURCE_DIR}/tests/test_costs.txt TARVEL_TEST_COSTS REGEX "^[a-z0-9_]+ [0-9.]+$")
function(tarvel_test_cost name)
  set(cost 0)
  foreach(line ${TARVEL_TEST_COSTS})
    if(line MATCHES "^${name} ([0-9.]+)$")
      set(cost ${CMAKE_MATCH_1})
      break()
    endif()
  endforeach()
  if(cost STREQUAL "0" AND name MATCHES "_program$")
    set(cost 20)
  endif()
  set_tests_properties(${name} PROPERTIES COST ${cost})
endfunction()

# What the sanitizers of a sanitized build are told in every test and in the programs a test starts:
# every report fails the process, leaks are looked for, and the reports that come from inside Qt and
# the system libraries are suppressed by name (tests/lsan.supp, tests/tsan.supp).
# The runtime's hook on __tls_get_addr is off: in GCC 12's runtime it takes a thread-local block that
# happens to start at a certain offset of a page for one with an old glibc header, and the leak check at
# the exit of a program with several threads then dies in its tracer, now and then, with no leak found.
set(TARVEL_SANITIZER_ENVIRONMENT "")
if(TARVEL_SANITIZE)
  set(TARVEL_SANITIZER_ENVIRONMENT
      "ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:intercept_tls_get_addr=0"
      "UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1"
      "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0")
elseif(TARVEL_TSAN)
  set(TARVEL_SANITIZER_ENVIRONMENT
      "TSAN_OPTIONS=second_deadlock_stack=1:suppressions=${CMAKE_SOURCE_DIR}/tests/tsan.supp")
endif()

# The program's widget libraries share one precompiled header (cmake/pch/ProgramWidgets.h: the
# standard and Qt headers most of their sources include), compiled once by a target of its own with
# the libraries' flags. Reading those headers as text was about half of a batch's compile time.
# -DTARVEL_PROGRAM_PCH=OFF compiles the libraries without it.
option(TARVEL_PROGRAM_PCH "Compile the program's widget libraries with a shared precompiled header" ON)
if(TARVEL_PROGRAM_PCH)
  add_library(tarvel_program_pch OBJECT ${CMAKE_SOURCE_DIR}/cmake/pch/pch_owner.cpp)
  target_link_libraries(tarvel_program_pch PRIVATE Qt6::Widgets)
  target_precompile_headers(tarvel_program_pch PRIVATE ${CMAKE_SOURCE_DIR}/cmake/pch/ProgramWidgets.h)
endif()

# tarvel_library(<target> [WIDGETS] SOURCES ... LIBS ...)
function(tarvel_library target)
  cmake_parse_arguments(L "WIDGETS" "" "SOURCES;LIBS" ${ARGN})
  add_library(${target} ${TARVEL_LIBRARY_KIND} ${L_SOURCES})
  # No export macro: the libraries export everything, as the static ones do.
  set_target_properties(${target} PROPERTIES DEFINE_SYMBOL "")
  target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  if(L_WIDGETS)
    target_link_libraries(${target} PUBLIC Qt6::Widgets)
    if(TARVEL_PROGRAM_PCH)
      target_precompile_headers(${target} REUSE_FROM tarvel_program_pch)
    endif()
  endif()
  target_link_libraries(${target} PUBLIC Qt6::Core ${L_LIBS})
endfunction()

# Qt's moc looks, for each target, at its sources and at the header beside each source. Most test and
# benchmark programs declare no Qt object of their own, and for them the look, its empty output and
# the compile of that output are about three seconds of processor time for nothing. A target whose
# sources and their headers name no moc macro is built without moc. Those files are watched by the
# configuration, so a Q_OBJECT added to one of them later turns moc on again at the next build.
function(tarvel_moc_where_needed dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY" OR type STREQUAL "UTILITY")
      continue()
    endif()
    get_target_property(automoc ${t} AUTOMOC)
    get_target_property(sources ${t} SOURCES)
    get_target_property(source_dir ${t} SOURCE_DIR)
    if(NOT automoc OR NOT sources)
      continue()
    endif()
    set(files)
    set(needed FALSE)
    foreach(s ${sources})
      if(s MATCHES "^\\$<")
        set(needed TRUE)  # decided only when the build is generated: leave moc on
        break()
      endif()
      cmake_path(ABSOLUTE_PATH s BASE_DIRECTORY ${source_dir} NORMALIZE OUTPUT_VARIABLE file)
      if(NOT EXISTS ${file})
        set(needed TRUE)  # a generated source: leave moc on
        break()
      endif()
      list(APPEND files ${file})
      if(file MATCHES "\\.(cpp|cxx|cc)$")
        string(REGEX REPLACE "\\.[a-z]+$" "" stem ${file})
        foreach(suffix .h .hpp .hxx _p.h)
          if(EXISTS ${stem}${suffix})
            list(APPEND files ${stem}${suffix})
          endif()
        endforeach()
      endif()
    endforeach()
    if(NOT needed)
      foreach(file ${files})
        file(STRINGS ${file} hits LIMIT_COUNT 1
             REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE|Q_PLUGIN_METADATA|#[ \t]*include.*(\\.moc|moc_)")
        if(hits)
          set(needed TRUE)
          break()
        endif()
      endforeach()
    endif()
    if(NOT needed)
      set_target_properties(${t} PROPERTIES AUTOMOC OFF)
      set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${files})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(d ${subdirs})
    tarvel_moc_where_needed(${d})
  endforeach()
endfunction()
