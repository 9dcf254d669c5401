#include "reader/startup.hpp"

#include "host/platform.hpp"
#include "reader/document.hpp"
#include "reader/keys.hpp"
#include "reader/pager.hpp"

int slidehlp_main() {
    display_page = host::bios_active_page();
    doc_end = doc_end_unknown;
    view_top = doc_start;
    view_top_line = 0;
    show_page(doc_start, 0);
    run_key_loop();
}
