# The layering check on scratch trees: each case is a tree of one source file
# that passes with an include its room may make and fails once a single
# include against the table is added. Run as:
#   cmake -DLOMI_SOURCE_DIR=<root> -DSCRATCH=<empty folder> -P check_layers_test.cmake
cmake_minimum_required(VERSION 3.25)

set(check "${LOMI_SOURCE_DIR}/tools/layering/check_layers.cmake")
set(table "${LOMI_SOURCE_DIR}/tools/layering/layers.txt")

# source | an include it may make | an include against the table
set(cases
  "classify/rules.cpp|section/profile.h|design/current_profile.h"
  "catalogue/catalogue_files.cpp|graphics/platform/dos_files.h|design/current_profile.h"
  "catalogue/store.cpp|catalogue/catalogue_files.h|catalogue/store_command.h"
  "catalogue/search_engine.cpp|catalogue/search_criteria.h|graphics/screen_services/fatal.h"
  "catalogue/search_criteria.h|section/profile.h|catalogue/criteria_editor.h"
  "output/dxf_views.cpp|output/dxf_writer.h|output/dxf_command.h"
  "output/dxf_drawing.cpp|output/dxf_views.h|design/current_profile.h"
  "output/dxf_writer.cpp|graphics/screen_services/messages.h|graphics/screen_services/fatal.h"
  "output/listing.cpp|graphics/screen_services/messages.h|graphics/screen_services/fatal.h"
  "cli/section/drawing.cpp|output/dxf_drawing.h|graphics/screen_services/fatal.h"
  "cli/section/drawing.cpp|output/dxf_drawing.h|output/dxf_command.h"
  "cli/section/listing_file.cpp|output/listing.h|output/file_prompt.h"
  "cli/section/section_cli.cpp|classify/rules.h|classify/report_screens.h"
  "cli/size/sizing.cpp|catalogue/store.h|catalogue/search_screen.h"
  "cli/size/size_cli.cpp|cli/common/profile_csv.h|design/current_profile.h"
  "cli/catalogue/catalogue_cli.cpp|catalogue/search_engine.h|catalogue/criteria_editor.h"
  "cli/tests/size_test.cpp|catalogue/tests/empty_catalogue.h|catalogue/store_command.h"
  "cli/common/profile_json.cpp|classify/rules.h|cli/section/section_cli.h"
  "cli/common/profile_csv.cpp|section/profile.h|output/dxf_writer.h"
  "output/dxf_command.cpp|graphics/screen_services/fatal.h|cli/section/section_cli.h"
  "output/listing.cpp|section/families.h|output/file_prompt.h"
  "section/profile.cpp|section/families.h|graphics/platform/pc.h"
  "design/editor.cpp|drawing/section_drawing.h|classify/rules.h"
  "shell/menus.cpp|design/grid.h|cli/common/profile_words.h")

set(failures 0)
set(index 0)
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 source)
  list(GET parts 1 allowed)
  list(GET parts 2 forbidden)
  math(EXPR index "${index} + 1")
  set(tree "${SCRATCH}/case${index}")
  file(REMOVE_RECURSE "${tree}")

  file(WRITE "${tree}/${source}" "#include \"${allowed}\"\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -DLOMI_SOURCE_DIR=${tree} -DLOMI_LAYERS=${table} -P ${check}
                  RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
  if(NOT status EQUAL 0)
    message("${source} including ${allowed}: refused, should pass")
    math(EXPR failures "${failures} + 1")
  endif()

  file(APPEND "${tree}/${source}" "#include \"${forbidden}\"\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -DLOMI_SOURCE_DIR=${tree} -DLOMI_LAYERS=${table} -P ${check}
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(FIND "${out}${err}" "${source}: " named)
  if(status EQUAL 0 OR named EQUAL -1)
    message("${source} including ${forbidden}: passed, should be refused naming the file")
    math(EXPR failures "${failures} + 1")
  endif()
endforeach()

file(REMOVE_RECURSE "${SCRATCH}")
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} layering case(s) judged wrongly")
endif()
message("layering check: every case judged right")
