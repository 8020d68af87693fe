# Cross-compiling for arm64 with Debian's toolchain (g++-aarch64-linux-gnu) against the arm64
# packages that multiarch installs under /usr/lib/aarch64-linux-gnu. Programs the build runs
# (tests, test discovery, generators built in the tree) go through qemu-user.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
# They run on multiarch's arm64 C library (libc6:arm64), loader and libc.so.6 from the same
# package. The cross toolchain's folder (/usr/aarch64-linux-gnu, qemu's usual -L) holds an older
# loader of its own, which then loads multiarch's libc.so.6 through ld.so.cache: the two disagree
# on the layout of their shared data, and a forked child (JUCE asks gsettings for the desktop
# scale) loops for ever in glibc's fork before it reaches exec, holding the test's output open.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L /)

# pkg-config's cross wrapper reads only the arm64 .pc files.
set(PKG_CONFIG_EXECUTABLE /usr/bin/aarch64-linux-gnu-pkg-config CACHE FILEPATH "pkg-config for arm64")

# JUCE's CMake package is build-machine code (juceaide, which the build runs, is a program of the
# build machine), so it lives in the build machine's multiarch folder, which a cross build does
# not search. The modules it points at are sources, compiled here for arm64.
execute_process(COMMAND dpkg-architecture -qDEB_BUILD_MULTIARCH
                OUTPUT_VARIABLE build_multiarch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
file(GLOB juce_config_dirs "/usr/lib/${build_multiarch}/cmake/JUCE-*")
if(juce_config_dirs AND NOT JUCE_DIR)
    list(GET juce_config_dirs 0 juce_config_dir)
    set(JUCE_DIR "${juce_config_dir}" CACHE PATH "JUCE's CMake package (build machine)")
endif()
