# Debian packages, made by CPack from the same install rules as `make install`:
#   dashvane        the game (component game)
#   dashvane-board  the leaderboard service with its systemd unit (component board, which
#                   `make install` leaves out)
# each with a -dbgsym package holding its debug symbols. `make deb` builds them from a
# Release build (scripts/deb.sh).

# The packages carry the version the game reports and sends with its runs.
file(STRINGS ${CMAKE_SOURCE_DIR}/src/net/online.h dv_version_line REGEX "online_version = \"[0-9.]+\"")
string(REGEX MATCH "[0-9]+\\.[0-9]+\\.[0-9]+" DV_VERSION "${dv_version_line}")
if(NOT DV_VERSION)
  message(FATAL_ERROR "no online_version in src/net/online.h")
endif()
set(DV_MAINTAINER "KRELLO <dashvane@krellogames.com>" CACHE STRING "Maintainer of the Debian packages")

# Manual pages and the changelog are shipped compressed the way Debian keeps them: no file
# name or time in the gzip header, so a rebuild gives the same bytes.
set(DV_GZ_DIR ${CMAKE_BINARY_DIR}/dist)
set(DV_GZ_FILES)
foreach(f dashvane.6 dashvane-board.8 deb/changelog)
  get_filename_component(name ${f} NAME)
  add_custom_command(OUTPUT ${DV_GZ_DIR}/${name}.gz
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${DV_GZ_DIR}
                     COMMAND sh -c "gzip -9n < \"$0\" > \"$1\"" ${CMAKE_SOURCE_DIR}/dist/${f} ${DV_GZ_DIR}/${name}.gz
                     DEPENDS ${CMAKE_SOURCE_DIR}/dist/${f}
                     VERBATIM)
  list(APPEND DV_GZ_FILES ${DV_GZ_DIR}/${name}.gz)
endforeach()
add_custom_target(dist_gz ALL DEPENDS ${DV_GZ_FILES})

install(FILES ${DV_GZ_DIR}/dashvane.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6 COMPONENT game)
install(FILES dist/deb/copyright ${DV_GZ_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/dashvane
        COMPONENT game)

install(TARGETS dashvane-board RUNTIME DESTINATION ${CMAKE_INSTALL_SBINDIR} COMPONENT board EXCLUDE_FROM_ALL)
install(FILES ${DV_GZ_DIR}/dashvane-board.8.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man8
        COMPONENT board EXCLUDE_FROM_ALL)
install(FILES dist/deb/copyright ${DV_GZ_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/dashvane-board
        COMPONENT board EXCLUDE_FROM_ALL)
# Debian 12's systemd and lintian expect units under /lib, not /usr/lib.
install(FILES dist/dashvane-board.service DESTINATION /lib/systemd/system COMPONENT board EXCLUDE_FROM_ALL)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME dashvane)
set(CPACK_PACKAGE_VERSION ${DV_VERSION})
set(CPACK_PACKAGE_VENDOR KRELLO)
set(CPACK_PACKAGE_CONTACT ${DV_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR}/packages)
set(CPACK_COMPONENTS_ALL game board)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${DV_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SOURCE dashvane)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://www.facebook.com/krellogames)
# Library dependencies come from what the programs link (dpkg-shlibdeps).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The compilers' version strings (.comment) are of no use in an installed program.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/deb_strip_comment.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/deb_fix_dbgsym.cmake)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_GAME_PACKAGE_NAME dashvane)
set(CPACK_DEBIAN_GAME_PACKAGE_SECTION games)
set(CPACK_DEBIAN_GAME_DEBUGINFO_PACKAGE ON)
set(CPACK_DEBIAN_GAME_DESCRIPTION "arcade road racer through four cups of fifteen stages
Dashvane is an arcade road racer drawn in the style of the pixel-art era: a
pseudo-3D road, six vehicles and four cups of fifteen stages laid out as a
fork pyramid, with traffic, a chase mode, a race between two machines on the
local network, awards, synthesised music and retro video filters.
It plays with the keyboard, a game controller, the mouse or touch.")

set(CPACK_DEBIAN_BOARD_PACKAGE_NAME dashvane-board)
set(CPACK_DEBIAN_BOARD_PACKAGE_SECTION games)
set(CPACK_DEBIAN_BOARD_DEBUGINFO_PACKAGE ON)
# The maintainer scripts call deb-systemd-helper and deb-systemd-invoke.
set(CPACK_DEBIAN_BOARD_PACKAGE_DEPENDS "init-system-helpers (>= 1.54~)")
set(CPACK_DEBIAN_BOARD_PACKAGE_CONTROL_EXTRA
    ${CMAKE_SOURCE_DIR}/dist/deb/board/postinst ${CMAKE_SOURCE_DIR}/dist/deb/board/prerm
    ${CMAKE_SOURCE_DIR}/dist/deb/board/postrm)
set(CPACK_DEBIAN_BOARD_DESCRIPTION "leaderboard service for Dashvane
dashvane-board takes the signed reports of finished cup runs that Dashvane
sends over HTTP, checks their signature, and answers each cup's three best
runs. The package runs it as a systemd service on 127.0.0.1, port 8470,
under a user of its own with its database in a state folder, and writes a
random signing key to /etc/dashvane-board/key, readable by root only.")

include(CPack)

# Both packages built and checked (lintian, appstreamcli, systemd-analyze, symbols, sizes)
# from the Release tree that `make deb` uses, so a second run only repackages. The first
# run builds that tree, so the check runs once in `make test`, in the normal build's pass
# (label long).
set(DV_DEB_BUILD ${CMAKE_SOURCE_DIR}/build-release CACHE PATH "Release build folder the Debian packages are made in")
if(DV_TESTS AND NOT DV_SANITIZE)
  add_test(NAME deb_packages_pass_lintian
           COMMAND sh ${CMAKE_SOURCE_DIR}/scripts/deb_check.sh ${CMAKE_SOURCE_DIR} ${DV_DEB_BUILD} 4)
  set_tests_properties(deb_packages_pass_lintian PROPERTIES LABELS "e2e;long" TIMEOUT 1200
                       PASS_REGULAR_EXPRESSION "packages: ok")
endif()
