#pragma once
// The reader's keys.

// Waits for one key after another and does what the key table says; Escape ends the
// program, and no other way out returns.
[[noreturn]] void run_key_loop();
