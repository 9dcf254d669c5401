#pragma once
// Start-up of the help reader.

// Shows the first page, then runs the key loop until Escape ends the program.
int slidehlp_main();
