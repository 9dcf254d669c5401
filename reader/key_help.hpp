#pragma once
// The box that sums up the reader's keys.

// Writes the key summary over rows 0-6, the status line kept, and waits for a key.
void show_key_help();
