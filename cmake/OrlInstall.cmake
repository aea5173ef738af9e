# Install rules for the whole station. The program and the libraries install themselves from their
# own folders (program to bin/, libraries and the PDF control plugin to ${ORL_INSTALL_LIBDIR}); this
# file adds what belongs to no single folder: run paths that work from the prefix, the desktop entry
# and the program icon.

# The libraries and the PDF control sit together in ${ORL_INSTALL_LIBDIR}: each finds its neighbours
# beside itself. (The project-wide run path suits programs in bin/, not libraries.)
set_target_properties(OrlClassLib OrlGdiPlus twscan twscan-helper OrlView OrlPdfControl PROPERTIES INSTALL_RPATH "$ORIGIN")

# Desktop entry and the icon it names, at the sizes of the hicolor theme. The 32-pixel icon is
# the program's own; the larger ones are rendered from its drawing by desktop/render_icons.py.
set(_orl_desktop "${PROJECT_SOURCE_DIR}/desktop")
install(FILES "${_orl_desktop}/orlcapturetool.desktop" DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES "${PROJECT_SOURCE_DIR}/capture/res/program.png"
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/32x32/apps RENAME orlcapturetool.png)
foreach(size 48 64 128 256)
    install(FILES "${_orl_desktop}/icons/orlcapturetool-${size}.png"
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME orlcapturetool.png)
endforeach()

# AppStream metadata, for software centres.
install(FILES "${_orl_desktop}/org.tolvane.orlcapturetool.metainfo.xml" DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
