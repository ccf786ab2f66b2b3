# zt_module(NAME name [DEPS libs...])
#
# Declares the static library of one subsystem folder: every .cpp in the folder and in its
# subfolders, except tests (*_test.cpp) and fuzz targets (*_fuzz.cpp), goes into the library;
# every *_test.cpp goes into one GoogleTest executable "<name>_tests" registered with CTest.
# New files are picked up at the next build without touching any CMakeLists.txt.
function(zt_module)
  cmake_parse_arguments(M "" "NAME" "DEPS;TEST_DEPS" ${ARGN})
  file(GLOB_RECURSE all_sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  set(lib_sources "")
  set(test_sources "")
  foreach(src ${all_sources})
    if(src MATCHES "_test\\.cpp$")
      list(APPEND test_sources ${src})
    elseif(src MATCHES "_fuzz\\.cpp$" OR src MATCHES "/testdata/" OR src MATCHES "/main\\.cpp$")
      # fuzz targets are built by the fuzzing configuration only; main.cpp is the executable's
    else()
      list(APPEND lib_sources ${src})
    endif()
  endforeach()

  if(lib_sources)
    add_library(${M_NAME} STATIC ${lib_sources})
    target_include_directories(${M_NAME} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${M_NAME} PUBLIC zt_options ${M_DEPS})
  else()
    # A folder whose first sources have not arrived yet.
    add_library(${M_NAME} INTERFACE)
    target_include_directories(${M_NAME} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${M_NAME} INTERFACE zt_options ${M_DEPS})
  endif()

  if(test_sources)
    add_executable(${M_NAME}_tests ${test_sources})
    target_link_libraries(${M_NAME}_tests PRIVATE ${M_NAME} ${M_TEST_DEPS} GTest::gtest GTest::gtest_main)
    gtest_discover_tests(${M_NAME}_tests
      DISCOVERY_MODE PRE_TEST
      WORKING_DIRECTORY ${GAME_OUTPUT_DIR}
      PROPERTIES ENVIRONMENT "${ZT_TEST_ENV}")
  endif()
endfunction()
