#pragma once
// Drawing on the LCD. The direct path writes the LCD controller's registers; the
// video-buffer path works on the video buffer and shows it with the screen refresh.
#include <cstdint>

// Direct path.
void lcd_command(std::uint8_t instruction, std::uint8_t data);
void lcd_set_address(std::int16_t row, std::int16_t column);
void lcd_write_rows(const std::uint8_t* image, std::int16_t first_row, std::int16_t count);
void lcd_put_block(const std::uint8_t* image, std::int16_t column, std::int16_t row, std::int16_t height,
                   std::int16_t width);
void lcd_copy_pixel(const std::uint8_t* image, std::uint16_t n);
void dissolve_in(const std::uint8_t* image);
void rise_in(const std::uint8_t* image);

// Video-buffer path; nullptr stands for the video buffer.
void copy_video_buffer(std::uint8_t* destination, const std::uint8_t* source);
void draw_line(std::int16_t x0, std::int16_t y0, std::int16_t x1, std::int16_t y1, std::int16_t colour);
