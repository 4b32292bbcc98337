# Renders the game's SVG art (assets/Art/**.svg) to PNG under the build tree's
# assets/Art/, where engine::Files::FindAsset looks after the data root. One rule per
# file, so only changed SVGs are rendered again. The SVGs themselves are written by
# assets/Art/make_svgs.py and committed; the build does not need Python.
# The tests of the content checker run the checker itself.
if(TARGET test_tools AND TARGET lanebattle-validate)
  add_dependencies(test_tools lanebattle-validate)
endif()
# ... and the simulator's command line.
if(TARGET test_tools AND TARGET lanebattle-sim)
  add_dependencies(test_tools lanebattle-sim)
endif()

find_program(RSVG_CONVERT rsvg-convert)
file(GLOB_RECURSE lb_art_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/Art/*.svg)

if(NOT RSVG_CONVERT)
  message(WARNING "rsvg-convert not found (Debian package librsvg2-bin, see scripts/setup.sh): "
                  "the game's PNG art will not be rendered")
  return()
endif()

set(lb_art_outputs)
foreach(svg ${lb_art_sources})
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR}/assets ${svg})
  string(REGEX REPLACE "\\.svg$" ".png" rel_png ${rel})
  set(png ${PROJECT_BINARY_DIR}/assets/${rel_png})
  get_filename_component(png_dir ${png} DIRECTORY)
  add_custom_command(
    OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${png_dir}
    COMMAND ${RSVG_CONVERT} --format=png --output=${png} ${svg}
    DEPENDS ${svg}
    COMMENT "Rendering ${rel_png}"
    VERBATIM)
  list(APPEND lb_art_outputs ${png})
endforeach()

add_custom_target(lanebattle_art ALL DEPENDS ${lb_art_outputs})

# The content checker looks for the rendered images.
if(TARGET lanebattle-validate)
  add_dependencies(lanebattle-validate lanebattle_art)
endif()
