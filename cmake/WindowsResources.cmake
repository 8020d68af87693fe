# Version resources (what Explorer's Properties and hosts' plug-in managers show) and the icon
# of the Windows binaries. The version is the project's (the top-level CMakeLists.txt, with its
# build number as the fourth part); maker, product and copyright are the plug-in's, as JUCE
# gives them to the formats.
get_target_property(tarvel_rc_company Tarvel JUCE_COMPANY_NAME)
get_target_property(tarvel_rc_product Tarvel JUCE_PRODUCT_NAME)
get_target_property(tarvel_rc_copyright Tarvel JUCE_COMPANY_COPYRIGHT)
set(tarvel_rc_version "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.${TARVEL_BUILD_NUMBER}")
string(REPLACE "." "," tarvel_rc_version_commas "${tarvel_rc_version}")
set(tarvel_rc_folder "${CMAKE_BINARY_DIR}/windows-resources")

# The icon of the Standalone and of the installer, from the picture the artwork run draws for
# the Linux menu entry, made by JUCE's own tool (the sizes Windows asks for).
set(TARVEL_WINDOWS_ICON "${tarvel_rc_folder}/tarvel.ico")
add_custom_command(
    OUTPUT "${TARVEL_WINDOWS_ICON}"
    COMMAND juce::juceaide winicon "${TARVEL_WINDOWS_ICON}" "${TARVEL_APP_ICON}"
    DEPENDS "${TARVEL_APP_ICON}"
    COMMENT "Making the Windows icon"
    VERBATIM)
add_custom_target(tarvel_windows_icon DEPENDS "${TARVEL_WINDOWS_ICON}")

# Adds a version resource (and, with WITH_ICON, the icon) to a target's binary.
function(tarvel_windows_version_resource target file_name description)
    cmake_parse_arguments(PARSE_ARGV 3 arg "WITH_ICON" "" "")
    set(TARVEL_RC_COMPANY "${tarvel_rc_company}")
    set(TARVEL_RC_PRODUCT "${tarvel_rc_product}")
    set(TARVEL_RC_COPYRIGHT "Copyright (C) ${tarvel_rc_copyright}")
    set(TARVEL_RC_VERSION "${tarvel_rc_version}")
    set(TARVEL_RC_VERSION_COMMAS "${tarvel_rc_version_commas}")
    set(TARVEL_RC_FILE_NAME "${file_name}")
    set(TARVEL_RC_DESCRIPTION "${description}")
    set(TARVEL_RC_FILE_TYPE VFT_APP)
    if(file_name MATCHES "\\.(vst3|clap|dll)$")
        set(TARVEL_RC_FILE_TYPE VFT_DLL)
    endif()
    set(TARVEL_RC_ICON "")
    if(arg_WITH_ICON)
        set(TARVEL_RC_ICON "1 ICON \"${TARVEL_WINDOWS_ICON}\"")
        add_dependencies(${target} tarvel_windows_icon)
    endif()
    set(rc_file "${tarvel_rc_folder}/${target}.rc")
    configure_file("${PROJECT_SOURCE_DIR}/packaging/windows/version.rc.in" "${rc_file}" @ONLY)
    target_sources(${target} PRIVATE "${rc_file}")
    if(arg_WITH_ICON)
        set_source_files_properties("${rc_file}" TARGET_DIRECTORY ${target}
            PROPERTIES OBJECT_DEPENDS "${TARVEL_WINDOWS_ICON}")
    endif()
endfunction()

# JUCE gives the Standalone a resource file of its own (a version block without the build
# number, and no icon since the icon is drawn during the build); this one replaces it.
get_target_property(standalone_sources Tarvel_Standalone SOURCES)
list(FILTER standalone_sources EXCLUDE REGEX "/resources\\.rc$")
set_target_properties(Tarvel_Standalone PROPERTIES SOURCES "${standalone_sources}")

tarvel_windows_version_resource(Tarvel_VST3 Tarvel.vst3 "Tarvel VST3 plug-in")
tarvel_windows_version_resource(Tarvel_Standalone Tarvel.exe "Tarvel" WITH_ICON)
tarvel_windows_version_resource(tarvel-render tarvel-render.exe "Tarvel offline renderer")
# The CLAP module, once the build makes one.
foreach(clap_target Tarvel_CLAP tarvel_clap tarvel-clap)
    if(TARGET ${clap_target})
        tarvel_windows_version_resource(${clap_target} Tarvel.clap "Tarvel CLAP plug-in")
    endif()
endforeach()
