# Cross-compiling for arm64 with Debian's toolchain (g++-aarch64-linux-gnu) against the arm64
# packages that multiarch installs under /usr/lib/aarch64-linux-gnu. Programs the build runs
# (tests, test discovery) go through qemu-user.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L /usr/aarch64-linux-gnu)
