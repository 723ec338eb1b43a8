// A window that opens the storage object itself.
#include "storage/CorvanePDB.h"
