# The desktop app talks to the database only through the engine's public
# interface: no file of the app folder includes a storage or crypto header,
# and only the document adapter (DocumentDatabase*) reaches the database
# object itself. Run with -DAPP_DIR=<folder> [-DSTAMP=<file>]; fails with
# every offending line listed, or touches STAMP when the folder is clean.
if(NOT APP_DIR)
  message(FATAL_ERROR "CheckAppLayering: APP_DIR is not set")
endif()

get_filename_component(APP_DIR "${APP_DIR}" ABSOLUTE)
file(GLOB_RECURSE sources LIST_DIRECTORIES false "${APP_DIR}/*.h" "${APP_DIR}/*.cpp")
set(found "")
foreach(source IN LISTS sources)
  get_filename_component(name "${source}" NAME)
  file(RELATIVE_PATH where "${APP_DIR}" "${source}")
  file(STRINGS "${source}" lines)
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*[<\"](storage|crypto)/")
      string(APPEND found "\n  ${where}:${number}: includes a ${CMAKE_MATCH_1} header: ${line}")
    elseif(NOT name MATCHES "^DocumentDatabase" AND line MATCHES "(\\.|->)(Database|database|Store)\\(\\)")
      string(APPEND found "\n  ${where}:${number}: reaches the database object: ${line}")
    endif()
  endforeach()
endforeach()

if(found)
  message(FATAL_ERROR "The app goes around the engine's interface in ${APP_DIR}:${found}\n"
                      "Add the operation to the engine (or an engine-level header) and call that.")
endif()
if(STAMP)
  file(TOUCH "${STAMP}")
endif()
