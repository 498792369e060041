# Fuzz targets. Every build replays each target's corpus (fuzz/corpus/NAME/: the seeds and every
# crash ever found) as a test; with -DTABLERALLY_FUZZ=ON (clang, as tools/sanitize builds) the
# libFuzzer binaries are built too, and tools/fuzz runs each for a bounded time.
option(TABLERALLY_FUZZ "Build the libFuzzer targets (clang)" OFF)
if(TABLERALLY_FUZZ AND NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "TABLERALLY_FUZZ needs clang (libFuzzer)")
endif()
if(TABLERALLY_FUZZ)
  # Coverage hooks in the game's libraries, whatever they are called; tests and programs stay
  # without them (clang 14 fails on some test sources with them: "difference across sections").
  get_property(tr_targets DIRECTORY ${CMAKE_SOURCE_DIR} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${tr_targets})
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "STATIC_LIBRARY")
      target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link)
    endif()
  endforeach()
endif()
set(TR_FUZZ_TARGETS console touch saved_state png reply server games_answer)
# The games server's request handler links the server's library besides the core.
set(TR_FUZZ_LIBS_server tablerally_service)
# The games server's client, as the window and the page share it.
set(TR_FUZZ_LIBS_games_answer tablerally_games)
set(TR_FUZZ_INCLUDES_games_answer ${CMAKE_SOURCE_DIR}/tests)  # its stand-in store
foreach(name ${TR_FUZZ_TARGETS})
  set(source ${CMAKE_CURRENT_LIST_DIR}/fuzz_${name}.cpp)
  if(TABLERALLY_TESTS)
    add_executable(fuzz_${name}_replay ${source} ${CMAKE_CURRENT_LIST_DIR}/replay_main.cpp)
    target_link_libraries(fuzz_${name}_replay PRIVATE tablerally_core tablerally_redis ${TR_FUZZ_LIBS_${name}})
    target_include_directories(fuzz_${name}_replay PRIVATE ${TR_FUZZ_INCLUDES_${name}})
    target_compile_options(fuzz_${name}_replay PRIVATE ${TR_WARNINGS})
    add_test(NAME fuzz.${name} COMMAND fuzz_${name}_replay ${CMAKE_CURRENT_LIST_DIR}/corpus/${name})
  endif()
  if(TABLERALLY_FUZZ)
    add_executable(fuzz_${name} ${source})
    target_link_libraries(fuzz_${name} PRIVATE tablerally_core tablerally_redis ${TR_FUZZ_LIBS_${name}})
    target_include_directories(fuzz_${name} PRIVATE ${TR_FUZZ_INCLUDES_${name}})
    target_compile_options(fuzz_${name} PRIVATE ${TR_WARNINGS} -fsanitize=fuzzer)
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  endif()
endforeach()
