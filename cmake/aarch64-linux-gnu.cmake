# Cross build for aarch64 with Debian's cross toolchain (g++-aarch64-linux-gnu) against the
# :arm64 multiarch libraries in /usr/lib/aarch64-linux-gnu (scripts/setup_arm64.sh installs
# both). Test programs run under qemu-user, named explicitly (containers have no binfmt_misc).
# They load through the multiarch loader of libc6:arm64 (/lib/ld-linux-aarch64.so.1, their own
# interpreter path), not with `-L /usr/aarch64-linux-gnu`: under qemu 7.2 a sysroot prefix
# hangs every fork()ed child at its first system call, and the tests fork.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

find_program(GAME_QEMU_AARCH64 NAMES qemu-aarch64-static qemu-aarch64 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${GAME_QEMU_AARCH64})

# Headers are shared between the architectures (/usr/include, with the arch-specific parts in
# /usr/include/aarch64-linux-gnu); libraries and programs are searched the multiarch way.
# pkg-config must read only the arm64 .pc files, or it would hand out the host's libraries.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
