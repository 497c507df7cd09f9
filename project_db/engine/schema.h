#pragma once
// The project database's dictionary: every record type, field, key and set, as the object
// manager keeps them.
#include "outside/object_manager/dictionary.h"

namespace projdb {

const om::Dictionary& ProjDbDictionary();

}  // namespace projdb
