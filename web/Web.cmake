# The browser build: the same engine, game and app sources compiled with emscripten into scooter.js +
# scooter.wasm + scooter.data. Configured by scripts/web.sh with emcmake and HOP_ON_WEB_PREFIX pointing at the
# libraries built from Debian's source packages (scripts/web-libs.sh). Only what the page needs is built: no
# tests, benchmarks, debug inspector or tools.
if(NOT HOP_ON_WEB_PREFIX)
  message(FATAL_ERROR "the browser build needs -DHOP_ON_WEB_PREFIX=... (run scripts/web.sh)")
endif()

# The page is one optimised build; debug information would only grow the download.
set(SCOOTER_WEB_FLAGS -O2 -fwasm-exceptions)
set(CMAKE_CXX_FLAGS_RELEASE "-DNDEBUG")
set(CMAKE_C_FLAGS_RELEASE "-DNDEBUG")
# The compiler's coroutines live in std::experimental (see engine/core/Coroutine.h), which it flags as going
# away in its own next version.
add_compile_options(-Wall -Wextra -Werror -Wno-deprecated-experimental-coroutine ${SCOOTER_WEB_FLAGS})

# GLM, nlohmann-json and stb are header-only and come from their Debian -dev packages; only their own folders
# are put on the include path, never /usr/include itself, whose C library headers are the host's.
set(WEB_HEADERS ${CMAKE_BINARY_DIR}/debian-headers)
file(MAKE_DIRECTORY ${WEB_HEADERS})
foreach(dir glm nlohmann stb)
  file(CREATE_LINK /usr/include/${dir} ${WEB_HEADERS}/${dir} SYMBOLIC)
endforeach()

# SDL2's own headers go before emscripten's SDL 1 compatibility headers of the same names.
set(WEB_INCLUDES ${HOP_ON_WEB_PREFIX}/include/SDL2 ${HOP_ON_WEB_PREFIX}/include ${HOP_ON_WEB_PREFIX}/include/bullet
  ${HOP_ON_WEB_PREFIX}/include/freetype2 ${WEB_HEADERS} ${WEB_HEADERS}/stb)
set(WEB_LIBS ${HOP_ON_WEB_PREFIX}/lib/libSDL2.a ${HOP_ON_WEB_PREFIX}/lib/libBulletDynamics.a
  ${HOP_ON_WEB_PREFIX}/lib/libBulletCollision.a ${HOP_ON_WEB_PREFIX}/lib/libLinearMath.a
  ${HOP_ON_WEB_PREFIX}/lib/libfreetype.a ${HOP_ON_WEB_PREFIX}/lib/libsqlite3.a)

file(GLOB_RECURSE ENGINE_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/engine/*.cpp)
# The debug inspector draws with a desktop GUI library the page does not have.
list(FILTER ENGINE_SOURCES EXCLUDE REGEX ".*/engine/debug/Inspector\\.cpp$")
file(GLOB_RECURSE GAME_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/game/*.cpp)
file(GLOB APP_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/app/*.cpp)
file(GLOB WEB_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/*.cpp)

add_executable(scooter ${ENGINE_SOURCES} ${GAME_SOURCES} ${APP_SOURCES} ${WEB_SOURCES})
target_include_directories(scooter PRIVATE ${CMAKE_SOURCE_DIR})
# Other projects' headers are system headers: their warnings are theirs, not the game's.
target_include_directories(scooter SYSTEM PRIVATE ${WEB_INCLUDES})
# Assets and fonts are packed at their root-relative places in the page's file system.
target_compile_definitions(scooter PRIVATE GLM_ENABLE_EXPERIMENTAL SCOOTER_GLES
  SCOOTER_ATTRIBUTION_TOKEN="${SCOOTER_ATTRIBUTION_TOKEN}" SCOOTER_SOCIAL_APP_ID="${SCOOTER_SOCIAL_APP_ID}"
  SCOOTER_SOURCE_DIR="/")
target_precompile_headers(scooter PRIVATE <algorithm> <functional> <memory> <optional> <string>
  <unordered_map> <vector> <nlohmann/json.hpp>)
target_link_libraries(scooter PRIVATE ${WEB_LIBS})

set(WEB_FONTS comfortaa/Comfortaa-Bold.ttf quicksand/Quicksand-Bold.ttf dejavu/DejaVuSans-Bold.ttf)
# SHELL: keeps CMake from merging the repeated --preload-file flags into one.
set(WEB_PACK "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets")
foreach(font ${WEB_FONTS})
  list(APPEND WEB_PACK "SHELL:--preload-file /usr/share/fonts/truetype/${font}@/usr/share/fonts/truetype/${font}")
endforeach()
target_link_options(scooter PRIVATE ${SCOOTER_WEB_FLAGS} ${WEB_PACK}
  -sENVIRONMENT=web -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=64MB -sEXIT_RUNTIME=0 -sFORCE_FILESYSTEM=1 -lidbfs.js
  "-sEXPORTED_RUNTIME_METHODS=['FS','IDBFS','addRunDependency','removeRunDependency','callMain']"
  -sINVOKE_RUN=1
  # SDL's Web Audio backend calls these helpers of the runtime, which are left out unless asked for (a file:
  # their names start with a dollar sign, which the build tool and the shell would both take for their own).
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/web/runtime-helpers.json)
set_target_properties(scooter PROPERTIES SUFFIX ".js")
# The data is packed at link time, so a changed asset links again.
file(GLOB_RECURSE WEB_ASSET_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
set_property(TARGET scooter APPEND PROPERTY LINK_DEPENDS ${WEB_ASSET_FILES})
