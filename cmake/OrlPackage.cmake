# Debian packages of the station, made by CPack from the build folder:
#   cmake --build build --target package
# orlstation: the capture program, its private libraries and the PDF control, the desktop entry,
#             icons, AppStream metadata and man page;
# liborlview-dev: the view library's headers, CMake package (find_package(OrlView) gives
#             OrlView::OrlView) and pkg-config file (orlview).

# The CMake package: the view library and the class library its headers build on.
set(ORL_VIEW_VERSION 3.0.2.1)
set(_orl_cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/OrlView)
include(CMakePackageConfigHelpers)
install(EXPORT OrlViewTargets NAMESPACE OrlView:: DESTINATION ${_orl_cmake_dir} COMPONENT dev)
configure_package_config_file(cmake/OrlViewConfig.cmake.in ${CMAKE_CURRENT_BINARY_DIR}/OrlViewConfig.cmake
    INSTALL_DESTINATION ${_orl_cmake_dir})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/OrlViewConfigVersion.cmake
    VERSION ${ORL_VIEW_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/OrlViewConfig.cmake ${CMAKE_CURRENT_BINARY_DIR}/OrlViewConfigVersion.cmake
    DESTINATION ${_orl_cmake_dir} COMPONENT dev)

# The pkg-config file finds the installed files from its own place, whatever the prefix.
file(RELATIVE_PATH ORL_PC_TO_PREFIX /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
string(REGEX REPLACE "/$" "" ORL_PC_TO_PREFIX "${ORL_PC_TO_PREFIX}")
configure_file(cmake/orlview.pc.in ${CMAKE_CURRENT_BINARY_DIR}/orlview.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/orlview.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT dev)

# What Debian asks of every package: a copyright file and a compressed changelog in its doc folder,
# compressed man pages.
set(ORL_STATION_PACKAGE orlstation)
set(ORL_DEV_PACKAGE liborlview-dev)
set(ORL_MAINTAINER "Tolvane scanning station maintainers <maintainers@tolvane.invalid>")
find_program(ORL_GZIP gzip REQUIRED)
function(orl_gzip source target)
    execute_process(COMMAND ${ORL_GZIP} -9nc ${source} OUTPUT_FILE ${target} COMMAND_ERROR_IS_FATAL ANY)
endfunction()

set(_orl_packaging ${PROJECT_SOURCE_DIR}/packaging)
foreach(component station dev)
    if(component STREQUAL station)
        set(package ${ORL_STATION_PACKAGE})
    else()
        set(package ${ORL_DEV_PACKAGE})
    endif()
    set(ORL_PACKAGE ${package})
    configure_file(${_orl_packaging}/changelog.in ${CMAKE_CURRENT_BINARY_DIR}/changelog-${package} @ONLY)
    orl_gzip(${CMAKE_CURRENT_BINARY_DIR}/changelog-${package} ${CMAKE_CURRENT_BINARY_DIR}/changelog-${package}.gz)
    install(FILES ${CMAKE_CURRENT_BINARY_DIR}/changelog-${package}.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} RENAME changelog.gz COMPONENT ${component})
    install(FILES ${_orl_packaging}/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component})
endforeach()
foreach(page OrlCaptureTool.1 orlpdf.1)
    orl_gzip(${_orl_packaging}/${page} ${CMAKE_CURRENT_BINARY_DIR}/${page}.gz)
    install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT station)
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${ORL_STATION_PACKAGE})
set(CPACK_PACKAGE_VENDOR "Tolvane")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${ORL_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL station dev)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ORL_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

set(CPACK_DEBIAN_STATION_PACKAGE_NAME ${ORL_STATION_PACKAGE})
set(CPACK_DEBIAN_STATION_PACKAGE_SECTION graphics)
# The language data of the default text recognition (chi_sim+eng).
set(CPACK_DEBIAN_STATION_PACKAGE_RECOMMENDS "sane-utils, tesseract-ocr-chi-sim, tesseract-ocr-eng")
# The first line is the synopsis; CPack indents the lines of the long description.
set(CPACK_COMPONENT_STATION_DESCRIPTION "document-scanning station
An operator picks a scanner, opens its settings and scans a stack of paper:
every page is written as a numbered page file into a working folder, shown at
once in a large zoomable page view and added as a thumbnail to a strip beside
it. Scanners are reached through SANE.")

set(CPACK_DEBIAN_DEV_PACKAGE_NAME ${ORL_DEV_PACKAGE})
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS "${ORL_STATION_PACKAGE} (= ${PROJECT_VERSION}), qt6-base-dev")
set(CPACK_DEBIAN_DEV_PACKAGE_SHLIBDEPS OFF)
set(CPACK_COMPONENT_DEV_DESCRIPTION "reusable views of the Tolvane scanning station (development files)
The view library OrlView offers a zoomable page view, a thumbnail strip, a
text file view, a PDF view and list and tree views to other programs. This
package holds its headers, a CMake package (find_package(OrlView)) and a
pkg-config file (orlview).")

include(CPack)
