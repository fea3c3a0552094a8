#pragma once
// Line and token helpers shared by the level list and level file readers.

#include <istream>
#include <string>

namespace levelio {

// The white space of stream extraction in the classic locale.
inline bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Reads one line; a carriage return directly before the line feed is not
// part of it. False at the end of the input.
inline bool readLine(std::istream& in, std::string& line) {
    if (!std::getline(in, line)) return false;
    if (!in.eof() && !line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

// The token starting at or after `from` (empty when none); `next` is set just
// past it.
inline std::string tokenAt(const std::string& line, size_t from, size_t* next = nullptr) {
    size_t b = from;
    while (b < line.size() && isSpace(line[b])) ++b;
    size_t e = b;
    while (e < line.size() && !isSpace(line[e])) ++e;
    if (next) *next = e;
    return line.substr(b, e - b);
}

inline std::string firstToken(const std::string& line) { return tokenAt(line, 0); }

}  // namespace levelio
