# The Debian package and what the desktop needs besides the programs: icons, metainfo, manual
# pages, copyright and changelog. Included last from the top level, so that every program's
# folder has declared its targets and install rules; the package holds whatever is installed.
set(VADOV_PACKAGING_SOURCE ${CMAKE_CURRENT_LIST_DIR})
set(VADOV_PACKAGING_BINARY ${CMAKE_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${VADOV_PACKAGING_BINARY}/man)
set(VADOV_DOCDIR ${CMAKE_INSTALL_DATADIR}/doc/vadov)

# The programs that have a manual page, and what the package's and the metainfo's
# descriptions say of them.
set(VADOV_PROGRAMS vadov vadov-basic vadov-informe)
set(VADOV_PACKAGE_PROGRAMS_TEXT "El paquete trae la edición completa (vadov), la edición básica (vadov-basic),
las entradas de menú de ambas y vadov-informe, que saca de los ficheros de
resultados tablas, CSV, gráficos e informes en PDF.")
set(VADOV_METAINFO_REPORT_TEXT
    " El programa vadov-informe saca de esos ficheros tablas, CSV, gráficos e informes en PDF.")
set(VADOV_METAINFO_REPORT_BINARY "\n    <binary>vadov-informe</binary>")

# Icons: the 32 px one is written by write_icon from the program's own icon (editions/); the
# larger ones are rendered from the SVG drawing of that icon.
install(FILES ${VADOV_PACKAGING_SOURCE}/vadov.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
find_program(RSVG_CONVERT rsvg-convert)
if(RSVG_CONVERT)
  set(icons "")
  foreach(size 48 64)
    set(png ${VADOV_PACKAGING_BINARY}/icon-${size}/vadov.png)
    add_custom_command(OUTPUT ${png}
                       COMMAND ${CMAKE_COMMAND} -E make_directory ${VADOV_PACKAGING_BINARY}/icon-${size}
                       COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${VADOV_PACKAGING_SOURCE}/vadov.svg
                       DEPENDS ${VADOV_PACKAGING_SOURCE}/vadov.svg
                       COMMENT "Rendering the ${size} px icon")
    list(APPEND icons ${png})
    install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
  add_custom_target(vadov_icons_svg ALL DEPENDS ${icons})
else()
  message(WARNING "rsvg-convert not found (package librsvg2-bin): the 48 and 64 px icons are not built")
endif()

# Manual pages, compressed without a time stamp, in the default folder and in the Spanish one.
set(pages "")
foreach(program ${VADOV_PROGRAMS})
  set(page ${VADOV_PACKAGING_BINARY}/man/${program}.1)
  configure_file(${VADOV_PACKAGING_SOURCE}/man/${program}.1 ${page} @ONLY)
  add_custom_command(OUTPUT ${page}.gz
                     COMMAND gzip -n -9 -c ${page} > ${page}.gz
                     DEPENDS ${page}
                     COMMENT "Compressing the manual page of ${program}"
                     VERBATIM)
  list(APPEND pages ${page}.gz)
endforeach()
set(changelog ${VADOV_PACKAGING_BINARY}/changelog)
configure_file(${VADOV_PACKAGING_SOURCE}/changelog.in ${changelog} @ONLY)
add_custom_command(OUTPUT ${changelog}.gz
                   COMMAND gzip -n -9 -c ${changelog} > ${changelog}.gz
                   DEPENDS ${changelog}
                   VERBATIM)
add_custom_target(vadov_compressed_docs ALL DEPENDS ${pages} ${changelog}.gz)
install(FILES ${pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/es/man1)
install(FILES ${changelog}.gz ${VADOV_PACKAGING_SOURCE}/copyright DESTINATION ${VADOV_DOCDIR})
# The examiner's guide, in Spanish, beside them.
install(FILES ${CMAKE_SOURCE_DIR}/docs/guia-del-examinador.md DESTINATION ${VADOV_DOCDIR})

# What lintian takes for English and is Spanish, with the reason, where lintian reads it.
install(FILES ${VADOV_PACKAGING_SOURCE}/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME vadov)

# The report window's menu entry. It takes the files it is given (a file manager's "Abrir con"),
# but names no file type: a results file's name ends in .tbl like many files of other programs,
# so it claims none of them.
install(CODE "set(ENTRY_SOURCE \"${VADOV_PACKAGING_SOURCE}/vadov-informes.desktop\")
              set(PROGRAM vadov-informe)
              set(ENTRY_NAME vadov-informes)
              set(BINDIR \"${CMAKE_INSTALL_BINDIR}\")
              set(DATADIR \"${CMAKE_INSTALL_DATADIR}\")
              include(\"${CMAKE_SOURCE_DIR}/packaging/DesktopEntry.cmake\")")

set(metainfo ${VADOV_PACKAGING_BINARY}/es.tesmira.vadov.metainfo.xml)
configure_file(${VADOV_PACKAGING_SOURCE}/es.tesmira.vadov.metainfo.xml.in ${metainfo} @ONLY)
install(FILES ${metainfo} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The picture of the main window, taken under Xvfb; `make package` builds it before CPack runs.
# As in the end-to-end tests: a session bus of its own, and an X server that does not reset when
# a client leaves.
set(screenshot ${VADOV_PACKAGING_BINARY}/vadov-ventana-principal.png)
add_custom_command(OUTPUT ${screenshot}
                   COMMAND dbus-run-session -- xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp -noreset"
                           bash ${VADOV_PACKAGING_SOURCE}/screenshot.sh $<TARGET_FILE_DIR:vadov> ${screenshot}
                   DEPENDS vadov ${VADOV_PACKAGING_SOURCE}/screenshot.sh
                   COMMENT "Taking the picture of the main window under Xvfb")
add_custom_target(vadov_screenshot DEPENDS ${screenshot})
install(FILES ${screenshot} DESTINATION ${VADOV_DOCDIR} OPTIONAL)

# CPack: one binary package; Depends comes from dpkg-shlibdeps on the programs, plus what is
# loaded at run time without being linked (the font, and Qt's Spanish translation, which
# makes the texts of Qt's own dialogs Spanish).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vadov)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Tesmira)
set(CPACK_PACKAGE_CONTACT "Tesmira <vadov@tesmira.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "test cronometrado de atención con una cuadrícula de números")
set(CPACK_PACKAGE_DESCRIPTION
    "Vadov es un test de atención. La persona examinada recibe una cuadrícula de
10 × 10 botones con los números del 00 al 99 en lugares al azar y debe pulsar
en orden los números pedidos (todos, los pares o los impares, en orden
ascendente o descendente), mientras una línea de distracción puede cruzar la
pantalla y un metrónomo puede sonar. Se guarda el tiempo de cada acierto, que
se dibuja en un gráfico y se graba en ficheros de resultados.

${VADOV_PACKAGE_PROGRAMS_TEXT}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, qt6-translations-l10n")
# The sound goes to the PulseAudio server through libpulse, which the programs link, so
# dpkg-shlibdeps names libpulse0 itself.
# Without a sound server the test runs silent; the desktop's usual ones. On a Wayland desktop
# the programs run natively with Qt's Wayland platform, which holds the test screen in front
# more surely than XWayland; without it they run through XWayland.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "pipewire-pulse | pulseaudio, qt6-wayland")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)
