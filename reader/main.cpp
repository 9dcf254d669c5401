// slidehlp: the help reader, started on the virtual palmtop.
#include "host/launch/run.hpp"
#include "reader/startup.hpp"

int main() { return host::run("slidehlp", slidehlp_main, host::WithoutDisplay::refuse); }
