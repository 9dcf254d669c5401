#pragma once
// The reader's movements through the document, one a key. Each shows the page it lands
// on, or leaves the screen as it is when there is nowhere to go.

// The page below the one on screen; none past the end.
void next_page();
// The page above; none from the first page.
void previous_page();
// The first page, unless it is on screen.
void first_page();
// The last seven lines that end in CR LF; at the known end, only the status line again.
void last_page();
// The page from the next section title below the page's top; with none below, the same
// page again.
void next_marker();
// The page from the section title above the page's top, or the first page.
void previous_marker();
