# Install rules for the whole station. The program and the libraries install themselves from their
# own folders (program to bin/, libraries and the PDF control plugin to ${ORL_INSTALL_LIBDIR}); this
# file adds what belongs to no single folder: run paths that work from the prefix, the desktop entry
# and the program icon.

# The libraries sit together in ${ORL_INSTALL_LIBDIR}: each finds its neighbours beside itself.
# (The project-wide run path suits programs in bin/, not libraries.)
foreach(lib OrlClassLib OrlGdiPlus twscan OrlView)
    if(TARGET ${lib})
        set_target_properties(${lib} PROPERTIES INSTALL_RPATH "$ORIGIN")
    endif()
endforeach()

# The class library's control container looks for libOrl*Control.so beside itself; the plugin's
# folder installs it there. Found by its file name, whatever its target is called.
if(EXISTS "${PROJECT_SOURCE_DIR}/platform/pdfcontrol/CMakeLists.txt")
    get_property(_orl_pdf_targets DIRECTORY "${PROJECT_SOURCE_DIR}/platform/pdfcontrol"
                 PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS _orl_pdf_targets)
        get_target_property(type ${target} TYPE)
        get_target_property(output ${target} OUTPUT_NAME)
        if(NOT output)
            set(output ${target})
        endif()
        if(type MATCHES "^(SHARED|MODULE)_LIBRARY$" AND output MATCHES "^Orl.*Control$")
            set_target_properties(${target} PROPERTIES INSTALL_RPATH "$ORIGIN")
        endif()
    endforeach()
endif()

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
