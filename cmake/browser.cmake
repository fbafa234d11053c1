# The browser build's libraries and flags. Every library is a static archive that
# scripts/web-setup built from Debian's sources into PLUMORA_WEB_PREFIX; each gets the target name
# the desktop build finds through find_package, so the engine and the game link the same names.
if(NOT PLUMORA_WEB_PREFIX)
  message(FATAL_ERROR "PLUMORA_WEB_PREFIX is not set: scripts/web configures this build")
endif()
set(P ${PLUMORA_WEB_PREFIX})

# The asset folder inside the page's packaged data.
set(PLUMORA_ASSET_DIR /assets)

function(plumora_web_library name)
  cmake_parse_arguments(ARG "" "" "ARCHIVES;INCLUDES;LINKS" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set(archives)
  foreach(a IN LISTS ARG_ARCHIVES)
    if(NOT EXISTS ${P}/lib/${a})
      message(FATAL_ERROR "${P}/lib/${a} is missing: run scripts/web-setup")
    endif()
    list(APPEND archives ${P}/lib/${a})
  endforeach()
  set(includes ${P}/include)
  foreach(i IN LISTS ARG_INCLUDES)
    list(APPEND includes ${P}/include/${i})
  endforeach()
  set_target_properties(${name} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${includes}"
    INTERFACE_LINK_LIBRARIES "${archives};${ARG_LINKS}")
endfunction()

plumora_web_library(ZLIB::ZLIB ARCHIVES libz.a)
plumora_web_library(PNG::PNG ARCHIVES libpng16.a LINKS ZLIB::ZLIB)
plumora_web_library(PkgConfig::DEFLATE ARCHIVES libdeflate.a)
plumora_web_library(Freetype::Freetype ARCHIVES libfreetype.a INCLUDES freetype2 LINKS ZLIB::ZLIB)
plumora_web_library(harfbuzz::harfbuzz ARCHIVES libharfbuzz.a INCLUDES harfbuzz LINKS Freetype::Freetype)
plumora_web_library(SDL2::SDL2 ARCHIVES libSDL2.a INCLUDES SDL2)
plumora_web_library(SDL2_image::SDL2_image ARCHIVES libSDL2_image.a LINKS SDL2::SDL2 PNG::PNG)
# SDL_ttf's archive before FreeType's and HarfBuzz's, which it calls (and HarfBuzz calls FreeType).
plumora_web_library(SDL2_ttf::SDL2_ttf ARCHIVES libSDL2_ttf.a LINKS harfbuzz::harfbuzz Freetype::Freetype SDL2::SDL2)
# By its path: -lSDL2_mixer would make emscripten reach for its own download of the library.
plumora_web_library(SDL2_mixer::SDL2_mixer ARCHIVES libSDL2_mixer.a LINKS SDL2::SDL2)
plumora_web_library(box2d::box2d ARCHIVES libbox2d.a)
plumora_web_library(fmt::fmt ARCHIVES libfmt.a)
plumora_web_library(spdlog::spdlog ARCHIVES libspdlog.a LINKS fmt::fmt)
target_compile_definitions(spdlog::spdlog INTERFACE SPDLOG_COMPILED_LIB SPDLOG_FMT_EXTERNAL)
plumora_web_library(pugixml::pugixml ARCHIVES libpugixml.a)
plumora_web_library(nlohmann_json::nlohmann_json)
plumora_web_library(SQLite::SQLite3 ARCHIVES libsqlite3.a)
plumora_web_library(OpenSSL::Crypto ARCHIVES libcrypto.a)
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)

# The browser's C++ library is older than the desktop's: a few C++20 pieces come from
# browser-compat/, which forwards to the real headers and adds what is missing.
include_directories(BEFORE SYSTEM ${CMAKE_SOURCE_DIR}/cmake/browser-compat)
# Coroutines need tail calls; the game catches exceptions (only JavaScript-based handling exists in
# this emscripten); SSE2 intrinsics map onto WebAssembly SIMD. Only the tail calls coroutines
# demand are made: this compiler's optimised ones hand a by-value argument's copy to the callee
# from a stack frame already given back, so a std::function<void(Vector3)> (every position and
# scale tween, a growing piece among them) got garbage after its first value.
add_compile_options(-fexceptions -mtail-call -fno-optimize-sibling-calls -msimd128 -msse2 -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions -mtail-call)
