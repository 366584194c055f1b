# Installation of the manual page, and the Debian package:
#   cmake --install build --prefix P     P/bin/qlmview, P/share/man/man1/qlmview.1
#   (cd build && cpack -G DEB)            qlmview_<version>-1_<arch>.deb
#
# lintian --pedantic --display-info reports nothing on the package; CI checks
# that on every run and fails on any tag. A tag that has to stay is
# overridden in packaging/debian/lintian-overrides, with its one-line reason
# above it; there is one:
#   initial-upload-closes-no-bugs  not uploaded to Debian, so no ITP bug to close.
include(GNUInstallDirs)

install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/man/qlmview.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_PACKAGE_NAME qlmview)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The qlmview developers")
set(CPACK_PACKAGE_CONTACT "qlmview maintainers <maintainers@users.noreply.c-seed-69c710e8.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "text-mode viewer for QLM??.LST file lists on an 80x25 screen")
set(CPACK_PACKAGE_DESCRIPTION
    "qlmview shows the newest file list QLM??.LST of a directory (the current\n\
one, or the one named on the command line) and its side documents QLM.DOC,\n\
UTILS.DOC and SPONSOR.LST on an emulated 80x25 DOS text screen in the\n\
terminal. It pages by page and by line, searches without regard to case\n\
and highlights the match, and warns when the list is three or more months\n\
old. It reads through a window of 4096 bytes, so lists may be larger than\n\
memory. The texts are in Dutch.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# A package carries no debugging symbols; the build tree keeps them.
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${CPACK_PACKAGE_CONTACT})
# The first Debian revision of this version; packaging/debian/changelog
# starts with the entry of exactly this version and revision.
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
find_program(QLM_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(QLM_DPKG_SHLIBDEPS)
  # The libraries and versions the binary really needs. The program uses
  # only terminfo of ncurses, so with --as-needed that is libtinfo6 alone.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  # Without dpkg-dev: the libraries that the binary links, by hand.
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libgcc-s1, libstdc++6, libtinfo6")
endif()

# Debian wants manual pages gzipped (gzip -9n, no name or time stamp inside,
# so the package is reproducible), a copyright file and a changelog under
# /usr/share/doc/qlmview, and binaries without the .comment section. The
# plain install stays as it is; these scripts run on CPack's staging tree only.
set(CPACK_PRE_BUILD_SCRIPTS
    ${CMAKE_CURRENT_SOURCE_DIR}/tools/gzip_man_pages.cmake
    ${CMAKE_CURRENT_SOURCE_DIR}/packaging/debian/finish_tree.cmake)
set(CPACK_QLM_SOURCE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
set(CPACK_QLM_DEBIAN_VERSION ${PROJECT_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE})
set(CPACK_QLM_STRIP ${CMAKE_STRIP})

include(CPack)
