# zev_library(<target> [DEPS <targets...>])
# Builds every .cpp of the calling folder into one static library. A folder without
# sources yet becomes an interface library, so dependants link to it unchanged.
function(zev_library target)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(sources)
    add_library(${target} STATIC ${sources} ${headers})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# zev_test(<name> [PG_CLUSTER] DEPS <targets...>)
# One test program per source folder: every .cpp of the calling tests/ folder, compiled in unity
# batches as the libraries are (a test file is mostly the same Qt and GoogleTest headers, parsed
# once per batch instead of once per file). A file whose file-local names clash with another's is
# taken out of the batches by zev_no_unity(File.cpp) in its folder's CMakeLists.txt. PG_CLUSTER:
# its tests use the shared PostgreSQL test server (tests/CMakeLists.txt, support/PgCluster.h).
function(zev_test name)
  cmake_parse_arguments(ARG "PG_CLUSTER" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  set_target_properties(${name} PROPERTIES UNITY_BUILD_BATCH_SIZE ${ZEV_TEST_UNITY_BATCH_SIZE})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} zev_test_support GTest::gtest GTest::gmock)
  # The platform and the locale are set by the test program itself (support/TestMain.cpp), which
  # also runs in its own folder, so the paths of zev_test_paths hold however it is started.
  # gtest_discover_tests splits a property's list, so of "A=1;B=2" only A would be set and B
  # read as a property name. Listing the tests starts the program, which a fully busy machine
  # may take longer for than the default five seconds.
  if(ARG_PG_CLUSTER)
    add_dependencies(${name} zev_pg_cluster)
    gtest_discover_tests(${name}
      DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 600
      PROPERTIES ENVIRONMENT_MODIFICATION "ZEV_PG_CLUSTER=set:${ZEV_PG_CLUSTER_DIR}"
                 FIXTURES_REQUIRED pg_cluster)
  else()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 600)
  endif()
endfunction()

# zev_relative_paths(<target> <NAME> <path or program target> ...)
# Defines each NAME as a string naming a file or folder, or the program a target builds, with no
# clone's folder in it: a second clone of the same commit then compiles the same text and hits
# the compiler cache. A program is named by its path from the folder of the target's own program,
# "./" first (the test programs run in their own folder, support/TestMain.cpp). A file or folder
# of the tree is named through the link "zev-tree" to the top of the tree made beside the test
# program, from the working folder: "/proc/self/cwd/zev-tree/data". The path is absolute, as the
# settings and layout code needs (it reads a relative path as one under the program folder a
# test sets). The programs of src/ do not run in their own folder and keep the absolute path.
function(zev_relative_paths target)
  set(args ${ARGN})
  string(FIND "${CMAKE_CURRENT_SOURCE_DIR}/" "${PROJECT_SOURCE_DIR}/tests/" in_tests)
  while(args)
    list(POP_FRONT args name where)
    if(TARGET ${where})
      target_compile_definitions(${target} PRIVATE
        ${name}="./$<PATH:RELATIVE_PATH,$<TARGET_FILE:${where}>,$<TARGET_FILE_DIR:${target}>>")
      continue()
    endif()
    cmake_path(IS_PREFIX PROJECT_SOURCE_DIR "${where}" NORMALIZE in_tree)
    if(in_tests EQUAL 0 AND in_tree)
      file(RELATIVE_PATH below ${PROJECT_SOURCE_DIR} ${where})
      file(CREATE_LINK ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_BINARY_DIR}/zev-tree SYMBOLIC)
      target_compile_definitions(${target} PRIVATE ${name}="/proc/self/cwd/zev-tree/${below}")
    else()
      target_compile_definitions(${target} PRIVATE ${name}="${where}")
    endif()
  endwhile()
endfunction()

# zev_warnings_stop_the_build(<folder>)
# Called once after every folder is added: every library and program whose sources lie in
# <folder> compiles with -Werror, so a warning there fails the build (and CI). The headers of
# Qt, GoogleTest and the other packages come in as system headers and never warn.
function(zev_warnings_stop_the_build folder)
  zev_collect_targets(${PROJECT_SOURCE_DIR} targets)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
      continue()
    endif()
    get_target_property(dir ${target} SOURCE_DIR)
    cmake_path(IS_PREFIX folder "${dir}" NORMALIZE inside)
    if(inside)
      target_compile_options(${target} PRIVATE -Werror)
    endif()
  endforeach()
endfunction()
