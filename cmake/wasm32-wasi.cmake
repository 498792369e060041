# Cross-compiles the game's core for WebAssembly (wasm32-wasi) with Debian's clang 14:
#   cmake -S . -B build-wasm -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/wasm32-wasi.cmake
# The wasm C++ library has neither exceptions nor threads; the include path is spelled out so
# that no header of the build machine (/usr/include: SDL, SQLite, zlib) can leak into the module.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR wasm32)
set(TABLERALLY_WASM ON)

set(triple wasm32-wasi)
find_program(TR_WASM_CXX NAMES clang++-14 clang++ REQUIRED)
find_program(TR_WASM_C NAMES clang-14 clang REQUIRED)
set(CMAKE_CXX_COMPILER ${TR_WASM_CXX})
set(CMAKE_C_COMPILER ${TR_WASM_C})
set(CMAKE_CXX_COMPILER_TARGET ${triple})
set(CMAKE_C_COMPILER_TARGET ${triple})

execute_process(COMMAND ${TR_WASM_CXX} -print-resource-dir OUTPUT_VARIABLE tr_resource_dir
                OUTPUT_STRIP_TRAILING_WHITESPACE)
set(tr_wasm_includes
  -nostdinc -nostdinc++
  -isystem /usr/include/${triple}/c++/v1
  -isystem ${tr_resource_dir}/include
  -isystem /usr/include/${triple})
# Besides SIMD, which the painter's loops use: float-to-int conversions as single instructions
# (without them each one is a range check and a branch, in every rasterised span) and sign
# extension; every browser with wasm SIMD has both.
string(JOIN " " tr_wasm_flags ${tr_wasm_includes} -fno-exceptions -msimd128 -mnontrapping-fptoint -msign-ext)
set(CMAKE_CXX_FLAGS_INIT "${tr_wasm_flags}")
set(CMAKE_C_FLAGS_INIT "${tr_wasm_flags}")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-Wno-unused-command-line-argument -Wl,--strip-all")

set(CMAKE_FIND_ROOT_PATH /usr/lib/${triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
