# The wasm32-wasi build (cmake/wasm32-wasi.cmake): the core, and the console as a WASI program.
add_executable(tablerally app/main.cpp)
target_link_libraries(tablerally PRIVATE tablerally_core)
target_compile_options(tablerally PRIVATE ${TR_WARNINGS})
target_compile_definitions(tablerally PRIVATE TABLERALLY_HAS_STORE=0)
set_target_properties(tablerally PROPERTIES SUFFIX .wasm)

# The console scripts again, under node's WASI, against the same expected output as the native
# build: the module must play byte for byte as the program does.
find_program(TR_NODE node)
if(TABLERALLY_TESTS AND TR_NODE)
  enable_testing()
  file(GLOB TR_SCRIPT_TESTS CONFIGURE_DEPENDS tests/scripts/*.script)
  foreach(script ${TR_SCRIPT_TESTS})
    get_filename_component(name ${script} NAME_WE)
    # WASI has no zone database: a script in a named zone runs natively only.
    file(STRINGS ${script} tz REGEX "^# TZ=" LIMIT_COUNT 1)
    if(tz)
      continue()
    endif()
    add_test(NAME wasi.script.${name}
      COMMAND ${CMAKE_COMMAND} "-DBIN=${TR_NODE};${CMAKE_SOURCE_DIR}/tests/web/wasi_run.mjs;$<TARGET_FILE:tablerally>"
              -DSCRIPT=${script} -P ${CMAKE_SOURCE_DIR}/tests/scripts/run_script.cmake)
  endforeach()
endif()
