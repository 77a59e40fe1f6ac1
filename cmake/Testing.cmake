# vantrel_add_test(NAME name SOURCES ... LIBS ... [GUI])
# GUI tests run on the offscreen platform so they need no display.
function(vantrel_add_test)
  cmake_parse_arguments(T "GUI" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} Qt6::Test vantrel_warnings)
  target_compile_definitions(${T_NAME} PRIVATE
    VANTREL_TESTDATA_DIR="${PROJECT_SOURCE_DIR}/testdata"
    VANTREL_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  set(env "QT_QPA_PLATFORM=offscreen")
  set_tests_properties(${T_NAME} PROPERTIES ENVIRONMENT "${env}" TIMEOUT 600)
endfunction()
