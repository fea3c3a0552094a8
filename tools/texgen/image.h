#pragma once
// A floating-point RGBA picture (0..1 per channel, row 0 at the top of the
// file) and the writers that turn it into the files the game loads.

#include <string>
#include <vector>

struct Rgb {
    float r = 0, g = 0, b = 0;
};

inline Rgb operator+(Rgb a, Rgb b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
inline Rgb operator-(Rgb a, Rgb b) { return {a.r - b.r, a.g - b.g, a.b - b.b}; }
inline Rgb operator*(Rgb a, float k) { return {a.r * k, a.g * k, a.b * k}; }
inline Rgb operator*(Rgb a, Rgb b) { return {a.r * b.r, a.g * b.g, a.b * b.b}; }
inline Rgb mix(Rgb a, Rgb b, float t) { return a + (b - a) * t; }
// 0xRRGGBB literal to colour.
inline Rgb hex(unsigned v) {
    return {((v >> 16) & 255) / 255.0f, ((v >> 8) & 255) / 255.0f, (v & 255) / 255.0f};
}

class Image {
public:
    Image(int width, int height) : w_(width), h_(height), px_(static_cast<size_t>(width) * height * 4, 1.0f) {}

    int width() const { return w_; }
    int height() const { return h_; }
    void set(int x, int y, Rgb c, float a = 1.0f);
    Rgb get(int x, int y) const;
    float alpha(int x, int y) const { return px_[index(x, y) + 3]; }

    // Each writer creates missing parent folders; false (with a message on
    // stderr) when the file cannot be written.
    bool saveJpg(const std::string& path, int quality = 90) const;
    bool savePng(const std::string& path, bool withAlpha) const;
    // 24-bit, or 32-bit with the alpha channel (a BMP version 4 header) when
    // withAlpha is set.
    bool saveBmp(const std::string& path, bool withAlpha = false) const;

private:
    size_t index(int x, int y) const { return (static_cast<size_t>(y) * w_ + x) * 4; }
    int w_, h_;
    std::vector<float> px_;
};

// A scalar field the size of an image, e.g. a height field.
struct Field {
    Field(int width, int height) : w(width), h(height), v(static_cast<size_t>(width) * height, 0.0f) {}
    int w, h;
    std::vector<float> v;
    float& at(int x, int y) { return v[static_cast<size_t>(y) * w + x]; }
    float at(int x, int y) const { return v[static_cast<size_t>(y) * w + x]; }
};

// Tangent-space normal map of a height field (height in pixels of the field
// times `strength`); RGB = normal * 0.5 + 0.5, blue up, green towards the
// top of the image (increasing t once the game flips rows).
// `tileY` false clamps at the top and bottom rows instead of wrapping;
// `sphere` stretches the s-gradient by 1/cos(latitude) of an equirectangular map.
Image normalMap(const Field& height, float strength, bool tileY, bool sphere);

inline float clamp01(float x) { return x < 0 ? 0 : (x > 1 ? 1 : x); }
inline float smoothstep(float e0, float e1, float x) {
    float t = clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}
