# What a Windows build links besides Windows itself. Debian ships MinGW builds of zlib only;
# scripts/build-windows.sh cross-builds libpng and libjpeg from Debian's own source packages into
# TARVEL_WINDOWS_LIBRARIES. There are no MinGW builds of FLAC and Ogg Vorbis, so that build
# reads and writes WAV and AIFF only.
set(TARVEL_WINDOWS_LIBRARIES "" CACHE PATH
    "Folder (include/, lib/) of libpng and libjpeg cross-built for Windows")
if(NOT EXISTS "${TARVEL_WINDOWS_LIBRARIES}/lib/libpng16.a"
   OR NOT EXISTS "${TARVEL_WINDOWS_LIBRARIES}/lib/libjpeg.a")
    message(FATAL_ERROR "TARVEL_WINDOWS_LIBRARIES must hold lib/libpng16.a and lib/libjpeg.a: "
        "run scripts/build-windows.sh, which builds them")
endif()

find_library(TARVEL_MINGW_ZLIB NAMES libz.a REQUIRED)

add_library(tarvel_windows_libraries INTERFACE)
# windows-include/ comes first: its jpeglib.h wraps libjpeg's for JUCE (see there).
target_include_directories(tarvel_windows_libraries SYSTEM INTERFACE
    "${CMAKE_CURRENT_LIST_DIR}/windows-include"
    "${TARVEL_WINDOWS_LIBRARIES}/include")
# Everything static, the C and C++ runtimes included, so that the plug-in and the programs need
# only the DLLs every Windows has.
target_link_libraries(tarvel_windows_libraries INTERFACE
    "${TARVEL_WINDOWS_LIBRARIES}/lib/libpng16.a"
    "${TARVEL_WINDOWS_LIBRARIES}/lib/libjpeg.a"
    "${TARVEL_MINGW_ZLIB}")
target_link_options(tarvel_windows_libraries INTERFACE -static-libgcc -static-libstdc++ -static)
