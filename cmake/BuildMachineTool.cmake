# Generators the build runs (the LV2 bundle's Turtle, for one) are compiled for the build machine,
# also when the product is cross-built for another: a program for arm64 or Windows would not run
# here. They read header-only tables, so one compiler call builds each.
#
#   tarvel_add_build_machine_tool(<name> SOURCE <file> [INCLUDES <dir>...] [DEPENDS <file>...])
#
# adds the target <name>, which builds the program, and sets <name>_PROGRAM to its path.
if(CMAKE_CROSSCOMPILING)
    find_program(TARVEL_BUILD_MACHINE_CXX NAMES c++ g++ clang++ NO_CMAKE_FIND_ROOT_PATH REQUIRED)
else()
    set(TARVEL_BUILD_MACHINE_CXX "${CMAKE_CXX_COMPILER}")
endif()

function(tarvel_add_build_machine_tool name)
    cmake_parse_arguments(PARSE_ARGV 1 tool "" "SOURCE" "INCLUDES;DEPENDS")
    get_filename_component(source "${tool_SOURCE}" ABSOLUTE)
    # Not the target's own name: ninja keeps one namespace for targets and files.
    set(program "${CMAKE_CURRENT_BINARY_DIR}/build-machine/${name}")
    set(include_options "")
    foreach(dir IN LISTS tool_INCLUDES)
        list(APPEND include_options -I "${dir}")
    endforeach()
    add_custom_command(OUTPUT "${program}"
        COMMAND "${CMAKE_COMMAND}" -E make_directory "${CMAKE_CURRENT_BINARY_DIR}/build-machine"
        COMMAND "${TARVEL_BUILD_MACHINE_CXX}" -std=c++17 -O1 -Wall -Wextra ${include_options}
                "${source}" -o "${program}"
        DEPENDS "${source}" ${tool_DEPENDS}
        COMMENT "Building ${name} for the build machine"
        VERBATIM)
    add_custom_target(${name} DEPENDS "${program}")
    set(${name}_PROGRAM "${program}" PARENT_SCOPE)
endfunction()
