// slidehlp: the help reader, started on the virtual palmtop.
#include "host/launch/run.hpp"
#include "reader/reader.hpp"

int main() { return host::run("slidehlp", slidehlp_main, host::WithoutDisplay::refuse); }
