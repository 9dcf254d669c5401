#pragma once
// The Portfolio's system services as the game calls them: one platform call each, no
// state of their own.
#include <cstdint>
#include <cstdio>

std::int16_t portfolio_present();
std::uint16_t portfolio_setting_get();
void portfolio_setting_set(std::uint16_t value);
void play_tone(std::int16_t note, std::int16_t length);
void screen_refresh();
std::int16_t menu_select(std::int16_t mode, std::int16_t column, std::int16_t row, const char* text);
void screen_area_save(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom,
                      std::uint8_t* buffer);
void screen_area_restore(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom,
                         const std::uint8_t* buffer);
void set_graphics_mode();
void set_text_mode();
void clear_screen();
void write_pixel(std::int16_t x, std::int16_t y, std::int16_t colour);
void set_cursor(std::int16_t column, std::int16_t row);
void print_text(const char* text);
void new_line();
std::int16_t read_key();
void wait_key();

// The video buffer at B800:0000.
std::uint8_t* video_buffer();
// Writes one LCD controller register: port 8011h instruction, 8010h data.
void lcd_port_out(std::uint16_t port, std::uint8_t value);

// DOS services of the directory search and the clock.
void set_disk_transfer_area(std::uint8_t* buffer);
std::int16_t find_first(const char* pattern, std::uint16_t attributes);  // 1: found, 0: carry set
std::int16_t find_next();
std::uint32_t time_of_day_seconds();

// The standard library's files, on DOS names of the current directory.
std::FILE* open_file(const char* name, const char* mode);
std::FILE* create_replacement_file(const char* name);
std::int16_t commit_replacement_file(std::FILE* file);  // 1: in place, 0: old file kept
void discard_replacement_file(std::FILE* file);

// The pause that stands in for an empty counting loop.
void idle_pause();
