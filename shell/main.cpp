// slidepix: the sliding-tile picture puzzle, started on the virtual palmtop.
#include "host/launch/run.hpp"
#include "shell/startup.hpp"

int main() { return host::run("slidepix", slidepix_main, host::WithoutDisplay::run); }
