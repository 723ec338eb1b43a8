# The version every program reports: Version.h, generated from the project
# version, for the programs (`#include "Version.h"` after linking
# corvane_version), and the release date that the AppStream metadata carries.
# Bump CORVANE_RELEASE_DATE together with the version in project().
set(CORVANE_RELEASE_DATE 2026-12-13)

configure_file(${PROJECT_SOURCE_DIR}/src/Version.h.in ${PROJECT_BINARY_DIR}/generated/Version.h @ONLY)
add_library(corvane_version INTERFACE)
target_include_directories(corvane_version INTERFACE ${PROJECT_BINARY_DIR}/generated)
