/*
 * Gives one shared DelimitedTextSettings, built on the first call.
 */
#include "engine/DelimitedSettings.h"

namespace corvane {

DelimitedTextSettings& DelimitedSettings() {
  static DelimitedTextSettings settings;
  return settings;
}

}  // namespace corvane
