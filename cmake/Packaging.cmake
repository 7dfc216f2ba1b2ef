# What `cmake --install` puts where, one component per program, and the Debian packages that
# CPack builds of them (scripts/package): quillmark_<version>_<arch>.deb and
# morvel_<version>_<arch>.deb.
include(GNUInstallDirs)

# Where the project lives; the packages, the metainfo and the copyright file name it.
set(QM_HOMEPAGE "https://quillmark.example" CACHE STRING "The project's home page")
set(QM_SCREENSHOT_URL "${QM_HOMEPAGE}/docs" CACHE STRING "Where the README's screenshots lie")
set(QM_APPSTREAM_PREFIX "example.quillmark" CACHE STRING "The home page's domain, reversed")
set(QM_MAINTAINER "Quillmark and Morvel developers <developers@quillmark.example>"
    CACHE STRING "The packages' maintainer")
set(QM_SPDX_LICENSE "LicenseRef-proprietary")
# The day this version was released, beside the version in project().
set(QM_RELEASE_DATE "2026-12-31")
set(QM_DATE "${QM_RELEASE_DATE}")
execute_process(COMMAND date -u -R -d "${QM_RELEASE_DATE} 12:00"
                OUTPUT_VARIABLE QM_RELEASE_DATE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)

set(QM_PACKAGE_DIR ${CMAKE_BINARY_DIR}/packaging)
find_program(GZIP_EXECUTABLE gzip REQUIRED)

# Writes packaging/NAME.IN, filled in, as FILE in the build's packaging folder, gzipped (-9n,
# no name or time in the header, so the same input gives the same bytes) when FILE ends in .gz.
function(qm_package_file In Out)
  set(Written ${QM_PACKAGE_DIR}/${Out})
  string(REGEX REPLACE "\\.gz$" "" Plain "${Written}")
  configure_file(${PROJECT_SOURCE_DIR}/packaging/${In} ${Plain} @ONLY)
  if(NOT Plain STREQUAL Written)
    execute_process(COMMAND ${GZIP_EXECUTABLE} -9nf ${Plain} COMMAND_ERROR_IS_FATAL ANY)
  endif()
endfunction()

foreach(QM_PACKAGE quillmark morvel)
  install(TARGETS ${QM_PACKAGE} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
          COMPONENT ${QM_PACKAGE})
  install(FILES packaging/${QM_PACKAGE}.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT ${QM_PACKAGE})
  install(FILES packaging/${QM_PACKAGE}.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
          COMPONENT ${QM_PACKAGE})
  foreach(Size 48 256)
    install(FILES packaging/${QM_PACKAGE}-${Size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${Size}x${Size}/apps
            RENAME ${QM_PACKAGE}.png COMPONENT ${QM_PACKAGE})
  endforeach()

  qm_package_file(${QM_PACKAGE}.metainfo.xml.in
                  ${QM_PACKAGE}/${QM_APPSTREAM_PREFIX}.${QM_PACKAGE}.metainfo.xml)
  qm_package_file(${QM_PACKAGE}.1 ${QM_PACKAGE}/${QM_PACKAGE}.1.gz)
  qm_package_file(copyright.in ${QM_PACKAGE}/copyright)
  qm_package_file(changelog.in ${QM_PACKAGE}/changelog.gz)
  install(FILES ${QM_PACKAGE_DIR}/${QM_PACKAGE}/${QM_APPSTREAM_PREFIX}.${QM_PACKAGE}.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT ${QM_PACKAGE})
  install(FILES ${QM_PACKAGE_DIR}/${QM_PACKAGE}/${QM_PACKAGE}.1.gz
          DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT ${QM_PACKAGE})
  install(FILES README.md ${QM_PACKAGE_DIR}/${QM_PACKAGE}/copyright
                ${QM_PACKAGE_DIR}/${QM_PACKAGE}/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${QM_PACKAGE} COMPONENT ${QM_PACKAGE})
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${QM_MAINTAINER}")
set(CPACK_PACKAGE_HOMEPAGE_URL "${QM_HOMEPAGE}")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING IGNORE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_QUILLMARK_PACKAGE_NAME quillmark)
set(CPACK_DEBIAN_QUILLMARK_PACKAGE_SECTION graphics)
set(CPACK_COMPONENT_QUILLMARK_DESCRIPTION
    "prepare training data for character recognition from pictures
Quillmark shows a picture as a grid with one cell per pixel, ink in red. Drag
a rectangle around one character, type that character and press Generate
data; Save writes the stored patterns as the training set of a
character-recognition network, in the user's data folder.")
set(CPACK_DEBIAN_MORVEL_PACKAGE_NAME morvel)
set(CPACK_DEBIAN_MORVEL_PACKAGE_SECTION science)
set(CPACK_COMPONENT_MORVEL_DESCRIPTION
    "watch a self-teaching noughts-and-crosses player learn
Morvel trains a random network of logic gates over the board against a
perfect opponent and tests it every 120 cycles, in a window with a learning
curve or on the console alone. A learner can be watched, paused, played
against, saved and loaded.")
include(CPack)
