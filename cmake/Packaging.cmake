# The Debian package (cmake --build build --target package): the program directory under
# /opt/leitor-ensaios, the command in /usr/bin, the desktop entry, the icons, the manual page and
# the package's documents. The manual page is written by the program itself from the table of its
# options, so that it says what --help says.
set(QN_PACKAGE_DIR ${CMAKE_BINARY_DIR}/packaging)
set(QN_INSTALL_DIR opt/leitor-ensaios)

add_executable(render-icon ${CMAKE_SOURCE_DIR}/packaging/render-icon.cpp)
target_link_libraries(render-icon PRIVATE Qt6::Gui Qt6::Svg)

set(QN_ICON_SVG ${CMAKE_SOURCE_DIR}/packaging/leitor-ensaios.svg)
set(QN_PACKAGE_FILES)
foreach(size 48 256)
    set(png ${QN_PACKAGE_DIR}/icons/${size}/leitor-ensaios.png)
    add_custom_command(OUTPUT ${png}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${QN_PACKAGE_DIR}/icons/${size}
        COMMAND render-icon ${QN_ICON_SVG} ${size} ${png}
        DEPENDS render-icon ${QN_ICON_SVG} VERBATIM)
    list(APPEND QN_PACKAGE_FILES ${png})
    install(FILES ${png} DESTINATION usr/share/icons/hicolor/${size}x${size}/apps)
endforeach()

# Compressed without a time stamp, so that two builds give the same file.
set(QN_MANUAL ${QN_PACKAGE_DIR}/leitor-ensaios.1.gz)
add_custom_command(OUTPUT ${QN_MANUAL}
    COMMAND sh -c "'$<TARGET_FILE:leitor-ensaios>' --manual-page | gzip -9n > '${QN_MANUAL}'"
    DEPENDS leitor-ensaios VERBATIM)
string(TIMESTAMP QN_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
file(WRITE ${QN_PACKAGE_DIR}/changelog
    "leitor-ensaios (${PROJECT_VERSION}) stable; urgency=medium\n\n"
    "  * Versão ${PROJECT_VERSION} do Leitor de Ensaios Quenara.\n\n"
    " -- Quenara <suporte@quenara.com.br>  ${QN_CHANGELOG_DATE}\n")
set(QN_CHANGELOG ${QN_PACKAGE_DIR}/changelog.gz)
add_custom_command(OUTPUT ${QN_CHANGELOG}
    COMMAND sh -c "gzip -9nc '${QN_PACKAGE_DIR}/changelog' > '${QN_CHANGELOG}'"
    DEPENDS ${QN_PACKAGE_DIR}/changelog VERBATIM)
add_custom_target(package-files ALL DEPENDS ${QN_PACKAGE_FILES} ${QN_MANUAL} ${QN_CHANGELOG})

# The command on the search path points at the command in the program directory, which finds
# the program (Lib/leitor-ensaios-programa) and its files from its own location.
file(CREATE_LINK /${QN_INSTALL_DIR}/leitor-ensaios ${QN_PACKAGE_DIR}/leitor-ensaios SYMBOLIC)

# The program directory as the build lays it out, without anything a run of the build left in
# it (the user's data and settings); each program file by its own rule, so that it is stripped.
install(TARGETS leitor-ensaios RUNTIME DESTINATION ${QN_INSTALL_DIR})
install(TARGETS leitor-ensaios-programa RUNTIME DESTINATION ${QN_INSTALL_DIR}/Lib)
install(DIRECTORY ${QN_APP_DIR}/ DESTINATION ${QN_INSTALL_DIR} USE_SOURCE_PERMISSIONS
    PATTERN leitor-ensaios EXCLUDE
    PATTERN leitor-ensaios-programa EXCLUDE
    PATTERN Data EXCLUDE
    PATTERN System EXCLUDE)
install(FILES ${QN_PACKAGE_DIR}/leitor-ensaios DESTINATION usr/bin)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/leitor-ensaios.desktop
    DESTINATION usr/share/applications)
install(FILES ${QN_ICON_SVG} DESTINATION usr/share/icons/hicolor/scalable/apps)
install(FILES ${QN_MANUAL} DESTINATION usr/share/man/man1)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright ${QN_CHANGELOG}
    DESTINATION usr/share/doc/leitor-ensaios)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/lintian-overrides
    DESTINATION usr/share/lintian/overrides RENAME leitor-ensaios)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME leitor-ensaios)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Quenara <suporte@quenara.com.br>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "resultados dos ensaios de óleo isolante de transformadores")
set(CPACK_PACKAGE_DESCRIPTION "O Leitor de Ensaios Quenara guarda, consulta, imprime e exporta os\n\
resultados dos ensaios de óleo isolante dos transformadores de uma empresa:\n\
cromatografia de gases dissolvidos e ensaios físico-químicos, com cores de\n\
criticidade, gráficos, relatórios e planilhas. Os resultados chegam do\n\
servidor do laboratório ou de um arquivo e ficam num banco Firebird.")
set(CPACK_PACKAGING_INSTALL_PREFIX /)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# What the program loads at run time, which no link names: the database drivers, the embedded
# engine, the icon theme, Qt's Portuguese texts and its SVG support.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt6sql6-ibase, libqt6sql6-psql, firebird3.0-server-core, oxygen-icon-theme, qt6-translations-l10n, libqt6svg6")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.quenara.com.br/")
include(CPack)
