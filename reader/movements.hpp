#pragma once
// The reader's movements through the document, one a key.

void next_page();
void previous_page();
void first_page();
void last_page();
void next_marker();
void previous_marker();
