// Manual pages of corvane-cli: corvane-cli(1) for the program and one page
// per command, corvane-cli-COMMAND(1), written from the help texts.
#pragma once

#include <string>
#include <vector>

#include "CommandTree.h"

namespace corvane::clidocs {

struct ManPage {
  std::string fileName;  // "corvane-cli-dump.1"
  std::string text;      // roff source
};

// The program's page first, then one page per command in help order.
std::vector<ManPage> ManPages(const ProgramInfo& program);

}  // namespace corvane::clidocs
