/*
 * Turns numbers, vectors and short strings into little-endian bytes and back. Wider fields are
 * built from the one-byte and four-byte calls, and nothing marks a field's type, so a decoder must
 * read in the order of writing. Reads go through take, whose failure sticks, and the position
 * moves only after it succeeds.
 */
#include "net/wire.h"

#include <bit>

void ByteWriter::u16(uint16_t v) {
    u8(static_cast<uint8_t>(v & 0xff));
    u8(static_cast<uint8_t>(v >> 8));
}

void ByteWriter::u32(uint32_t v) {
    for (int i = 0; i < 4; ++i) u8(static_cast<uint8_t>((v >> (8 * i)) & 0xff));
}

void ByteWriter::f32(float v) { u32(std::bit_cast<uint32_t>(v)); }

void ByteWriter::f64(double v) {
    const uint64_t bits = std::bit_cast<uint64_t>(v);
    u32(static_cast<uint32_t>(bits & 0xffffffffu));
    u32(static_cast<uint32_t>(bits >> 32));
}

void ByteWriter::vec(const Vec3& v) {
    f32(static_cast<float>(v.x));
    f32(static_cast<float>(v.y));
    f32(static_cast<float>(v.z));
}

void ByteWriter::text(const std::string& s) {
    // The length must fit one byte: 300 would be stored as 44 and leave the reader out of step.
    const size_t n = s.size() < 255 ? s.size() : 255;
    u8(static_cast<uint8_t>(n));
    bytes.insert(bytes.end(), s.begin(), s.begin() + static_cast<std::ptrdiff_t>(n));
}

bool ByteReader::take(size_t n) {
    if (failed_) return false;
    // pos_ never exceeds size_, so the subtraction cannot wrap, while pos_ + n could.
    if (size_ - pos_ < n) {
        failed_ = true;
        truncated_ = true;
        return false;
    }
    return true;
}

uint8_t ByteReader::u8() {
    if (!take(1)) return 0;
    return data_[pos_++];
}

uint16_t ByteReader::u16() {
    if (!take(2)) return 0;
    const uint16_t v = static_cast<uint16_t>(data_[pos_] | (data_[pos_ + 1] << 8));
    pos_ += 2;
    return v;
}

uint32_t ByteReader::u32() {
    if (!take(4)) return 0;
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(data_[pos_ + static_cast<size_t>(i)]) << (8 * i);
    pos_ += 4;
    return v;
}

float ByteReader::f32() { return std::bit_cast<float>(u32()); }

double ByteReader::f64() {
    // Separate statements fix the order, low half first as written; operands of one expression
    // could be evaluated in either order.
    const uint64_t lo = u32();
    const uint64_t hi = u32();
    return std::bit_cast<double>(lo | (hi << 32));
}

Vec3 ByteReader::vec() {
    const double x = f32();
    const double y = f32();
    const double z = f32();
    // Raw: the values are checked by the caller, and no snap may change what
    // the host sent.
    return Vec3::raw(x, y, z);
}

std::string ByteReader::text(size_t maxLength) {
    const size_t n = u8();
    if (failed_) return {};
    // A bad value rather than a short buffer, so truncated_ is not set.
    if (n > maxLength) {
        failed_ = true;
        return {};
    }
    if (!take(n)) return {};
    std::string s(reinterpret_cast<const char*>(data_ + pos_), n);
    pos_ += n;
    return s;
}
