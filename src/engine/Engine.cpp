#include "engine/Engine.h"

namespace corvane {

Engine& Engine::Instance() {
  static Engine engine;
  return engine;
}

}  // namespace corvane
