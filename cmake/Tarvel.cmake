# tarvel_add_test(NAME <name> SOURCES <files...> LIBS <targets...> [GUI])
# One GoogleTest executable, run by CTest on Qt's offscreen platform. GUI tests get a QApplication,
# the others a QCoreApplication.
function(tarvel_add_test)
  cmake_parse_arguments(T "GUI" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  if(T_GUI)
    target_link_libraries(${T_NAME} PRIVATE tarvel_test_main_gui)
  else()
    target_link_libraries(${T_NAME} PRIVATE tarvel_test_main_core)
  endif()
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock)
  target_compile_definitions(${T_NAME} PRIVATE TARVEL_TEST_DATA="${CMAKE_SOURCE_DIR}/tests/data")
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  set_tests_properties(${T_NAME} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TARVEL_PROGRAM_DIR=${TARVEL_PROGRAM_DIR}"
    TIMEOUT 300)
endfunction()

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
