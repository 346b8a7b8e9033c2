# Helpers that every source folder uses to declare its libraries and tests.
#
# di7_folder(NAME [DEPS libs...] [UI_DEPS libs...] [UI_SOURCES files...] [EXCLUDE files...])
#   Builds the core library NAME from the *.cpp files of the folder and of its subfolders
#   (a subfolder with a CMakeLists.txt of its own is left to it) and, when the folder has
#   user-interface files, the library NAME_ui. A file belongs to the user-interface side when
#   its name ends in Dlg, Ctrl, Wnd, App or Ui (the class it holds), or when UI_SOURCES names it.
#   The core library never sees a wx include path: a wx include there fails to compile.
#
# di7_check_layering()
#   Called once, after every folder is declared. Fails the configuration when a core library
#   reaches wx or a user-interface library (NAME_ui) through its link dependencies, and
#   registers the test LayeringCheck: scripts/check-layers, which fails when a file includes a
#   header of a folder above its own layer (the layers are listed there).
#
# di7_tests(NAME [LIBS libs...] [DISPLAY] [SOURCES files...])
#   Builds the test executable NAME_tests from the folder's *.cpp files (or the SOURCES given,
#   for a folder whose tests lie in sub-folders of their own) and registers every
#   GoogleTest case with CTest. DISPLAY marks tests that need an X display and wx: they get a
#   main() that starts wx (tests/support), and ./test runs them under xvfb-run. A folder with
#   both kinds keeps its display tests in a subfolder ui/ with a CMakeLists.txt of its own,
#   e.g. tests/foundation/ui/ -> di7_tests(foundation_ui LIBS foundation_ui DISPLAY).

# Each test's time limit; the sanitizer builds raise it for their slowdown.
set(DI7_TEST_TIMEOUT 300 CACHE STRING "Seconds each test may run")

set(DI7_UI_PATTERN "(Dlg|Ctrl|Wnd|App|Ui)\\.cpp$")

function(di7_folder NAME)
  cmake_parse_arguments(F "" "" "DEPS;UI_DEPS;UI_SOURCES;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE all CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  set(core "")
  set(ui "")
  foreach(src IN LISTS all)
    get_filename_component(fname ${src} NAME)
    file(RELATIVE_PATH rel ${CMAKE_CURRENT_SOURCE_DIR} ${src})
    if(rel IN_LIST F_EXCLUDE OR fname IN_LIST F_EXCLUDE)
      continue()
    endif()
    # A subfolder with a CMakeLists.txt of its own builds its own libraries.
    get_filename_component(srcdir ${src} DIRECTORY)
    set(owned_elsewhere FALSE)
    while(NOT srcdir STREQUAL CMAKE_CURRENT_SOURCE_DIR)
      if(EXISTS ${srcdir}/CMakeLists.txt)
        set(owned_elsewhere TRUE)
        break()
      endif()
      get_filename_component(srcdir ${srcdir} DIRECTORY)
    endwhile()
    if(owned_elsewhere)
      continue()
    endif()
    if(fname MATCHES "${DI7_UI_PATTERN}" OR rel IN_LIST F_UI_SOURCES OR fname IN_LIST F_UI_SOURCES)
      list(APPEND ui ${src})
    else()
      list(APPEND core ${src})
    endif()
  endforeach()
  if(core)
    add_library(${NAME} STATIC ${core})
  else()
    add_library(${NAME} INTERFACE)
  endif()
  get_target_property(type ${NAME} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${NAME} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${NAME} INTERFACE ${F_DEPS})
  else()
    target_include_directories(${NAME} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${NAME} PUBLIC ${F_DEPS} Threads::Threads)
  endif()
  set_property(GLOBAL APPEND PROPERTY DI7_CORE_SOURCES ${core})
  set_property(GLOBAL APPEND PROPERTY DI7_CORE_LIBRARIES ${NAME})
  if(ui AND DI7_UI)
    add_library(${NAME}_ui STATIC ${ui})
    target_include_directories(${NAME}_ui PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${NAME}_ui PUBLIC ${NAME} ${F_UI_DEPS} di7_wx)
  endif()
endfunction()

function(di7_tests NAME)
  cmake_parse_arguments(T "DISPLAY" "" "LIBS;SOURCES" ${ARGN})
  if(T_SOURCES)
    set(srcs ${T_SOURCES})
  else()
    file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  if(NOT srcs)
    return()
  endif()
  add_executable(${NAME}_tests ${srcs})
  target_link_libraries(${NAME}_tests PRIVATE ${T_LIBS} GTest::gtest GTest::gmock)
  if(T_DISPLAY)
    target_link_libraries(${NAME}_tests PRIVATE di7_wx_test_main)
    # Every display test runs on an X server of its own, so that parallel tests never share
    # focus, grabs or screen space.
    set_target_properties(${NAME}_tests PROPERTIES
      CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/scripts/with-display)
  else()
    target_link_libraries(${NAME}_tests PRIVATE GTest::gtest_main)
  endif()
  target_compile_definitions(${NAME}_tests PRIVATE
    DI7_SOURCE_DIR="${PROJECT_SOURCE_DIR}" DI7_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}")
  if(T_DISPLAY)
    set(labels display)
  else()
    set(labels core)
  endif()
  gtest_discover_tests(${NAME}_tests DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES LABELS "${labels}" TIMEOUT ${DI7_TEST_TIMEOUT})
endfunction()

# Fuzz targets: with DI7_FUZZ (clang) a libFuzzer binary; otherwise a replay program that runs
# the target over its seed corpus, registered as a test so that every build checks the seeds.
function(di7_fuzz_target NAME SOURCE)
  cmake_parse_arguments(Z "" "" "LIBS" ${ARGN})
  if(TARGET fuzz_${NAME})
    return()  # listed twice (the list is merged as a union of lines)
  endif()
  set(corpus ${PROJECT_SOURCE_DIR}/tests/fuzz/corpus/${NAME})
  if(DI7_FUZZ)
    add_executable(fuzz_${NAME} ${SOURCE})
    target_compile_options(fuzz_${NAME} PRIVATE -fsanitize=fuzzer,address,undefined -g)
    target_link_options(fuzz_${NAME} PRIVATE -fsanitize=fuzzer,address,undefined)
  else()
    add_executable(fuzz_${NAME} ${SOURCE} ${PROJECT_SOURCE_DIR}/tests/fuzz/ReplayMain.cpp)
    add_test(NAME fuzz_seeds_${NAME} COMMAND fuzz_${NAME} ${corpus})
    set_tests_properties(fuzz_seeds_${NAME} PROPERTIES LABELS core TIMEOUT ${DI7_TEST_TIMEOUT})
  endif()
  target_link_libraries(fuzz_${NAME} PRIVATE ${Z_LIBS})
endfunction()

# The libraries that TARGET links, directly or through others, into the variable OUT.
function(di7_link_closure TARGET OUT)
  set(seen "")
  set(queue ${TARGET})
  while(queue)
    list(POP_FRONT queue t)
    if(NOT TARGET ${t} OR t IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${t})
    get_target_property(imported ${t} IMPORTED)
    if(imported)
      continue()
    endif()
    get_target_property(type ${t} TYPE)
    set(deps "")
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(direct ${t} LINK_LIBRARIES)
      if(direct)
        list(APPEND deps ${direct})
      endif()
    endif()
    get_target_property(iface ${t} INTERFACE_LINK_LIBRARIES)
    if(iface)
      list(APPEND deps ${iface})
    endif()
    foreach(d IN LISTS deps)
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" d "${d}")
      list(APPEND queue ${d})
    endforeach()
  endwhile()
  list(REMOVE_ITEM seen ${TARGET})
  set(${OUT} ${seen} PARENT_SCOPE)
endfunction()

function(di7_check_layering)
  get_property(cores GLOBAL PROPERTY DI7_CORE_LIBRARIES)
  foreach(core IN LISTS cores)
    di7_link_closure(${core} reached)
    foreach(r IN LISTS reached)
      if(r STREQUAL "di7_wx" OR r MATCHES "_ui$")
        message(FATAL_ERROR "The core library ${core} links ${r}: a core library never reaches "
                            "wx or a user-interface library (declare a hook that the _ui side fills)")
      endif()
    endforeach()
  endforeach()
  if(DI7_TESTS)
    find_package(Python3 COMPONENTS Interpreter)
    if(Python3_FOUND)
      add_test(NAME LayeringCheck
               COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/scripts/check-layers ${PROJECT_SOURCE_DIR})
      set_tests_properties(LayeringCheck PROPERTIES LABELS core)
    endif()
  endif()
endfunction()
