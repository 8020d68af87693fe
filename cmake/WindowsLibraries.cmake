# What a Windows build links besides Windows itself. Debian ships MinGW builds of zlib only;
# scripts/build-windows.sh cross-builds libpng, libjpeg, FLAC, Ogg and Vorbis from Debian's own
# source packages (the versions bookworm main has) into TARVEL_WINDOWS_LIBRARIES, all static.
set(TARVEL_WINDOWS_LIBRARIES "" CACHE PATH
    "Folder (include/, lib/) of the libraries cross-built for Windows by scripts/build-windows.sh")
# In link order: a library comes before the ones it uses.
set(tarvel_windows_archives libvorbisfile.a libvorbisenc.a libvorbis.a libogg.a libFLAC.a
    libpng16.a libjpeg.a)
foreach(archive ${tarvel_windows_archives})
    if(NOT EXISTS "${TARVEL_WINDOWS_LIBRARIES}/lib/${archive}")
        message(FATAL_ERROR "TARVEL_WINDOWS_LIBRARIES must hold lib/${archive}: "
            "run scripts/build-windows.sh, which builds it")
    endif()
endforeach()
list(TRANSFORM tarvel_windows_archives PREPEND "${TARVEL_WINDOWS_LIBRARIES}/lib/")

find_library(TARVEL_MINGW_ZLIB NAMES libz.a REQUIRED)

add_library(tarvel_windows_libraries INTERFACE)
# windows-include/ comes first: its jpeglib.h wraps libjpeg's for JUCE (see there).
target_include_directories(tarvel_windows_libraries SYSTEM INTERFACE
    "${CMAKE_CURRENT_LIST_DIR}/windows-include"
    "${TARVEL_WINDOWS_LIBRARIES}/include")
# FLAC's headers declare its functions as DLL imports unless told the library is static.
target_compile_definitions(tarvel_windows_libraries INTERFACE FLAC__NO_DLL)
# Everything static, the C and C++ runtimes included, so that the plug-in and the programs need
# only the DLLs every Windows has.
target_link_libraries(tarvel_windows_libraries INTERFACE ${tarvel_windows_archives}
    "${TARVEL_MINGW_ZLIB}")
target_link_options(tarvel_windows_libraries INTERFACE -static-libgcc -static-libstdc++ -static)
