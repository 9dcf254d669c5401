#pragma once
// Find: the search text and the forward search.

// Writes the Find prompt on the status line and reads the search text (up to 10
// characters; Escape takes the typed text back).
void read_search_text();
// Finds the search text below the page on screen, letters in either case, and shows the
// page from the line that holds it; nothing typed, or nothing found: the page stays.
void search_forward();
