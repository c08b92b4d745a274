# cpack -G DEB: one Debian package holding what `cmake --install` lays out,
# under /usr. Its dependencies are those of the shared libraries the programs
# and libraries link, as dpkg-shlibdeps finds them.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vantorel-calendar)
set(CPACK_PACKAGE_VENDOR Marrowind)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Vantorel Calendar <support@vantorel-calendar.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "calendar and reminders that stay in the system tray")
set(CPACK_PACKAGE_DESCRIPTION "Vantorel Calendar keeps birthdays, anniversaries, meetings and occasions of
your own categories, shows them month by month with holidays and zodiac
signs, and announces each one on time from the system tray. The package holds
the calendar (vantorel-calendar), the vtcal command, and the calbridge library
with its header and pkg-config file for programs that add and read occasions.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The build's debugging information stays in the build tree.
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://vantorel-calendar.example.org/)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# libQorHLink and libcalbridge come with the package itself.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
include(CPack)
