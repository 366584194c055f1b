# Run by CPack after it has installed into its staging tree: gzips the manual
# pages there, as Debian policy asks of a package.
find_program(GZIP_PROGRAM gzip REQUIRED)
file(GLOB_RECURSE pages
     "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/share/man/man[1-9]/*.[1-9]")
foreach(page ${pages})
  execute_process(COMMAND ${GZIP_PROGRAM} -9nf ${page} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip ${page} failed")
  endif()
endforeach()
