// The engine's own headers and words about storage/ or crypto/ in a
// comment are fine; so is a member that merely ends in Database, such as
// OpenDatabase(), or the read-only DesignView().
#include "engine/Result.h"
#include "engine/FieldKinds.h"
void Show(const Adapter& engine) { engine.OpenDatabase(); engine.DesignView(); }
