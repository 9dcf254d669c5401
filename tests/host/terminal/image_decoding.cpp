#include "tests/host/terminal/image_decoding.hpp"

#include <zlib.h>

#include <map>

namespace test {
namespace {

std::optional<std::string> unbase64(std::string_view text) {
    std::string out;
    unsigned value = 0;
    int bits = 0;
    for (const char c : text) {
        int v;
        if (c >= 'A' && c <= 'Z') v = c - 'A';
        else if (c >= 'a' && c <= 'z') v = c - 'a' + 26;
        else if (c >= '0' && c <= '9') v = c - '0' + 52;
        else if (c == '+') v = 62;
        else if (c == '/') v = 63;
        else if (c == '=') break;
        else return std::nullopt;
        value = (value << 6) | static_cast<unsigned>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((value >> bits) & 0xFF);
        }
    }
    return out;
}

// The key=value pairs of a kitty command's control data.
std::map<std::string, std::string> controls(std::string_view text) {
    std::map<std::string, std::string> keys;
    while (!text.empty()) {
        const auto comma = std::min(text.find(','), text.size());
        const std::string_view pair = text.substr(0, comma);
        const auto eq = pair.find('=');
        if (eq != std::string_view::npos) keys[std::string(pair.substr(0, eq))] = std::string(pair.substr(eq + 1));
        text.remove_prefix(std::min(comma + 1, text.size()));
    }
    return keys;
}

// The kitty commands in `bytes`: control data and payload.
std::vector<std::pair<std::map<std::string, std::string>, std::string>> kitty_commands(std::string_view bytes) {
    std::vector<std::pair<std::map<std::string, std::string>, std::string>> out;
    for (std::size_t at = bytes.find("\x1b_G"); at != std::string_view::npos; at = bytes.find("\x1b_G", at)) {
        const auto end = bytes.find("\x1b\\", at);
        if (end == std::string_view::npos) break;
        const std::string_view body = bytes.substr(at + 3, end - at - 3);
        const auto semi = body.find(';');
        out.push_back({controls(body.substr(0, semi)),
                       semi == std::string_view::npos ? "" : std::string(body.substr(semi + 1))});
        at = end + 2;
    }
    return out;
}

}  // namespace

std::optional<std::vector<DecodedImage>> decode_kitty(std::string_view bytes) {
    std::vector<DecodedImage> images;
    std::map<std::string, std::string> first;
    std::string payload;
    bool open = false;
    for (const auto& [keys, data] : kitty_commands(bytes)) {
        if (!open) {
            if (keys.count("a") && keys.at("a") == "d") continue;
            if (!keys.count("a") || keys.at("a") != "T" || keys.at("f") != "24" || keys.at("o") != "z") return std::nullopt;
            first = keys;
            payload.clear();
            open = true;
        }
        payload += data;
        if (keys.count("m") && keys.at("m") == "1") continue;
        open = false;
        const auto packed = unbase64(payload);
        if (!packed) return std::nullopt;
        DecodedImage image;
        image.width = std::stoi(first.at("s"));
        image.height = std::stoi(first.at("v"));
        image.id = std::stoi(first.at("i"));
        image.x_offset = first.count("X") ? std::stoi(first.at("X")) : 0;
        image.y_offset = first.count("Y") ? std::stoi(first.at("Y")) : 0;
        std::string rgb(static_cast<std::size_t>(image.width * image.height * 3), '\0');
        uLongf size = static_cast<uLongf>(rgb.size());
        if (uncompress(reinterpret_cast<Bytef*>(rgb.data()), &size, reinterpret_cast<const Bytef*>(packed->data()),
                       static_cast<uLong>(packed->size())) != Z_OK ||
            size != rgb.size())
            return std::nullopt;
        for (std::size_t i = 0; i < rgb.size(); i += 3) {
            image.pixels.push_back(static_cast<std::uint32_t>(static_cast<unsigned char>(rgb[i]) << 16 |
                                                              static_cast<unsigned char>(rgb[i + 1]) << 8 |
                                                              static_cast<unsigned char>(rgb[i + 2])));
        }
        images.push_back(std::move(image));
    }
    if (open) return std::nullopt;
    return images;
}

std::vector<int> kitty_deletes(std::string_view bytes) {
    std::vector<int> ids;
    for (const auto& [keys, data] : kitty_commands(bytes)) {
        if (!keys.count("a") || keys.at("a") != "d") continue;
        ids.push_back(keys.count("i") ? std::stoi(keys.at("i")) : 0);
    }
    return ids;
}

std::optional<std::vector<DecodedImage>> decode_sixel(std::string_view bytes) {
    std::vector<DecodedImage> images;
    for (std::size_t at = bytes.find("\x1bP"); at != std::string_view::npos; at = bytes.find("\x1bP", at)) {
        const auto end = bytes.find("\x1b\\", at);
        if (end == std::string_view::npos) return std::nullopt;
        const std::string_view body = bytes.substr(at + 2, end - at - 2);
        at = end + 2;
        const auto q = body.find('q');
        if (q == std::string_view::npos || body.substr(0, q) != "0;1;0") return std::nullopt;
        std::size_t i = q + 1;
        const auto number = [&]() {
            int n = 0;
            while (i < body.size() && body[i] >= '0' && body[i] <= '9') n = n * 10 + (body[i++] - '0');
            return n;
        };
        DecodedImage image;
        if (i >= body.size() || body[i] != '"') return std::nullopt;
        ++i;
        number(), ++i, number(), ++i;  // aspect 1:1
        image.width = number();
        ++i;
        image.height = number();
        image.pixels.assign(static_cast<std::size_t>(image.width * image.height), 0xFFFFFFFF);
        std::map<int, std::uint32_t> registers;
        std::uint32_t colour = 0;
        int x = 0, band = 0;
        while (i < body.size()) {
            const char c = body[i];
            if (c == '#') {
                ++i;
                const int reg = number();
                if (i < body.size() && body[i] == ';') {
                    ++i;
                    if (number() != 2) return std::nullopt;
                    int rgb[3];
                    for (int& part : rgb) ++i, part = number() * 255 / 100;
                    registers[reg] = static_cast<std::uint32_t>(rgb[0] << 16 | rgb[1] << 8 | rgb[2]);
                }
                if (!registers.count(reg)) return std::nullopt;
                colour = registers[reg];
            } else if (c == '$') {
                x = 0, ++i;
            } else if (c == '-') {
                x = 0, ++band, ++i;
            } else if (c == '!' || (c >= '?' && c <= '~')) {
                int run = 1;
                if (c == '!') ++i, run = number();
                const int bits = body[i++] - '?';
                for (int r = 0; r < run; ++r, ++x) {
                    for (int row = 0; row < 6; ++row) {
                        if (!((bits >> row) & 1)) continue;
                        const int y = band * 6 + row;
                        if (x >= image.width || y >= image.height) return std::nullopt;
                        image.pixels[static_cast<std::size_t>(y * image.width + x)] = colour;
                    }
                }
            } else {
                return std::nullopt;
            }
        }
        images.push_back(std::move(image));
    }
    return images;
}

}  // namespace test
