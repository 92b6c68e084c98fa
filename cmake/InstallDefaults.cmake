# cmake -DSOURCE=<data folder> -DTARGET=<program folder> -P InstallDefaults.cmake
# Copies every default settings and layout file into the program folder where it is missing,
# so a user's edits there are never overwritten by a rebuild.
file(GLOB_RECURSE defaults RELATIVE "${SOURCE}" "${SOURCE}/*")
foreach(f ${defaults})
  if(NOT EXISTS "${TARGET}/${f}")
    get_filename_component(dir "${TARGET}/${f}" DIRECTORY)
    file(MAKE_DIRECTORY "${dir}")
    file(COPY_FILE "${SOURCE}/${f}" "${TARGET}/${f}")
  endif()
endforeach()
