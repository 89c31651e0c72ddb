# One static library per subsystem folder; its sources are every .cpp below the folder.
# Libraries are declared bottom-up and record their folder, so that lumi_check_layers() can hold the
# dependencies to one direction.
set(LUMI_CMAKE_DIR ${CMAKE_CURRENT_LIST_DIR})

function(lumi_library name dir)
  cmake_parse_arguments(ARG "" "" "DEPS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${dir}/*.cpp)
  foreach(ex IN LISTS ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${ex}")
  endforeach()
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
  lumi_layer_member(${name} ${dir})
endfunction()

# The layers of src/, bottom up, one argument per layer: `lumi_layers(platform "gfx show" ...)`.
# A folder's layer is that of its first path component.
function(lumi_layers)
  set(layer 0)
  foreach(group IN LISTS ARGN)
    string(REPLACE " " ";" folders "${group}")
    foreach(folder IN LISTS folders)
      set_property(GLOBAL PROPERTY LUMI_LAYER_OF_${folder} ${layer})
    endforeach()
    math(EXPR layer "${layer} + 1")
  endforeach()
endfunction()

# Records target `name` (a library, or the program) as the owner of src/`dir`.
function(lumi_layer_member name dir)
  string(REGEX REPLACE "/.*" "" top "${dir}")
  get_property(layer GLOBAL PROPERTY LUMI_LAYER_OF_${top})
  if(layer STREQUAL "")
    message(FATAL_ERROR "${name}: folder src/${dir} is in no layer (see lumi_layers)")
  endif()
  set_property(GLOBAL APPEND PROPERTY LUMI_LAYER_MEMBERS ${name})
  set_property(GLOBAL PROPERTY LUMI_LAYER_DIR_${name} ${dir})
  set_property(GLOBAL PROPERTY LUMI_LAYER_LEVEL_${name} ${layer})
endfunction()

# Fails the configure when a member links a member declared after it or one of a higher layer, and
# adds a build step that fails when a file under src/ includes a header of a folder its library does
# not link. Call it once every member is declared.
function(lumi_check_layers)
  get_property(members GLOBAL PROPERTY LUMI_LAYER_MEMBERS)
  set(rules "")
  set(index 0)
  foreach(name IN LISTS members)
    get_property(dir GLOBAL PROPERTY LUMI_LAYER_DIR_${name})
    get_property(level GLOBAL PROPERTY LUMI_LAYER_LEVEL_${name})
    get_target_property(type ${name} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(links ${name} INTERFACE_LINK_LIBRARIES)
    else()
      get_target_property(links ${name} LINK_LIBRARIES)
    endif()
    set(reach ${name})
    foreach(dep IN LISTS links)
      list(FIND members "${dep}" depIndex)
      if(depIndex EQUAL -1)
        continue()
      endif()
      get_property(depDir GLOBAL PROPERTY LUMI_LAYER_DIR_${dep})
      get_property(depLevel GLOBAL PROPERTY LUMI_LAYER_LEVEL_${dep})
      if(depIndex GREATER_EQUAL index OR depLevel GREATER level)
        message(FATAL_ERROR "${name} (src/${dir}) links ${dep} (src/${depDir}), which sits above it")
      endif()
      get_property(depReach GLOBAL PROPERTY LUMI_LAYER_REACH_${dep})
      list(APPEND reach ${depReach})
    endforeach()
    list(REMOVE_DUPLICATES reach)
    set_property(GLOBAL PROPERTY LUMI_LAYER_REACH_${name} ${reach})
    # One line per member: its folder, then the folders whose headers it may include.
    set(line "${name}|${dir}|")
    foreach(r IN LISTS reach)
      get_property(rDir GLOBAL PROPERTY LUMI_LAYER_DIR_${r})
      string(APPEND line "${r}=${rDir},")
    endforeach()
    string(APPEND rules "${line}\n")
    math(EXPR index "${index} + 1")
  endforeach()

  set(rulesFile ${CMAKE_BINARY_DIR}/layering-rules.txt)
  file(WRITE ${rulesFile}.new "${rules}")
  file(COPY_FILE ${rulesFile}.new ${rulesFile} ONLY_IF_DIFFERENT)
  file(GLOB_RECURSE files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/*.h ${CMAKE_SOURCE_DIR}/src/*.cpp)
  set(stamp ${CMAKE_BINARY_DIR}/layering.stamp)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DSRC=${CMAKE_SOURCE_DIR}/src -DRULES=${rulesFile} -DSTAMP=${stamp}
            -P ${LUMI_CMAKE_DIR}/CheckIncludes.cmake
    DEPENDS ${files} ${rulesFile} ${LUMI_CMAKE_DIR}/CheckIncludes.cmake
    COMMENT "Checking that includes follow the links"
    VERBATIM)
  add_custom_target(lumi_layering ALL DEPENDS ${stamp})
  foreach(name IN LISTS members)
    add_dependencies(${name} lumi_layering)
  endforeach()
endfunction()

# One test program per tests/ folder, run by ctest headless.
function(lumi_test name dir)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${dir}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock lumi_testsupport lumi_testmain)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;SDL_AUDIODRIVER=dummy;LUMI_BINARY=$<TARGET_FILE:lumi>;LUMI_TEST_TMP=${CMAKE_BINARY_DIR}/test-tmp"
    TIMEOUT 900)
endfunction()
