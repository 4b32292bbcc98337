# One static library per source folder. Sources are found by glob so a new
# file in a folder needs no edit here.
function(lb_folder_library target folder)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.cpp)
  if(NOT sources)
    set(sources ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC nlohmann_json::nlohmann_json)
endfunction()

# engine/: everything but the SDL backend, which only executables link.
file(GLOB_RECURSE engine_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/engine/*.cpp)
list(FILTER engine_sources EXCLUDE REGEX "/engine/sdl/")
add_library(lb_engine STATIC ${engine_sources})
target_include_directories(lb_engine PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(lb_engine PUBLIC nlohmann_json::nlohmann_json)
# Shipped content is read from the source tree (or a copy next to the executable);
# art rendered at build time lands in the build tree's assets/.
target_compile_definitions(lb_engine PUBLIC LANEBATTLE_SOURCE_ASSETS="${PROJECT_SOURCE_DIR}/assets"
  LANEBATTLE_GENERATED_ASSETS="${PROJECT_BINARY_DIR}/assets")

file(GLOB_RECURSE sdl_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/engine/sdl/*.cpp)
if(NOT sdl_sources)
  set(sdl_sources ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
endif()
add_library(lb_engine_sdl STATIC ${sdl_sources})
target_link_libraries(lb_engine_sdl PUBLIC lb_engine PkgConfig::SDL2 PkgConfig::FONTCONFIG)

# Game folders, one library each, in the layers of cmake/Layers.txt: every library links
# PUBLIC the libraries of the nearest lower layer that has any, so a folder sees the folders
# below it and nothing above. (scripts/check-layers.sh holds the includes to the same order.)
file(STRINGS ${PROJECT_SOURCE_DIR}/cmake/Layers.txt layer_lines REGEX "^[a-z]")
set(LB_GAME_FOLDERS)
set(below lb_engine)
foreach(line ${layer_lines})
  string(REPLACE " " ";" layer_folders "${line}")
  set(this_layer)
  foreach(folder ${layer_folders})
    if(IS_DIRECTORY ${PROJECT_SOURCE_DIR}/${folder})
      lb_folder_library(lb_${folder} ${folder})
      target_link_libraries(lb_${folder} PUBLIC ${below})
      list(APPEND this_layer lb_${folder})
      list(APPEND LB_GAME_FOLDERS ${folder})
    endif()
  endforeach()
  if(this_layer)
    set(below ${this_layer})
  endif()
endforeach()

# app/assembly puts the game together (component factories, the battle scene's hooks)
# for every executable and the tests of whole games: it stands on the top game layer.
lb_folder_library(lb_assembly app/assembly)
target_link_libraries(lb_assembly PUBLIC ${below})

# The layers are part of the build: an include that runs upward fails it, naming the
# file, the line and the include (scripts/check-layers.sh; also a test and a CI step).
find_package(Python3 REQUIRED COMPONENTS Interpreter)
file(GLOB_RECURSE lb_checked_sources CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/engine/*.h ${PROJECT_SOURCE_DIR}/engine/*.cpp
  ${PROJECT_SOURCE_DIR}/app/*.h ${PROJECT_SOURCE_DIR}/app/*.cpp
  ${PROJECT_SOURCE_DIR}/tools/*.h ${PROJECT_SOURCE_DIR}/tools/*.cpp
  ${PROJECT_SOURCE_DIR}/bench/*.h ${PROJECT_SOURCE_DIR}/bench/*.cpp
  ${PROJECT_SOURCE_DIR}/tests/*.h ${PROJECT_SOURCE_DIR}/tests/*.cpp)
foreach(folder ${LB_GAME_FOLDERS})
  file(GLOB_RECURSE folder_sources CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/${folder}/*.h ${PROJECT_SOURCE_DIR}/${folder}/*.cpp)
  list(APPEND lb_checked_sources ${folder_sources})
endforeach()
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/layers.checked
  COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/scripts/check-layers.py
  COMMAND ${CMAKE_COMMAND} -E touch ${PROJECT_BINARY_DIR}/layers.checked
  DEPENDS ${lb_checked_sources} ${PROJECT_SOURCE_DIR}/cmake/Layers.txt ${PROJECT_SOURCE_DIR}/scripts/check-layers.py
  COMMENT "Checking the includes against cmake/Layers.txt" VERBATIM)
add_custom_target(lb_layers ALL DEPENDS ${PROJECT_BINARY_DIR}/layers.checked)

# Executables.
file(GLOB game_main CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/app/game/*.cpp)
if(game_main)
  add_executable(lanebattle ${game_main})
  target_link_libraries(lanebattle PRIVATE lb_assembly lb_engine_sdl)
endif()
file(GLOB sim_main CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/app/sim/*.cpp)
if(sim_main)
  add_executable(lanebattle-sim ${sim_main})
  target_link_libraries(lanebattle-sim PRIVATE lb_assembly)
endif()
# tools/: the content checker and the authoring tool, shared by their executables,
# the game window's authoring scene and the tests. Each tool's main.cpp is its own.
file(GLOB_RECURSE tools_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tools/*.cpp)
list(FILTER tools_sources EXCLUDE REGEX "/main\\.cpp$|/tools/author/window/")
add_library(lb_tools STATIC ${tools_sources})
target_link_libraries(lb_tools PUBLIC ${below})
# The authoring window of `lanebattle --author`: Dear ImGui (Debian's libimgui-dev)
# with its SDL2 and SDL_Renderer backends compiled from the sources Debian ships.
# Without the package the window is replaced by a message saying so.
pkg_check_modules(IMGUI IMPORTED_TARGET imgui)
set(IMGUI_BACKENDS /usr/share/doc/libimgui-dev/examples/backends)
find_path(IMGUI_BACKEND_HEADERS imgui_impl_sdlrenderer.h PATHS /usr/include/imgui/backends)
if(IMGUI_FOUND AND IMGUI_BACKEND_HEADERS AND EXISTS ${IMGUI_BACKENDS}/imgui_impl_sdlrenderer.cpp)
  set(imgui_backend_sources ${IMGUI_BACKENDS}/imgui_impl_sdl.cpp ${IMGUI_BACKENDS}/imgui_impl_sdlrenderer.cpp)
  set_source_files_properties(${imgui_backend_sources} PROPERTIES COMPILE_OPTIONS -w)  # Debian's code, not ours
  add_library(lb_author_window STATIC ${PROJECT_SOURCE_DIR}/tools/author/window/AuthorWindow.cpp
    ${imgui_backend_sources})
  target_include_directories(lb_author_window PRIVATE ${IMGUI_BACKEND_HEADERS})
  target_link_libraries(lb_author_window PUBLIC lb_tools PkgConfig::IMGUI PkgConfig::SDL2)
else()
  message(STATUS "libimgui-dev not found: lanebattle --author only says so (scripts/setup.sh installs it)")
  add_library(lb_author_window STATIC ${PROJECT_SOURCE_DIR}/tools/author/window/NoAuthorWindow.cpp)
  target_link_libraries(lb_author_window PUBLIC lb_tools)
endif()
if(TARGET lanebattle)
  target_link_libraries(lanebattle PRIVATE lb_author_window)
endif()
add_executable(lanebattle-validate ${PROJECT_SOURCE_DIR}/tools/validate/main.cpp)
target_link_libraries(lanebattle-validate PRIVATE lb_tools)
add_executable(lanebattle-author ${PROJECT_SOURCE_DIR}/tools/author/main.cpp)
target_link_libraries(lanebattle-author PRIVATE lb_tools)
file(GLOB bench_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/bench/*.cpp)
if(bench_sources)
  add_executable(lanebattle-bench ${bench_sources})
  target_include_directories(lanebattle-bench PRIVATE ${BOX2D_INCLUDE_DIR})
  target_link_libraries(lanebattle-bench PRIVATE lb_assembly lb_engine_sdl ${BOX2D_LIBRARY} benchmark::benchmark)
endif()

# Tests: one executable per test folder, mirroring the source folders; each links only
# its folder's library (and so the folders below it). tests/app plays whole games.
enable_testing()
include(GoogleTest)
set(lb_test_engine lb_engine)
set(lb_test_app lb_assembly)
set(lb_test_tools lb_tools)
foreach(folder ${LB_GAME_FOLDERS})
  set(lb_test_${folder} lb_${folder})
endforeach()
foreach(folder engine ${LB_GAME_FOLDERS} app tools)
  file(GLOB_RECURSE test_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${folder}/*.cpp)
  if(test_sources)
    add_executable(test_${folder} ${test_sources})
    target_include_directories(test_${folder} PRIVATE ${BOX2D_INCLUDE_DIR})
    target_link_libraries(test_${folder} PRIVATE ${lb_test_${folder}} ${BOX2D_LIBRARY} GTest::gtest GTest::gtest_main)
    target_compile_definitions(test_${folder} PRIVATE
      LANEBATTLE_BUILD_DIR="${PROJECT_BINARY_DIR}")
    # Test names come from the name generators of the cases (Suite.Test/CaseName), the
    # same in every build: no printed parameter bytes.
    gtest_discover_tests(test_${folder} DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES
      WORKING_DIRECTORY ${PROJECT_BINARY_DIR} PROPERTIES TIMEOUT 300)
  endif()
endforeach()

add_test(NAME Layers.IncludesRunOnlyDownward
  COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/scripts/check-layers.py)

# The engine's tests also check the SDL backend, offscreen (no display needed).
if(TARGET test_engine)
  target_link_libraries(test_engine PRIVATE lb_engine_sdl)
endif()
