#include "reader/reader.hpp"

#include "host/platform.hpp"

// Until the pager is built, the reader waits for Escape.
int slidehlp_main() {
    while (host::bios_wait_key() != 0x011B) {
    }
    host::dos_terminate(0);
}
