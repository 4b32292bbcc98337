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

# Game folders, in dependency order. Game code sees engine types only.
set(LB_GAME_FOLDERS events data run units roster battle effects campaign cards presentation)
set(LB_GAME_LIBS)
foreach(folder ${LB_GAME_FOLDERS})
  lb_folder_library(lb_${folder} ${folder})
  target_link_libraries(lb_${folder} PUBLIC lb_engine)
  list(APPEND LB_GAME_LIBS lb_${folder})
endforeach()

# The game folders call each other both ways (units and the battle registry,
# for one), so executables link them as one group.
add_library(lb_game INTERFACE)
target_link_libraries(lb_game INTERFACE "$<LINK_GROUP:RESCAN,${LB_GAME_LIBS}>" lb_engine)

# Executables.
file(GLOB game_main CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/app/game/*.cpp)
if(game_main)
  add_executable(lanebattle ${game_main})
  target_link_libraries(lanebattle PRIVATE lb_game lb_engine_sdl)
endif()
file(GLOB sim_main CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/app/sim/*.cpp)
if(sim_main)
  add_executable(lanebattle-sim ${sim_main})
  target_link_libraries(lanebattle-sim PRIVATE lb_game)
endif()
file(GLOB validate_main CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tools/validate/*.cpp)
if(validate_main)
  add_executable(lanebattle-validate ${validate_main})
  target_link_libraries(lanebattle-validate PRIVATE lb_game)
endif()
file(GLOB bench_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/bench/*.cpp)
if(bench_sources)
  add_executable(lanebattle-bench ${bench_sources})
  target_include_directories(lanebattle-bench PRIVATE ${BOX2D_INCLUDE_DIR})
  target_link_libraries(lanebattle-bench PRIVATE lb_game lb_engine_sdl ${BOX2D_LIBRARY} benchmark::benchmark)
endif()

# Tests: one executable per test folder, mirroring the source folders.
enable_testing()
include(GoogleTest)
foreach(folder engine ${LB_GAME_FOLDERS} tools)
  file(GLOB_RECURSE test_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${folder}/*.cpp)
  if(test_sources)
    add_executable(test_${folder} ${test_sources})
    target_include_directories(test_${folder} PRIVATE ${BOX2D_INCLUDE_DIR})
    target_link_libraries(test_${folder} PRIVATE lb_game ${BOX2D_LIBRARY} GTest::gtest GTest::gtest_main)
    target_compile_definitions(test_${folder} PRIVATE
      LANEBATTLE_BUILD_DIR="${PROJECT_BINARY_DIR}")
    gtest_discover_tests(test_${folder} DISCOVERY_MODE PRE_TEST
      WORKING_DIRECTORY ${PROJECT_BINARY_DIR} PROPERTIES TIMEOUT 300)
  endif()
endforeach()

# The engine's tests also check the SDL backend, offscreen (no display needed).
if(TARGET test_engine)
  target_link_libraries(test_engine PRIVATE lb_engine_sdl)
endif()
