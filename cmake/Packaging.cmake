# Installation of the manual page, and the Debian package:
#   cmake --install build --prefix P     P/bin/qlmview, P/share/man/man1/qlmview.1
#   (cd build && cpack -G DEB)            qlmview_<version>_<arch>.deb
include(GNUInstallDirs)

install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/man/qlmview.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_PACKAGE_NAME qlmview)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "qlmview developers")
set(CPACK_PACKAGE_CONTACT "qlmview maintainers <maintainers@users.noreply.c-seed-69c710e8.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "text-mode viewer for QLM??.LST file lists on an 80x25 screen")
set(CPACK_PACKAGE_DESCRIPTION
    "qlmview shows the newest file list QLM??.LST of the current directory and\n\
its side documents QLM.DOC, UTILS.DOC and SPONSOR.LST on an emulated\n\
80x25 DOS text screen in the terminal. It pages by page and by line,\n\
searches without regard to case and highlights the match, and warns when\n\
the list is three or more months old. It reads through a window of 4096\n\
bytes, so lists may be larger than memory. The texts are in Dutch.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# A package carries no debugging symbols; the build tree keeps them.
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${CPACK_PACKAGE_CONTACT})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
find_program(QLM_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(QLM_DPKG_SHLIBDEPS)
  # The libraries and versions the binary really needs. The program uses
  # only terminfo of ncurses, so with --as-needed that is libtinfo6 alone.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libncursesw6, libtinfo6")
endif()

# Debian wants manual pages gzipped (gzip -9n, no name or time stamp inside,
# so the package is reproducible). The plain install keeps it plain; this
# script runs on CPack's staging tree only.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_SOURCE_DIR}/tools/gzip_man_pages.cmake)

include(CPack)
