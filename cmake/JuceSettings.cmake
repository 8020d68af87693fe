# Compile definitions every JUCE-based target of the project shares.
# Debian's JUCE has no bundled FLAC/Ogg code and no webkit/curl in our builds, so the
# codecs come from the system libraries (on Windows: Debian's sources, cross-built) and the web
# parts are switched off.
if(WIN32)
    include(${CMAKE_CURRENT_LIST_DIR}/WindowsLibraries.cmake)
else()
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(TARVEL_CODECS REQUIRED IMPORTED_TARGET flac vorbis vorbisfile vorbisenc ogg)
endif()

function(tarvel_juce_defaults target)
    target_compile_definitions(${target} PUBLIC
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=0
        JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_REPORT_APP_USAGE=0
        JUCE_STRICT_REFCOUNTEDPOINTER=1
        JUCE_MODAL_LOOPS_PERMITTED=1
        JUCE_USE_FLAC=1
        JUCE_USE_OGGVORBIS=1)
    if(WIN32)
        target_link_libraries(${target} PUBLIC tarvel_windows_libraries)
    else()
        target_link_libraries(${target} PUBLIC PkgConfig::TARVEL_CODECS)
    endif()
endfunction()
