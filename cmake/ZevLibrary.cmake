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
# One test program per source folder: every .cpp of the calling tests/ folder. PG_CLUSTER: its
# tests use the shared PostgreSQL test server (tests/CMakeLists.txt, support/PgCluster.h).
function(zev_test name)
  cmake_parse_arguments(ARG "PG_CLUSTER" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  # Test files keep small helpers of the same names (a field's text, a fixture): each compiles
  # on its own, with the shared precompiled header.
  set_target_properties(${name} PROPERTIES UNITY_BUILD OFF)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} zev_test_support GTest::gtest GTest::gmock)
  # The platform and the locale are set by the test program itself (support/TestMain.cpp):
  # gtest_discover_tests splits a property's list, so of "A=1;B=2" only A would be set and B
  # read as a property name.
  if(ARG_PG_CLUSTER)
    add_dependencies(${name} zev_pg_cluster)
    gtest_discover_tests(${name}
      DISCOVERY_MODE PRE_TEST
      PROPERTIES ENVIRONMENT_MODIFICATION "ZEV_PG_CLUSTER=set:${ZEV_PG_CLUSTER_DIR}"
                 FIXTURES_REQUIRED pg_cluster)
  else()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST)
  endif()
endfunction()
