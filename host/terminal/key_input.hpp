#pragma once
// Keys as curses decodes them from the terminal's terminfo entry, turned into BIOS key
// words.
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

namespace host::terminal {

// The key word of what curses read: a key code of keypad mode, or a character. None for
// keys the palmtop does not have.
std::optional<std::uint16_t> key_word_for_input(bool is_key_code, std::uint32_t value);

// Teaches curses the sequences common terminals send for the cursor keys, Home, End,
// PgUp, PgDn and F1 in either cursor-key mode, so that the keys work whether or not the
// terminal honours keypad transmit mode or matches its terminfo entry exactly.
void add_common_key_sequences();

// The key words of bytes read from the terminal before curses reads it (keys typed while the
// terminal answered the questions at start): the sequences that add_common_key_sequences
// teaches curses, and characters.
void key_words_of_bytes(const std::string& bytes, std::deque<std::uint16_t>& keys);

// Reads every key waiting at the terminal into `keys`, without waiting for more.
void read_waiting_keys(std::deque<std::uint16_t>& keys);

}  // namespace host::terminal
