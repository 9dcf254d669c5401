// The DOS file-name rule as the programs reach it through the platform boundary.
#include "host/dos_names.hpp"
#include "host/platform.hpp"

namespace host {

bool dos_is_plain_name(const char* name) { return is_plain_dos_name(name); }

}  // namespace host
