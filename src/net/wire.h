#pragma once
// Explicit little-endian encoding of the network messages: every field is
// written byte by byte, so the bytes on the wire do not depend on the
// compiler's struct layout, padding or the machine's byte order.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "math/vec3.h"

class ByteWriter {
public:
    void u8(uint8_t v) { bytes.push_back(v); }
    void i8(int8_t v) { u8(static_cast<uint8_t>(v)); }
    void u16(uint16_t v);
    void u32(uint32_t v);
    void f32(float v);
    void f64(double v);
    void vec(const Vec3& v);  // three f32
    // A u8 length and that many bytes; longer strings are cut to 255 bytes.
    void text(const std::string& s);

    std::vector<uint8_t> bytes;
};

// Reads from a buffer it does not own. Every read checks the bytes left: a
// read past the end sets `failed`, returns zero, and every later read fails
// too, so a decoder checks once at the end.
class ByteReader {
public:
    ByteReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    uint8_t u8();
    int8_t i8() { return static_cast<int8_t>(u8()); }
    uint16_t u16();
    uint32_t u32();
    float f32();
    double f64();
    Vec3 vec();
    // A u8 length and that many bytes; fails when longer than maxLength.
    std::string text(size_t maxLength);

    bool failed() const { return failed_; }
    // Bytes not read yet.
    size_t remaining() const { return failed_ ? 0 : size_ - pos_; }
    // A read past the end happened, as opposed to a bad value.
    bool truncated() const { return truncated_; }
    void fail() { failed_ = true; }

private:
    bool take(size_t n);
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
    bool failed_ = false;
    bool truncated_ = false;
};
