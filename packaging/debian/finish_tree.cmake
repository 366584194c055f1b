# Run by CPack after it has installed into its staging tree, before it packs
# the .deb: adds what Debian asks of every binary package and strips the
# binaries as dh_strip does.
#   usr/share/doc/qlmview/copyright            machine-readable licence
#   usr/share/doc/qlmview/changelog.Debian.gz  gzip -9n, no name or time inside
#   usr/share/lintian/overrides/qlmview         the tags that stay, each with its reason
# The CPACK_QLM_* variables come from cmake/Packaging.cmake.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
set(root "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
set(debian "${CPACK_QLM_SOURCE_DIR}/packaging/debian")

# The newest changelog entry names the version being packed; a new version
# needs its entry first.
file(STRINGS "${debian}/changelog" first_line LIMIT_COUNT 1)
set(expected "${CPACK_PACKAGE_NAME} (${CPACK_QLM_DEBIAN_VERSION}) ")
string(FIND "${first_line}" "${expected}" at)
if(NOT at EQUAL 0)
  message(FATAL_ERROR "packaging/debian/changelog does not start with an entry for "
                      "${CPACK_QLM_DEBIAN_VERSION}: add one at its top")
endif()

set(doc "${root}/share/doc/${CPACK_PACKAGE_NAME}")
file(MAKE_DIRECTORY "${doc}")
file(COPY_FILE "${debian}/copyright" "${doc}/copyright")
file(COPY_FILE "${debian}/changelog" "${doc}/changelog.Debian")
find_program(GZIP_PROGRAM gzip REQUIRED)
execute_process(COMMAND ${GZIP_PROGRAM} -9nf "${doc}/changelog.Debian" RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "gzip of the changelog failed")
endif()
set(overrides "${root}/share/lintian/overrides")
file(MAKE_DIRECTORY "${overrides}")
file(COPY_FILE "${debian}/lintian-overrides" "${overrides}/${CPACK_PACKAGE_NAME}")
file(CHMOD "${doc}/copyright" "${doc}/changelog.Debian.gz" "${overrides}/${CPACK_PACKAGE_NAME}"
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

# CPack's strip keeps the compiler's .comment section; Debian's does not.
file(GLOB binaries "${root}/bin/*")
foreach(binary ${binaries})
  execute_process(COMMAND ${CPACK_QLM_STRIP} --remove-section=.comment --remove-section=.note
                          --strip-unneeded "${binary}"
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "strip ${binary} failed")
  endif()
endforeach()
