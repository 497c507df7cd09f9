// Linked into test programs that connect through the SQLite 3 ODBC driver: the driver loads
// libodbcinst at each connection and unloads it again, and what libodbcinst keeps would then
// be reported by the sanitizer build under no module name, past its suppression. Held loaded
// for the whole process, its frames keep their name.
#include <dlfcn.h>

namespace {

[[maybe_unused]] void* const kOdbcInst = dlopen("libodbcinst.so.2", RTLD_NOW | RTLD_NODELETE);

}  // namespace
