# The wasm32-wasi build (cmake/wasm32-wasi.cmake): the core, and the console as a WASI program.

# -O0 when linking (the objects are optimised already): clang 14 otherwise runs any wasm-opt on the
# PATH over the module without its features (SIMD) and fails; tools/web runs wasm-opt itself.
add_link_options(-O0)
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

# The page's module: the renderer of app/desktop (its files that need no SDL, named here, under
# the desktop's library name), the web platform and the front end in app/web.
set(TR_RENDER_SOURCES)
foreach(name Animation Feel Painter PainterRecord PainterRuns ScrollCache Renderer RendererItems RendererScroll TextLayout ViewHold)
  list(APPEND TR_RENDER_SOURCES app/desktop/${name}.cpp)
endforeach()
add_library(tablerally_desktop STATIC ${TR_RENDER_SOURCES})
tr_include_root(tablerally_desktop PUBLIC app/desktop)
target_link_libraries(tablerally_desktop PUBLIC tablerally_console)
# Bulk memory: the painter's clears and copies as single instructions, not the C library's loops
# (the rest of the build stays without: with it clang 14 rejects the C library's thread-local errno).
target_compile_options(tablerally_desktop PRIVATE ${TR_WARNINGS} $<$<NOT:$<CONFIG:Debug>>:-O3> -mbulk-memory)
# The canvas takes RGBA bytes: the painter packs its colours in that order.
target_compile_definitions(tablerally_desktop PUBLIC TABLERALLY_RGBA_FRAME=1)

tr_layer(tablerally_web src/platform/web)

file(GLOB TR_PAGE_SOURCES CONFIGURE_DEPENDS app/web/*.cpp)
add_executable(tablerally_page ${TR_PAGE_SOURCES})
tr_builds_on(app/web below)
target_link_libraries(tablerally_page PRIVATE ${below})
target_compile_options(tablerally_page PRIVATE ${TR_WARNINGS})
# A reactor: no main; the page calls its exports from its event loop.
target_link_options(tablerally_page PRIVATE -mexec-model=reactor)
set_target_properties(tablerally_page PROPERTIES SUFFIX .wasm)
