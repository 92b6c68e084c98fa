# Keeps the per-file cost of a build small: unity builds (a few sources compiled as one) and one
# shared precompiled header for Qt and the standard library. Included before the project's folders.

# The libraries and the test programs compile in unity batches. Batches stay small, so a clash of
# two files' file-local names is rare and a change to one file recompiles only a few.
# zev_no_unity() takes a file out of its batch. A test file is mostly headers (Qt, GoogleTest, the
# screens it drives), so its batches are larger.
set(CMAKE_UNITY_BUILD ON)
set(CMAKE_UNITY_BUILD_BATCH_SIZE 6)
set(ZEV_TEST_UNITY_BATCH_SIZE 8)
# A unity batch includes its sources by absolute path, so __FILE__ (every test assertion holds it)
# would put the clone's folder into the compiled text: it names files from the top of the tree.
# With the compiler cache's base folder (scripts/build) a second clone then hits the cache.
add_compile_options(-fmacro-prefix-map=${PROJECT_SOURCE_DIR}/=)
# A unity batch includes .cpp files, so the compiler takes them for headers and warns about every
# test fixture in an anonymous namespace.
add_compile_options(-Wno-subobject-linkage)

# zev_no_unity(<file.cpp>...)
# Compiles the named files of the calling folder on their own, outside the unity batches: for a
# file whose file-local names (anonymous namespace, static functions, macros) clash with another's.
function(zev_no_unity)
  foreach(file ${ARGN})
    set_source_files_properties(${file} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endforeach()
endfunction()

# zev_share_precompiled_header()
# Called once after every folder is added: every library and program of the project reuses one of
# the precompiled headers of cmake/pch (compiled once per build instead of once per target).
function(zev_share_precompiled_header)
  zev_collect_targets(${PROJECT_SOURCE_DIR} targets)
  foreach(target ${targets})
    if(target MATCHES "^zev_pch_")
      continue()
    endif()
    get_target_property(type ${target} TYPE)
    get_target_property(sources ${target} SOURCES)
    if(NOT sources)
      continue()
    endif()
    if(type STREQUAL "STATIC_LIBRARY" OR type STREQUAL "OBJECT_LIBRARY")
      target_precompile_headers(${target} REUSE_FROM zev_pch_library)
    elseif(type STREQUAL "EXECUTABLE")
      get_target_property(links ${target} LINK_LIBRARIES)
      if("GTest::gtest" IN_LIST links)
        target_precompile_headers(${target} REUSE_FROM zev_pch_test)
      else()
        target_precompile_headers(${target} REUSE_FROM zev_pch_program)
      endif()
    endif()
  endforeach()
endfunction()

# zev_moc_only_where_needed()
# Called once after every folder is added: Qt's meta-object compiler runs only for the targets
# whose own sources or headers declare a Qt class (Q_OBJECT, Q_GADGET, Q_NAMESPACE). For the
# others it would still scan every header and compile an empty source with the precompiled
# header: a few seconds per target, minutes for a build on two cores.
function(zev_moc_only_where_needed)
  zev_collect_targets(${PROJECT_SOURCE_DIR} targets)
  foreach(target ${targets})
    get_target_property(automoc ${target} AUTOMOC)
    if(NOT automoc)
      continue()
    endif()
    get_target_property(dir ${target} SOURCE_DIR)
    get_target_property(sources ${target} SOURCES)
    file(GLOB headers ${dir}/*.h)
    set(needed OFF)
    foreach(file ${sources} ${headers})
      cmake_path(ABSOLUTE_PATH file BASE_DIRECTORY ${dir})
      if(file MATCHES "\\.(h|cpp)$" AND EXISTS ${file})
        file(STRINGS ${file} qt_class REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE" LIMIT_COUNT 1)
        if(qt_class)
          set(needed ON)
          break()
        endif()
      endif()
    endforeach()
    if(NOT needed)
      set_target_properties(${target} PROPERTIES AUTOMOC OFF)
    endif()
  endforeach()
endfunction()

function(zev_collect_targets dir out)
  get_property(here DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    zev_collect_targets(${sub} below)
    list(APPEND here ${below})
  endforeach()
  set(${out} ${here} PARENT_SCOPE)
endfunction()
