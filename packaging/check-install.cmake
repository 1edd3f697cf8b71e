# Installs the build into a scratch prefix and checks that every file a desktop
# expects is where it looks for it.
file(REMOVE_RECURSE ${WORK_DIR})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${WORK_DIR}/usr
    RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
set(expected
    usr/bin/lumivane
    usr/share/applications/org.example.lumivane.desktop
    usr/share/mime/packages/org.example.lumivane.xml
    usr/share/metainfo/org.example.lumivane.metainfo.xml
    usr/share/icons/hicolor/scalable/apps/lumivane.svg
    usr/share/doc/lumivane/copyright
    usr/share/lumivane/help/index.html)
foreach(size 16 22 24 32 48 64 128 256)
    list(APPEND expected usr/share/icons/hicolor/${size}x${size}/apps/lumivane.png)
endforeach()
foreach(path ${expected})
    if(NOT EXISTS ${WORK_DIR}/${path})
        message(FATAL_ERROR "missing after install: ${path}")
    endif()
endforeach()
file(READ ${WORK_DIR}/usr/share/doc/lumivane/copyright copyright)
if(NOT copyright MATCHES "\nLicense: GPL-3\\+\n")
    message(FATAL_ERROR "the installed copyright file does not name GPL-3+")
endif()
file(READ ${WORK_DIR}/usr/share/metainfo/org.example.lumivane.metainfo.xml metainfo)
if(NOT metainfo MATCHES "<project_license>GPL-3.0-or-later</project_license>")
    message(FATAL_ERROR "the installed metainfo does not name GPL-3.0-or-later")
endif()
# The desktop entry opens the project files that the installed type describes.
file(READ ${WORK_DIR}/usr/share/mime/packages/org.example.lumivane.xml mime)
file(READ ${WORK_DIR}/usr/share/applications/org.example.lumivane.desktop desktop)
if(NOT mime MATCHES "type=\"application/x-lumivane-project\"" OR
   NOT mime MATCHES "pattern=\"\\*\\.lumivane\"" OR
   NOT desktop MATCHES "MimeType=[^\n]*application/x-lumivane-project;")
    message(FATAL_ERROR "the project file type is not installed or not named by the desktop entry")
endif()
list(LENGTH expected count)
message(STATUS "all ${count} installed files present")
